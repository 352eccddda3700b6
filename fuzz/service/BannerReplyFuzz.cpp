// Any bytes as the service's answer to a banner request: a banner with usable values, or
// nothing, and never a crash or a leak.
#include "service/SVBanner.h"
#include "service/SVReplies.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<foundation::Error> error;
    auto banner = SVReplies::banner(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (error)
        (void)error->localizedDescription();
    if (!banner)
        return 0;
    (void)banner->bannerID().size();
    (void)banner->publisherID().size();
    (void)banner->position().size();
    (void)banner->html().size();
    (void)banner->adnetwork().size();
    (void)banner->refresh_rate();
    (void)banner->rate();
    (void)banner->size();
    (void)banner->isEqual(*banner);
    return 0;
}
