/*
 * Answers the device service's requests with replies built from the request's own fields and a few
 * constants. Subscriptions, events and impressions first check the fields they cannot do without
 * and leave through missing at the first gap; a banner request is never refused, only answered
 * with or without a banner. Every reply pairs a structured body for the client with a note that
 * sums up the outcome. The methods share no state, so they can be called in any order.
 */
#include "tools/demo-site/ServiceEndpoints.h"

namespace demosite {
namespace {

// Folds an absent field and an empty one into the same result, which lets the checks below use a
// single empty() test.
std::string fieldOrEmpty(const FormFields& fields, const char* key)
{
    const std::string* value = fields.value(key);
    return value ? *value : std::string();
}

// Puts the same wording in the body and the note, so that what the client is told and what is
// noted cannot drift apart.
EndpointReply missing(int status, const std::string& what)
{
    EndpointReply reply;
    reply.status = status;
    reply.body = { { "error", what + " is missing" } };
    reply.note = "refused: " + what + " is missing";
    return reply;
}

} // namespace

EndpointReply ServiceEndpoints::subscribe(const FormFields& fields)
{
    // Only the presence of the key is tested, not its value. It comes first, so a request that
    // lacks both key and guid gets 401, not 422.
    if (fieldOrEmpty(fields, "api_key").empty())
        return missing(401, "api_key");
    std::string guid = fieldOrEmpty(fields, "device[guid]");
    if (guid.empty())
        return missing(422, "device[guid]");
    // The token itself is not echoed; it only decides "push_enabled" and the wording of the note.
    bool hasToken = !fieldOrEmpty(fields, "device[token]").empty();

    EndpointReply reply;
    reply.body["status"] = "subscribed";
    reply.body["device"] = {
        { "device_guid", guid },
        { "device_uuid", fieldOrEmpty(fields, "device[uuid]") },
        { "name", fieldOrEmpty(fields, "device[name]") },
        { "osname", fieldOrEmpty(fields, "device[osname]") },
        { "osversion", fieldOrEmpty(fields, "device[osversion]") },
        { "modelname", fieldOrEmpty(fields, "device[modelname]") },
        { "push_enabled", hasToken },
    };
    reply.note = std::string("subscribed device ") + guid + (hasToken ? " with a push token" : " without a push token");
    return reply;
}

EndpointReply ServiceEndpoints::addEvent(const FormFields& fields)
{
    if (fieldOrEmpty(fields, "api_key").empty())
        return missing(401, "api_key");
    std::string guid = fieldOrEmpty(fields, "guid");
    if (guid.empty())
        return missing(422, "guid");
    std::string type = fieldOrEmpty(fields, "type");
    if (type.empty())
        return missing(422, "type");

    EndpointReply reply;
    reply.body["status"] = "recorded";
    reply.body["event"] = { { "guid", guid }, { "type", type } };
    reply.note = "event " + type;
    for (const char* key : { "value", "numberValue", "data" }) {
        // Tests for presence, not content: a field sent empty is still echoed as an empty string,
        // while an absent one adds no key to the event.
        if (const std::string* value = fields.value(key)) {
            reply.body["event"][key] = *value;
            reply.note += std::string(" ") + key + "=" + *value;
        }
    }
    return reply;
}

EndpointReply ServiceEndpoints::banner(const FormFields& fields)
{
    // A missing position becomes empty text, which differs from the demo position and so ends in
    // the "no banner" answer.
    std::string position = fieldOrEmpty(fields, "position");
    EndpointReply reply;
    // One house banner of the ads stand-in for the phone's article list; the reader shows
    // it for half a minute and then asks again.
    if (position == demoBannerPosition) {
        reply.body = {
            { "id", demoBannerID },
            { "adnetwork", "admob" },
            { "publisherID", "demo-house-banner" },
            { "position", position },
            { "rate", 100 },
            { "refresh_rate", 30 },
            { "size_width", 320 },
            { "size_height", 50 },
        };
        reply.note = "banner " + std::to_string(demoBannerID) + " for position " + position;
        return reply;
    }
    // An object without "id" is how the service says that it has nothing to show.
    reply.body = { { "error", "no banner available" }, { "position", position } };
    reply.note = "no banner for position " + (position.empty() ? std::string("(none)") : position);
    return reply;
}

EndpointReply ServiceEndpoints::bannerImpression(const std::string& bannerID, const FormFields& fields)
{
    std::string guid = fieldOrEmpty(fields, "device_guid");
    if (guid.empty())
        return missing(422, "device_guid");
    EndpointReply reply;
    // The banner ID is echoed as given, without a comparison with demoBannerID.
    reply.body = { { "status", "recorded" }, { "banner", bannerID } };
    reply.note = "impression of banner " + bannerID;
    return reply;
}

} // namespace demosite
