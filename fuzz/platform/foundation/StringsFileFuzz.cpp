// Strings files come with the bundle's localizations; any bytes must give a table or
// nothing.
#include "platform/foundation/StringsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    foundation::parseStringsFile(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
