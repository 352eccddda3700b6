/*
 * Sets up a simulated site and a reader app pointed at it, so that list tests run against known
 * posts at a known time. The constructor fixes device, clock and configuration; a test then
 * scripts the answers of the posts endpoint, launches the app and waits until the list has no
 * request outstanding. numberedPosts() and postsReply() chain into such an answer, and
 * storeArticles() uses the same chain to fill the store through a real request. That request
 * replaces the script, so a test's own scriptPosts() call belongs after storeArticles().
 */
#include "tests/screens/ListFixture.h"

#include "core/KestravaManager.h"
#include "kit/SVWelcomeScreen.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "plugin/TQWPPostRequest.h"
#include "store/Article.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace screens_testing {

std::string postsReply(const std::vector<Post>& posts, size_t postCount)
{
    // A postCount of 0 means the size of posts. Text goes in unescaped, so titles must already fit
    // inside a JSON string; doubled braces are fmt's way to write one.
    std::string json = fmt::format(R"({{"post-count":{},"posts":[)", postCount ? postCount : posts.size());
    for (size_t index = 0; index < posts.size(); ++index) {
        const auto& post = posts[index];
        std::string images;
        if (!post.thumb.empty())
            images = fmt::format(R"([{{"full":"{0}","thumb":{{"url":"{0}"}},"big-thumb":{{"url":"{0}"}}}}])", post.thumb);
        else
            images = "[]";
        json += fmt::format(R"({}{{"post_id":"{}","title":"{}","date":"{}","sticky":{},"comments-count":{},)"
                            R"("excerpt":"Excerpt {}","content":"<p>{}</p>","images":{}}})",
            index ? "," : "", post.id, post.title.empty() ? "Post " + post.id : post.title, post.date,
            post.sticky ? "true" : "false", post.comments, post.id, post.id, images);
    }
    return json + "]}";
}

std::vector<std::string> postIDs(const std::vector<std::shared_ptr<Article>>& articles)
{
    std::vector<std::string> ids;
    for (const auto& article : articles)
        ids.push_back(article->postID().value_or(""));
    return ids;
}

std::vector<Post> numberedPosts(int first, int count)
{
    std::vector<Post> posts;
    auto newest = foundation::Date::fromTimeIntervalSince1970(1367568000); // 3 May 2013 10:00 Rome
    foundation::DateFormatter formatter;
    formatter.setLocale(foundation::Locale::posix());
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    for (int i = 0; i < count; ++i) {
        // Id and date both come from first + i, so adjoining ranges join into one listing: post 11
        // is 11 hours back, 2 May 23:00.
        posts.emplace_back(std::to_string(first + i), formatter.stringFromDate(newest.addingTimeInterval(-3600.0 * (first + i))));
    }
    return posts;
}

std::string ListTest::pictureBytes()
{
    const char* source = std::getenv("KESTRAVA_SOURCE_DIR");
    auto bytes = foundation::files::read(std::filesystem::path(source ? source : ".")
        / "tools/demo-site/data/images/post-1001-150x150.png");
    return bytes.value_or("");
}

ListTest::ListTest()
{
    auto device = foundation::DeviceProfile::iphone();
    device.timeZoneIdentifier = "Europe/Rome";
    setDevice(device);
    clock().setNow(foundation::Date::fromTimeIntervalSince1970(1367575200)); // 3 May 2013 12:00 Rome
    setConfiguration({"Wordpress", "RootURL"}, server().url("/"));
    setConfiguration({"Wordpress", "PluginsURL"}, server().url("/wp-content/plugins"));
    withoutApiKey();
    // A reader who has seen the first-run overlay: nothing stands over the list.
    foundation::UserDefaults::standard().setBool(true, "SVMainWelcomeScreen");
    // The site answers the probe of the no-internet bar too, which then stays away.
    foundation::Settings::setOverride("ReachabilityHost", "127.0.0.1:" + std::to_string(server().port()));
}

ListTest::~ListTest()
{
    SVWelcomeScreen::resetDefaultScreenForTesting();
}

std::string ListTest::imageURL(const std::string& name)
{
    testing_support::Reply reply;
    reply.body = pictureBytes();
    reply.contentType = "image/png";
    server().reply("/images/" + name + ".png", reply);
    return server().url("/images/" + name + ".png");
}

void ListTest::scriptPosts(std::vector<testing_support::Reply> replies)
{
    // Shared ownership keeps the script and its counter alive in the handler after this call
    // returns.
    auto script = std::make_shared<std::vector<testing_support::Reply>>(std::move(replies));
    auto next = std::make_shared<std::atomic<size_t>>(0);
    server().handle(postsPath, [script, next](const testing_support::RecordedRequest&) {
        size_t index = next->fetch_add(1);
        // With three replies the fourth request has index 3 and gets reply 2, the last. The script
        // needs at least one reply, since size() - 1 would wrap on an empty one.
        return (*script)[std::min(index, script->size() - 1)];
    });
}

std::shared_ptr<FirstViewController> ListTest::list()
{
    auto navigation = delegate()->navigationController();
    if (!navigation || navigation->viewControllers().empty())
        return nullptr;
    // The bottom of the stack, not the top, so the list is found under a pushed article as well.
    return std::dynamic_pointer_cast<FirstViewController>(navigation->viewControllers().front());
}

bool ListTest::waitForListing(const std::shared_ptr<FirstViewController>& list)
{
    // A failed load ends the wait as well; a null list gives false without waiting.
    return list && waitFor([&] { return !list->requestingArticles(); });
}

std::shared_ptr<FirstViewController> ListTest::launchList()
{
    launch();
    auto shown = list();
    if (!waitForListing(shown))
        return nullptr;
    return shown;
}

void ListTest::storeArticles(int count)
{
    // The store opens with the manager.
    manager()->managedObjectContext();
    scriptPosts({testing_support::Reply::text(postsReply(numberedPosts(0, count)))});
    auto client = TQWPPostRequest::request();
    client->setLimit(uint32_t(count));
    bool done = false;
    client->setCompletionBlock([&] { done = true; });
    client->requestPostList();
    waitFor([&] { return done; });
    // The vector is dropped at the end; tests read the articles back from the store.
    std::vector<std::shared_ptr<Article>> articles;
    client->sections(articles);
    manager()->saveContext();
}

} // namespace screens_testing
