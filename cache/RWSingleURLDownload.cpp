#include "cache/RWSingleURLDownload.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/Response.h"

std::shared_ptr<RWSingleURLDownload> RWSingleURLDownload::downloadWithURL(foundation::URL url)
{
    return std::shared_ptr<RWSingleURLDownload>(new RWSingleURLDownload(std::move(url)));
}

RWSingleURLDownload::RWSingleURLDownload(foundation::URL url)
    : RWCache(localDocumentsFilePath())
    , _url(std::move(url))
{
}

RWSingleURLDownload::~RWSingleURLDownload()
{
    stopDownloading();
}

std::optional<std::string> RWSingleURLDownload::stringMD5Hash(std::optional<std::string_view> string)
{
    if (!string)
        return std::nullopt;
    return foundation::md5Hex(*string, foundation::HexCase::Upper);
}

std::filesystem::path RWSingleURLDownload::localPathWithKey(const foundation::URL& url, std::string_view) const
{
    if (cacheDirectory().empty())
        return {};
    return cacheDirectory() / *stringMD5Hash(url.absoluteString());
}

std::filesystem::path RWSingleURLDownload::filepath() const
{
    return localPathWithKey(_url, {});
}

std::string RWSingleURLDownload::downloadHash() const
{
    return *stringMD5Hash(_url.absoluteString());
}

// Only a regular file is a cached image; a folder of that name is not.
bool RWSingleURLDownload::isCached() const
{
    return foundation::files::size(filepath()).has_value();
}

bool RWSingleURLDownload::isCached(const foundation::URL& url) const
{
    return foundation::files::size(localPathWithKey(url, {})).has_value();
}

std::optional<std::string> RWSingleURLDownload::data() const
{
    return foundation::files::read(filepath());
}

void RWSingleURLDownload::download()
{
    const auto path = filepath();
    if (isCached()) {
        if (auto block = _completionBlock)
            block(path);
        return;
    }

    stopDownloading();
    if (!prepareFolderForWriting()) {
        foundation::log("RWSingleURLDownload: download: no folder");
        reportFailure(nullptr);
        return;
    }
    // The body goes to a file of this download's own, and becomes the cache file only once
    // it has been checked: a second download of the same URL, or an error page, can then
    // never leave a mixed or wrong file under the URL's name.
    _partPath = path;
    _partPath += "." + foundation::makeUUID() + ".part";
    _totalSize = 0;

    _request = net::HTTPRequest::requestWithURL(_url);
    _request->setDownloadDestinationPath(_partPath);
    _request->setShouldAttemptPersistentConnection(false);
    std::weak_ptr<RWSingleURLDownload> weak = weak_from_this();
    _request->setResponseHeadersHandler([weak](const net::Response& response) {
        if (auto self = weak.lock())
            self->receivedHeaders(response);
    });
    _request->setCompletionHandler([weak, partPath = _partPath](const net::Response& response) {
        if (auto self = weak.lock())
            self->completed(response, partPath);
    });
    _request->setFailureHandler([weak](const foundation::Error& error) {
        if (auto self = weak.lock())
            self->failed(error);
    });
    _request->startAsynchronous();
}

void RWSingleURLDownload::stopDownloading()
{
    if (!_request)
        return;
    const bool running = _request->isExecuting();
    _request->clearHandlersAndCancel();
    _request.reset();
    // A body that arrived whole just before the cancellation is already in the part file.
    if (running)
        foundation::files::remove(_partPath);
}

bool RWSingleURLDownload::isDownloading() const
{
    return _request && _request->isExecuting();
}

const foundation::Error* RWSingleURLDownload::error() const
{
    return _request ? _request->error() : nullptr;
}

void RWSingleURLDownload::receivedHeaders(const net::Response& response)
{
    _totalSize = response.contentLength().value_or(0);
    if (auto block = _sizeReceivedBlock)
        block(_totalSize);
}

// Only a complete 2xx reply becomes a cache file: an error page or a cut-off image kept
// under the URL's name would be served as the image for good. The announced length of a
// content-encoded reply is that of the encoded body, so it is compared only for a plain
// one.
void RWSingleURLDownload::completed(const net::Response& response, const std::filesystem::path& partPath)
{
    const auto size = foundation::files::size(partPath);
    const auto announced = response.contentLength();
    const int status = response.statusCode();
    bool complete = false;
    if (status < 200 || status > 299)
        foundation::log("RWSingleURLDownload: download: HTTP status {}", status);
    else if (!size)
        foundation::log("RWSingleURLDownload: download: no body");
    else if (response.contentEncoding().empty() && announced && *announced != *size)
        foundation::log("RWSingleURLDownload: download: size mismatch");
    else if (!(complete = foundation::files::move(partPath, filepath())))
        foundation::log("RWSingleURLDownload: download: the file could not be moved into place");

    if (!complete) {
        foundation::files::remove(partPath);
        reportFailure(nullptr);
        return;
    }
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(shared_from_this());
    if (auto block = _completionBlock)
        block(filepath());
}

void RWSingleURLDownload::failed(const foundation::Error& error)
{
    // The block may start another download, which lets go of the request holding `error`.
    const foundation::Error copy = error;
    reportFailure(&copy);
}

void RWSingleURLDownload::reportFailure(const foundation::Error* error)
{
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(shared_from_this());
    if (auto block = _failureBlock)
        block(error);
}
