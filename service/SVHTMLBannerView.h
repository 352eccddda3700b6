#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/web/WebView.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace foundation {
class Timer;
}

namespace net {
class Reachability;
}

namespace ui {
class TapGestureRecognizer;
}

class SVBanner;

// A web view that shows a banner made of HTML: a static banner file of the bundle chosen
// by a static position, reloaded on a repeating timer, or a service banner's markup. A tap
// on the loaded, visible banner turns the next load the page starts into a click handed
// to the clicked block instead of being followed; each finished load reports the held
// banner's impression; a reachability monitor tells the internet block, on the main
// thread, whether the internet can be reached. It is its own web view delegate and the
// delegate of its tap recogniser. Main thread only; the monitor calls back on a thread of
// its own and only ever reaches the view through a weak handle.
class SVHTMLBannerView : public web::WebView, public web::WebViewDelegate, public ui::GestureRecognizerDelegate {
public:
    static constexpr double defaultReloadInterval = 30.0;
    static constexpr double statusFadeDuration = 0.2;

    static std::shared_ptr<SVHTMLBannerView> initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<SVHTMLBannerView> initWithBanner(std::shared_ptr<SVBanner> banner);
    explicit SVHTMLBannerView(const gfx::Rect& frame);
    ~SVHTMLBannerView() override;

    void setBanner(std::shared_ptr<SVBanner> banner) { _banner = std::move(banner); }
    const std::shared_ptr<SVBanner>& banner() const { return _banner; }
    void setClickedBlock(std::function<void(const foundation::URL&)> block) { _clicked_block = std::move(block); }
    void setLoadedBlock(std::function<void()> block) { _loaded_block = std::move(block); }
    void setErrorBlock(std::function<void(const foundation::Error&)> block) { _error_block = std::move(block); }
    // Keeps the block, then watches the internet anew: one monitor at a time.
    void setInternetStatusChangedBlock(std::function<void(bool reachable)> block);

    // Loads the position's bundle file with the site's base URL; nothing for a position
    // without a file or a file that is missing.
    void loadStaticHTMLFromPosition(const std::string& position);
    // Loads the view starts itself are always allowed and forget a pending tap.
    void loadHTMLString(std::string html, std::optional<foundation::URL> baseURL) override;

    const std::optional<std::string>& staticPosition() const { return _staticPosition; }
    void setStaticPosition(std::optional<std::string> position) { _staticPosition = std::move(position); }
    double reloadInterval() const { return _reloadInterval; }
    void setReloadInterval(double seconds) { _reloadInterval = seconds; }

    void startTimer();
    void stopTimer();
    // A screen's static banner follows the internet status: the manager's banner flag takes
    // it, the position's file loads again, and the banner fades in (shown) or out (then
    // hidden) with `layout` running inside the fade; its reload timer runs only while the
    // internet can be reached.
    void followInternetStatus(bool reachable, const std::string& position, double reloadInterval,
        std::function<void()> layout);
    void reloadBanner(foundation::Timer* timer);
    void startMonitoring();
    void stopMonitoring();
    bool reachable() const { return _reachable->load(); }
    bool isLoaded() const { return _loaded; }
    bool isTapped() const { return _tapped; }

    void tapped(ui::TapGestureRecognizer& recognizer);
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer&, ui::GestureRecognizer&) override
    {
        return true;
    }

    bool shouldStartLoadWithRequest(web::WebView& webView, const web::URLRequest& request,
        web::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(web::WebView&) override {}
    void webViewDidFinishLoad(web::WebView& webView) override;
    void didFailLoadWithError(web::WebView& webView, const foundation::Error& error) override;

    // The bundle file of a static position; nothing for a position outside the table.
    static std::optional<std::string> staticBannerFile(const std::string& position);

private:
    void setUpAsItsOwnDelegate();
    std::weak_ptr<SVHTMLBannerView> weakSelf();
    static void report(const std::weak_ptr<SVHTMLBannerView>& view, const std::shared_ptr<std::atomic<bool>>& flag,
        bool reachable);

    std::shared_ptr<SVBanner> _banner;
    std::function<void(const foundation::URL&)> _clicked_block;
    std::function<void()> _loaded_block;
    std::function<void(const foundation::Error&)> _error_block;
    std::function<void(bool)> _internet_block;
    bool _tapped = false;
    bool _loaded = false;
    // A load the view started itself is on its way to its should-start.
    bool _ownLoadPending = false;
    std::shared_ptr<foundation::Timer> _bannerReloadTimer;
    std::optional<std::string> _staticPosition;
    std::shared_ptr<net::Reachability> _reach;
    // Shared with the monitor's callbacks, which write it on their own thread.
    std::shared_ptr<std::atomic<bool>> _reachable = std::make_shared<std::atomic<bool>>(false);
    double _reloadInterval = defaultReloadInterval;
    std::shared_ptr<ui::TapGestureRecognizer> _tapRecognizer;
};
