#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {
class FormDataRequest;
}

inline constexpr const char* KRCommentPostErrorDomain = "KRCommentPostErrorDomain";

enum class KRCommentPostErrorCode {
    // The configuration has no usable root URL, so there is no comment form to post to.
    NoCommentForm = 1,
    // The comment form answered itself instead of leading to the post: the comment was
    // not taken. The description is the site's message when its page has one; the user
    // info holds "statusCode" and, when there is one, "message".
    Refused = 2,
};

// Posts one comment to the site's WordPress comment form ("wp-comments-post.php" under the
// root URL) under the stored comments identity, as a form post whose fields are, in this
// order, "comment_post_ID", "author", "email" and "comment". Fire and forget: nothing here
// holds the request, which the network layer keeps while it runs, and its blocks are kept
// only until one of them has run. Main thread only; the blocks run on the main thread. The
// commenter's e-mail address and the comment are never logged.
class KRCommentPoster {
public:
    using SentBlock = std::function<void()>;
    using ErrorBlock = std::function<void(const foundation::Error&)>;

    // Nothing without a usable root URL.
    static std::optional<foundation::URL> commentFormURL();
    // The form post of the comment under the stored identity (an absent name or e-mail is
    // sent empty), not started.
    static std::shared_ptr<net::FormDataRequest> requestForComment(
        const foundation::URL& form, const std::string& comment, const std::string& postID);

    // False, with neither block called, when the reader is not logged in for comments.
    // Otherwise true, and exactly one block runs on a later turn: the sent block when the
    // site took the comment (its form redirected away from itself), the error block with the request's error when the post failed
    // (no connection, time-out, too many redirects), with a KRCommentPostErrorDomain error
    // when the site refused it or has no comment form.
    static bool postComment(const std::string& comment, const std::string& postID, SentBlock sentBlock,
        ErrorBlock errorBlock);
};
