/*
 * Keeps one replaceable shared object whose only state is a flag that goes from false to true and
 * is not reset.
 */
#include "platform/sdk/BetaSDK.h"

#include "platform/foundation/Log.h"

namespace sdk {

namespace {

std::shared_ptr<BetaSDK>& sharedSlot()
{
    static std::shared_ptr<BetaSDK> instance = std::make_shared<BetaSDK>();
    return instance;
}

} // namespace

BetaSDK& BetaSDK::shared()
{
    return *sharedSlot();
}

void BetaSDK::setShared(std::shared_ptr<BetaSDK> sdk)
{
    sharedSlot() = sdk ? std::move(sdk) : std::make_shared<BetaSDK>();
}

void BetaSDK::start(const std::string& teamToken)
{
    // Tested before the token, so a second call with an empty token logs "already started".
    if (_started) {
        foundation::log("Beta SDK already started");
        return;
    }
    if (teamToken.empty()) {
        foundation::log("Beta SDK not started: no team token");
        return;
    }
    _started = true;
    foundation::log("Beta SDK started");
}

} // namespace sdk
