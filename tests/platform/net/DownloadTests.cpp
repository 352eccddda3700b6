/*
 * Runs downloads to a file against the local test server and checks what is in the destination
 * folder afterwards. The rule behind the tests is that the destination changes only when a
 * transfer is complete: failed, oversized and cancelled downloads leave neither a partial nor a
 * temporary file. The fixture keeps a folder for downloads alone, so listing it shows leftovers
 * under whatever name.
 */
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/Session.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using net::ErrorCode;
using net::HTTPRequest;
using net_testing::NetworkTest;
using net_testing::Outcome;
using testing_support::Reply;

namespace {

class DownloadTest : public NetworkTest {
protected:
    // The folder has to exist before it is listed, because iterating over a missing directory
    // throws.
    DownloadTest() { std::filesystem::create_directories(downloads()); }

    std::filesystem::path downloads() const { return folder() / "downloads"; }

    std::vector<std::string> filesInDownloads() const
    {
        // The directory is listed in no particular order, so comparing the names directly works
        // only while a test expects one file at most.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(downloads()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::shared_ptr<HTTPRequest> download(const std::string& path, const std::filesystem::path& destination)
    {
        auto request = HTTPRequest::requestWithURL(url(path));
        request->setDownloadDestinationPath(destination);
        // The caller owns the request. In run(*download(...)) the temporary pointer lasts until
        // the whole expression ends, so the request outlives the run.
        return request;
    }
};

std::string patternBody(size_t size)
{
    std::string body(size, '\0');
    // Repeats the alphabet. 15'000 is not a multiple of 26, so a lost or swapped piece of that
    // size shifts the letters and the comparison fails.
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return body;
}

TEST_F(DownloadTest, CompletedDownloadIsMovedIntoPlaceWithItsHeadersReadable)
{
    // Sent in pieces, so the body is still on its way while the header fields are read.
    const std::string body = patternBody(300'000);
    Reply reply = Reply::text(body);
    // 300'000 bytes in pieces of 15'000 make 20 pieces, spread over roughly 0.4 seconds.
    reply.chunkSize = 15'000;
    reply.chunkDelay = 0.02;
    server().reply("/image", reply);
    const auto destination = downloads() / "IMAGE";
    auto request = download("/image", destination);
    std::optional<uint64_t> announced;
    // Starts as true, so the check below also fails if the handler never ran.
    bool fileExistedAtHeaders = true;
    request->setResponseHeadersHandler([&](const net::Response& response) {
        announced = response.contentLength();
        fileExistedAtHeaders = foundation::files::exists(destination);
    });

    const Outcome outcome = run(*request);

    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(announced, body.size());
    EXPECT_FALSE(fileExistedAtHeaders);
    EXPECT_EQ(outcome.response->statusCode(), 200);
    EXPECT_EQ(outcome.response->contentLength(), body.size());
    EXPECT_EQ(outcome.response->contentEncoding(), "");
    EXPECT_EQ(outcome.response->downloadDestinationPath(), destination);
    // The bytes went to the file, so the response holds no second copy in memory.
    EXPECT_TRUE(outcome.response->body().empty());
    EXPECT_EQ(foundation::files::read(destination), body);
    // Also shows that no temporary file stayed behind next to the finished one.
    EXPECT_EQ(filesInDownloads(), std::vector<std::string> {"IMAGE"});
}

// A transfer that breaks off leaves the destination as it was: no half file where the
// cache would later find it and serve it as complete.
TEST_F(DownloadTest, BrokenConnectionLeavesNoFileAtTheDestination)
{
    Reply broken = Reply::text(patternBody(200'000));
    // The connection breaks after 70'000 of the 200'000 bytes, well into the body.
    broken.breakAfter = 70'000;
    broken.chunkSize = 10'000;
    server().reply("/broken", broken);

    Reply lying = Reply::text(patternBody(1000));
    // Announces 5000 bytes but has only 1000 to send, so the shortfall is what gives the failure
    // away.
    lying.declaredLength = 5000;
    server().reply("/lying", lying);

    struct Case { const char* path; std::optional<std::string> earlier; };
    // The third case puts a file at the destination first: a failed download must keep the older
    // content.
    const Case cases[] = {{"/broken", std::nullopt}, {"/lying", std::nullopt}, {"/broken", "earlier file"}};
    for (const auto& c : cases) {
        const auto destination = downloads() / "FILE";
        if (c.earlier)
            foundation::files::writeAtomically(destination, *c.earlier);

        const Outcome outcome = run(*download(c.path, destination));

        EXPECT_TRUE(outcome.hasCode(ErrorCode::ConnectionFailure)) << c.path;
        // Both sides are optional, so a missing file matches the cases without earlier content.
        EXPECT_EQ(foundation::files::read(destination), c.earlier) << c.path;
        EXPECT_EQ(filesInDownloads().size(), c.earlier ? 1u : 0u) << c.path;
        // The cases share one file name; what one leaves must not count for the next.
        foundation::files::remove(destination);
    }
}

TEST_F(DownloadTest, DownloadOverItsCapFailsAndLeavesNoFile)
{
    changeSettings([](net::Settings& settings) {
        settings.maxDownloadBytes = 10'000;
        // Kept far above the 50'000 byte reply, so that only the download cap can stop it.
        settings.maxReplyBytesInMemory = 1'000'000;
    });
    Reply big = Reply::text(patternBody(50'000));
    // A chunked reply announces no length, so the cap has to be noticed while the bytes come in.
    big.chunked = true;
    big.chunkSize = 4096;
    server().reply("/big", big);

    const Outcome outcome = run(*download("/big", downloads() / "BIG"));

    ASSERT_TRUE(outcome.hasCode(ErrorCode::TooLarge));
    EXPECT_TRUE(filesInDownloads().empty());
}

TEST_F(DownloadTest, CancelledDownloadLeavesNoFile)
{
    Reply slow = Reply::text(patternBody(100'000));
    // 100 pieces 0.05 seconds apart take about five seconds, which leaves time to cancel midway.
    slow.chunkSize = 1000;
    slow.chunkDelay = 0.05;
    server().reply("/slow", slow);
    const auto destination = downloads() / "SLOW";
    auto request = download("/slow", destination);
    std::optional<uint64_t> announced;
    request->setResponseHeadersHandler([&](const net::Response& response) { announced = response.contentLength(); });
    Outcome outcome;
    start(*request, outcome);
    // Waits for the header fields, so the cancellation meets a transfer that is under way.
    ASSERT_TRUE(waitFor([&] { return announced.has_value(); }));

    request->cancel();
    ASSERT_TRUE(waitFor([&] { return outcome.reports > 0; }));
    // Comes before the folder is listed, so the check does not race with work still going on in
    // the session.
    net::Session::shared().shutdown();

    EXPECT_TRUE(outcome.hasCode(ErrorCode::Cancelled));
    EXPECT_TRUE(filesInDownloads().empty());
}

} // namespace
