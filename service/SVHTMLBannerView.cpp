/*
 * Runs a web view that is its own delegate. A load goes from loadHTMLString to the should-start
 * decision and on to the finished or failed callback, with _ownLoadPending, _tapped and _loaded
 * carrying state between those steps. A tap is only remembered when it happens; a later load
 * request decides whether it becomes a click. A repeating reload timer and a reachability monitor
 * act on the view from outside, both through weak handles. Views come from the static makers,
 * because the delegate wiring needs an owning shared_ptr.
 */
#include "service/SVHTMLBannerView.h"

#include "core/KestravaManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/net/Reachability.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "service/SVBanner.h"

namespace {

// UTC keeps the reload log lines comparable whatever time zone the device is set to.
std::string dateDescription()
{
    foundation::DateFormatter formatter;
    formatter.setTimeZone(foundation::TimeZone::utc());
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss Z");
    return formatter.stringFromDate(foundation::Date::now());
}

} // namespace

std::shared_ptr<SVHTMLBannerView> SVHTMLBannerView::initWithFrame(const gfx::Rect& frame)
{
    auto view = std::make_shared<SVHTMLBannerView>(frame);
    // Wired only after make_shared returns: shared_from_this() has no owner to share while the
    // constructor still runs.
    view->setUpAsItsOwnDelegate();
    return view;
}

std::shared_ptr<SVHTMLBannerView> SVHTMLBannerView::initWithBanner(std::shared_ptr<SVBanner> banner)
{
    // The frame starts empty, so whoever places the view has to size it. The banner is only held
    // here; its markup is not loaded.
    auto view = initWithFrame(gfx::Rect());
    view->setBanner(std::move(banner));
    return view;
}

SVHTMLBannerView::SVHTMLBannerView(const gfx::Rect& frame) : web::WebView(frame)
{
    setOpaque(true);
}

// The timer and the monitor hold the view only weakly; stopping them here means neither
// calls back into a view that is gone.
SVHTMLBannerView::~SVHTMLBannerView()
{
    stopTimer();
    stopMonitoring();
    // The delegate is this object, and its derived part is gone by the time the base class is
    // destroyed.
    setDelegate({});
}

std::weak_ptr<SVHTMLBannerView> SVHTMLBannerView::weakSelf()
{
    // Needs a living owner, so the destructor must not reach this; stopTimer and stopMonitoring do
    // without it.
    return std::static_pointer_cast<SVHTMLBannerView>(shared_from_this());
}

void SVHTMLBannerView::setUpAsItsOwnDelegate()
{
    auto self = std::static_pointer_cast<SVHTMLBannerView>(shared_from_this());
    setDelegate(std::static_pointer_cast<web::WebViewDelegate>(self));
    _tapRecognizer = ui::TapGestureRecognizer::make();
    _tapRecognizer->addTarget(self, &SVHTMLBannerView::tapped);
    // As delegate the view allows simultaneous recognition, so its recogniser does not shut out
    // the ones that work the page's links.
    _tapRecognizer->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    addGestureRecognizer(_tapRecognizer);
}

std::optional<std::string> SVHTMLBannerView::staticBannerFile(const std::string& position)
{
    // Positions match exactly, and the names carry no extension because the loader passes "html"
    // separately: "ipad_main_top" reads banner_main_top_ipad with type html.
    if (position == "ipad_main_top")
        return "banner_main_top_ipad";
    if (position == "iphone_main_top")
        return "banner_article_top_iphone";
    return std::nullopt;
}

void SVHTMLBannerView::loadStaticHTMLFromPosition(const std::string& position)
{
    const auto file = staticBannerFile(position);
    if (!file)
        return;
    // Goes through this class's override, so the load counts as the view's own. When the file is
    // missing, the current page and the flags stay as they are.
    if (auto html = foundation::Bundle::main().textOfResource(*file, "html"))
        loadHTMLString(std::move(*html), KestravaManager::baseURL());
}

// A tap that started no load must not turn this view's own next load (a timer or
// reachability reload) into a click that throws the reader out to the browser.
void SVHTMLBannerView::loadHTMLString(std::string html, std::optional<foundation::URL> baseURL)
{
    // Both flags change before the base call, as the delegate may be asked about the load while
    // that call is still running.
    _tapped = false;
    _ownLoadPending = true;
    web::WebView::loadHTMLString(std::move(html), std::move(baseURL));
}

void SVHTMLBannerView::startTimer()
{
    // Stopping first keeps it to one timer. The interval is read only here, so a changed interval
    // takes effect at the next start; with 30 seconds, the first reload comes after 30, the second
    // after 60.
    stopTimer();
    _bannerReloadTimer = foundation::Timer::scheduledTimer(_reloadInterval, true, [weak = weakSelf()](foundation::Timer& timer) {
        if (auto self = weak.lock())
            self->reloadBanner(&timer);
    });
}

void SVHTMLBannerView::stopTimer()
{
    if (_bannerReloadTimer)
        _bannerReloadTimer->invalidate();
    _bannerReloadTimer.reset();
}

void SVHTMLBannerView::followInternetStatus(bool reachable, const std::string& position, double reloadInterval,
    std::function<void()> layout)
{
    KestravaManager::defaultManager()->setShowiPadStaticHTMLTopBanner(reachable);
    // The file comes from the bundle, so it loads without the internet too. The position is stored
    // for the timer, whose reloads read _staticPosition.
    loadStaticHTMLFromPosition(position);
    setStaticPosition(position);
    setReloadInterval(reloadInterval);
    // Shown before the fade in, as a hidden view would fade unseen; for the same reason hiding
    // waits for the end of the fade out.
    if (reachable)
        setHidden(false);
    auto weak = weakSelf();
    ui::View::animateWithDuration(
        statusFadeDuration,
        [weak, reachable, layout = std::move(layout)] {
            if (auto banner = weak.lock())
                banner->setAlpha(reachable ? 1 : 0);
            // The screen's layout runs even if the banner is gone by then.
            if (layout)
                layout();
        },
        [weak, reachable](bool) {
            auto banner = weak.lock();
            if (!banner)
                return;
            if (reachable) {
                banner->startTimer();
            } else {
                banner->stopTimer();
                banner->setHidden(true);
            }
        });
}

void SVHTMLBannerView::reloadBanner(foundation::Timer*)
{
    foundation::log("reload banner: {} {}", _staticPosition.value_or("(null)"), dateDescription());
    if (_staticPosition)
        loadStaticHTMLFromPosition(*_staticPosition);
}

void SVHTMLBannerView::setInternetStatusChangedBlock(std::function<void(bool reachable)> block)
{
    // Kept before monitoring starts, so that the first report already finds it.
    _internet_block = std::move(block);
    stopMonitoring();
    startMonitoring();
}

void SVHTMLBannerView::startMonitoring()
{
    stopMonitoring();
    _reach = net::Reachability::reachabilityForInternetConnection();
    // The callbacks hold their own share of the flag, so a late one can still write it after the
    // view is gone. Both are set before the notifier starts, so no change is missed.
    _reach->setReachableBlock([view = weakSelf(), flag = _reachable](net::Reachability&) { report(view, flag, true); });
    _reach->setUnreachableBlock([view = weakSelf(), flag = _reachable](net::Reachability&) { report(view, flag, false); });
    _reach->startNotifier();
}

void SVHTMLBannerView::stopMonitoring()
{
    if (!_reach)
        return;
    _reach->stopNotifier();
    _reach.reset();
}

// On the monitor's thread: the flag is written there, the view is only reached on the
// main thread, and only while it lives; the block reads the flag when the hop runs.
void SVHTMLBannerView::report(const std::weak_ptr<SVHTMLBannerView>& view, const std::shared_ptr<std::atomic<bool>>& flag,
    bool reachable)
{
    flag->store(reachable);
    // If the internet comes and goes before the first hop runs, both hops deliver false: the block
    // may hear the same state twice, but not an outdated one.
    auto deliver = [view] {
        auto self = view.lock();
        if (self && self->_internet_block)
            self->_internet_block(self->_reachable->load());
    };
    if (foundation::isMainThread())
        deliver();
    else
        foundation::DispatchQueue::main().async(std::move(deliver));
}

// Only records the tap; should-start turns it into a click, and it stays set until then or until
// the view's next own load.
void SVHTMLBannerView::tapped(ui::TapGestureRecognizer&)
{
    _tapped = true;
}

bool SVHTMLBannerView::shouldStartLoadWithRequest(web::WebView&, const web::URLRequest& request,
    web::WebViewNavigationType navigationType)
{
    // The exchange uses up the pending mark on whichever request comes first. A request of another
    // type, such as a followed link, clears the mark but is still judged as the page's own.
    const bool ownLoad = std::exchange(_ownLoadPending, false) && navigationType == web::WebViewNavigationType::Other;
    // Loads without a tap pass, so the page can fetch its frames. After a tap on a loaded, visible
    // banner, a link request gets past this line, goes to the clicked block and is refused below.
    if (ownLoad || !_tapped || isHidden() || !_loaded)
        return true;
    // One tap gives one click at most; later loads pass again until the next tap.
    _tapped = false;
    if (_banner)
        _banner->sendClicked();
    if (_clicked_block && request.URL())
        _clicked_block(*request.URL());
    return false;
}

void SVHTMLBannerView::webViewDidFinishLoad(web::WebView&)
{
    // Set before the block runs, so a block that asks isLoaded() gets true. Timer reloads end here
    // as well.
    _loaded = true;
    if (_banner)
        _banner->sendImpression();
    if (_loaded_block)
        _loaded_block();
}

void SVHTMLBannerView::didFailLoadWithError(web::WebView&, const foundation::Error& error)
{
    // Until a load finishes again, taps no longer turn requests into clicks.
    _loaded = false;
    if (_error_block)
        _error_block(error);
}
