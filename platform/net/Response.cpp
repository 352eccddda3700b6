/*
 * Reads typed values out of the reply's header fields and stores its status line.
 */
#include "platform/net/Response.h"

#include <charconv>

namespace net {

std::optional<uint64_t> Response::contentLength() const
{
    const auto text = _headers.value("Content-Length");
    if (!text)
        return std::nullopt;
    uint64_t length = 0;
    const char* end = text->data() + text->size();
    const auto [last, error] = std::from_chars(text->data(), end, length);
    // The whole text must be digits: "12abc" stops early at last, "-1" and " 5" do not parse, and
    // a number beyond 64 bits reports an error.
    if (error != std::errc() || last != end || text->empty())
        return std::nullopt;
    return length;
}

std::string Response::contentEncoding() const
{
    return _headers.value("Content-Encoding").value_or("");
}

void Response::setStatus(int code, std::string message)
{
    _statusCode = code;
    _statusMessage = std::move(message);
}

} // namespace net
