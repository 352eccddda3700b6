#pragma once

#include "tools/demo-site/EndpointReply.h"
#include "tools/demo-site/FormFields.h"

namespace demosite {

// The maker's service as far as the reader uses it: the device subscription answers
// with the device it subscribed (its "device_guid" is what the reader checks), usage
// events are acknowledged, and banner requests are answered with no banner. Nothing is
// kept between requests.
class ServiceEndpoints {
public:
    static EndpointReply subscribe(const FormFields& fields);
    static EndpointReply addEvent(const FormFields& fields);
    static EndpointReply banner(const FormFields& fields);
};

} // namespace demosite
