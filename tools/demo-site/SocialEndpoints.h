#pragma once

#include "tools/demo-site/EndpointReply.h"
#include "tools/demo-site/FormFields.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace demosite {

class PostCatalog;

// The Facebook Graph API as far as the reader's comments login uses it (the profile of
// the account's token), and the site plugin's Facebook registration. Nothing is kept.
class GraphEndpoints {
public:
    static constexpr const char* graphPath = "/graph";
    static constexpr const char* registerPath = "/wp-content/plugins/sarvento-mobile-app-plugin/sv_fb_register.php";
    static constexpr const char* demoUserID = "1000001";

    // "/graph/me": the demo reader's profile for any token, an OAuth error without one.
    static EndpointReply me(const FormFields& fields);
    // The registration acknowledges a login that carries a token.
    static EndpointReply registerLogin(const FormFields& fields);
};

// What a WordPress comment form answers, so that the demo shows both outcomes: a comment
// it takes redirects to the post's permalink with "#comment-N"; a refusal answers from the
// form itself with the error page (200 for a missing field, a bad address, an unknown post
// or an empty comment, 409 for a duplicate, 429 when the same address comments again
// within 15 seconds). Keeps the comments it took, for those two checks; thread-safe.
class CommentForm {
public:
    static constexpr const char* path = "/wp-comments-post.php";
    static constexpr std::chrono::seconds floodInterval { 15 };

    struct Answer {
        int status = 200;
        std::string location; // for a redirect
        std::string page;     // for a refusal
        std::string note;
    };

    explicit CommentForm(const PostCatalog& catalog) : _catalog(catalog) { }

    Answer post(const FormFields& fields, const std::string& siteAddress,
        std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

    // The page WordPress shows for a refusal, with the message in its wp-die-message.
    static std::string refusalPage(const std::string& message);

private:
    struct Taken {
        std::string postID;
        std::string comment;
        std::chrono::steady_clock::time_point when;
    };

    const PostCatalog& _catalog;
    std::mutex _mutex;
    std::map<std::string, Taken> _lastByEmail;
    int _lastCommentID = 0;
};

} // namespace demosite
