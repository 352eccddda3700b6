/*
 * Runs a real demo site inside the test process and talks to it over HTTP, as the reader app
 * would. The fixture writes the data folder, starts the site on a free port and offers helpers
 * that post form bodies and parse the JSON replies. Tests check the replies first and then, where
 * the log matters, stop the site and read its log file. Two further cases cover a start that must
 * fail, on a taken port and on an empty data folder.
 */
#include "tools/demo-site/DemoSite.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/tools/demo-site/DemoSiteFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <sstream>

namespace {

using demosite::DemoSite;
using nlohmann::json;

// The site reads a body as form fields only when the content type begins with the form type, so
// the charset after it does no harm. With another type the fields would be ignored.
const char* const formType = "application/x-www-form-urlencoded; charset=utf-8";

// A demo site on the fixture data and any free port, its request log in a temporary
// folder. Requests run to their end before the client call returns; stopping the site
// waits for its threads, so the log is complete once stopAndReadLog() returns.
class DemoSiteTest : public testing::Test {
protected:
    // A failed start leaves the site pointer null. The assertion here ends the test before its
    // body can use that pointer.
    void SetUp() override
    {
        // The data must be on disk before the start, because the catalog is loaded there and a
        // missing posts.json makes the start fail.
        demosite_testing::writeFixtureData(data.path());
        demosite::DemoSiteOptions options;
        options.dataFolder = data.path();
        // The log goes to a subfolder that the test does not create itself.
        options.logFolder = logs.path() / "logs";
        // Port 0 makes the site bind to any free port, so tests have to ask site->port() for the
        // real one.
        options.port = 0;
        options.start = demosite_testing::fixtureStart();
        std::string error;
        site = DemoSite::start(options, console, error);
        ASSERT_TRUE(site) << error;
    }

    // Each call uses a client of its own, so no connection is carried over from one request to the
    // next. The result is false when no reply came.
    httplib::Result post(const std::string& path, const std::string& body)
    {
        httplib::Client client(DemoSite::host, site->port());
        return client.Post(path.c_str(), body, formType);
    }

    // Checks status, content type and JSON shape without ending the test. Without a reply it
    // returns a null value, so later checks on the fields fail as well instead of reading a
    // missing result.
    json postJSON(const std::string& path, const std::string& body, int expectedStatus = 200)
    {
        auto result = post(path, body);
        if (!result) {
            ADD_FAILURE() << "no reply from " << path;
            return json();
        }
        EXPECT_EQ(result->status, expectedStatus) << path << " " << body;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
        // The last argument turns parse exceptions off. A broken body becomes a discarded value,
        // which the object check below reports together with the text.
        json reply = json::parse(result->body, nullptr, false);
        EXPECT_TRUE(reply.is_object()) << result->body;
        return reply;
    }

    // Ends the site, so a test has to send its requests before this call. The log path can still
    // be read afterwards, because stopping joins the thread but keeps the server object.
    std::vector<std::string> stopAndReadLog()
    {
        site->stop();
        std::ifstream file(site->logFile());
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        // The console and the file must have received the same text, line for line.
        EXPECT_EQ(console.str(), logFileText());
        return lines;
    }

    std::string logFileText() const
    {
        std::ifstream file(site->logFile());
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The reply must contain "posts": it is const here, so looking up a missing key would not
    // create one.
    static std::vector<std::string> ids(const json& reply)
    {
        std::vector<std::string> ids;
        for (const auto& entry : reply["posts"])
            ids.push_back(entry["post_id"]);
        return ids;
    }

    // Members are destroyed in reverse order, so the site goes first. Its destructor joins the
    // server thread, and only then do the console stream and the folders it was given disappear.
    testing_support::TemporaryFolder data;
    testing_support::TemporaryFolder logs;
    std::ostringstream console;
    std::unique_ptr<DemoSite> site;
};

using Ids = std::vector<std::string>;

TEST_F(DemoSiteTest, PostsEndpointPagesWithTheReadersFields)
{
    // The bodies the reader sends for a first page and for the pages after it.
    std::string path = DemoSite::postsPath;
    // With seven posts and a limit of 3, offsets 0, 3 and 6 give pages of three, three and one.
    // The count stays 7 on each page, since it is the number of matches and not the page size.
    json first = postJSON(path, "limit=3&nocache=A1&app_version=1.0&platform=iphone");
    EXPECT_EQ(ids(first), (Ids {"3", "6", "5"}));
    EXPECT_EQ(first["post-count"], 7);
    json second = postJSON(path, "limit=3&postcount=7&offset=3&nocache=A2&app_version=1.0&platform=iphone");
    EXPECT_EQ(ids(second), (Ids {"7", "4", "2"}));
    json last = postJSON(path, "limit=3&postcount=7&offset=6&nocache=A3&app_version=1.0&platform=iphone");
    EXPECT_EQ(ids(last), (Ids {"1"}));
    EXPECT_EQ(last["post-count"], 7);

    json category = postJSON(path, "category=sport&limit=2&nocache=B&app_version=1.0&platform=ipad");
    EXPECT_EQ(ids(category), (Ids {"6", "4"}));
    // Posts 6, 4 and 2 are in the category. The limit cuts the page to two but leaves the count at
    // three.
    EXPECT_EQ(category["post-count"], 3);
    // "harbour" matches posts 4 and 2 in that order, so offset 1 leaves only post 2 while the
    // count stays 2.
    json search = postJSON(path, "limit=15&postcount=2&offset=1&search=harbour&nocache=C&app_version=1.0&platform=iphone");
    EXPECT_EQ(ids(search), (Ids {"2"}));
    EXPECT_EQ(search["post-count"], 2);

    // A person trying the endpoint in a browser.
    httplib::Client client(DemoSite::host, site->port());
    // A GET has no form body, so the fields come from the query alone. Offset 1 skips the sticky
    // post 3 and gives post 6.
    auto browsed = client.Get((path + "?limit=1&offset=1").c_str());
    ASSERT_TRUE(browsed);
    EXPECT_EQ(ids(json::parse(browsed->body)), (Ids {"6"}));
}

TEST_F(DemoSiteTest, ServesThePicturesThatThePostsName)
{
    json reply = postJSON(DemoSite::postsPath, "search=regatta");
    std::string full = reply["posts"][0]["images"][0]["full"];
    // A reverse search limited to position 0 is a prefix test. It must hold before the address is
    // cut off by its length below.
    ASSERT_EQ(full.rfind(site->address() + "/", 0), 0u) << full;

    httplib::Client client(DemoSite::host, site->port());
    auto picture = client.Get(full.substr(site->address().size()).c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body.rfind("\x89PNG", 0), 0u);

    // Only plain picture names of the images folder are served.
    for (const char* path : { "/wp-content/uploads/demo/missing.png", "/wp-content/uploads/demo/../posts.json",
             "/wp-content/uploads/demo/%2e%2e/posts.json", "/wp-content/uploads/demo/..%2fposts.json",
             "/wp-content/uploads/demo/regatta.png/", "/posts.json" }) {
        auto refused = client.Get(path);
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->status, 404) << path;
    }
}

// The in-app web page opens a post at its permalink, with the service's flag in the query,
// which the log shows.
TEST_F(DemoSiteTest, ServesEachPostsPageAtItsPermalinkAndLogsTheQuery)
{
    json reply = postJSON(DemoSite::postsPath, "search=regatta");
    const std::string permalink = reply["posts"][0]["permalink"];
    ASSERT_EQ(permalink.rfind(site->address() + "/?p=", 0), 0u) << permalink;

    httplib::Client client(DemoSite::host, site->port());
    // The permalink already holds "?p=2", so the extra field is joined with an ampersand. Cutting
    // off the address leaves the path that the client needs.
    auto page = client.Get((permalink.substr(site->address().size()) + "&sarvento=true").c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("<title>"), std::string::npos);
    EXPECT_NE(page->body.find("/wp-content/uploads/demo/regatta-640x440.png"), std::string::npos);
    auto missing = client.Get("/?p=999");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    const auto lines = stopAndReadLog();
    // Each log line begins with a local timestamp that the test cannot predict, so it looks for a
    // part of the line.
    const bool logged = std::any_of(lines.begin(), lines.end(),
        [](const std::string& line) { return line.find("GET / 200 {p=2, sarvento=true}") != std::string::npos; });
    EXPECT_TRUE(logged) << logFileText();
}

TEST_F(DemoSiteTest, SubscriptionAnswersWithTheDevicesGuid)
{
    // %5B and %5D are the encoded square brackets, so the first key is read as device[uuid].
    std::string device = "device%5Buuid%5D=U-1&device%5Bguid%5D=9f2c0a&device%5Bname%5D=Demo&"
                         "device%5Bosname%5D=Linux&device%5Bosversion%5D=6.1&device%5Bmodelname%5D=iPhone";
    json withToken = postJSON(DemoSite::subscribePath, "device%5Btoken%5D=0a1b2c3d+4e5f6071&" + device + "&api_key=K");
    EXPECT_EQ(withToken["device"]["device_guid"], "9f2c0a");
    EXPECT_EQ(withToken["device"]["device_uuid"], "U-1");
    EXPECT_EQ(withToken["device"]["push_enabled"], true);
    // The same device without the token field is still subscribed; only push_enabled turns false.
    json withoutToken = postJSON(DemoSite::subscribePath, device + "&api_key=K");
    EXPECT_EQ(withoutToken["device"]["device_guid"], "9f2c0a");
    EXPECT_EQ(withoutToken["device"]["push_enabled"], false);

    // A subscription the service cannot make names no device.
    json noKey = postJSON(DemoSite::subscribePath, device, 401);
    EXPECT_FALSE(noKey.contains("device"));
    json noGuid = postJSON(DemoSite::subscribePath, "device%5Buuid%5D=U-1&api_key=K", 422);
    EXPECT_FALSE(noGuid.contains("device"));

    // Whatever bytes a client sends, the reply stays JSON.
    json broken = postJSON(DemoSite::subscribePath, "device%5Bguid%5D=g&device%5Bname%5D=%FF%FE&api_key=K");
    EXPECT_EQ(broken["device"]["device_guid"], "g");
}

TEST_F(DemoSiteTest, RecordsUsageEventsAndImpressionsAndHandsOutOneDemoBanner)
{
    json open = postJSON(DemoSite::eventsPath, "api_key=K&guid=9f2c0a&type=app_open");
    EXPECT_EQ(open["status"], "recorded");
    // The comparison covers the whole object, so a numberValue that was not sent must be absent
    // rather than null or empty.
    EXPECT_EQ(open["event"], json({{"guid", "9f2c0a"}, {"type", "app_open"}}));
    json close = postJSON(DemoSite::eventsPath, "api_key=K&guid=9f2c0a&type=app_close&numberValue=12.5");
    // The number comes back as the text that was sent, not as a JSON number.
    EXPECT_EQ(close["event"]["numberValue"], "12.5");
    // Without a type there is nothing to record, so the answer is 422.
    postJSON(DemoSite::eventsPath, "api_key=K&guid=9f2c0a", 422);

    json banner = postJSON("/service/products/K/banner", "device_guid=9f2c0a&position=iphone_main");
    EXPECT_EQ(banner, json::parse(R"({"id":1,"adnetwork":"admob","publisherID":"demo-house-banner",)"
                                  R"("position":"iphone_main","rate":100,"refresh_rate":30,"size_width":320,"size_height":50})"));
    // The reader takes a reply without "id" for "no banner".
    json none = postJSON("/service/products/K/banner", "device_guid=9f2c0a&position=iphone_article_top");
    EXPECT_FALSE(none.contains("id"));
    EXPECT_EQ(none["position"], "iphone_article_top");

    json impression = postJSON("/service/products/K/banners/1/events/new_impression", "device_guid=9f2c0a");
    EXPECT_EQ(impression["status"], "recorded");
    // An impression has to name the device; an empty body is refused with 422.
    postJSON("/service/products/K/banners/1/events/new_impression", "", 422);
}

TEST_F(DemoSiteTest, LogsOneLinePerRequestWithoutSecrets)
{
    post(DemoSite::postsPath, "limit=15&nocache=N1&app_version=1.0&platform=iphone");
    post(DemoSite::subscribePath,
        "device%5Btoken%5D=0a1b2c3d+4e5f6071&device%5Bguid%5D=9f2c0a&device%5Bname%5D=Two%0Alines&api_key=secret-key");
    post(DemoSite::eventsPath, "api_key=secret-key&guid=9f2c0a&type=app_close&numberValue=3.25");
    post("/service/products/secret-key/banner", "device_guid=9f2c0a&position=iphone_main");
    post("/service/products/secret-key/banners/1/events/new_impression", "device_guid=9f2c0a");
    httplib::Client(DemoSite::host, site->port()).Get("/nowhere");

    std::vector<std::string> lines = stopAndReadLog();
    // One line from the start of the site and one for each of the six requests.
    ASSERT_EQ(lines.size(), 7u) << logFileText();
    EXPECT_EQ(lines[0], "kestrava-demo-site listening on " + site->address());
    // From here on, index n belongs to the request sent as number n, counted from zero.
    lines.erase(lines.begin());
    EXPECT_NE(lines[0].find("POST /wp-content/plugins/sarvento-mobile-app-plugin/posts.php 200 "
                            "{limit=15, nocache=N1, app_version=1.0, platform=iphone} -> 7 of 7 posts from offset 0"),
        std::string::npos) << lines[0];
    // Lengths are those of the decoded values: the token is 8 + 1 + 8 = 17 characters, its plus
    // sign having become a space, and the key has 10.
    EXPECT_NE(lines[1].find("POST /service/notifications/devices/subscribe 200 {device[token]=<hidden, length 17>, "
                            "device[guid]=9f2c0a, device[name]=Two\\x0alines, api_key=<hidden, length 10>} "
                            "-> subscribed device 9f2c0a with a push token"),
        std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("-> event app_close numberValue=3.25"), std::string::npos) << lines[2];
    // Here the key is part of the path instead of a field, so the handler supplies a replacement
    // path for the log.
    EXPECT_NE(lines[3].find("POST /service/products/<hidden, length 10>/banner 200 "
                            "{device_guid=9f2c0a, position=iphone_main} -> banner 1 for position iphone_main"),
        std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("POST /service/products/<hidden, length 10>/banners/1/events/new_impression 200 "
                            "{device_guid=9f2c0a} -> impression of banner 1"),
        std::string::npos) << lines[4];
    // A request that no route answers is logged too.
    EXPECT_NE(lines[5].find("GET /nowhere 404"), std::string::npos) << lines[5];

    // Searches the whole file, so a secret that leaked into any other line would also be found.
    std::string text = logFileText();
    EXPECT_EQ(text.find("secret-key"), std::string::npos);
    EXPECT_EQ(text.find("0a1b2c3d"), std::string::npos);
}

// Every listening socket on the site's port is bound to 127.0.0.1, none to all addresses.
TEST_F(DemoSiteTest, ListensOnTheLoopbackAddressOnly)
{
    EXPECT_EQ(site->address(), "http://127.0.0.1:" + std::to_string(site->port()));
    char port[8];
    // The kernel's tables give ports as four upper-case hex digits, so port 8080 would be looked
    // for as 1F90.
    std::snprintf(port, sizeof port, "%04X", site->port());
    int listening = 0;
    for (const char* table : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        std::ifstream file(table);
        std::string line;
        std::getline(file, line); // heading
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            // State 0A marks a listening socket. Without this filter the connections of clients on
            // the same port would be counted too.
            if (state != "0A" || local.substr(local.find(':') + 1) != port)
                continue;
            ++listening;
            EXPECT_EQ(local.substr(0, local.find(':')), "0100007F") << table << ": " << line;
        }
    }
    // Without this the test would pass if no socket had been found at all.
    EXPECT_GE(listening, 1);
}

TEST_F(DemoSiteTest, StopsListeningAndRefusesATakenPort)
{
    demosite::DemoSiteOptions options;
    options.dataFolder = data.path();
    // The fixture's site is still listening on this port, so the second bind must fail. No log
    // folder is set, which leaves the second site with its console only.
    options.port = site->port();
    std::ostringstream otherConsole;
    std::string error;
    EXPECT_FALSE(DemoSite::start(options, otherConsole, error));
    EXPECT_NE(error.find("127.0.0.1:" + std::to_string(site->port())), std::string::npos) << error;

    int port = site->port();
    site->stop();
    httplib::Client client(DemoSite::host, port);
    // Nothing accepts the connection any more, so the client returns an empty result rather than
    // an error status.
    EXPECT_FALSE(client.Get(DemoSite::postsPath));
}

TEST(DemoSiteStart, ReportsDataThatCannotBeRead)
{
    testing_support::TemporaryFolder empty;
    demosite::DemoSiteOptions options;
    // The catalog is loaded before the port is bound, so this start fails on the data and the
    // error names the file.
    options.dataFolder = empty.path();
    options.port = 0;
    std::ostringstream console;
    std::string error;
    EXPECT_FALSE(DemoSite::start(options, console, error));
    EXPECT_NE(error.find("posts.json"), std::string::npos) << error;
}

} // namespace

namespace {

// The Facebook login's peers: the Graph profile of a token and the plugin's registration,
// logged with the token and the address hidden.
TEST_F(DemoSiteTest, GraphProfileAndRegistrationHideTheTokenInTheLog)
{
    httplib::Client client(DemoSite::host, site->port());
    auto me = client.Get("/graph/me?access_token=EAAB-secret");
    ASSERT_TRUE(me);
    EXPECT_EQ(me->status, 200);
    auto profile = json::parse(me->body);
    EXPECT_EQ(profile["id"], "1000001");
    EXPECT_FALSE(profile["name"].get<std::string>().empty());
    EXPECT_NE(profile["email"].get<std::string>().find('@'), std::string::npos);
    // Without a token there is no profile to give, and the answer is 400.
    auto anonymous = client.Get("/graph/me");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 400);
    auto registration = client.Get("/wp-content/plugins/sarvento-mobile-app-plugin/sv_fb_register.php?token=EAAB-secret");
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->status, 200);
    auto comment = post("/wp-comments-post.php", "comment_post_ID=2&author=Ada&email=ada%40example.com&comment=Bello");
    ASSERT_TRUE(comment);
    // The client does not follow redirects by default, so the 302 and its Location can be checked
    // directly. The site is new for this test, so its first comment has number 1.
    EXPECT_EQ(comment->status, 302);
    EXPECT_EQ(comment->get_header_value("Location"), site->address() + "/?p=2#comment-1");

    for (const auto& line : stopAndReadLog()) {
        EXPECT_EQ(line.find("EAAB-secret"), std::string::npos) << line;
        // The log shows decoded values, so the search is for the address with its plain @ and not
        // for %40.
        EXPECT_EQ(line.find("ada@example.com"), std::string::npos) << line;
    }
}

} // namespace
