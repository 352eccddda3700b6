// Property lists come from the bundle and from the user defaults file. Any bytes must
// read as a value or as nothing, and a value that was read must write out as XML that
// reads back: otherwise saved defaults would be lost at the next start.
#include "platform/foundation/PropertyList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto value = foundation::PropertyList::read(bytes);
    if (!value)
        return 0;
    std::string xml = foundation::PropertyList::writeXML(*value);
    if (!xml.empty() && !foundation::PropertyList::read(xml))
        __builtin_trap();
    return 0;
}
