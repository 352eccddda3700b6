/*
 * Writes a colour's four components out as one readable string.
 */
#include "platform/graphics/Color.h"

#include <fmt/format.h>

namespace gfx {

std::string Color::description() const
{
    return fmt::format("RGBA({}, {}, {}, {})", red, green, blue, alpha);
}

} // namespace gfx
