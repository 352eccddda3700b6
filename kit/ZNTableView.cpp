#include "kit/ZNTableView.h"

#include "kit/ZNLoaderView.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/RefreshControl.h"

namespace {

// An offset more than this far into the content releases a reported top pull; a visible
// end less than this far past the content end releases a reported bottom.
constexpr double releaseDistance = 20;
constexpr double loaderDotDiameter = 20;

} // namespace

std::shared_ptr<ZNTableView> ZNTableView::make(const gfx::Rect& frame, ui::TableViewStyle style)
{
    auto table = std::make_shared<ZNTableView>(frame, style);
    table->setDefaultConfiguration();
    return table;
}

void ZNTableView::awakeFromNib()
{
    ui::TableView::awakeFromNib();
    setDefaultConfiguration();
}

void ZNTableView::setDefaultConfiguration()
{
    setBottomLoader(ZNLoaderTypeNone);
    setTopPullLength(defaultTopPullLength);
    setBottomPullLength(defaultBottomPullLength);
    unloadOffsetObserver();
    loadOffsetObserver();
    // One control per table: a second configuration must not add a second control, which
    // would report every pull twice.
    if (_refreshControl.lock() || weak_from_this().expired())
        return;
    auto control = std::make_shared<ui::RefreshControl>();
    std::weak_ptr<ui::View> weak = weak_from_this();
    control->addAction(
        [weak](ui::Control& sender) {
            auto table = std::static_pointer_cast<ZNTableView>(weak.lock());
            if (table)
                table->handleRefresh(static_cast<ui::RefreshControl&>(sender));
        },
        ui::ControlEventValueChanged);
    addSubview(control);
    _refreshControl = control;
}

void ZNTableView::setTopPullLength(double length)
{
    if (length >= 0)
        _pullTopLength = length;
}

void ZNTableView::setBottomPullLength(double length)
{
    if (length >= 0)
        _pullBottomLength = length;
}

void ZNTableView::notifyTableViewDidScroll()
{
    if (auto delegate = zandelDelegate())
        delegate->zandelTableViewDidScroll(*this);
}

void ZNTableView::notifyTableViewDidScrollToTop()
{
    if (auto delegate = zandelDelegate())
        delegate->zandelTableViewDidScrollToTop(*this);
}

void ZNTableView::notifyTableViewDidScrollToBottom()
{
    if (auto delegate = zandelDelegate())
        delegate->zandelTableViewDidScrollToBottom(*this);
}

void ZNTableView::handleRefresh(ui::RefreshControl& refreshControl)
{
    auto delegate = zandelDelegate();
    auto control = std::static_pointer_cast<ui::RefreshControl>(refreshControl.shared_from_this());
    if (delegate)
        delegate->zandelTableRefresh(*this, control);
}

void ZNTableView::contentOffsetDidChange(gfx::Point previous)
{
    ui::TableView::contentOffsetDidChange(previous);
    if (_observingOffset)
        observeValueForContentOffset();
}

void ZNTableView::observeValueForContentOffset()
{
    // The delegate may let go of the table while it hears of the scroll.
    auto keep = weak_from_this().lock();
    double end = contentOffset().y + bounds().height();
    notifyTableViewDidScroll();
    // The delegate may have scrolled the table; the top test reads the offset anew, the
    // bottom test keeps the visible end from before the call.
    if (contentOffset().y < -_pullTopLength && !_scrolledToTop) {
        _scrolledToTop = true;
        _scrolledToBottom = false;
        notifyTableViewDidScrollToTop();
    } else if (contentOffset().y > releaseDistance) {
        _scrolledToTop = false;
    }
    double contentHeight = contentSize().height;
    if (end - _pullBottomLength > contentHeight && !_scrolledToBottom) {
        _scrolledToBottom = true;
        _scrolledToTop = false;
        notifyTableViewDidScrollToBottom();
        return;
    }
    // This band overlaps the report's (between 2 and 20 points past the end), so report
    // and release alternate there; the list guards its paging against the repeats.
    if (end - releaseDistance < contentHeight)
        _scrolledToBottom = false;
}

void ZNTableView::setBottomLoader(ZNLoaderType type)
{
    if (_bottomLoaderView)
        _bottomLoaderView->stopAnimating();
    if (type == ZNLoaderTypeNone) {
        // The field goes with the loader, so that no later layout touches a loader that
        // is no longer the footer.
        _bottomLoaderView.reset();
        setTableFooterView(nullptr);
        return;
    }
    auto loader = std::make_shared<ZNLoaderView>(gfx::Rect(0, 0, 320, loaderHeight));
    loader->setLoaderType(type);
    loader->setDotDiameter(loaderDotDiameter);
    loader->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    loader->setContentMode(ui::ContentMode::Center);
    _bottomLoaderView = loader;
    setTableFooterView(loader);
    setBottomLoaderHidden(true, false);
}

void ZNTableView::setBottomLoaderHidden(bool hidden, bool animated)
{
    auto loader = _bottomLoaderView;
    if (!loader)
        return;
    uint64_t generation = ++_loaderGeneration;
    if (animated) {
        if (!hidden) {
            loader->setHidden(false);
            setBottomLoaderFrame();
        }
        std::weak_ptr<ui::View> weakTable = weak_from_this();
        std::weak_ptr<ui::View> weakLoader = loader;
        ui::View::animateWithDuration(
            loaderFadeDuration, [&] { loader->setAlpha(hidden ? 0 : 1); },
            [weakTable, weakLoader, hidden, generation](bool) {
                // A show asked for while the hide ran wins over the hide's late completion.
                auto table = std::static_pointer_cast<ZNTableView>(weakTable.lock());
                auto faded = weakLoader.lock();
                if (hidden && table && faded && table->_loaderGeneration == generation)
                    faded->setHidden(true);
            });
    } else {
        loader->setHidden(hidden);
    }
    if (hidden)
        loader->stopAnimating();
    else
        loader->startAnimating();
}

void ZNTableView::setBottomLoaderFrame()
{
    if (!_bottomLoaderView)
        return;
    gfx::Rect frame = _bottomLoaderView->frame();
    _bottomLoaderView->setFrame(gfx::Rect(frame.origin, gfx::Size(this->frame().width(), loaderHeight)));
}

void ZNTableView::layoutSubviews()
{
    ui::TableView::layoutSubviews();
    setBottomLoaderFrame();
}

std::shared_ptr<foundation::Bundle> ZNTableView::UIBundle()
{
    auto path = foundation::Bundle::main().pathForResource("ZNUIBundle", "bundle");
    if (!path || !std::filesystem::is_directory(*path))
        return nullptr;
    return std::make_shared<foundation::Bundle>(*path);
}

std::optional<std::filesystem::path> ZNTableView::URLForUIBundleResouceWithName(std::string_view name)
{
    auto bundle = UIBundle();
    return bundle ? bundle->pathForResource(name, "") : std::nullopt;
}
