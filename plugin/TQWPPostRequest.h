#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "plugin/TQWPPost.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class DispatchQueue;
}
namespace net {
class FormDataRequest;
class Response;
}
class Article;
class TQWPPostsReply;

// Client of the site plugin's posts endpoint. One instance per listing (the newest posts,
// a category or a search): the list makes a new one for every first page and keeps it for
// the further pages. Each reply is read on the client's own serial queue,
// "parser_queue"; everything else, the blocks included, runs on the main thread.
//
// The running request holds the client only weakly: a client that its owner lets go of
// cancels its request and reports nothing. A reply already being read keeps the client
// until it has been handed back.
class TQWPPostRequest : public std::enable_shared_from_this<TQWPPostRequest> {
public:
    using CompletionBlock = std::function<void()>;
    // The request's error, or null for a reply that could not be read.
    using FailureBlock = std::function<void(const foundation::Error* error)>;
    // Day key ("yyyy-MM-dd", or stickySectionKey) to the articles of that section, in
    // listing order.
    using Sections = std::map<std::string, std::vector<std::shared_ptr<Article>>>;

    // Sorts after every day key, so the sticky posts come first in a list that shows the
    // keys in descending order.
    static constexpr const char* stickySectionKey = "ZZZZZZZZZ";
    static constexpr const char* errorDomain = "TQWPPostRequestErrorDomain";
    enum class ErrorCode { NoEndpoint = 1 };

    static std::shared_ptr<TQWPPostRequest> request();
    ~TQWPPostRequest();
    TQWPPostRequest(const TQWPPostRequest&) = delete;
    TQWPPostRequest& operator=(const TQWPPostRequest&) = delete;

    // Posts per page; 15 unless set.
    uint32_t limit() const { return _limit; }
    void setLimit(uint32_t limit) { _limit = limit; }
    // While set, every request carries a new "nocache" value, so no cache between here and
    // the site answers it.
    bool antiCache() const { return _antiCache; }
    void setAntiCache(bool antiCache) { _antiCache = antiCache; }

    // The blocks are read when a request reports.
    void setCompletionBlock(CompletionBlock block) { _completionBlock = std::move(block); }
    void setFailureBlock(FailureBlock block) { _failureBlock = std::move(block); }

    // First pages: each starts a new listing, dropping the current one.
    void requestPostList();
    void requestPostListInCategoryWithSlug(std::string slug);
    void searchPostsWithString(std::string text);
    // The same request as a plain search: the plugin takes no category with a search.
    void searchPostsWithString(std::string text, std::string slug);
    // One post's page, read like a posts reply.
    void requestPostWithURL(const foundation::URL& url);

    bool hasMorePosts() const { return _lastPostOffset < _lastPostCount; }
    // The next page of the current listing; false, with nothing sent, when there is none.
    bool requestMorePosts();

    // Cancels the running request, which then reports nothing; the listing stays. A reply
    // already being read is still handed back.
    void stop();
    // Drops the listing, then stops.
    void cancel();
    void resetLastVars();

    // Reads a reply body and adds its posts to the listing; false when it is unreadable
    // (the listing is then unchanged). The client reads its own replies on its parser queue
    // and adds them on the main thread; this does both at once.
    bool parseJSONWithData(std::string_view body);

    // Stores every post of the listing as an article (found by post id or inserted, then
    // updated) and groups the articles by day; a sticky post only under stickySectionKey.
    // `articles` is replaced by the listing's articles in order, each once. Nothing is
    // saved.
    Sections sections(std::vector<std::shared_ptr<Article>>& articles);
    // Groups stored articles by day, in the given order, without a sticky section.
    static Sections sectionsFromArticles(const std::vector<std::shared_ptr<Article>>& articles);

    // Every page's posts since the listing began, in order.
    const std::vector<std::shared_ptr<TQWPPost>>& posts() const { return _posts; }

    // The serial queue "parser_queue" that replies are read on; a test may give the client
    // one it runs by hand, to watch a parse and its hand-back.
    const std::shared_ptr<foundation::DispatchQueue>& parserQueue() const { return _parserQueue; }
    void setParserQueue(std::shared_ptr<foundation::DispatchQueue> queue) { _parserQueue = std::move(queue); }

private:
    TQWPPostRequest();

    // A request to the plugin's script; null (with the failure reported on a later turn)
    // when the configuration names no plugins URL.
    std::shared_ptr<net::FormDataRequest> makeRequest(std::string_view script);
    void startRequest(std::shared_ptr<net::FormDataRequest> request);
    void dropLastRequest();
    void requestCompleted(const net::Response& response);
    void requestFailed(const foundation::Error& error);
    // On the main thread, from the parser queue.
    void handBack(uint64_t replyGeneration, const std::optional<TQWPPostsReply>& reply);
    void addReply(const TQWPPostsReply& reply);
    void reportFailure(const foundation::Error* error);

    uint32_t _limit = 15;
    uint32_t _lastPostCount = 0;
    uint32_t _lastPostOffset = 0;
    std::optional<std::string> _lastSearchString;
    std::optional<std::string> _lastCategorySlug;
    std::shared_ptr<foundation::DispatchQueue> _parserQueue;
    CompletionBlock _completionBlock;
    FailureBlock _failureBlock;
    std::shared_ptr<net::FormDataRequest> _lastRequest;
    std::vector<std::shared_ptr<TQWPPost>> _posts;
    bool _antiCache = true;
    // Counts the requests started and the resets: a reply read for an earlier one is not
    // handed back, since the client itself moved on from it.
    uint64_t _replyGeneration = 0;
};
