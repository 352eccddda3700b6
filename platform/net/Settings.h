#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace net {

// What the application (from its Settings.plist) and the tests choose about the network
// layer. A request reads the settings when it starts; a change reaches later requests.
struct Settings {
    // Seconds without a byte sent or received after which a request times out.
    double timeOutSeconds = 10;
    // A PEM file of certificates to trust in place of the system's trust store (for a
    // test server's self-signed certificate). Certificates are always validated.
    std::filesystem::path trustStoreFile;
    // The largest reply body held in memory, and the largest body written to a file.
    uint64_t maxReplyBytesInMemory = 32ull << 20;
    uint64_t maxDownloadBytes = 1ull << 30;

    // The host that the reachability monitor connects to, and how often it looks again.
    std::string reachabilityHost = "example.com";
    int reachabilityPort = 80;
    double reachabilityInterval = 5;

    // Thread-safe. Times that are not a positive number of seconds, and ports out of
    // range, are replaced by the defaults.
    static Settings current();
    static void setCurrent(Settings settings);
};

} // namespace net
