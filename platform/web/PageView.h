#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace web {

class PageLayout;

// The drawn page inside the web view's scroll view: as large as the page at the web
// view's scale, it draws only the part that the scroll view shows.
class PageView : public ui::View {
public:
    using ui::View::View;

    void setLayout(std::shared_ptr<PageLayout> layout, double scale);
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<PageLayout> _layout;
    double _scale = 1;
};

} // namespace web
