#pragma once

#include "tools/demo-site/EndpointReply.h"
#include "tools/demo-site/FormFields.h"

#include <string>

namespace demosite {

// The maker's service as far as the reader uses it: the device subscription answers
// with the device it subscribed (its "device_guid" is what the reader checks), usage
// events and banner impressions are acknowledged, and banner requests are answered with
// one banner for the demo position and no banner for the others. Nothing is kept between
// requests.
class ServiceEndpoints {
public:
    static constexpr const char* demoBannerPosition = "iphone_main";
    static constexpr int demoBannerID = 1;

    static EndpointReply subscribe(const FormFields& fields);
    static EndpointReply addEvent(const FormFields& fields);
    static EndpointReply banner(const FormFields& fields);
    static EndpointReply bannerImpression(const std::string& bannerID, const FormFields& fields);
};

} // namespace demosite
