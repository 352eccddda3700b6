#include "core/KRCommentPoster.h"

#include "core/KRCommentsIdentity.h"
#include "core/KestravaManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/FormDataRequest.h"
#include "platform/net/Response.h"

#include <utility>

namespace {

// The two blocks of one post, shared by the request's handlers: whichever runs first takes
// them, so that exactly one is called and neither outlives the answer.
class PostBlocks {
public:
    PostBlocks(KRCommentPoster::SentBlock sent, KRCommentPoster::ErrorBlock error)
        : _sent(std::move(sent))
        , _error(std::move(error))
    {
    }

    void sent()
    {
        auto block = std::exchange(_sent, nullptr);
        _error = nullptr;
        if (block)
            block();
    }

    void failed(const foundation::Error& error)
    {
        foundation::log("comment post failed: {}", error.description());
        auto block = std::exchange(_error, nullptr);
        _sent = nullptr;
        if (block)
            block(error);
    }

private:
    KRCommentPoster::SentBlock _sent;
    KRCommentPoster::ErrorBlock _error;
};

// WordPress answers a comment it took (published or held for moderation) with a redirect to
// the post's page, and one it refused (a duplicate, posted too fast, comments closed, a
// field missing) with an error status of the form itself. Only the second is a failure:
// the page a redirect leads to may answer anything, the comment is in. A site that reports
// a refusal in an ordinary page cannot be told apart and counts as having taken it.
std::optional<foundation::Error> refusal(const net::Response& response, const foundation::URL& form)
{
    if (response.statusCode() < 400 || !(response.url() == form))
        return std::nullopt;
    return foundation::Error(KRCommentPostErrorDomain, static_cast<int>(KRCommentPostErrorCode::Refused),
        "The site refused the comment (HTTP " + std::to_string(response.statusCode()) + ")",
        foundation::Dictionary { { "statusCode", response.statusCode() } });
}

} // namespace

std::optional<foundation::URL> KRCommentPoster::commentFormURL()
{
    auto root = KestravaManager::baseURL();
    if (!root || !root->isAbsolute())
        return std::nullopt;
    return root->URLByAppendingPathComponent("wp-comments-post.php");
}

std::shared_ptr<net::FormDataRequest> KRCommentPoster::requestForComment(
    const foundation::URL& form, const std::string& comment, const std::string& postID)
{
    auto request = net::FormDataRequest::requestWithURL(form);
    request->addPostValue("comment_post_ID", postID);
    request->addPostValue("author", KRCommentsIdentity::name().value_or(""));
    request->addPostValue("email", KRCommentsIdentity::email().value_or(""));
    request->addPostValue("comment", comment);
    return request;
}

bool KRCommentPoster::postComment(
    const std::string& comment, const std::string& postID, SentBlock sentBlock, ErrorBlock errorBlock)
{
    if (!KRCommentsIdentity::loggedin())
        return false;
    auto blocks = std::make_shared<PostBlocks>(std::move(sentBlock), std::move(errorBlock));
    auto form = commentFormURL();
    if (!form) {
        // Told on a later turn, like any other answer: the comments screen shows its sending
        // state only once this call has returned.
        foundation::RunLoop::main().perform([blocks] {
            blocks->failed(foundation::Error(KRCommentPostErrorDomain,
                static_cast<int>(KRCommentPostErrorCode::NoCommentForm), "The site has no comment form"));
        });
        return true;
    }
    auto request = requestForComment(*form, comment, postID);
    request->setCompletionHandler([blocks, form = *form](const net::Response& response) {
        if (auto error = refusal(response, form))
            blocks->failed(*error);
        else
            blocks->sent();
    });
    request->setFailureHandler([blocks](const foundation::Error& error) { blocks->failed(error); });
    request->startAsynchronous();
    return true;
}
