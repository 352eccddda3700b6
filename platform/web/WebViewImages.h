#pragma once

#include "platform/web/PageLayout.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace net {
class HTTPRequest;
}

namespace web {

// Pictures that pages showed lately, by absolute URL, shared by every web view so that a
// page shown again draws at once. Main thread only.
class ImageCache {
public:
    static constexpr size_t capacity = 64;
    static std::shared_ptr<gfx::Image> image(const std::string& url);
    static void insert(const std::string& url, std::shared_ptr<gfx::Image> image);
    static void clear();
};

// The pictures of one page: taken from the cache, else fetched (http and https, at most
// `maximumRequests` per page) while the page shows; each arrival calls the block, which
// lays the page out again. Nothing is told of the page's load: pictures never hold it back.
class WebViewImages final : public PageImageSource, public std::enable_shared_from_this<WebViewImages> {
public:
    static constexpr size_t maximumRequests = 100;

    explicit WebViewImages(std::function<void()> arrived) : _arrived(std::move(arrived)) {}
    ~WebViewImages() override;

    std::shared_ptr<gfx::Image> imageForURL(const std::string& url) override;
    void requestImage(const std::string& url) override;
    // Cancels the fetches still running (the page was replaced).
    void cancel();

private:
    void store(const std::string& url, const std::string& body);

    std::function<void()> _arrived;
    std::set<std::string> _requested;
    // The page's own pictures stay while it shows, whatever the shared cache lets go.
    std::map<std::string, std::shared_ptr<gfx::Image>> _images;
    std::vector<std::shared_ptr<net::HTTPRequest>> _transfers;
};

} // namespace web
