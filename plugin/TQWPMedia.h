#pragma once

#include "platform/foundation/URL.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One image or one video of a post of a posts reply.
class TQWPMedia {
public:
    static constexpr int32_t mediaTypeImage = 0;
    static constexpr int32_t mediaTypeVideo = 1;

    // A video on YouTube: its full URL is the video's page on YouTube's web host.
    static std::shared_ptr<TQWPMedia> videoWithYouTubeCode(std::string youtubeCode);

    // YouTube's web and image hosts are settings of the application; start-up sets them
    // from its settings before the first reply is read. Safe from any thread.
    static void setYouTubeHosts(std::string webHost, std::string imageHost);
    static std::string youTubeWebHost();
    static std::string youTubeImageHost();
    // YouTube's still picture of the video with this code; the code comes from the site
    // and always stays one path segment.
    static std::optional<foundation::URL> previewImageURLForYouTubeCode(const std::string& youtubeCode);

    // For an image the full-size image URL, for a video the video's page URL.
    const std::optional<std::string>& fullMediaURLString() const { return _fullMediaURLString; }
    void setFullMediaURLString(std::optional<std::string> string) { _fullMediaURLString = std::move(string); }

    const std::optional<std::string>& thumbMediaURLString() const { return _thumbMediaURLString; }
    void setThumbMediaURLString(std::optional<std::string> string) { _thumbMediaURLString = std::move(string); }

    const std::optional<std::string>& bigThumbMediaURLString() const { return _bigThumbMediaURLString; }
    void setBigThumbMediaURLString(std::optional<std::string> string) { _bigThumbMediaURLString = std::move(string); }

    int32_t mediaType() const { return _mediaType; }
    void setMediaType(int32_t mediaType) { _mediaType = mediaType; }

    const std::optional<std::string>& youtubeCode() const { return _youtubeCode; }
    void setYoutubeCode(std::optional<std::string> youtubeCode) { _youtubeCode = std::move(youtubeCode); }

    bool isImage() const { return _mediaType == mediaTypeImage; }
    bool isVideo() const { return _mediaType == mediaTypeVideo; }

    // The full URL string as it is (nothing when it is missing or not a valid URL).
    std::optional<foundation::URL> imageURL() const;
    std::optional<foundation::URL> videoURL() const;
    // A video's still image on YouTube's image host; nothing for an image.
    std::optional<foundation::URL> previewImageURL() const;

    // Debug text with the object's address and its full and thumbnail URLs.
    std::string description() const;

private:
    std::optional<foundation::URL> fullURL() const;

    std::optional<std::string> _fullMediaURLString;
    std::optional<std::string> _thumbMediaURLString;
    std::optional<std::string> _bigThumbMediaURLString;
    int32_t _mediaType = mediaTypeImage;
    std::optional<std::string> _youtubeCode;
};
