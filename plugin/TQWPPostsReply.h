#pragma once

#include "plugin/TQWPPost.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// One page of the site plugin's posts endpoint, read into records: the listing's total
// post count and this page's posts in the plugin's order. Reading touches nothing shared,
// so the posts client runs it on its parser queue.
class TQWPPostsReply {
public:
    static constexpr size_t maximumNesting = 32;

    // Nothing when the reply is unreadable: not a JSON text in UTF-8 (then the reader's
    // error is logged as "error: ..."), or without a "posts" array. Values of unexpected
    // types are skipped, as are posts without a "post_id" string (with a log line).
    static std::optional<TQWPPostsReply> replyWithData(std::string_view body);

    // "post-count", a number or a string of digits; 0 when absent or negative.
    uint32_t postCount() const { return _postCount; }
    const std::vector<std::shared_ptr<TQWPPost>>& posts() const { return _posts; }

private:
    uint32_t _postCount = 0;
    std::vector<std::shared_ptr<TQWPPost>> _posts;
};
