#pragma once

#include "platform/foundation/Error.h"

#include <string_view>
#include <vector>

// The boundary to libcurl, for the network layer's own files. The library's handles are
// opaque pointers in its own header too, so naming them here keeps that header inside
// the .cpp files.
namespace net::curl {

using Easy = void;
using Multi = void;
using Share = void;

// Initialises the library once per process; thread-safe.
void ensureInitialized();

// Easy handles kept for the next transfers of the network thread: a handle reset for
// reuse costs far less than a new one, and a burst of small requests makes one per
// request. Belongs to the network thread.
class HandlePool {
public:
    HandlePool() = default;
    ~HandlePool();
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    // A handle with every option at its default; null when the library cannot make one.
    Easy* take();
    // Takes the handle back, reset, or frees it when enough are kept.
    void give(Easy* easy);

private:
    std::vector<Easy*> _spare;
};

// The error that a failed transfer reports, from the library's result code and the text
// of its error buffer (which may be empty).
foundation::Error errorForResult(int resultCode, std::string_view detail);

} // namespace net::curl
