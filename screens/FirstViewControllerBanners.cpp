// The list's banner place, under the toolbar on the phone: the bundle's static top banner,
// or the service's banner for "iphone_main" shown through the ads SDK. On the pad the
// root shows the main screen's banner; the list asks, but shows nothing.
#include "core/KestravaManager.h"
#include "kit/SVWelcomeScreen.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/AdBannerView.h"
#include "platform/ui/Application.h"
#include "screens/FirstViewController.h"
#include "service/SVBanner.h"
#include "service/SVHTMLBannerView.h"
#include "service/SVManager.h"

namespace {

// The same name registers the receiving block, asks for a banner, asks again after expiry and
// withdraws the position, so all four must keep using this constant.
constexpr const char* phonePosition = "iphone_main";
constexpr const char* padPosition = "ipad_main";
constexpr const char* staticPosition = "iphone_main_top";
constexpr double staticReloadInterval = 60.0;
constexpr double askAgainDelay = 2.0;
// The platform's default length of a view animation.
constexpr double slideDuration = 0.2;

bool isPad()
{
    return foundation::DeviceProfile::current().isPad();
}

} // namespace

// Two kinds of banner share the place. With HTML banners enabled, the static web banner is built
// here and the service is not asked. Otherwise the receiving block is registered before the
// request goes out, so that the answer finds it. The block holds the screen weakly, so its
// registration does not keep the screen alive.
void FirstViewController::startBanners()
{
    if (!KestravaManager::bannersEnable())
        return;
    foundation::log("startBanners");
    if (KestravaManager::articleHTMLBannersEnable()) {
        // The static banner survives the list's disappearance, because stopBanners returns early
        // for it; a second appearance therefore keeps the existing one.
        if (!_bannerWebView)
            loadiPhoneHTMLTopBanner();
        return;
    }
    auto service = SVManager::defaultManager();
    service->setBannerReceivedBlock(
        [weak = std::weak_ptr<FirstViewController>(self())](std::shared_ptr<SVBanner> banner) {
            if (auto screen = weak.lock())
                screen->loadBanner(std::move(banner));
        },
        phonePosition);
    service->getBannerWithPosition(phonePosition);
}

void FirstViewController::stopBanners()
{
    foundation::log("stopBanners");
    if (!KestravaManager::bannersEnable() || KestravaManager::articleHTMLBannersEnable() || isPad())
        return;
    // Hiding comes before closing: placeBanner finds the banner through _bannerGenericView, which
    // closeBanner resets. In the other order the table would not move back up under the toolbar.
    hideBannerAnimated(true);
    closeBanner();
    auto service = SVManager::defaultManager();
    service->removeBannerPositions({phonePosition});
    service->removeBannerPositions({padPosition});
    // Moving the pointer out leaves _currentBanner null, so a later pause, resume or ad report
    // finds nothing to act on.
    if (auto banner = std::move(_currentBanner))
        banner->stopExpirationCountdown();
}

void FirstViewController::loadBanner(std::shared_ptr<SVBanner> banner)
{
    // A replaced banner's countdown has to end here, or its expiry would run bannerExpired and
    // drop the banner that took its place. The same banner delivered again keeps its countdown.
    if (_currentBanner && _currentBanner != banner)
        _currentBanner->stopExpirationCountdown();
    _currentBanner = std::move(banner);
    closeBanner();
    if (isPad() || !_currentBanner || _currentBanner->adnetwork() != "admob")
        return;
    auto adView = std::make_shared<sdk::AdBannerView>(sdk::AdBannerView::standardBannerSize);
    adView->setRootViewController(std::weak_ptr<FirstViewController>(self()));
    adView->setDelegate(std::weak_ptr<FirstViewController>(self()));
    adView->setAdUnitID(_currentBanner->publisherID());
    _bannerView = adView;
    // Set before hideBannerAnimated, which does nothing while this pointer is empty.
    _bannerGenericView = adView;
    addBannerView(adView);
    // Parks the ad out of sight before the request: an ad 50 points high goes to y = -50, and the
    // table starts directly under the toolbar until adViewDidReceiveAd shows the ad.
    hideBannerAnimated(false);
    adView->loadRequest();
}

void FirstViewController::closeBanner()
{
    if (auto adView = std::move(_bannerView)) {
        // The delegate is cleared first, so an ad view that someone else still holds no longer
        // reports to this screen.
        adView->setDelegate({});
        adView->removeFromSuperview();
    }
    if (auto webView = std::move(_bannerWebView)) {
        webView->stopTimer();
        webView->stopMonitoring();
        webView->removeFromSuperview();
    }
    _bannerGenericView.reset();
}

// Under the first-run overlay while it stands over the list.
void FirstViewController::addBannerView(const std::shared_ptr<ui::View>& banner)
{
    auto overlay = SVWelcomeScreen::defaultScreen();
    if (overlay && overlay->superview() == view())
        view()->insertSubviewBelowSubview(banner, overlay);
    else
        view()->addSubview(banner);
}

void FirstViewController::showBannerAnimated(bool animated)
{
    placeBanner(true, animated);
}

void FirstViewController::hideBannerAnimated(bool animated)
{
    placeBanner(false, animated);
}

// Moves the banner and the table together. With a toolbar of 44, a banner of 50 and a view of 460,
// showing puts the banner at y = 44 and the table at 94 with height 366; hiding puts them at -50
// and at 44 with height 416. Without a banner the table is left alone too.
void FirstViewController::placeBanner(bool shown, bool animated)
{
    auto banner = _bannerGenericView.lock();
    if (!banner)
        return;
    double toolbarHeight = _toolbar ? _toolbar->frame().height() : 0;
    double viewHeight = view()->bounds().height();
    auto size = banner->frame().size;
    auto table = _tableView;
    auto move = [banner, table, shown, size, toolbarHeight, viewHeight] {
        banner->setFrame(gfx::Rect(0, shown ? toolbarHeight : -size.height, size.width, size.height));
        if (!table)
            return;
        double top = toolbarHeight + (shown ? size.height : 0);
        table->setFrame(gfx::Rect(0, top, table->frame().width(), viewHeight - top));
    };
    if (animated)
        ui::View::animateWithDuration(slideDuration, move);
    else
        move();
}

void FirstViewController::adViewDidReceiveAd(sdk::AdBannerView& adView)
{
    // After stopBanners or an expiry there is no current banner, so a late ad neither slides in
    // nor counts as an impression.
    if (!_currentBanner)
        return;
    foundation::log("banner {} publisher {} ad unit {} received", _currentBanner->bannerID(),
        _currentBanner->publisherID(), adView.adUnitID());
    showBannerAnimated(true);
    _currentBanner->sendImpression();
    // The countdown begins when the ad arrives, not when it is requested, so loading time does not
    // use up the banner's life.
    _currentBanner->startExpirationCountdownWithExpiredBlock([weak = std::weak_ptr<FirstViewController>(self())] {
        if (auto screen = weak.lock())
            screen->bannerExpired();
    });
}

void FirstViewController::didFailToReceiveAdWithError(sdk::AdBannerView&, const foundation::Error& error)
{
    // Only an arriving ad moves the banner into view, so one that fails on its first load stays
    // parked above the view.
    foundation::log("AdFailed: {}", error.description());
}

// The expired ad stays in its place until the next banner replaces it.
void FirstViewController::bannerExpired()
{
    // Only the service's banner is let go; _bannerView remains until loadBanner or stopBanners
    // closes it.
    if (auto banner = std::move(_currentBanner))
        foundation::log("EXPIRED: {}", banner->bannerID());
    SVManager::defaultManager()->getBannerWithPosition(phonePosition, askAgainDelay);
}

void FirstViewController::pauseBanner()
{
    if (_currentBanner)
        _currentBanner->pauseExpirationCountdown();
}

void FirstViewController::startBanner()
{
    if (_currentBanner)
        _currentBanner->startPausedExpirationCountdown();
}

void FirstViewController::loadiPhoneHTMLTopBanner()
{
    // The pad is turned away here, since startBanners calls this without checking the device.
    if (_bannerWebView || !KestravaManager::bannersEnable() || !KestravaManager::articleHTMLBannersEnable() || isPad())
        return;
    auto banner = SVHTMLBannerView::initWithFrame(gfx::Rect(0, 0, 320, 50));
    banner->setOpaque(false);
    banner->setStaticPosition(std::string(staticPosition));
    banner->setReloadInterval(staticReloadInterval);
    banner->setClickedBlock([](const foundation::URL& url) { ui::Application::shared().openURL(url); });
    banner->setErrorBlock([](const foundation::Error& error) {
        foundation::log("web view banner error: {}", error.description());
    });
    // The screen owns the banner and the banner keeps this block, so a strong capture would make a
    // cycle and neither would be freed.
    banner->setInternetStatusChangedBlock([weak = std::weak_ptr<FirstViewController>(self())](bool reachable) {
        if (auto screen = weak.lock())
            screen->bannerInternetStatusChanged(reachable);
    });
    _bannerWebView = banner;
    // Must be set before showBannerAnimated, which places whatever this points to: the banner
    // slides from y = 0 to just under the toolbar and the table gives up 50 points.
    _bannerGenericView = banner;
    addBannerView(banner);
    showBannerAnimated(true);
    KestravaManager::defaultManager()->setShowiPadStaticHTMLTopBanner(true);
    banner->startTimer();
    banner->loadStaticHTMLFromPosition(staticPosition);
}

// The static banner fades out while there is no internet and stops reloading; the table
// keeps its place.
void FirstViewController::bannerInternetStatusChanged(bool reachable)
{
    // The local copy keeps the web view alive through the call even if the member is cleared
    // meanwhile.
    auto banner = _bannerWebView;
    if (!banner)
        return;
    banner->followInternetStatus(reachable, staticPosition, staticReloadInterval,
        [weak = std::weak_ptr<FirstViewController>(self())] {
            if (auto screen = weak.lock())
                screen->setupView();
        });
}
