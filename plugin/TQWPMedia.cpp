/*
 * Builds the URLs of a post's media, the YouTube ones from a pair of host names that the whole
 * process shares behind one mutex. A video's full URL is fixed as text when the object is made,
 * while its still picture's URL is built at each call, so a later setYouTubeHosts changes only the
 * second for existing objects.
 */
#include "plugin/TQWPMedia.h"

#include <fmt/format.h>

#include <mutex>

namespace {

struct YouTubeHosts {
    std::mutex mutex;
    std::string webHost = "www.youtube.com";
    std::string imageHost = "img.youtube.com";
};

YouTubeHosts& youTubeHosts()
{
    static YouTubeHosts hosts;
    return hosts;
}

} // namespace

std::shared_ptr<TQWPMedia> TQWPMedia::videoWithYouTubeCode(std::string youtubeCode)
{
    auto media = std::make_shared<TQWPMedia>();
    media->setMediaType(mediaTypeVideo);
    // Has to run before the code is moved away below. A code of abc gives a path of /v/abc.
    media->setFullMediaURLString("http://" + youTubeWebHost() + "/v/" + foundation::escapePathSegment(youtubeCode));
    media->setYoutubeCode(std::move(youtubeCode));
    return media;
}

void TQWPMedia::setYouTubeHosts(std::string webHost, std::string imageHost)
{
    auto& hosts = youTubeHosts();
    // One lock covers both assignments, but each getter locks on its own, so reading the two in
    // turn can straddle a change.
    std::lock_guard lock(hosts.mutex);
    hosts.webHost = std::move(webHost);
    hosts.imageHost = std::move(imageHost);
}

std::string TQWPMedia::youTubeWebHost()
{
    auto& hosts = youTubeHosts();
    std::lock_guard lock(hosts.mutex);
    // The copy is made under the lock; a reference would be read while another thread assigns.
    return hosts.webHost;
}

std::string TQWPMedia::youTubeImageHost()
{
    auto& hosts = youTubeHosts();
    std::lock_guard lock(hosts.mutex);
    return hosts.imageHost;
}

std::optional<foundation::URL> TQWPMedia::fullURL() const
{
    if (!_fullMediaURLString)
        return std::nullopt;
    return foundation::URL::URLWithString(*_fullMediaURLString);
}

std::optional<foundation::URL> TQWPMedia::imageURL() const { return fullURL(); }

std::optional<foundation::URL> TQWPMedia::videoURL() const { return fullURL(); }

std::optional<foundation::URL> TQWPMedia::previewImageURL() const
{
    if (!isVideo() || !_youtubeCode)
        return std::nullopt;
    return previewImageURLForYouTubeCode(*_youtubeCode);
}

std::optional<foundation::URL> TQWPMedia::previewImageURLForYouTubeCode(const std::string& youtubeCode)
{
    return foundation::URL::URLWithString(
        "http://" + youTubeImageHost() + "/vi/" + foundation::escapePathSegment(youtubeCode) + "/0.jpg");
}

std::string TQWPMedia::description() const
{
    return fmt::format("TQWPMedia: {}\nfull: {}\nthumb: {}\n", static_cast<const void*>(this),
        _fullMediaURLString.value_or("(null)"), _thumbMediaURLString.value_or("(null)"));
}
