/*
 * Plays the Facebook side of a login and the WordPress comment form. The Graph methods depend only
 * on whether a token is present. CommentForm::post cleans the fields, runs the checks that need no
 * history, then takes the lock for the duplicate and flood checks and records the comment. The
 * record holds the last accepted comment for each e-mail address, and a refusal leaves it
 * untouched.
 */
#include "tools/demo-site/SocialEndpoints.h"

#include "tools/demo-site/PostCatalog.h"

namespace demosite {

namespace {

std::string field(const FormFields& fields, std::string_view key)
{
    const std::string* value = fields.value(key);
    return value ? *value : std::string();
}

std::string trimmed(const std::string& text)
{
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // The search from the end cannot fail here, since a non-blank character was found above. For "
    // ab " the positions are 1 and 2, giving a length of 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool isEmailAddress(const std::string& text)
{
    // A rough shape test: exactly one "@" with text on both sides and no space. "a@b" passes;
    // "@b", "a@" and "a@b@c" do not.
    auto at = text.find('@');
    return at != std::string::npos && at > 0 && at + 1 < text.size() && text.find('@', at + 1) == std::string::npos
        && text.find(' ') == std::string::npos;
}

} // namespace

EndpointReply GraphEndpoints::me(const FormFields& fields)
{
    if (field(fields, "access_token").empty()) {
        return { 400,
            { { "error",
                { { "message", "An active access token must be used to query information about the current user." },
                    { "type", "OAuthException" }, { "code", 2500 } } } },
            "no token: OAuth error" };
    }
    return { 200, { { "id", demoUserID }, { "name", "Demo Reader" }, { "email", "demo.reader@kestrava.example" } },
        "the demo reader's profile" };
}

EndpointReply GraphEndpoints::registerLogin(const FormFields& fields)
{
    if (field(fields, "token").empty())
        return { 400, { { "registered", false } }, "no token: not registered" };
    return { 200, { { "registered", true } }, "Facebook login registered" };
}

// The message goes into the page as it stands, so it must already be HTML; the callers in post
// pass fixed markup and no field text.
std::string CommentForm::refusalPage(const std::string& message)
{
    return "<!DOCTYPE html>\n<html lang=\"en-US\"><head><meta charset=\"UTF-8\"><title>Comment Submission Failure</title>"
           "</head><body id=\"error-page\"><div class=\"wp-die-message\">"
        + message + "</div></body></html>\n";
}

CommentForm::Answer CommentForm::post(
    const FormFields& fields, const std::string& siteAddress, std::chrono::steady_clock::time_point now)
{
    const std::string postID = field(fields, "comment_post_ID");
    const std::string author = trimmed(field(fields, "author"));
    const std::string email = trimmed(field(fields, "email"));
    const std::string comment = trimmed(field(fields, "comment"));
    auto refuse = [](int status, const std::string& message, const std::string& note) {
        return Answer { status, {}, refusalPage(message), note };
    };
    // The first failing check decides the message, so a request with several faults reports just
    // one. The post ID is looked up untrimmed, unlike the other fields.
    if (!_catalog.hasPost(postID))
        return refuse(200, "<p><strong>Error:</strong> The post you are commenting on does not exist.</p>", "unknown post");
    if (author.empty() || email.empty())
        return refuse(200, "<p><strong>Error:</strong> Please fill the required fields.</p>", "missing fields");
    if (!isEmailAddress(email))
        return refuse(200, "<p><strong>Error:</strong> Please enter a valid email address.</p>", "bad e-mail address");
    if (comment.empty())
        return refuse(200, "<p><strong>Error:</strong> Please type your comment text.</p>", "empty comment");

    // Held from the lookup to the update; otherwise two identical comments arriving together could
    // both pass the checks and both be taken.
    std::lock_guard lock(_mutex);
    auto last = _lastByEmail.find(email);
    // Comes before the flood check, so a quick repeat of the same text gets 409, not 429. It has
    // no time limit, but looks only at the address's latest accepted comment.
    if (last != _lastByEmail.end() && last->second.postID == postID && last->second.comment == comment)
        return refuse(409, "<p>Duplicate comment detected; it looks as though you&#8217;ve already said that!</p>",
            "duplicate comment");
    // Time runs from the last accepted comment: after one at 0 s, a different one is refused at 14
    // s and taken at 15 s. Retries do not extend the wait.
    if (last != _lastByEmail.end() && now - last->second.when < floodInterval)
        return refuse(429, "<p><strong>Error:</strong> You are posting comments too quickly. Slow down.</p>",
            "comments too quickly");
    _lastByEmail[email] = Taken { postID, comment, now };
    // Incremented before use, so the first comment is number 1 and refusals use up no number.
    int commentID = ++_lastCommentID;
    return Answer { 302, siteAddress + "/?p=" + postID + "#comment-" + std::to_string(commentID), {},
        "comment " + std::to_string(commentID) + " taken on post " + postID };
}

} // namespace demosite
