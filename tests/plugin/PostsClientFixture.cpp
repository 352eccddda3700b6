/*
 * Puts the process-wide settings, device, container, bundle and article store into a known state
 * before a test, and restores or clears them afterwards. The bundle written here names the
 * loopback server as the site's root, so a client sends its requests there and reads the JSON
 * built from PostSpec values. The client's blocks record into a Reports object while the waiting
 * helpers turn the main run loop, after which a test compares the counts and the recorded bodies.
 */
#include "tests/plugin/PostsClientFixture.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Session.h"
#include "store/ArticleStore.h"

#include <fmt/format.h>

#include <regex>
#include <stdexcept>

namespace plugin_testing {

// Values go in unescaped, so a quote or backslash in a title would break the JSON. The count is
// independent of posts.size(), which lets a test announce more posts than it sends.
std::string replyJSON(long long postCount, const std::vector<PostSpec>& posts)
{
    std::string json = fmt::format(R"({{"post-count":{},"posts":[)", postCount);
    for (size_t index = 0; index < posts.size(); ++index) {
        const auto& post = posts[index];
        json += fmt::format(R"({}{{"post_id":"{}","title":"{}","date":"{}","sticky":{},"content":"<p>{}</p>"}})",
            index ? "," : "", post.postID, post.title, post.date, post.sticky ? "true" : "false", post.postID);
    }
    return json + "]}";
}

std::vector<PostSpec> numberedPosts(int first, int count)
{
    std::vector<PostSpec> posts;
    // Minutes carry into the hour: id 61 gets 11:01:00. Ids must stay below 840, where the hour
    // would reach 24.
    for (int id = first + 1; id <= first + count; ++id)
        posts.push_back({std::to_string(id), fmt::format("2013-05-07 {:02}:{:02}:00", 10 + id / 60, id % 60)});
    return posts;
}

PostsClientTest::PostsClientTest()
    : _savedSettings(net::Settings::current())
    , _savedDevice(foundation::DeviceProfile::current())
{
    auto device = foundation::DeviceProfile::iphone();
    device.timeZoneIdentifier = "Europe/Rome";
    setDevice(device);
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(_folder.path() / "home"));
    writeBundle(true);
    ArticleStore::setShared(std::make_shared<ArticleStore>(_folder.path() / "home" / "Kestrava.sqlite"));
    auto settings = _savedSettings;
    settings.timeOutSeconds = 5;
    net::Settings::setCurrent(settings);
}

PostsClientTest::~PostsClientTest()
{
    // Members are destroyed after this body, so the network stops while the server and the folder
    // still exist, and before the shared state is reset.
    net::Session::shared().shutdown();
    net::Settings::setCurrent(_savedSettings);
    ArticleStore::setShared(nullptr);
    foundation::Bundle::setMain(nullptr);
    foundation::Container::setCurrent(nullptr);
    foundation::DeviceProfile::setCurrent(_savedDevice);
}

void PostsClientTest::writeBundle(bool withSite)
{
    const auto bundle = _folder.path() / (withSite ? "bundle" : "bundle-without-site");
    foundation::Dictionary wordpress;
    // Without a site the Wordpress dictionary is still written, but it has no RootURL.
    if (withSite)
        wordpress.set("RootURL", _server.url(""));
    foundation::Value info = foundation::Dictionary {
        {"CFBundleShortVersionString", "2.1"},
        {"Kestrava", foundation::Dictionary {{"Wordpress", wordpress}}},
    };
    if (!foundation::files::createDirectories(bundle)
        || !foundation::files::writeAtomically(bundle / "Info.plist", foundation::PropertyList::writeXML(info)))
        throw std::runtime_error("cannot write the test bundle");
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(bundle));
}

std::shared_ptr<TQWPPostRequest> PostsClientTest::client(Reports& reports)
{
    auto client = TQWPPostRequest::request();
    recordInto(*client, reports);
    return client;
}

void PostsClientTest::recordInto(TQWPPostRequest& client, Reports& reports)
{
    // The blocks keep a reference, so the Reports object must outlive any call to them.
    client.setCompletionBlock([&reports] {
        ++reports.completions;
        reports.onMainThread = reports.onMainThread && foundation::isMainThread();
    });
    client.setFailureBlock([&reports](const foundation::Error* error) {
        // A null error is still a failure: it is stored as an empty optional, so total() counts
        // it.
        reports.failures.push_back(error ? std::optional(*error) : std::nullopt);
        reports.onMainThread = reports.onMainThread && foundation::isMainThread();
    });
}

bool PostsClientTest::waitForReports(const Reports& reports, int total)
{
    return waitFor([&] { return reports.total() >= total; });
}

bool PostsClientTest::waitFor(const std::function<bool()>& predicate)
{
    return foundation::RunLoop::main().runUntil(predicate, 20);
}

std::vector<std::string> PostsClientTest::bodiesFor(const char* path) const
{
    // Matches upper-case hexadecimal in 8-4-4-4-12 groups only; a value of another shape stays in
    // the body and makes the comparison fail.
    static const std::regex nocache("nocache=[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::vector<std::string> bodies;
    for (const auto& request : _server.requestsFor(path))
        bodies.push_back(std::regex_replace(request.body, nocache, "nocache=N"));
    return bodies;
}

} // namespace plugin_testing
