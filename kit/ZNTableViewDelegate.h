#pragma once

#include <memory>

namespace ui {
class RefreshControl;
}

class ZNTableView;

// What the article list hears from its table beyond the table's own delegate: every
// scroll, a pull past the top, the end of the content coming into view, and a pull to
// refresh. Every operation is optional.
class ZNTableViewDelegate {
public:
    virtual ~ZNTableViewDelegate() = default;
    virtual void zandelTableViewDidScroll(ZNTableView&) {}
    virtual void zandelTableViewDidScrollToTop(ZNTableView&) {}
    virtual void zandelTableViewDidScrollToBottom(ZNTableView&) {}
    // The control stays the table's; the list may keep it to end the refresh later.
    virtual void zandelTableRefresh(ZNTableView&, const std::shared_ptr<ui::RefreshControl>& /*refreshControl*/) {}
};
