#pragma once

#include "platform/ui/Control.h"

#include <cstdint>
#include <optional>

namespace ui {

class ScrollView;

// Pull to refresh, as a subview of a scroll view: pulling the content down past the
// threshold while dragging starts refreshing and sends one value change for that pull;
// the next pull can start another only once the content came back to the top. While
// refreshing, the control keeps its room above the content.
class RefreshControl : public Control {
public:
    static constexpr double threshold = 60;

    RefreshControl();

    bool isRefreshing() const { return _refreshing; }
    // Shows the refreshing state without a value change, as phones do.
    void beginRefreshing();
    void endRefreshing();
    std::optional<gfx::Color> tintColor() const { return _tint; }
    void setTintColor(std::optional<gfx::Color> tint);

    void willMoveToSuperview(View* superview) override;
    void didMoveToSuperview() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void scrolled(ScrollView& scrollView);
    std::shared_ptr<ScrollView> scrollView() const;

    bool _refreshing = false;
    bool _armed = true;
    double _insetAdded = 0;
    std::optional<gfx::Color> _tint;
    uint64_t _observer = 0;
};

} // namespace ui
