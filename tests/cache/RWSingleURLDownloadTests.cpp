/*
 * Downloads single URLs from a local test server into a temporary documents folder and checks
 * which files and reports result. A test sets the server's reply, makes a download whose blocks
 * write into an Outcome, calls download() and runs the main loop until a report has come. Success
 * has to leave exactly one whole file, named after the URL's hash; a failure, a stop or a release
 * has to leave none. The container, the network settings and the session are process-wide, so the
 * fixture puts its own in place and undoes that at the end.
 */
#include "cache/RWSingleURLDownload.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/Session.h"
#include "platform/net/Settings.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using testing_support::Reply;

namespace {

// What a download reported to its blocks.
struct Outcome {
    std::vector<std::filesystem::path> completions;
    // An empty optional records a failure block that was called with a null error, which is how
    // failures other than transport errors are reported.
    std::vector<std::optional<foundation::Error>> failures;
    // Completions and failures together, so that a wait ends with either and a second report of
    // the other kind is noticed.
    int reports() const { return int(completions.size() + failures.size()); }
};

class RWSingleURLDownloadTest : public testing_support::ManualClockFixture {
protected:
    RWSingleURLDownloadTest() : _savedSettings(net::Settings::current())
    {
        // A home inside the temporary folder gives each test an empty documents folder, which
        // documentFiles() relies on.
        foundation::Container::setCurrent(std::make_shared<foundation::Container>(_folder.path() / "home"));
        auto settings = _savedSettings;
        // The short time-out bounds how long a request without an answer can last; the other
        // settings stay as they were.
        settings.timeOutSeconds = 2;
        net::Settings::setCurrent(settings);
    }

    ~RWSingleURLDownloadTest() override
    {
        // The session stops first, so no transfer is still running when the settings and the
        // container it works with are replaced.
        net::Session::shared().shutdown();
        net::Settings::setCurrent(_savedSettings);
        foundation::Container::setCurrent(nullptr);
    }

    foundation::URL url(std::string_view path) const { return *foundation::URL::URLWithString(_server.url(path)); }
    std::filesystem::path documents() const { return foundation::Container::current().documents(); }

    // The blocks hold a reference to the outcome, so the outcome has to be declared before the
    // download and outlive it.
    std::shared_ptr<RWSingleURLDownload> downloadRecording(std::string_view path, Outcome& outcome)
    {
        auto download = RWSingleURLDownload::downloadWithURL(url(path));
        download->setCompletionBlock([&outcome](const std::filesystem::path& file) { outcome.completions.push_back(file); });
        download->setFailureBlock([&outcome](const foundation::Error* error) {
            outcome.failures.push_back(error ? std::optional(*error) : std::nullopt);
        });
        return download;
    }

    static bool waitFor(const std::function<bool()>& predicate)
    {
        // The blocks run on the main loop, so waiting means running that loop; merely sleeping
        // would never see a report. False means that the limit passed first.
        return foundation::RunLoop::main().runUntil(predicate, 20);
    }

    // Every file name in the documents folder: a failed download leaves none behind.
    std::vector<std::string> documentFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(documents()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    testing_support::TestServer& server() { return _server; }

private:
    // Members are destroyed in reverse order, so the server is gone before the folder is deleted.
    testing_support::TemporaryFolder _folder;
    testing_support::TestServer _server;
    net::Settings _savedSettings;
};

// Makes a repeatable body whose bytes reveal lost or shifted pieces: the values run 3, 10, 17 and
// so on, wrap at 251 (index 36 gives 255 % 251 = 4) and repeat every 251 bytes. A piece of 20,000
// bytes is no multiple of 251, so swapped pieces differ. Zero bytes occur too, which would cut
// short anything that treats the body as a C string.
std::string imageBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 3) % 251);
    return bytes;
}

TEST(RWSingleURLDownloadNaming, FileIsTheUpperCaseMD5OfTheAbsoluteString)
{
    testing_support::TemporaryFolder folder;
    // This test runs without the fixture, so it sets the process-wide container itself and has to
    // clear it at the end.
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(folder.path()));
    const auto url = *foundation::URL::URLWithString("http://site.example/a.jpg");
    auto one = RWSingleURLDownload::downloadWithURL(url);
    auto two = RWSingleURLDownload::downloadWithURL(url);
    // The hash covers the whole absolute string, so another scheme or an added query gives another
    // file.
    auto secure = RWSingleURLDownload::downloadWithURL(*foundation::URL::URLWithString("https://site.example/a.jpg"));
    auto query = RWSingleURLDownload::downloadWithURL(*foundation::URL::URLWithString("http://site.example/a.jpg?x"));

    const auto expectedName = foundation::md5Hex("http://site.example/a.jpg", foundation::HexCase::Upper);
    EXPECT_EQ(one->filepath(), foundation::Container::current().documents() / expectedName);
    EXPECT_EQ(one->downloadHash(), expectedName);
    EXPECT_EQ(one->filepath(), two->filepath());
    EXPECT_NE(one->filepath(), secure->filepath());
    EXPECT_NE(one->filepath(), query->filepath());
    // The path comes from the URL passed in, not from the download's own, and the extension "jpg"
    // adds nothing to the name.
    EXPECT_EQ(one->localPathWithKey(secure->url(), "jpg"), secure->filepath());

    // No string gives no hash, whereas an empty string is valid input and gets one.
    EXPECT_EQ(RWSingleURLDownload::stringMD5Hash(std::nullopt), std::nullopt);
    EXPECT_EQ(RWSingleURLDownload::stringMD5Hash(""), "D41D8CD98F00B204E9800998ECF8427E");

    // Equality goes by the URL: these are two separate objects, and a download can also be
    // compared with a plain URL.
    EXPECT_TRUE(one->isEqual(*two));
    EXPECT_TRUE(one->isEqual(url));
    EXPECT_FALSE(one->isEqual(*secure));
    foundation::Container::setCurrent(nullptr);
}

TEST_F(RWSingleURLDownloadTest, DownloadsOnceThenServesTheFileBeforeDownloadReturns)
{
    const std::string body = imageBytes(50'000);
    server().reply("/image.jpg", Reply::text(body));
    Outcome first;
    auto download = downloadRecording("/image.jpg", first);
    std::optional<uint64_t> announced;
    download->setSizeReceivedBlock([&](uint64_t size) { announced = size; });
    EXPECT_FALSE(download->isCached());

    download->download();
    // The call only starts the request; the reply is handled later on the run loop, so the
    // download is still under way here.
    EXPECT_TRUE(download->isDownloading());
    ASSERT_TRUE(waitFor([&] { return first.reports() > 0; }));

    ASSERT_EQ(first.completions.size(), 1u);
    EXPECT_EQ(first.completions[0], download->filepath());
    EXPECT_EQ(foundation::files::read(download->filepath()), body);
    EXPECT_EQ(download->data(), body);
    // The size block is told the full length of the body, 50,000 bytes, the same number that
    // totalSize() gives afterwards.
    EXPECT_EQ(announced, body.size());
    EXPECT_EQ(download->totalSize(), body.size());
    EXPECT_FALSE(download->isDownloading());
    EXPECT_EQ(server().requestsFor("/image.jpg").at(0).method, "GET");

    Outcome second;
    auto again = downloadRecording("/image.jpg", second);
    EXPECT_TRUE(again->isCached());
    again->download();
    // No wait stands between the call and this check: with the file on disk, the completion block
    // runs inside download().
    EXPECT_EQ(second.completions.size(), 1u);
    EXPECT_EQ(second.completions.at(0), download->filepath());
    // Gives anything still queued a turn, so that a needless second request could show in the
    // count below.
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(server().requestCount("/image.jpg"), 1u);
    EXPECT_EQ(documentFiles().size(), 1u);
}

TEST_F(RWSingleURLDownloadTest, StalePartFilesGoAndAFolderlessDownloadFailsWithoutWriting)
{
    server().reply("/image.jpg", Reply::text(imageBytes(1'000)));
    const auto stale = documents() / "0CC175B9C0F1B6A831C399E269772661.1234.part";
    ASSERT_TRUE(foundation::files::writeAtomically(stale, "cut off"));

    Outcome folderless;
    auto nowhere = downloadRecording("/image.jpg", folderless);
    // An empty path takes the folder away; the download then has no place for a file and an empty
    // filepath().
    nowhere->setCacheDirectory({});
    EXPECT_FALSE(nowhere->isCached());
    EXPECT_TRUE(nowhere->filepath().empty());
    {
        foundation::LogCapture log;
        nowhere->download();
        EXPECT_TRUE(log.contains("RWSingleURLDownload: download: no folder"));
    }
    // Reported inside download() again, with a null error because no request was made.
    ASSERT_EQ(folderless.failures.size(), 1u);
    EXPECT_EQ(folderless.failures[0], std::nullopt);
    EXPECT_FALSE(nowhere->isDownloading());
    // The clearing of old part files belongs to the first write, and the folderless download wrote
    // nothing.
    EXPECT_TRUE(foundation::files::exists(stale));

    Outcome outcome;
    auto download = downloadRecording("/image.jpg", outcome);
    download->download();
    ASSERT_TRUE(waitFor([&] { return outcome.reports() > 0; }));
    EXPECT_EQ(outcome.completions.size(), 1u);
    // Exactly one file remains: the old part file has been cleared, and the download's own has
    // become the final file.
    EXPECT_EQ(documentFiles(), std::vector<std::string> {download->filepath().filename().string()});
    // One request in all, so the folderless download never asked the server.
    EXPECT_EQ(server().requestCount("/image.jpg"), 1u);
}

// Replies that must never become the image: each ends in the failure block and leaves the
// documents folder empty, so that the next download asks again.
TEST_F(RWSingleURLDownloadTest, ErrorStatusOrCutOffBodyLeavesNoFile)
{
    struct Case {
        const char* path;
        Reply reply;
        // Whether the failure block is given an error. Bad statuses and the empty body are
        // complete replies, so they fail with null; a cut-off body is a transport error.
        bool transportError;
    };
    Reply notFound = Reply::text("<html>Not Found</html>", 404);
    Reply serverError = Reply::text("<html>Oops</html>", 500);
    Reply truncated = Reply::text(imageBytes(20'000));
    // The connection breaks after 8,000 of the 20,000 bytes.
    truncated.breakAfter = 8'000;
    Reply overAnnounced = Reply::text(imageBytes(1'000));
    // Promises 4,000 bytes and sends 1,000, so 3,000 never come and the body has to count as
    // incomplete.
    overAnnounced.declaredLength = 4'000;
    Reply empty = Reply::text("");
    const Case cases[] = {
        {"/missing.jpg", notFound, false},
        {"/broken.jpg", serverError, false},
        {"/truncated.jpg", truncated, true},
        {"/overannounced.jpg", overAnnounced, true},
        {"/empty.jpg", empty, false},
    };
    for (const auto& c : cases) {
        server().reply(c.path, c.reply);
        Outcome outcome;
        auto download = downloadRecording(c.path, outcome);
        download->download();
        ASSERT_TRUE(waitFor([&] { return outcome.reports() > 0; })) << c.path;
        // One more turn of the loop, so that a second report would be counted by the checks below.
        foundation::RunLoop::main().runPending();

        EXPECT_TRUE(outcome.completions.empty()) << c.path;
        ASSERT_EQ(outcome.failures.size(), 1u) << c.path;
        EXPECT_EQ(outcome.failures[0].has_value(), c.transportError) << c.path;
        EXPECT_FALSE(download->isCached()) << c.path;
        // The message picks the first name only if there is one, since indexing an empty list is
        // undefined.
        EXPECT_TRUE(documentFiles().empty()) << c.path << ": " << (documentFiles().empty() ? "" : documentFiles()[0]);
    }
}

TEST_F(RWSingleURLDownloadTest, RepliesWithoutALengthOrCompressedAreKept)
{
    const std::string body = imageBytes(30'000);
    // A chunked reply announces no length, and a compressed one is shorter on the wire than the
    // 30,000 bytes it unpacks to. Neither may be mistaken for a cut-off body.
    Reply chunked = Reply::text(body);
    chunked.chunked = true;
    Reply gzip = Reply::text(body);
    gzip.gzip = true;
    server().reply("/chunked.jpg", chunked);
    server().reply("/gzip.jpg", gzip);

    for (const char* path : {"/chunked.jpg", "/gzip.jpg"}) {
        Outcome outcome;
        auto download = downloadRecording(path, outcome);
        download->download();
        ASSERT_TRUE(waitFor([&] { return outcome.reports() > 0; })) << path;
        EXPECT_EQ(outcome.completions.size(), 1u) << path;
        // The file has to hold the unpacked bytes, for the gzip reply too.
        EXPECT_EQ(download->data(), body) << path;
    }
}

TEST_F(RWSingleURLDownloadTest, SimultaneousDownloadsOfOneURLLeaveOneWholeFile)
{
    const std::string body = imageBytes(200'000);
    Reply inPieces = Reply::text(body);
    // Sends the 200,000 bytes in ten pieces, which gives the two transfers room to overlap.
    inPieces.chunkSize = 20'000;
    // Neither request is answered before both have arrived, so the two bodies come in
    // at the same time.
    std::mutex mutex;
    std::condition_variable arrived;
    int requests = 0;
    // The handler blocks its first caller until the second arrives, so it relies on the server
    // answering requests side by side; the mutex guards the counter they share.
    server().handle("/big.jpg", [&](const testing_support::RecordedRequest&) {
        std::unique_lock lock(mutex);
        ++requests;
        arrived.notify_all();
        // Waiting releases the lock, which lets the second request in. The limit keeps a request
        // that never comes from hanging the test.
        arrived.wait_for(lock, std::chrono::seconds(20), [&] { return requests == 2; });
        return inPieces;
    });
    Outcome one;
    Outcome two;
    auto first = downloadRecording("/big.jpg", one);
    auto second = downloadRecording("/big.jpg", two);

    first->download();
    second->download();
    ASSERT_TRUE(waitFor([&] { return one.reports() > 0 && two.reports() > 0; }));

    EXPECT_EQ(one.completions.size(), 1u);
    EXPECT_EQ(two.completions.size(), 1u);
    // Downloads of the same URL are not merged: each sends its own request and completes by
    // itself.
    EXPECT_EQ(server().requestCount("/big.jpg"), 2u);
    EXPECT_EQ(foundation::files::read(first->filepath()), body);
    // Both end at the same file name, and no part file of either may be left beside it.
    EXPECT_EQ(documentFiles(), std::vector<std::string> {first->filepath().filename().string()});
}

TEST_F(RWSingleURLDownloadTest, StoppedOrDroppedDownloadReportsNothingAndLeavesNoFile)
{
    Reply stalled;
    // A stalled reply keeps the request open, so both downloads are still under way when they are
    // ended.
    stalled.stall = true;
    server().reply("/stalled.jpg", stalled);

    Outcome stoppedOutcome;
    auto stopped = downloadRecording("/stalled.jpg", stoppedOutcome);
    stopped->download();
    Outcome droppedOutcome;
    auto dropped = downloadRecording("/stalled.jpg", droppedOutcome);
    dropped->download();
    // Only when the server has seen both requests is it certain that running transfers are being
    // ended and not ones that never started.
    ASSERT_TRUE(waitFor([&] { return server().requestCount("/stalled.jpg") == 2; }));

    stopped->stopDownloading();
    // This was the last reference, so destroying the download has to end its transfer just as
    // stopDownloading() does.
    dropped.reset();
    EXPECT_FALSE(stopped->isDownloading());
    // A report that was already queued would reach its block here.
    foundation::RunLoop::main().runPending();

    EXPECT_EQ(stoppedOutcome.reports(), 0);
    EXPECT_EQ(droppedOutcome.reports(), 0);
    EXPECT_TRUE(documentFiles().empty());
}

TEST_F(RWSingleURLDownloadTest, StopAfterCompletionChangesNothing)
{
    server().reply("/done.jpg", Reply::text("bytes"));
    Outcome outcome;
    auto download = downloadRecording("/done.jpg", outcome);
    download->download();
    ASSERT_TRUE(waitFor([&] { return outcome.reports() > 0; }));

    // With the transfer finished, stopping may neither delete the file nor add a failure to the
    // one completion.
    download->stopDownloading();
    foundation::RunLoop::main().runPending();

    EXPECT_EQ(outcome.reports(), 1);
    EXPECT_EQ(download->data(), "bytes");
}

TEST_F(RWSingleURLDownloadTest, FailureCarriesTheRequestError)
{
    // The server stops before the download starts, so the connection itself is refused and no
    // reply is involved.
    server().stop();
    Outcome outcome;
    auto download = downloadRecording("/gone.jpg", outcome);
    download->download();
    ASSERT_TRUE(waitFor([&] { return outcome.reports() > 0; }));

    ASSERT_EQ(outcome.failures.size(), 1u);
    ASSERT_TRUE(outcome.failures[0]);
    EXPECT_TRUE(net::hasCode(*outcome.failures[0], net::ErrorCode::ConnectionFailure)) << outcome.failures[0]->description();
    // The error stays available on the download after the block has returned.
    ASSERT_NE(download->error(), nullptr);
    EXPECT_TRUE(documentFiles().empty());
}

// The cells drop their download object in its own blocks when they get another URL.
TEST_F(RWSingleURLDownloadTest, BlockMayReleaseTheDownload)
{
    server().reply("/released.jpg", Reply::text("bytes"));
    auto download = RWSingleURLDownload::downloadWithURL(url("/released.jpg"));
    bool completed = false;
    // The block drops the only reference to its own download and then goes on using the path and
    // its captures, so both the path argument and the running block have to outlive the object.
    download->setCompletionBlock([&](const std::filesystem::path& file) {
        download.reset();
        completed = foundation::files::read(file) == "bytes";
    });
    download->download();
    ASSERT_TRUE(waitFor([&] { return completed; }));
    EXPECT_EQ(download, nullptr);
}

} // namespace
