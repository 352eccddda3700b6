#pragma once

#include "platform/foundation/Error.h"

namespace sdk {

class AdBannerView;

// Hears whether an ad banner view got an ad. Called on the main run loop, on a turn after
// the load was asked for.
class AdBannerViewDelegate {
public:
    virtual ~AdBannerViewDelegate() = default;

    virtual void adViewDidReceiveAd(AdBannerView&) {}
    virtual void didFailToReceiveAdWithError(AdBannerView&, const foundation::Error&) {}
};

} // namespace sdk
