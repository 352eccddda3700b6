#pragma once

#include "platform/foundation/URL.h"
#include "platform/net/HeaderFields.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace net {

// What a server answered: the status line and header fields of the last reply (after
// redirects) and its body, held in memory or written to the request's destination file.
// The network layer fills it; handlers read it.
class Response {
public:
    explicit Response(foundation::URL url) : _url(std::move(url)) {}

    // The URL that answered, after redirects.
    const foundation::URL& url() const { return _url; }
    int statusCode() const { return _statusCode; }
    const std::string& statusMessage() const { return _statusMessage; }
    const HeaderFields& headers() const { return _headers; }

    // The announced Content-Length; nothing when absent or unreadable.
    std::optional<uint64_t> contentLength() const;
    // The Content-Encoding as sent ("gzip"), "" when the body came unencoded. The body
    // itself is always inflated.
    std::string contentEncoding() const;

    // The body's bytes; empty for a download to a file.
    const std::string& body() const { return _body; }
    // The file the body was written to, empty for a reply held in memory.
    const std::filesystem::path& downloadDestinationPath() const { return _downloadDestinationPath; }

    void setURL(foundation::URL url) { _url = std::move(url); }
    void setStatus(int code, std::string message);
    HeaderFields& mutableHeaders() { return _headers; }
    std::string& mutableBody() { return _body; }
    void setDownloadDestinationPath(std::filesystem::path path) { _downloadDestinationPath = std::move(path); }

private:
    foundation::URL _url;
    int _statusCode = 0;
    std::string _statusMessage;
    HeaderFields _headers;
    std::string _body;
    std::filesystem::path _downloadDestinationPath;
};

} // namespace net
