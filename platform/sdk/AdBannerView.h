#pragma once

#include "platform/graphics/Size.h"
#include "platform/sdk/AdBannerViewDelegate.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdk {

inline constexpr const char* AdErrorDomain = "sdk.AdErrorDomain";

enum class AdErrorCode {
    // The request cannot be served as asked (no ad unit id).
    InvalidRequest = 0,
    // There was no ad to show for the ad unit id.
    NoFill = 1,
};

// Stand-in for the mobile-ads banner view: a view of an ad size that, once asked to load,
// shows the house banner for its ad unit id (a coloured strip with the id) and tells its
// delegate on a later run-loop turn. Ad unit ids that start with "fail" never get an ad,
// so a configuration or a test can ask for the failure path. Made with std::make_shared;
// main thread only.
class AdBannerView : public ui::View {
public:
    // The phone banner and the tablet's wide banner.
    static constexpr gfx::Size standardBannerSize { 320, 50 };
    static constexpr gfx::Size tabletBannerSize { 728, 90 };

    // At the origin, with the ad size as its frame.
    explicit AdBannerView(gfx::Size adSize);

    gfx::Size adSize() const { return _adSize; }
    const std::string& adUnitID() const { return _adUnitID; }
    void setAdUnitID(std::string adUnitID) { _adUnitID = std::move(adUnitID); }
    // The controller that would present what a click opens; a house banner opens nothing.
    std::shared_ptr<void> rootViewController() const { return _rootViewController.lock(); }
    void setRootViewController(std::weak_ptr<void> controller) { _rootViewController = std::move(controller); }
    std::shared_ptr<AdBannerViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<AdBannerViewDelegate> delegate) { _delegate = std::move(delegate); }

    // Asks for an ad for the ad unit id; the answer comes on a later turn. A new request
    // replaces one still under way, whose answer then never comes. A view released before
    // the answer reports nothing.
    void loadRequest();
    // Whether the house banner is showing (after a received ad).
    bool hasAd() const { return _hasAd; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void answerRequest(uint64_t request);

    gfx::Size _adSize;
    std::string _adUnitID;
    std::weak_ptr<void> _rootViewController;
    std::weak_ptr<AdBannerViewDelegate> _delegate;
    uint64_t _lastRequest = 0;
    bool _hasAd = false;
};

} // namespace sdk
