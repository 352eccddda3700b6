#pragma once

#include "cache/RWCache.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace net {
class HTTPRequest;
class Response;
}

// One image URL downloaded once into a file of the documents folder and read from that
// file afterwards. The file is named after the URL, so every download object of one URL
// finds the same file. The owner keeps the object while it wants the result; dropping it
// cancels a download that still runs. Main thread only.
class RWSingleURLDownload : public RWCache, public std::enable_shared_from_this<RWSingleURLDownload> {
public:
    using CompletionBlock = std::function<void(const std::filesystem::path& filepath)>;
    using SizeReceivedBlock = std::function<void(uint64_t totalSize)>;
    using FailureBlock = std::function<void(const foundation::Error* error)>;

    // A download into the documents folder; nothing is fetched until download().
    static std::shared_ptr<RWSingleURLDownload> downloadWithURL(foundation::URL url);
    ~RWSingleURLDownload() override;
    RWSingleURLDownload(const RWSingleURLDownload&) = delete;
    RWSingleURLDownload& operator=(const RWSingleURLDownload&) = delete;

    // The 32 upper-case hexadecimal digits of the MD5 digest of the UTF-8 bytes; nothing
    // for nothing.
    static std::optional<std::string> stringMD5Hash(std::optional<std::string_view> string);

    void setCompletionBlock(CompletionBlock block) { _completionBlock = std::move(block); }
    void setSizeReceivedBlock(SizeReceivedBlock block) { _sizeReceivedBlock = std::move(block); }
    void setFailureBlock(FailureBlock block) { _failureBlock = std::move(block); }

    // The cache file of a URL: the MD5 digest of its absolute string, without extension.
    // The extension is ignored.
    std::filesystem::path localPathWithKey(const foundation::URL& url, std::string_view extension) const;
    std::filesystem::path filepath() const;
    std::string downloadHash() const;
    bool isCached() const;
    bool isCached(const foundation::URL& url) const;
    // The cached file's bytes, nothing when it is missing.
    std::optional<std::string> data() const;

    // A cached file is reported to the completion block before download() returns, without
    // a request. Otherwise the file is fetched; only a complete 2xx reply becomes the file,
    // and anything else ends in the failure block with the file left as it was.
    void download();
    // Cancels a running download, which then reports nothing.
    void stopDownloading();
    bool isDownloading() const;
    // The last download's error, if it failed.
    const foundation::Error* error() const;

    const foundation::URL& url() const { return _url; }
    // The reply's announced length; 0 until its header fields arrive or when it announces
    // none.
    uint64_t totalSize() const { return _totalSize; }

    bool isEqual(const RWSingleURLDownload& other) const { return _url == other._url; }
    bool isEqual(const foundation::URL& url) const { return _url == url; }

private:
    explicit RWSingleURLDownload(foundation::URL url);

    void receivedHeaders(const net::Response& response);
    void completed(const net::Response& response, const std::filesystem::path& partPath);
    void failed(const foundation::Error& error);
    void reportFailure(const foundation::Error* error);

    CompletionBlock _completionBlock;
    SizeReceivedBlock _sizeReceivedBlock;
    FailureBlock _failureBlock;
    std::shared_ptr<net::HTTPRequest> _request;
    // Where the running download writes its body before it is checked.
    std::filesystem::path _partPath;
    uint64_t _totalSize = 0;
    foundation::URL _url;
};
