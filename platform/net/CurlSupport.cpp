/*
 * Keeps libcurl's process-wide setup, a small stock of reusable easy handles and the translation
 * of result codes into the network layer's errors. A transfer borrows a handle with take() and
 * hands it back with give(), which wipes it before it joins the spares. When a transfer fails, its
 * result code goes through one table to an error code and a fixed description, and the library's
 * own wording travels along as the reason.
 */
#include "platform/net/CurlSupport.h"

#include "platform/net/ErrorCode.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace net::curl {

void ensureInitialized()
{
    // Threads that arrive during the first call wait until it has finished, so no caller goes on
    // with a half-initialised library.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// As many as run at once to one server, with room for a second server.
constexpr size_t maximumSpareHandles = 12;

} // namespace

HandlePool::~HandlePool()
{
    // Frees only the spares; a handle still out with a transfer is not in the list.
    for (Easy* easy : _spare)
        curl_easy_cleanup(easy);
}

Easy* HandlePool::take()
{
    if (_spare.empty())
        return curl_easy_init();
    // Last in, first out: the handle given back most recently is the next one used.
    Easy* easy = _spare.back();
    _spare.pop_back();
    return easy;
}

void HandlePool::give(Easy* easy)
{
    // take() may have returned null, so null is accepted here and must not enter the spares.
    if (!easy)
        return;
    // With 12 spares already kept, a thirteenth handle is freed instead of stored.
    if (_spare.size() >= maximumSpareHandles) {
        curl_easy_cleanup(easy);
        return;
    }
    // The library's reset forgets the list of cookie files without freeing it; setting
    // none frees it (and leaves a shared cookie store as it is).
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, static_cast<char*>(nullptr));
    curl_easy_reset(easy);
    _spare.push_back(easy);
}

namespace {

struct Mapping {
    ErrorCode code;
    // Points at a string literal, so a Mapping can be copied freely.
    const char* description;
};

Mapping mappingForResult(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_QUIC_CONNECT_ERROR:
        return {ErrorCode::ConnectionFailure, "A connection failure occurred"};
    case CURLE_TOO_MANY_REDIRECTS:
        return {ErrorCode::TooManyRedirects, "The request failed because it redirected too many times"};
    // Shares its code with the TLS group below, but has its own description because here the
    // certificate check itself failed.
    case CURLE_PEER_FAILED_VERIFICATION:
        return {ErrorCode::TLSFailure, "The server's certificate could not be verified"};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return {ErrorCode::TLSFailure, "A secure connection to the server could not be made"};
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return {ErrorCode::Other, "The request could not be made for this URL"};
    case CURLE_BAD_CONTENT_ENCODING:
        return {ErrorCode::Other, "The reply's compressed body could not be read"};
    default:
        return {ErrorCode::Other, "The request failed"};
    }
}

} // namespace

foundation::Error errorForResult(int resultCode, std::string_view detail)
{
    const auto result = static_cast<CURLcode>(resultCode);
    const Mapping mapping = mappingForResult(result);
    // The error buffer's text is the more specific one; the library's general text for the code
    // stands in when it is empty.
    const std::string reason = detail.empty() ? std::string(curl_easy_strerror(result)) : std::string(detail);
    // Several results share one code, so the raw number is kept too: 7 (could not connect) and 56
    // (receive error) both become ConnectionFailure.
    return makeError(mapping.code, mapping.description,
        foundation::Dictionary {{"reason", reason}, {"resultCode", resultCode}});
}

} // namespace net::curl
