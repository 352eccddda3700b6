#pragma once

#include "platform/foundation/Error.h"

#include <string_view>

// The boundary to libcurl, for the network layer's own files. The library's handles are
// opaque pointers in its own header too, so naming them here keeps that header inside
// the .cpp files.
namespace net::curl {

using Easy = void;
using Multi = void;
using Share = void;

// Initialises the library once per process; thread-safe.
void ensureInitialized();

// The error that a failed transfer reports, from the library's result code and the text
// of its error buffer (which may be empty).
foundation::Error errorForResult(int resultCode, std::string_view detail);

} // namespace net::curl
