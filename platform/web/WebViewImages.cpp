/*
 * Looks a picture up first among the page's own, then in the shared cache, and turns finished
 * downloads into entries in both. requestImage starts a download whose completion runs store,
 * which files the picture before it calls the arrival block, so a lookup made from that block
 * finds it. Looking up never starts a fetch.
 */
#include "platform/web/WebViewImages.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/RecentlyUsed.h"
#include "platform/net/HTTPRequest.h"

namespace web {

namespace {

gfx::RecentlyUsed<std::shared_ptr<gfx::Image>>& cache()
{
    static gfx::RecentlyUsed<std::shared_ptr<gfx::Image>> images(ImageCache::capacity);
    return images;
}

} // namespace

std::shared_ptr<gfx::Image> ImageCache::image(const std::string& url)
{
    const auto* found = cache().find(url);
    return found ? *found : nullptr;
}

void ImageCache::insert(const std::string& url, std::shared_ptr<gfx::Image> image)
{
    if (image)
        cache().insert(url, std::move(image));
}

void ImageCache::clear()
{
    cache() = gfx::RecentlyUsed<std::shared_ptr<gfx::Image>>(capacity);
}

WebViewImages::~WebViewImages()
{
    cancel();
}

std::shared_ptr<gfx::Image> WebViewImages::imageForURL(const std::string& url)
{
    if (auto found = _images.find(url); found != _images.end())
        return found->second;
    auto cached = ImageCache::image(url);
    if (cached)
        _images.emplace(url, cached);
    return cached;
}

void WebViewImages::requestImage(const std::string& url)
{
    // The limit is tested before the insert, so a URL turned away at 100 is not recorded. One that
    // gets in counts even if it is then found cached, unsupported or fails, and this object does
    // not try it again.
    if (_requested.size() >= maximumRequests || !_requested.insert(url).second || ImageCache::image(url))
        return;
    auto parsed = foundation::URL::URLWithString(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https"))
        return;
    auto request = net::HTTPRequest::requestWithURL(*parsed);
    // The request sits in _transfers and holds this handler, so a strong capture would form a
    // cycle that keeps the destructor from cancelling.
    request->setCompletionHandler([weak = weak_from_this(), url](const net::Response& response) {
        auto self = weak.lock();
        if (self && response.statusCode() >= 200 && response.statusCode() < 300)
            self->store(url, response.body());
    });
    _transfers.push_back(request);
    request->startAsynchronous();
}

void WebViewImages::store(const std::string& url, const std::string& body)
{
    auto image = gfx::Image::fromData(std::string_view(body));
    if (!image)
        return;
    ImageCache::insert(url, image);
    _images[url] = image;
    if (_arrived)
        _arrived();
}

void WebViewImages::cancel()
{
    for (auto& transfer : _transfers)
        transfer->clearHandlersAndCancel();
    _transfers.clear();
}

} // namespace web
