/*
 * Runs one HTTP exchange on libcurl's multi interface and batches what a thread reports to the
 * main loop. The constructor prepares the header fields and an empty reply; attach then takes a
 * handle, sets its options and starts the first attempt. From there libcurl calls back with header
 * lines, body bytes and progress, which fill the reply and mark activity. finish or timeOut ends
 * the attempt and either starts another on the same handle or gives the handle back and passes the
 * result to the listener. What is read from the handle must be read before cleanUp, which gives it
 * up.
 */
#include "platform/net/Transfer.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ErrorCode.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <utility>

namespace net {

namespace {

constexpr long maximumRedirects = 5;
// Room for the header fields of most replies, so that reading them grows nothing.
constexpr size_t typicalHeaderCount = 16;

// Accepts upper-case ASCII letters and hyphens only: "M-SEARCH" passes, while "get", an empty text
// or one with a blank fails. attach relies on this because a custom method goes into the request
// line as it stands.
bool isMethodToken(std::string_view method)
{
    return !method.empty()
        && std::all_of(method.begin(), method.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '-'; });
}

// Field text from callers may come from outside; a line break in it would start a header
// of its own, so it becomes a blank.
std::string singleLine(std::string_view text)
{
    std::string line(text);
    // Each character is replaced one for one, so "a\r\nb" becomes "a", two blanks and "b". A zero
    // character is replaced too, since it would cut the text short where c_str() is passed on.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    return line;
}

bool isBlank(char c)
{
    // Line ends count as blanks because libcurl hands over header lines with their line end still
    // on. The empty line that closes a header block is thus trimmed to nothing, which
    // receiveHeaderLine looks for.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // The result points into the caller's text and is valid only as long as that text is.
    return text;
}

// "HTTP/1.1 404 Not Found" → 404, "Not Found".
bool parseStatusLine(std::string_view line, int& code, std::string& message)
{
    if (line.rfind("HTTP/", 0) != 0)
        return false;
    const auto space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    std::string_view rest = line.substr(space + 1);
    int parsed = 0;
    // Parsing stops at the first character that is no digit: for "404 Not Found" it ends at the
    // blank after 404, and the trimmed remainder becomes the message. A line that ends after the
    // code gives an empty message.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parsed);
    if (error != std::errc())
        return false;
    // The out parameters are written only once the whole line has been accepted.
    code = parsed;
    message = std::string(trimmed(std::string_view(end, rest.data() + rest.size() - end)));
    return true;
}

std::string limitText(uint64_t bytes)
{
    // Only whole multiples are shortened, so that the text stays exact: 16777216 gives "16 MiB",
    // 1500000 gives "1500000 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return fmt::format("{} MiB", bytes >> 20);
    return fmt::format("{} bytes", bytes);
}

// The innermost batch alive on this thread, or null; each thread has its own, so no lock is
// needed.
thread_local ReportBatch* currentBatch = nullptr;

} // namespace

// Batches on one thread nest: the new one remembers the one before it and the destructor puts that
// back, so they must end in the reverse order of their creation, on the same thread.
ReportBatch::ReportBatch() : _outer(currentBatch)
{
    currentBatch = this;
}

ReportBatch::~ReportBatch()
{
    // The outer batch is put back first, so that a block posted during the hand-over goes there
    // and not into the batch that is ending.
    currentBatch = _outer;
    handOver();
}

void ReportBatch::post(std::function<void()> block)
{
    if (!currentBatch) {
        foundation::RunLoop::main().perform(std::move(block));
        return;
    }
    // Only the first block of a batch sets the time; after a hand-over the list is empty and the
    // next block sets it anew.
    if (currentBatch->_blocks.empty())
        currentBatch->_oldest = Clock::now();
    currentBatch->_blocks.push_back(std::move(block));
}

void ReportBatch::handOver()
{
    // The exchange empties the list before the call, so the batch can gather again at once. An
    // empty batch does not wake the main loop.
    if (!_blocks.empty())
        foundation::RunLoop::main().performEach(std::exchange(_blocks, {}));
}

std::optional<ReportBatch::Clock::time_point> ReportBatch::oldest() const
{
    // _oldest keeps its former value after a hand-over, so the list decides whether it means
    // anything.
    if (_blocks.empty())
        return std::nullopt;
    return _oldest;
}

// _hostKey is built from the member _parameters, as the argument has been moved from by then; this
// needs _parameters to be declared before it. Port 0 stands for a URL whose port() has no value.
Transfer::Transfer(Parameters parameters, Listener listener, std::shared_ptr<void> owner)
    : _parameters(std::move(parameters))
    , _hostKey(_parameters.url.scheme() + "://" + _parameters.url.host() + ":" + std::to_string(_parameters.url.port().value_or(0)))
    , _listener(std::move(listener))
    , _owner(std::move(owner))
{
    // The download must exist before resetReply, which also discards what it holds.
    if (!_parameters.downloadDestinationPath.empty())
        _download.emplace(_parameters.downloadDestinationPath);
    // The first attempt's reply is made here, on the thread that will let go of it.
    resetReply();
    prepareHeaderFields();
}

Transfer::~Transfer()
{
    // After cleanUp both handle pointers are null, so this and the next step do something only for
    // a transfer destroyed before it ended.
    detach();
    if (_easy)
        curl_easy_cleanup(_easy);
    // libcurl keeps a pointer to this list and makes no copy, so the list is freed after the
    // handle. A null list is fine here.
    curl_slist_free_all(_headerList);
    releaseOwner();
}

Transfer::Outcome Transfer::attach(curl::Multi* multi, curl::Share* cookies, curl::HandlePool* handles)
{
    // Stored before anything can fail, because reporting a failure runs cleanUp, which uses them
    // to take the handle out and give it back.
    _multi = multi;
    _cookies = cookies;
    _handles = handles;
    if (!isMethodToken(_parameters.method)) {
        report(makeError(ErrorCode::Other, "The request could not be made for this method"));
        return Outcome::Reported;
    }
    _easy = _handles->take();
    if (!_easy) {
        report(makeError(ErrorCode::Other, "The request could not be made"));
        return Outcome::Reported;
    }
    configureHandle();
    if (!startAttempt()) {
        report(makeError(ErrorCode::Other, "The request could not be made"));
        return Outcome::Reported;
    }
    return Outcome::Attached;
}

// What the request sends beside the library's own fields, made once by the thread that
// starts the transfer.
void Transfer::prepareHeaderFields()
{
    // Tells the server; configureHandle tells the library to open and close a connection of its
    // own.
    if (!_parameters.persistentConnection)
        _parameters.headers.set("Connection", "close");
    if (_parameters.userAgent && !_parameters.headers.contains("User-Agent"))
        _userAgentLine = singleLine(*_parameters.userAgent);
    // The library would hold back a larger body until the server answers "100 Continue";
    // servers that never do would stall every form post.
    if (!_parameters.body.empty() && !_parameters.headers.contains("Expect"))
        _headerList = curl_slist_append(_headerList, "Expect:");
    for (const auto& [name, value] : _parameters.headers.fields()) {
        // libcurl takes "Name;" as a field to be sent without a value, whereas "Name:" would keep
        // the field from being sent.
        const std::string field = value.empty() ? singleLine(name) + ";" : singleLine(name) + ": " + singleLine(value);
        _headerList = curl_slist_append(_headerList, field.c_str());
    }
}

void Transfer::configureHandle()
{
    // Lets code that is told of a finished handle get back to its transfer through
    // CURLINFO_PRIVATE.
    curl_easy_setopt(_easy, CURLOPT_PRIVATE, this);
    // libcurl copies string options, so the temporary text may go after the call. The header list
    // and the post body are not copied and must outlive the transfer.
    curl_easy_setopt(_easy, CURLOPT_URL, _parameters.url.absoluteString().c_str());
    curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect cannot lead to another kind of URL, such as a local file.
    curl_easy_setopt(_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which do not work well in a program with
    // several threads.
    curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl writes its error text here while the transfer runs and needs CURL_ERROR_SIZE bytes,
    // which is 256.
    curl_easy_setopt(_easy, CURLOPT_ERRORBUFFER, _errorBuffer);

    // Redirects as browsers follow them: at most five, and a POST answered with 301, 302
    // or 303 goes on as a GET (the library's behaviour while CURLOPT_POSTREDIR is unset).
    curl_easy_setopt(_easy, CURLOPT_FOLLOWLOCATION, _parameters.followRedirects ? 1L : 0L);
    curl_easy_setopt(_easy, CURLOPT_MAXREDIRS, maximumRedirects);

    // libcurl unpacks the body before writeCallback sees it, so receiveBody counts unpacked bytes,
    // while Content-Length gives the packed size.
    curl_easy_setopt(_easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    // A handle from the pool may still be attached to the store: detach it explicitly.
    if (_parameters.handleCookies) {
        curl_easy_setopt(_easy, CURLOPT_SHARE, _cookies);
        curl_easy_setopt(_easy, CURLOPT_COOKIEFILE, "");
    } else {
        curl_easy_setopt(_easy, CURLOPT_SHARE, static_cast<CURLSH*>(nullptr));
    }

    // Certificates are always checked; a trust-store file only replaces whom we trust.
    curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // With 2 the host name must match the certificate as well.
    curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_parameters.settings.trustStoreFile.empty())
        curl_easy_setopt(_easy, CURLOPT_CAINFO, _parameters.settings.trustStoreFile.c_str());

    if (!_parameters.persistentConnection) {
        curl_easy_setopt(_easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(_easy, CURLOPT_FORBID_REUSE, 1L);
    }
    if (_userAgentLine)
        curl_easy_setopt(_easy, CURLOPT_USERAGENT, _userAgentLine->c_str());
    curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headerList);

    if (_parameters.method == "GET") {
        curl_easy_setopt(_easy, CURLOPT_HTTPGET, 1L);
    } else if (_parameters.method == "HEAD") {
        // Without this libcurl would wait for the body whose length a HEAD reply may announce.
        curl_easy_setopt(_easy, CURLOPT_NOBODY, 1L);
    } else {
        // The library's own POST (not a custom method named "POST"), so that redirects
        // turn it into a GET as described above.
        if (_parameters.method != "POST")
            curl_easy_setopt(_easy, CURLOPT_CUSTOMREQUEST, _parameters.method.c_str());
        // A PUT with a body takes the POST path too, so that the body is sent; the custom method
        // changes only the word in the request line.
        if (_parameters.method == "POST" || !_parameters.body.empty()) {
            curl_easy_setopt(_easy, CURLOPT_POST, 1L);
            // The explicit size lets the body contain zero bytes, at which libcurl would otherwise
            // stop.
            curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_parameters.body.size()));
            curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, _parameters.body.data());
        }
    }

    curl_easy_setopt(_easy, CURLOPT_HEADERFUNCTION, &Transfer::headerCallback);
    curl_easy_setopt(_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &Transfer::writeCallback);
    curl_easy_setopt(_easy, CURLOPT_WRITEDATA, this);
    // Progress is off by default, and progressCallback would not be called.
    curl_easy_setopt(_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(_easy, CURLOPT_XFERINFOFUNCTION, &Transfer::progressCallback);
    curl_easy_setopt(_easy, CURLOPT_XFERINFODATA, this);
}

bool Transfer::startAttempt()
{
    // The constructor made the first attempt's reply, so only a retry starts with a reset.
    if (++_attempt > 1)
        resetReply();
    // A retry gets the full time-out again; with the old time it would be overdue at once. The
    // options set by configureHandle stay on the handle.
    _lastActivity = Clock::now();
    _movedSinceAsked = false;
    return curl_multi_add_handle(_multi, _easy) == CURLM_OK;
}

void Transfer::detach()
{
    // May run more than once for an attempt, as finish calls it and cleanUp does again; libcurl
    // accepts removing a handle that is already out. _easy is kept for a retry.
    if (_easy && _multi)
        curl_multi_remove_handle(_multi, _easy);
}

// Drops all that an earlier attempt received. _receivedCookies stays as it is, because a cookie
// from a timed-out attempt is still in the store.
void Transfer::resetReply()
{
    _response = std::make_shared<Response>(_parameters.url);
    _response->mutableHeaders().reserve(typicalHeaderCount);
    _headersReported = false;
    _bodyBytes = 0;
    _abortError.reset();
    _errorBuffer[0] = '\0';
    _lastDownloaded = 0;
    _lastUploaded = 0;
    if (_download)
        _download->discard();
}

bool Transfer::idleSince(Clock::time_point now)
{
    // Activity is dated to the moment of asking, not to the byte itself. With a time-out of 60
    // seconds, a byte noticed at second 100 moves the deadline to 160, and asking at 160 without
    // further movement returns true.
    if (std::exchange(_movedSinceAsked, false))
        _lastActivity = now;
    return inactivityDeadline() <= now;
}

Transfer::Clock::time_point Transfer::inactivityDeadline() const
{
    const auto timeOut = std::chrono::duration<double>(_parameters.settings.timeOutSeconds);
    return _lastActivity + std::chrono::duration_cast<Clock::duration>(timeOut);
}

Transfer::Outcome Transfer::finish(int resultCode)
{
    // Taken out first, so that a retry can add the handle again. It still belongs to the transfer,
    // and reportCompletion can query it.
    detach();
    if (resultCode == CURLE_OK) {
        reportCompletion();
        return Outcome::Reported;
    }
    // When a callback refuses data, libcurl reports only a write error; the reason noted by the
    // callback is more exact and goes first.
    if (_abortError) {
        report(*_abortError);
        return Outcome::Reported;
    }
    if (resultCode == CURLE_OPERATION_TIMEDOUT)
        return timeOut();
    report(curl::errorForResult(resultCode, _errorBuffer));
    return Outcome::Reported;
}

Transfer::Outcome Transfer::timeOut()
{
    detach();
    // _attempt counts from 1, so two retries allow three attempts: the first and second time-out
    // start again, the third is reported. A retry that cannot start is reported as a time-out too.
    if (_attempt <= _parameters.retriesOnTimeout) {
        if (startAttempt())
            return Outcome::Retrying;
    }
    report(timedOutError());
    return Outcome::Reported;
}

void Transfer::discard()
{
    cleanUp();
    // Emptied without a call, so nothing is reported.
    _listener = {};
    releaseOwner();
}

// The handle goes on the network thread, while the cookie share it points to still exists;
// a partial download goes before anyone hears that the transfer ended.
void Transfer::cleanUp()
{
    detach();
    // With both pointers null, a later detach or the destructor cannot touch a handle that is back
    // in the pool.
    _multi = nullptr;
    if (_easy) {
        _handles->give(_easy);
        _easy = nullptr;
    }
    // Also reached after a successful moveIntoPlace, so discard has to leave the finished file
    // alone.
    if (_download)
        _download->discard();
}

void Transfer::releaseOwner()
{
    if (!_owner)
        return;
    if (foundation::isMainThread() || _parameters.reportOnNetworkThread)
        _owner.reset();
    else
        ReportBatch::post([owner = std::move(_owner)] {});
}

void Transfer::failCancelled()
{
    report(cancelledError());
}

void Transfer::report(const foundation::Error& error)
{
    cleanUp();
    // The error may be _abortError itself, passed by reference, so cleanUp must not reset that
    // before this copy.
    _failure = error;
    handOverReport();
}

// From here on the network thread leaves the listener and the reply alone. The owner
// travels beside the transfer rather than in it, so that a report dropped unrun (the main
// loop's pending work discarded) still lets go of it; it outlives the handler.
void Transfer::handOverReport()
{
    // When the report is delivered directly, this local keeps the owner until deliverReport has
    // returned.
    auto owner = std::move(_owner);
    if (_parameters.reportOnNetworkThread)
        deliverReport();
    else
        ReportBatch::post([self = shared_from_this(), owner = std::move(owner)] { self->deliverReport(); });
}

void Transfer::deliverReport()
{
    // Taken out first, so that the handlers and what they hold go when this call ends and a second
    // call would find none.
    const Listener listener = std::exchange(_listener, {});
    if (_failure) {
        if (listener.failed)
            listener.failed(*_failure);
    } else if (listener.completed) {
        listener.completed(std::move(_response));
    }
}

void Transfer::reportCompletion()
{
    // Must be a long: curl_easy_getinfo takes untyped arguments and writes a long through the
    // pointer.
    long status = 0;
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 0 && status != _response->statusCode())
        _response->setStatus(static_cast<int>(status), _response->statusMessage());
    char* effectiveURL = nullptr;
    // The text belongs to the handle, so it is read and copied before cleanUp gives the handle
    // back.
    curl_easy_getinfo(_easy, CURLINFO_EFFECTIVE_URL, &effectiveURL);
    if (effectiveURL && _parameters.url.absoluteString() != effectiveURL) {
        if (auto url = foundation::URL::URLWithString(effectiveURL))
            _response->setURL(std::move(*url));
    }

    if (_download) {
        // Must come before cleanUp, which discards a download that is not yet in place.
        if (!_download->moveIntoPlace()) {
            report(makeError(ErrorCode::Other, "The downloaded file could not be moved into place"));
            return;
        }
        _response->setDownloadDestinationPath(_parameters.downloadDestinationPath);
    }

    cleanUp();
    handOverReport();
}

size_t Transfer::headerCallback(char* data, size_t size, size_t count, void* context)
{
    // The data has no closing zero, so its length goes along. Returning anything but that length
    // makes libcurl end the transfer with a write error.
    auto* transfer = static_cast<Transfer*>(context);
    return transfer->receiveHeaderLine(std::string_view(data, size * count));
}

size_t Transfer::writeCallback(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    return transfer->receiveBody(data, size * count);
}

int Transfer::progressCallback(void* context, int64_t, int64_t downloaded, int64_t, int64_t uploaded)
{
    auto* transfer = static_cast<Transfer*>(context);
    // libcurl also calls this when nothing moved, so only changed totals count as activity.
    // Returning 0 lets the transfer go on.
    if (downloaded != transfer->_lastDownloaded || uploaded != transfer->_lastUploaded) {
        transfer->_lastDownloaded = downloaded;
        transfer->_lastUploaded = uploaded;
        transfer->_movedSinceAsked = true;
    }
    return 0;
}

size_t Transfer::receiveHeaderLine(std::string_view line)
{
    _movedSinceAsked = true;
    int code = 0;
    std::string message;
    if (parseStatusLine(line, code, message)) {
        // Each reply of a redirect chain (and an interim "100 Continue") starts afresh.
        _response->setStatus(code, std::move(message));
        _response->mutableHeaders().clear();
        return line.size();
    }
    const std::string_view content = trimmed(line);
    if (!content.empty()) {
        // Split at the first colon, so that a value may contain others; a line without one is
        // skipped.
        const auto colon = content.find(':');
        if (colon != std::string_view::npos) {
            std::string name(trimmed(content.substr(0, colon)));
            if (_parameters.handleCookies && HeaderFields::sameName(name, "Set-Cookie"))
                _receivedCookies = true;
            _response->mutableHeaders().add(std::move(name), std::string(trimmed(content.substr(colon + 1))));
        }
        return line.size();
    }

    // An empty line ends a header block. The block of a followed redirect or an interim reply is
    // passed over, and only the first final one in an attempt counts.
    if (!headersAreFinal() || _headersReported)
        return line.size();
    _headersReported = true;
    // Fails before any body arrives when the announced length is over the limit; a length equal to
    // it passes. receiveBody still checks what really comes.
    if (const auto length = _response->contentLength(); length && *length > sizeLimit()) {
        _abortError = tooLargeError();
        return 0;
    }
    if (_listener.headersReceived) {
        // The handler gets a copy of the reply, because this thread goes on filling the original.
        // It goes straight to the main loop, past the batch, even when the final report stays on
        // the network thread.
        foundation::RunLoop::main().perform(
            [received = _listener.headersReceived, headers = std::make_shared<const Response>(*_response)] {
                received(*headers);
            });
    }
    return line.size();
}

bool Transfer::headersAreFinal() const
{
    const int status = _response->statusCode();
    if (status < 200)
        return false;
    // With redirects followed, a 302 with Location is not final; a 302 without one and a 304 are.
    const bool redirect = status >= 300 && status < 400 && status != 304;
    return !(_parameters.followRedirects && redirect && _response->headers().contains("Location"));
}

uint64_t Transfer::sizeLimit() const
{
    return _download ? _parameters.settings.maxDownloadBytes : _parameters.settings.maxReplyBytesInMemory;
}

foundation::Error Transfer::tooLargeError() const
{
    const char* what = _download ? "downloaded to a file" : "held in memory";
    // A limit of 8388608 in memory reads "larger than the 8 MiB that a request may have held in
    // memory".
    return makeError(ErrorCode::TooLarge,
        fmt::format("The reply is larger than the {} that a request may have {}", limitText(sizeLimit()), what));
}

size_t Transfer::receiveBody(const char* data, size_t length)
{
    _movedSinceAsked = true;
    // Checked before anything is stored: with a limit of 100 and 90 bytes received, 10 more are
    // taken and 11 end the transfer.
    if (_bodyBytes + length > sizeLimit()) {
        _abortError = tooLargeError();
        return 0;
    }
    _bodyBytes += length;
    if (!_download) {
        _response->mutableBody().append(data, length);
        return length;
    }
    if (!_download->write(data, length)) {
        _abortError = makeError(ErrorCode::Other, "The download could not be written to a file");
        return 0;
    }
    return length;
}

} // namespace net
