/*
 * Looks up one root URL string in the main bundle and copies it out.
 */
#include "plugin/TQWPRequest.h"

#include "platform/foundation/Bundle.h"

std::optional<std::string> TQWPRequest::baseURLString()
{
    if (auto* string = foundation::Bundle::main().objectForInfoDictionaryKey("TQWPRootURL").string())
        return *string;
    return std::nullopt;
}
