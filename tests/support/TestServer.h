#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    // Decoded path without the query, and the request target exactly as sent.
    std::string path;
    std::string target;
    HeaderList headers;
    std::string body;
    // The client's port: two requests with the same port came over one connection.
    int remotePort = -1;

    // The first value of the header (names compare without case), "" when missing.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
};

// What the server answers to one request.
struct Reply {
    int status = 200;
    HeaderList headers;
    std::string body;
    std::string contentType = "application/octet-stream";
    // Sends the body gzip-compressed with "Content-Encoding: gzip".
    bool gzip = false;
    // Sends the body without a Content-Length, in chunks.
    bool chunked = false;
    // The Content-Length to announce; more than the body is sent leaves the client waiting
    // for bytes that never come until the connection closes after the body.
    std::optional<size_t> declaredLength;
    // Closes the connection once this many body bytes have been written.
    std::optional<size_t> breakAfter;
    // Writes the body in pieces of `chunkSize` bytes with `chunkDelay` seconds between.
    size_t chunkSize = 64 * 1024;
    double chunkDelay = 0;
    // Reads the request and never answers (until the server stops).
    bool stall = false;
    // Answers only once the test lets it go with releaseHeldReply(), so that the test can
    // look at the state that comes before the reply.
    bool held = false;

    static Reply text(std::string body, int status = 200);
    static Reply redirect(std::string location, int status = 302);
};

// A loopback HTTP (or HTTPS) server for tests, on a free port of 127.0.0.1, answering on
// its own threads. Each path is scripted with a fixed reply or a handler; every request is
// recorded. Unscripted paths answer 404.
class TestServer {
public:
    enum class Transport { Plain, TLS };
    using Handler = std::function<Reply(const RecordedRequest&)>;

    // The TLS variant makes a fresh self-signed certificate for 127.0.0.1 and localhost.
    explicit TestServer(Transport transport = Transport::Plain);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" (or https) followed by the path and query.
    std::string url(std::string_view pathAndQuery) const;
    // The PEM file of the TLS variant's certificate, to trust it.
    const std::filesystem::path& certificatePath() const;

    void reply(std::string path, Reply reply);
    void handle(std::string path, Handler handler);
    // `<prefix>/1` redirects to `<prefix>/2` and so on; `<prefix>/<hops>` redirects to
    // `finalPath`. A request for `<prefix>/1` is redirected `hops` times.
    void redirectChain(const std::string& prefix, int hops, std::string finalPath, int status = 302);

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsFor(std::string_view path) const;
    size_t requestCount(std::string_view path) const;

    // Lets one held reply go: one that waits now, else the next one to come.
    void releaseHeldReply();

    // Stops answering and closes the port; replies that stall or are held are released.
    void stop();

    class Impl;

private:
    std::unique_ptr<Impl> _impl;
};

// The bytes of a gzip stream of `bytes`.
std::string gzipCompress(std::string_view bytes);

} // namespace testing_support
