#pragma once

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Error.h"
#include "platform/net/Settings.h"
#include "plugin/TQWPPostRequest.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestServer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plugin_testing {

// One post of a scripted reply.
struct PostSpec {
    std::string postID;
    std::string date = "2013-05-07 08:30:00";
    bool sticky = false;
    std::string title = "Title";
};

// A posts reply as the plugin writes it.
std::string replyJSON(long long postCount, const std::vector<PostSpec>& posts);
// Posts with the ids first+1 ... first+count, one a minute on 7 May 2013.
std::vector<PostSpec> numberedPosts(int first, int count);

// What a client reported to its blocks.
struct Reports {
    int completions = 0;
    std::vector<std::optional<foundation::Error>> failures;
    bool onMainThread = true;
    int total() const { return completions + int(failures.size()); }
};

// A posts client against the loopback server: a bundle whose configuration names the
// server's plugins folder (version 2.1), a fresh article store, an iPhone in Rome, a
// manual clock; the network thread is stopped afterwards.
class PostsClientTest : public testing_support::ManualClockFixture {
protected:
    static constexpr const char* postsPath = "/wp-content/plugins/sarvento-mobile-app-plugin/posts.php";
    static constexpr const char* postPath = "/wp-content/plugins/sarvento-mobile-app-plugin/post.php";

    PostsClientTest();
    ~PostsClientTest() override;

    testing_support::TestServer& server() { return _server; }
    // Writes the bundle again: with the server as the site's root, or without a site.
    void writeBundle(bool withSite);
    void setDevice(foundation::DeviceProfile profile) { foundation::DeviceProfile::setCurrent(std::move(profile)); }

    // A client whose blocks count into `reports`.
    static std::shared_ptr<TQWPPostRequest> client(Reports& reports);
    static void recordInto(TQWPPostRequest& client, Reports& reports);
    // Runs the main loop until the reports reach `total`.
    static bool waitForReports(const Reports& reports, int total);
    static bool waitFor(const std::function<bool()>& predicate);

    // The bodies the script received, with each "nocache" value replaced by "N".
    std::vector<std::string> bodiesFor(const char* path) const;
    std::vector<std::string> postsBodies() const { return bodiesFor(postsPath); }

private:
    testing_support::TemporaryFolder _folder;
    testing_support::TestServer _server;
    net::Settings _savedSettings;
    foundation::DeviceProfile _savedDevice;
};

} // namespace plugin_testing
