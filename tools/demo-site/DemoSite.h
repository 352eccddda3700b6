#pragma once

#include "tools/demo-site/PostCatalog.h"
#include "tools/demo-site/StartMoment.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace demosite {

struct DemoSiteOptions {
    std::filesystem::path dataFolder;
    std::optional<std::filesystem::path> logFolder;
    int port = 8765; // 0: any free port
    StartMoment start = StartMoment::now();
};

// The demo site: on the loopback address only, the site plugin's posts endpoint with the
// sample posts and their pictures, and the maker's service endpoints that subscribe a
// device, record usage events and banner impressions, and hand out a demo banner. Every
// request becomes one line of the request log.
// Requests are answered on the server's own threads until stop() or destruction.
class DemoSite {
public:
    static constexpr const char* host = "127.0.0.1";
    static constexpr const char* postsPath = "/wp-content/plugins/sarvento-mobile-app-plugin/posts.php";
    static constexpr const char* servicePath = "/service";
    static constexpr const char* subscribePath = "/service/notifications/devices/subscribe";
    static constexpr const char* eventsPath = "/service/product/events/add";

    // Loads the data, opens the log and starts listening; null, with `error` set, when
    // any of these fails. Log lines go to `console` as well, the first one being
    // "kestrava-demo-site listening on http://127.0.0.1:PORT".
    static std::unique_ptr<DemoSite> start(const DemoSiteOptions& options, std::ostream& console,
        std::string& error);
    ~DemoSite();
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    // Stops listening, finishes the requests under way and waits for the server's threads.
    void stop();

    int port() const;
    // "http://127.0.0.1:PORT", without a trailing slash.
    const std::string& address() const;
    const PostCatalog& catalog() const;
    // Empty when no log folder was given.
    const std::filesystem::path& logFile() const;

    // The data folder beside the program when there is one, else the one of the source
    // tree that the program was built from.
    static std::filesystem::path defaultDataFolder();

private:
    struct Server;
    explicit DemoSite(std::unique_ptr<Server> server);

    std::unique_ptr<Server> _server;
};

} // namespace demosite
