// Any bytes as a posts reply: reading them, and then everything the article upsert and
// the screens ask of the records, must neither crash nor leak.
#include "plugin/TQWPPostsReply.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto reply = TQWPPostsReply::replyWithData(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;
    for (const auto& post : reply->posts()) {
        (void)post->mainImageURL();
        (void)post->mainVideoURL();
        (void)post->authorName();
        for (const auto& media : post->medias()) {
            (void)media->imageURL();
            (void)media->previewImageURL();
            (void)media->description();
        }
    }
    return 0;
}
