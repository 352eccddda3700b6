#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace demosite {

// What an endpoint answers: the HTTP status, a JSON body, and a short note for the
// request log that says what the site made of the request.
struct EndpointReply {
    int status = 200;
    nlohmann::ordered_json body;
    std::string note;
};

} // namespace demosite
