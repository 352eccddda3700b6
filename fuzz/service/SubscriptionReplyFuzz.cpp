// Any bytes as the service's answer to a subscription: it confirms this device or not,
// and nothing else happens.
#include "service/SVReplies.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    (void)SVReplies::confirmsDevice(body, "9f2c0a");
    (void)SVReplies::confirmsDevice(body, "");
    return 0;
}
