/*
 * Runs a scripted HTTP or HTTPS server inside the test process. Construction prepares the
 * certificate if TLS is wanted, binds a port and starts a listening thread; requests then arrive
 * at serve() on worker threads, which records them, picks the handler by path and passes its Reply
 * to write(). write() may wait first, then gives the library a provider that produces the body
 * piece by piece. Test thread and workers share the routes, the recorded requests and the release
 * and stop state under one mutex, with one condition variable for all waits.
 */
#include "tests/support/TestServer.h"

#include "tests/support/TemporaryFolder.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <strings.h>
#include <thread>

namespace testing_support {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // Comparing the sizes first keeps a prefix from matching and bounds strncasecmp, which matters
    // because a string_view need not end in a null character.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A self-signed certificate for 127.0.0.1 and localhost with its key, made fresh for each
// server so that no trusted certificate ever lives in the repository.
class SelfSignedCertificate {
public:
    SelfSignedCertificate()
    {
        _key = EVP_EC_gen("P-256");
        _certificate = X509_new();
        if (!_key || !_certificate)
            throw std::runtime_error("cannot create a test key");
        // The stored value 2 means X.509 version 3, the version that allows extensions.
        X509_set_version(_certificate, 2);
        uint64_t serial = 0;
        RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
        // The shift clears the top bit, so the random serial stays below 2^63.
        ASN1_INTEGER_set_uint64(X509_get_serialNumber(_certificate), serial >> 1);
        // Valid from one hour ago until 24 hours from now, so a small clock difference does not
        // make it "not yet valid".
        X509_gmtime_adj(X509_getm_notBefore(_certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(_certificate), 24 * 3600);
        X509_set_pubkey(_certificate, _key);
        X509_NAME* name = X509_get_subject_name(_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
            reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Subject and issuer are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(_certificate, name);
        addExtension(NID_basic_constraints, "critical,CA:TRUE");
        addExtension(NID_key_usage, "critical,digitalSignature,keyCertSign");
        // "hash" is computed from the public key, so the key has to be set before this extension
        // is added.
        addExtension(NID_subject_key_identifier, "hash");
        // Clients check the host against these entries. The address needs the IP form, because
        // url() names the host as 127.0.0.1.
        addExtension(NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        // Signing comes last: the signature covers the names, dates, key and extensions set above.
        if (X509_sign(_certificate, _key, EVP_sha256()) == 0)
            throw std::runtime_error("cannot sign the test certificate");
    }

    ~SelfSignedCertificate()
    {
        X509_free(_certificate);
        EVP_PKEY_free(_key);
    }

    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    X509* certificate() const { return _certificate; }
    EVP_PKEY* key() const { return _key; }

    void writePEM(const std::filesystem::path& path) const
    {
        FILE* file = std::fopen(path.c_str(), "w");
        if (!file)
            throw std::runtime_error("cannot write the test certificate");
        const bool written = PEM_write_X509(file, _certificate) == 1;
        std::fclose(file);
        if (!written)
            throw std::runtime_error("cannot write the test certificate");
    }

private:
    void addExtension(int nid, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // The certificate is both issuer and subject here, which lets the subject key identifier
        // find its public key.
        X509V3_set_ctx(&context, _certificate, _certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (!extension)
            throw std::runtime_error("cannot make a certificate extension");
        // X509_add_ext stores a copy, so the extension made here is still ours to free.
        X509_add_ext(_certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }

    EVP_PKEY* _key = nullptr;
    X509* _certificate = nullptr;
};

} // namespace

std::string RecordedRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(std::string_view name) const
{
    return std::any_of(headers.begin(), headers.end(),
        [&](const auto& header) { return sameName(header.first, name); });
}

Reply Reply::text(std::string body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

Reply Reply::redirect(std::string location, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

// Compresses in a single deflate call, which works because the output buffer is sized for the
// worst case beforehand; anything but Z_STREAM_END is an error.
std::string gzipCompress(std::string_view bytes)
{
    z_stream stream {};
    // Window bits of 15 select the largest window, and adding 16 makes zlib write a gzip header
    // and trailer instead of its own.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start gzip");
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("cannot gzip");
    // Cuts the buffer from its upper bound to the bytes really written.
    out.resize(stream.total_out);
    return out;
}

class TestServer::Impl {
public:
    explicit Impl(Transport transport) : _transport(transport)
    {
        if (transport == Transport::TLS) {
            SelfSignedCertificate certificate;
            // The PEM file lies in a folder that is a member, so it stays readable for as long as
            // the server object lives, while the certificate object ends with this block.
            _certificatePath = _folder.path() / "certificate.pem";
            certificate.writePEM(_certificatePath);
            _server = std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key());
        } else {
            _server = std::make_unique<httplib::Server>();
        }
        if (!_server->is_valid())
            throw std::runtime_error("cannot start the test server");

        // Stalled replies hold a worker each; keep enough for every test and benchmark.
        _server->new_task_queue = [] { return new httplib::ThreadPool(32); };
        // One connection may carry up to 1000 requests and is closed after two idle seconds, so
        // tests can observe connection reuse through remotePort.
        _server->set_keep_alive_max_count(1000);
        _server->set_keep_alive_timeout(2);
        // Without Nagle's algorithm small pieces go out at once, which keeps the delays between
        // chunks visible to the client.
        _server->set_tcp_nodelay(true);
        const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            this->serve(request, response);
        };
        // The pattern matches every path, so the choice between a scripted reply and a 404 is made
        // in serve(), and routes can be added while the server runs.
        _server->Get(".*", serve);
        _server->Post(".*", serve);
        _server->Put(".*", serve);
        _server->Patch(".*", serve);
        _server->Delete(".*", serve);
        _server->Options(".*", serve);

        // Binding happens before the thread starts, so the port is known once the constructor
        // returns.
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0)
            throw std::runtime_error("cannot bind the test server");
        _thread = std::thread([this] {
            _server->listen_after_bind();
            _listenEnded = true;
        });
        // Waits until the server accepts requests. The second flag ends the wait when listening
        // fails at once, which would otherwise spin here forever.
        while (!_server->is_running() && !_listenEnded)
            std::this_thread::yield();
    }

    ~Impl() { stop(); }

    // The flag is set under the mutex so that no waiter can miss it between its check and its
    // sleep. The mutex is let go before the server stops and the thread is joined, because workers
    // need it to wake and finish. A later call, such as the destructor's after an explicit stop(),
    // returns at once.
    void stop()
    {
        {
            std::lock_guard lock(_mutex);
            if (_stopping)
                return;
            _stopping = true;
        }
        _released.notify_all();
        _server->stop();
        if (_thread.joinable())
            _thread.join();
    }

    void releaseHeldReply()
    {
        {
            std::lock_guard lock(_mutex);
            // A count rather than a flag, so releases given early are kept: two calls before any
            // held request arrives let the next two held replies through.
            ++_heldReleases;
        }
        // Held replies, stalled replies and pauses all sleep on this one condition variable.
        // Waking a single waiter could pick one that goes back to sleep while the held reply stays
        // put.
        _released.notify_all();
    }

    int port() const { return _port; }
    Transport transport() const { return _transport; }
    const std::filesystem::path& certificatePath() const { return _certificatePath; }

    void route(std::string path, Handler handler)
    {
        std::lock_guard lock(_mutex);
        // Setting a path again replaces its handler for later requests; those already past the
        // lookup keep their copy.
        _routes[std::move(path)] = std::move(handler);
    }

    std::vector<RecordedRequest> requests() const
    {
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    void serve(const httplib::Request& request, httplib::Response& response)
    {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.target = request.target;
        for (const auto& [name, value] : request.headers)
            recorded.headers.emplace_back(name, value);
        recorded.body = request.body;
        recorded.remotePort = request.remote_port;

        Handler handler;
        {
            std::lock_guard lock(_mutex);
            // Recorded before the handler is looked up or run, so requests that get a 404, stall
            // or are still held already show in requests().
            _requests.push_back(recorded);
            if (auto found = _routes.find(request.path); found != _routes.end())
                handler = found->second;
        }
        if (!handler) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        write(handler(recorded), response);
    }

    // Waits for `seconds` or until the server stops; false once it stops.
    bool pause(double seconds)
    {
        std::unique_lock lock(_mutex);
        // The predicate form returns the value of _stopping at the end, so a wake-up meant for a
        // held reply does not cut the pause short.
        return !_released.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return _stopping; });
    }

    void write(Reply reply, httplib::Response& response)
    {
        if (reply.held) {
            std::unique_lock lock(_mutex);
            _released.wait(lock, [this] { return _stopping || _heldReleases > 0; });
            if (_stopping) {
                response.status = 503;
                return;
            }
            // Each release is used up by one reply, under the same lock as the check, so two
            // waiting replies cannot share it. A reply that is both held and stalled gets past
            // here and then waits for stop().
            --_heldReleases;
        }
        if (reply.stall) {
            std::unique_lock lock(_mutex);
            _released.wait(lock, [this] { return _stopping; });
            response.status = 503;
            return;
        }

        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.headers.emplace(name, value);
        // The provider runs after write() has returned, so the body lives in a shared pointer that
        // the lambda keeps a copy of.
        auto body = std::make_shared<std::string>(reply.gzip ? gzipCompress(reply.body) : std::move(reply.body));
        if (reply.gzip)
            response.set_header("Content-Encoding", "gzip");

        // For a 10-byte body, breakAfter 4 gives 4 sendable bytes and breakAfter 20 gives 10. With
        // gzip these are compressed bytes.
        const size_t sendable = std::min(body->size(), reply.breakAfter.value_or(body->size()));
        // A piece size of 0 becomes 1, since empty pieces would never move the offset forward.
        const size_t chunkSize = std::max<size_t>(reply.chunkSize, 1);
        const double delay = reply.chunkDelay;
        if (reply.chunked) {
            // The library calls this again with the new offset after each write. A 10-byte body
            // with chunkSize 4 is written as 4, 4 and 2 bytes at offsets 0, 4 and 8, and the call
            // at offset 10 ends it. The delay comes before each call except the first, including
            // the one that ends the body.
            response.set_chunked_content_provider(reply.contentType,
                [this, body, sendable, chunkSize, delay](size_t offset, httplib::DataSink& sink) {
                    if (offset > 0 && delay > 0 && !pause(delay))
                        return false;
                    if (offset >= sendable) {
                        // Returning false without done() leaves out the final chunk, so the client
                        // sees a broken transfer instead of a complete short body.
                        if (sendable < body->size())
                            return false;
                        sink.done();
                        return true;
                    }
                    const size_t length = std::min(chunkSize, sendable - offset);
                    return sink.write(body->data() + offset, length);
                });
            return;
        }

        // Always through a provider: the library would otherwise gzip text replies on its
        // own, and a test could no longer say what goes over the wire.
        const size_t declared = reply.declaredLength.value_or(body->size());
        response.set_content_provider(declared, reply.contentType,
            [this, body, sendable, chunkSize, delay](size_t offset, size_t remaining, httplib::DataSink& sink) {
                if (offset > 0 && delay > 0 && !pause(delay))
                    return false;
                // Ending the provider early closes the connection in the middle of the body.
                if (offset >= sendable)
                    return false;
                // The announced length also limits a piece: with a 10-byte body and declaredLength
                // 4, remaining is 4 on the first call and only 4 bytes go out.
                const size_t length = std::min({chunkSize, sendable - offset, remaining});
                return sink.write(body->data() + offset, length);
            });
    }

    Transport _transport;
    TemporaryFolder _folder;
    std::filesystem::path _certificatePath;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    // Atomic because the listening thread sets it while the constructor polls it without the
    // mutex.
    std::atomic<bool> _listenEnded = false;
    int _port = 0;

    // Guards the stop flag, release count, routes and recorded requests below; mutable so that
    // requests() can lock it while const.
    mutable std::mutex _mutex;
    std::condition_variable _released;
    bool _stopping = false;
    int _heldReleases = 0;
    std::map<std::string, Handler, std::less<>> _routes;
    std::vector<RecordedRequest> _requests;
};

TestServer::TestServer(Transport transport) : _impl(std::make_unique<Impl>(transport)) {}

TestServer::~TestServer() = default;

int TestServer::port() const
{
    return _impl->port();
}

// Nothing is inserted after the port, so the argument has to begin with a slash.
std::string TestServer::url(std::string_view pathAndQuery) const
{
    const char* scheme = _impl->transport() == Transport::TLS ? "https" : "http";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port()) + std::string(pathAndQuery);
}

const std::filesystem::path& TestServer::certificatePath() const
{
    return _impl->certificatePath();
}

void TestServer::reply(std::string path, Reply reply)
{
    // The stored reply is copied for each request, so the same path can be answered any number of
    // times.
    _impl->route(std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void TestServer::handle(std::string path, Handler handler)
{
    _impl->route(std::move(path), std::move(handler));
}

// With prefix "/r", 3 hops and "/end", the routes are /r/1 to /r/2, /r/2 to /r/3 and /r/3 to /end.
// With 0 hops no route is added.
void TestServer::redirectChain(const std::string& prefix, int hops, std::string finalPath, int status)
{
    for (int hop = 1; hop <= hops; ++hop) {
        std::string next = hop == hops ? finalPath : prefix + "/" + std::to_string(hop + 1);
        reply(prefix + "/" + std::to_string(hop), Reply::redirect(std::move(next), status));
    }
}

std::vector<RecordedRequest> TestServer::requests() const
{
    return _impl->requests();
}

std::vector<RecordedRequest> TestServer::requestsFor(std::string_view path) const
{
    std::vector<RecordedRequest> matching;
    for (auto& request : _impl->requests()) {
        // Compares the decoded path without its query, so "/a?x=1" counts for "/a". Moving the
        // match out is fine because requests() returned a copy.
        if (request.path == path)
            matching.push_back(std::move(request));
    }
    return matching;
}

size_t TestServer::requestCount(std::string_view path) const
{
    return requestsFor(path).size();
}

void TestServer::releaseHeldReply()
{
    _impl->releaseHeldReply();
}

void TestServer::stop()
{
    _impl->stop();
}

} // namespace testing_support
