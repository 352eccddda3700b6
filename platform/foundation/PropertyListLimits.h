#pragma once

#include <cstdint>
#include <string_view>

namespace foundation {

// Checks made before a document reaches libplist, which builds the whole tree and frees it
// recursively: a deeply nested document would exhaust the stack, and a small binary list
// whose objects refer to each other many times over would expand into gigabytes; and it
// aborts the process on a binary dictionary key that holds a NUL character.
namespace propertylist_limits {

// Levels of containers inside the root; the root is level 0.
constexpr int MaxDepth = 256;

// Nesting within MaxDepth, dictionary keys that are strings without NUL characters
// (libplist aborts on the others), and the objects after expanding every reference no
// more than a small multiple of the objects in the file. Any malformed layout fails.
bool binaryWithinLimits(std::string_view bytes);
// Nesting of <array> and <dict> within MaxDepth (counted on the tags alone, which can
// only overestimate).
bool xmlWithinLimits(std::string_view text);

} // namespace propertylist_limits

} // namespace foundation
