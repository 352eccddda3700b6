#include "core/KRCommentPoster.h"

#include "core/KRCommentsIdentity.h"
#include "core/KestravaManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/FormDataRequest.h"
#include "platform/net/Response.h"
#include "platform/foundation/HTMLText.h"

#include <algorithm>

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

// WordPress takes a comment (published or held for moderation) by redirecting to the
// post's page, and refuses one without redirecting: the form itself answers, 200 with an
// error page for missing fields, a bad address or an unknown post, 403 when comments are
// closed, 409 for a duplicate, 429 when the same address comments again too soon. So the
// comment is in only when the answer comes from somewhere other than the form, however
// that page then answers; a redirect back to the form (http to https, another host) is
// still the form answering.
bool isCommentForm(const foundation::URL& url)
{
    const std::string& path = url.path();
    std::string_view name = "wp-comments-post.php";
    return path == name || (path.size() > name.size() && path.ends_with(name) && path[path.size() - name.size() - 1] == '/');
}

// The text of the refusal page's message, "<div class="wp-die-message">…</div>".
std::optional<std::string> refusalMessage(const std::string& page)
{
    auto marker = page.find("wp-die-message");
    if (marker == std::string::npos)
        return std::nullopt;
    auto start = page.find('>', marker);
    if (start == std::string::npos)
        return std::nullopt;
    // The message holds paragraphs and emphasis, maybe divisions of its own.
    size_t depth = 1;
    size_t cursor = start + 1;
    size_t end = std::string::npos;
    while (depth > 0) {
        auto open = page.find("<div", cursor);
        auto close = page.find("</div", cursor);
        if (close == std::string::npos)
            break;
        if (open != std::string::npos && open < close) {
            ++depth;
            cursor = open + 4;
        } else {
            --depth;
            end = close;
            cursor = close + 5;
        }
    }
    auto text = foundation::textOfHTML(std::string_view(page).substr(start + 1, (depth == 0 ? end : page.size()) - start - 1));
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.empty())
        return std::nullopt;
    return text;
}

std::optional<foundation::Error> refusal(const net::Response& response)
{
    if (!isCommentForm(response.url()))
        return std::nullopt;
    auto message = refusalMessage(response.body());
    foundation::Dictionary details { { "statusCode", response.statusCode() } };
    if (message)
        details.set("message", *message);
    return foundation::Error(KRCommentPostErrorDomain, static_cast<int>(KRCommentPostErrorCode::Refused),
        message.value_or("The site refused the comment (HTTP " + std::to_string(response.statusCode()) + ")"),
        std::move(details));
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
    request->setCompletionHandler([blocks](const net::Response& response) {
        if (auto error = refusal(response))
            blocks->failed(*error);
        else
            blocks->sent();
    });
    request->setFailureHandler([blocks](const foundation::Error& error) { blocks->failed(error); });
    request->startAsynchronous();
    return true;
}
