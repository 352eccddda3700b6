/*
 * Fetches the plugin's posts page by page and keeps them as one growing listing. The first-page
 * calls empty the listing through cancel(), then makeRequest() and startRequest() build and send a
 * form; requestMorePosts() continues from the stored count, offset, search and category. A reply
 * travels from the main thread to the parser queue and back to handBack(), which adds it and runs
 * the completion block. sections() and sectionsFromArticles() turn posts or stored articles into
 * day groups.
 */
#include "plugin/TQWPPostRequest.h"

#include "core/KestravaManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/FormDataRequest.h"
#include "platform/net/Response.h"
#include "plugin/TQWPPostsReply.h"
#include "store/Article.h"
#include "store/DayKeyFormatter.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace {

constexpr std::string_view postsScript = "sarvento-mobile-app-plugin/posts.php";
constexpr std::string_view postScript = "sarvento-mobile-app-plugin/post.php";

std::string platformName()
{
    std::string model = foundation::DeviceProfile::current().model;
    std::transform(model.begin(), model.end(), model.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The comparison is against lower-case names, hence the conversion above: "iPad" matches as
    // "ipad". Every other model is reported as "iphone".
    return model == "ipad" || model == "ipad simulator" ? "ipad" : "iphone";
}

} // namespace

std::shared_ptr<TQWPPostRequest> TQWPPostRequest::request()
{
    // The constructor is private, so std::make_shared cannot reach it. The client must be owned by
    // a shared_ptr, since its methods call weak_from_this() and shared_from_this().
    return std::shared_ptr<TQWPPostRequest>(new TQWPPostRequest());
}

TQWPPostRequest::TQWPPostRequest() : _parserQueue(foundation::DispatchQueue::serial("parser_queue")) {}

TQWPPostRequest::~TQWPPostRequest()
{
    if (!_lastRequest)
        return;
    // Requests belong to the main thread; a client can only end elsewhere when the main
    // loop dropped the hand-back of its last reply.
    if (foundation::isMainThread())
        _lastRequest->clearHandlersAndCancel();
    else
        foundation::RunLoop::main().perform([request = _lastRequest] { request->clearHandlersAndCancel(); });
}

void TQWPPostRequest::requestPostList()
{
    cancel();
    auto request = makeRequest(postsScript);
    if (!request)
        return;
    request->addPostValue("limit", _limit);
    startRequest(std::move(request));
}

void TQWPPostRequest::requestPostListInCategoryWithSlug(std::string slug)
{
    // Must come before the slug is stored, because cancel() clears the stored slug and search
    // text.
    cancel();
    _lastCategorySlug = std::move(slug);
    auto request = makeRequest(postsScript);
    if (!request)
        return;
    request->addPostValue("category", *_lastCategorySlug);
    request->addPostValue("limit", _limit);
    startRequest(std::move(request));
}

void TQWPPostRequest::searchPostsWithString(std::string text)
{
    cancel();
    // Kept so that requestMorePosts() can repeat the same search for the further pages.
    _lastSearchString = std::move(text);
    auto request = makeRequest(postsScript);
    if (!request)
        return;
    request->addPostValue("limit", _limit);
    request->addPostValue("search", *_lastSearchString);
    startRequest(std::move(request));
}

void TQWPPostRequest::searchPostsWithString(std::string text, std::string)
{
    searchPostsWithString(std::move(text));
}

void TQWPPostRequest::requestPostWithURL(const foundation::URL& url)
{
    cancel();
    auto request = makeRequest(postScript);
    if (!request)
        return;
    request->addPostValue("permalink", url.absoluteString());
    startRequest(std::move(request));
}

bool TQWPPostRequest::requestMorePosts()
{
    // With 15 posts held out of 40 there is more to ask for; once the offset reaches 40 there is
    // not.
    if (!hasMorePosts())
        return false;
    // Not cancel(), which would also clear the offset, search and category that this page is built
    // from.
    dropLastRequest();
    auto request = makeRequest(postsScript);
    if (!request)
        return false;
    if (_limit != 0)
        request->addPostValue("limit", _limit);
    if (_lastPostCount != 0)
        request->addPostValue("postcount", _lastPostCount);
    if (_lastPostOffset != 0)
        request->addPostValue("offset", _lastPostOffset);
    if (_lastSearchString)
        request->addPostValue("search", *_lastSearchString);
    if (_lastCategorySlug)
        request->addPostValue("category", *_lastCategorySlug);
    startRequest(std::move(request));
    return true;
}

void TQWPPostRequest::stop()
{
    dropLastRequest();
}

void TQWPPostRequest::cancel()
{
    resetLastVars();
    stop();
}

void TQWPPostRequest::resetLastVars()
{
    _lastPostCount = 0;
    _lastPostOffset = 0;
    _lastSearchString.reset();
    _lastCategorySlug.reset();
    _posts.clear();
    // Makes handBack() refuse a reply that is still on the parser queue, so posts of the dropped
    // listing cannot slip into the new one.
    ++_replyGeneration;
}

// The client's own cancellations are not failures: reporting them would show the list's
// offline or error view in the middle of a normal new load.
void TQWPPostRequest::dropLastRequest()
{
    if (_lastRequest)
        _lastRequest->clearHandlersAndCancel();
    _lastRequest.reset();
}

std::shared_ptr<net::FormDataRequest> TQWPPostRequest::makeRequest(std::string_view script)
{
    auto plugins = KestravaManager::pluginsURL();
    if (!plugins) {
        foundation::log("TQWPPostRequest: no plugins URL is configured");
        // Ties the report below to this attempt: if another request starts or the listing is reset
        // before the report runs, it stays silent.
        ++_replyGeneration;
        // Deferred so that the caller's request method has returned before the failure block runs,
        // as with a failure from the network.
        foundation::RunLoop::main().perform([weak = weak_from_this(), generation = _replyGeneration] {
            auto self = weak.lock();
            if (!self || generation != self->_replyGeneration)
                return;
            const foundation::Error error(errorDomain, int(ErrorCode::NoEndpoint), "The site's plugins URL is not configured");
            self->reportFailure(&error);
        });
        return nullptr;
    }
    return net::FormDataRequest::requestWithURL(plugins->URLByAppendingPathComponent(script));
}

void TQWPPostRequest::startRequest(std::shared_ptr<net::FormDataRequest> request)
{
    if (_antiCache)
        request->setPostValue("nocache", foundation::makeUUID());
    request->addPostValue("app_version", foundation::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString"));
    request->addPostValue("platform", platformName());
    request->setShouldAttemptPersistentConnection(false);
    request->setNumberOfTimesToRetryOnTimeout(3);

    // The client owns the request and the request owns these handlers; a strong pointer here would
    // close the circle and keep all of them alive.
    std::weak_ptr<TQWPPostRequest> weak = weak_from_this();
    request->setCompletionHandler([weak](const net::Response& response) {
        if (auto self = weak.lock())
            self->requestCompleted(response);
    });
    request->setFailureHandler([weak](const foundation::Error& error) {
        if (auto self = weak.lock())
            self->requestFailed(error);
    });
    // Raised before the start, so the completion handler finds this request's own number and
    // replies to earlier requests become stale.
    ++_replyGeneration;
    _lastRequest = std::move(request);
    _lastRequest->startAsynchronous();
}

// Any HTTP status is read: an error page is simply an unreadable reply.
void TQWPPostRequest::requestCompleted(const net::Response& response)
{
    // The generation is read here on the main thread, because the parser queue may run while the
    // main thread changes it. The block is mutable so that it can move its reference to the client
    // away at the end.
    _parserQueue->async([self = shared_from_this(), generation = _replyGeneration, body = response.body()]() mutable {
        auto reply = TQWPPostsReply::replyWithData(body);
        // Waiting for the main thread keeps the reply and the captured reference to the client
        // valid during the hand-back, and lets the next parse begin only after this page is added.
        foundation::DispatchQueue::main().sync([&] {
            self->handBack(generation, reply);
            // The client ends on the main thread, where its request and blocks belong.
            foundation::RunLoop::main().keepAliveUntilEndOfTurn(std::move(self));
        });
    });
}

void TQWPPostRequest::requestFailed(const foundation::Error& error)
{
    // The block may start another request, which lets go of the one holding `error`.
    const foundation::Error copy = error;
    reportFailure(&copy);
}

void TQWPPostRequest::handBack(uint64_t replyGeneration, const std::optional<TQWPPostsReply>& reply)
{
    // A new first page raises the number twice, once in cancel() and once in startRequest(). A
    // reply read under 4 therefore meets 6 and is dropped without running either block.
    if (replyGeneration != _replyGeneration)
        return;
    if (!reply) {
        foundation::log("PROBLEM!!");
        reportFailure(nullptr);
        return;
    }
    // Added before the block runs, so the block already sees the new posts and an up-to-date
    // hasMorePosts().
    addReply(*reply);
    // The block may release the owner's last reference to this client, which must outlive the
    // call.
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(shared_from_this());
    // Runs a copy, so a block that sets another completion block does not destroy itself while
    // running.
    if (auto block = _completionBlock)
        block();
}

void TQWPPostRequest::addReply(const TQWPPostsReply& reply)
{
    _lastPostCount = reply.postCount();
    _posts.insert(_posts.end(), reply.posts().begin(), reply.posts().end());
    // The offset is the number of posts held, not pages times limit: pages of 15 and 7 give 22. It
    // is clamped because size_t can exceed the field's 32 bits.
    _lastPostOffset = uint32_t(std::min<size_t>(_posts.size(), UINT32_MAX));
}

void TQWPPostRequest::reportFailure(const foundation::Error* error)
{
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(shared_from_this());
    if (auto block = _failureBlock)
        block(error);
}

bool TQWPPostRequest::parseJSONWithData(std::string_view body)
{
    auto reply = TQWPPostsReply::replyWithData(body);
    if (!reply)
        return false;
    addReply(*reply);
    // Unlike a reply from the network, this one passes no generation check and runs no block.
    return true;
}

// A post that a page repeats (the site published a new one between two pages, which moves
// every later post by one) is stored again but listed once, where it first came.
TQWPPostRequest::Sections TQWPPostRequest::sections(std::vector<std::shared_ptr<Article>>& articles)
{
    articles.clear();
    Sections sections;
    // Raw pointers suffice to recognise an article, since `articles` keeps every listed one alive
    // throughout the loop.
    std::unordered_set<const Article*> listed;
    const DayKeyFormatter dayKeys;
    for (const auto& post : _posts) {
        auto article = Article::articleWithWPPost(post);
        if (!article || !listed.insert(article.get()).second)
            continue;
        const auto key = post->sticky() ? std::string(stickySectionKey) : dayKeys.keyForDate(article->pubDate());
        // Copied into its section first, because the next line moves the pointer away.
        sections[key].push_back(article);
        articles.push_back(std::move(article));
    }
    return sections;
}

TQWPPostRequest::Sections TQWPPostRequest::sectionsFromArticles(const std::vector<std::shared_ptr<Article>>& articles)
{
    Sections sections;
    const DayKeyFormatter dayKeys;
    for (const auto& article : articles) {
        // Null entries are skipped, but an article given twice is listed twice, unlike in
        // sections().
        if (article)
            sections[dayKeys.keyForDate(article->pubDate())].push_back(article);
    }
    return sections;
}
