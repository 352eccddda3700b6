#pragma once

#include "kit/ZNLoaderType.h"
#include "kit/ZNTableViewDelegate.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

class ZNLoaderView;

namespace foundation {
class Bundle;
}

namespace ui {
class RefreshControl;
}

// The article list's table. It watches its own content offset and tells its
// `zandelDelegate` of every scroll, of a pull past the top (once per pull) and of the end
// of the content coming into view (once until released), carries one pull-to-refresh
// control, and can show a dot loader as its footer while a further page loads. Made by
// `make` or by a layout, whose awakeFromNib configures it. Main thread only.
class ZNTableView : public ui::TableView {
public:
    static constexpr double defaultTopPullLength = 100;
    static constexpr double defaultBottomPullLength = 2;
    static constexpr double loaderHeight = 60;
    static constexpr double loaderFadeDuration = 0.5;

    static std::shared_ptr<ZNTableView> make(const gfx::Rect& frame = {}, ui::TableViewStyle style = ui::TableViewStyle::Plain);
    using ui::TableView::TableView;

    void awakeFromNib() override;
    // Runs again without harm: one offset observation and one refresh control stay.
    void setDefaultConfiguration();
    void loadOffsetObserver() { _observingOffset = true; }
    void unloadOffsetObserver() { _observingOffset = false; }

    double topPullLength() const { return _pullTopLength; }
    // Negative lengths are ignored.
    void setTopPullLength(double length);
    double bottomPullLength() const { return _pullBottomLength; }
    void setBottomPullLength(double length);
    bool isScrolledAtTop() const { return _scrolledToTop; }
    bool isScrolledAtBottom() const { return _scrolledToBottom; }

    // Held weakly: the list owns the table, not the other way round.
    std::shared_ptr<ZNTableViewDelegate> zandelDelegate() const { return _zandelDelegate.lock(); }
    void setZandelDelegate(std::weak_ptr<ZNTableViewDelegate> delegate) { _zandelDelegate = std::move(delegate); }

    void notifyTableViewDidScroll();
    void notifyTableViewDidScrollToTop();
    void notifyTableViewDidScrollToBottom();
    void handleRefresh(ui::RefreshControl& refreshControl);

    // A non-zero type puts a new, hidden loader in the footer; none removes it.
    void setBottomLoader(ZNLoaderType type);
    void setBottomLoaderHidden(bool hidden, bool animated);
    void setBottomLoaderFrame();
    const std::shared_ptr<ZNLoaderView>& bottomLoaderView() const { return _bottomLoaderView; }
    std::shared_ptr<ui::RefreshControl> refreshControl() const { return _refreshControl.lock(); }

    void layoutSubviews() override;

    // The kit's own resource bundle, "ZNUIBundle.bundle" in the main bundle, and a file of
    // it by its whole name; null or none when they are not there.
    static std::shared_ptr<foundation::Bundle> UIBundle();
    static std::optional<std::filesystem::path> URLForUIBundleResouceWithName(std::string_view name);

protected:
    void contentOffsetDidChange(gfx::Point previous) override;

private:
    void observeValueForContentOffset();

    bool _scrolledToTop = false;
    bool _scrolledToBottom = false;
    double _pullTopLength = defaultTopPullLength;
    double _pullBottomLength = defaultBottomPullLength;
    std::shared_ptr<ZNLoaderView> _bottomLoaderView;
    std::weak_ptr<ZNTableViewDelegate> _zandelDelegate;
    std::weak_ptr<ui::RefreshControl> _refreshControl;
    bool _observingOffset = false;
    // Each show or hide of the loader; a hide's late completion acts only if it is the
    // latest.
    uint64_t _loaderGeneration = 0;
};
