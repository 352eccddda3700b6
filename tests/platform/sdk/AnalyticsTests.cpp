/*
 * Checks how analytics hits are queued, stamped with the clock and appended to an events file as
 * one JSON object per line. Hits enter through the analytics object or a tracker, wait in the
 * queue, and are written when the dispatch interval passes, when dispatch() is called, or when the
 * process ends on an uncaught exception. The fixture gives each test its own container folder and
 * a manual clock, so times are exact and nothing is written until a test advances the clock or
 * dispatches. Expected hits are built with event() and screenView() and compared as whole values.
 */
#include "platform/sdk/Analytics.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/AnalyticsHitQueue.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using foundation::Dictionary;
using foundation::Value;

namespace {

// A fresh container under a temporary folder and a manual clock for each test.
class AnalyticsTest : public testing_support::ManualClockFixture {
protected:
    // The events file lies in the current container, so this has to be set before a test queues or
    // reads anything. The folder member is built before this body runs and is removed only after
    // the destructor body has cleared the container.
    AnalyticsTest() { foundation::Container::setCurrent(std::make_shared<foundation::Container>(_home.path())); }
    ~AnalyticsTest() override { foundation::Container::setCurrent(nullptr); }

    // The launch configuration of the application.
    std::shared_ptr<sdk::Analytics> startedAnalytics(const std::string& trackingId = "UA-1234-5")
    {
        auto analytics = sdk::Analytics::create();
        // The death test depends on this setting to get its exception recorded.
        analytics->setTrackUncaughtExceptions(true);
        analytics->setDispatchInterval(10.0);
        analytics->setDebug(false);
        analytics->trackerWithTrackingId(trackingId);
        return analytics;
    }

    // The value a hit queued at this moment carries as its "time".
    double now() { return clock().now().timeIntervalSince1970(); }

    std::vector<std::string> rawLines()
    {
        std::vector<std::string> lines;
        // A missing file and an empty one both give no lines. A test that must tell them apart
        // asks files::exists() instead.
        auto content = foundation::files::read(sdk::AnalyticsHitQueue::eventsFile());
        if (!content)
            return lines;
        std::istringstream stream(*content);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    std::vector<Value> writtenHits()
    {
        std::vector<Value> hits;
        for (const auto& line : rawLines()) {
            auto hit = foundation::parseJSON(line, 4);
            EXPECT_TRUE(hit) << line;
            // An unreadable line has already failed the test above. The null value in its place
            // keeps the indexes of hits and lines in step.
            hits.push_back(hit.value_or(Value()));
        }
        return hits;
    }

    testing_support::TemporaryFolder _home;
};

// Compared as a whole, so a missing or additional key in the written hit fails the test as well.
// The tracking ID is the default one of startedAnalytics().
Value event(const std::string& category, const std::string& action, const std::string& label, double time)
{
    return Dictionary { { "kind", "event" }, { "trackingId", "UA-1234-5" }, { "category", category },
        { "action", action }, { "label", label }, { "time", time } };
}

Value screenView(const std::string& name, double time)
{
    return Dictionary { { "kind", "screenView" }, { "trackingId", "UA-1234-5" }, { "screenName", name },
        { "time", time } };
}

TEST_F(AnalyticsTest, LaunchConfigurationMakesTheTrackerTheDefault)
{
    auto analytics = startedAnalytics();
    EXPECT_TRUE(analytics->trackUncaughtExceptions());
    EXPECT_EQ(analytics->dispatchInterval(), 10.0);
    EXPECT_FALSE(analytics->debug());
    ASSERT_TRUE(analytics->defaultTracker());
    EXPECT_EQ(analytics->defaultTracker()->trackingId(), "UA-1234-5");

    // The same id gives the same tracker; another one does not take over the default.
    EXPECT_EQ(analytics->trackerWithTrackingId("UA-1234-5"), analytics->defaultTracker());
    auto other = analytics->trackerWithTrackingId("UA-9999-1");
    ASSERT_TRUE(other);
    EXPECT_NE(other, analytics->defaultTracker());
    EXPECT_EQ(analytics->defaultTracker()->trackingId(), "UA-1234-5");
}

TEST_F(AnalyticsTest, HitsAreWrittenAsJSONLinesAtEachDispatchInterval)
{
    auto analytics = startedAnalytics();
    double start = now();
    analytics->sendEventWithCategory("list_all", "all articles", "all");
    advance(3);
    analytics->defaultTracker()->sendView("http://example.org/2024/05/ünïcode \"title\"");

    // 3 + 6.9 = 9.9 seconds since the start, just short of the interval of 10.
    advance(6.9);
    EXPECT_TRUE(rawLines().empty()) << "written before the interval";
    EXPECT_EQ(analytics->pendingHitCount(), 2u);

    advance(0.1);
    // Hits keep the time at which they were queued. Both are written at start + 10, yet they carry
    // start and start + 3.
    EXPECT_EQ(writtenHits(),
        (std::vector<Value> { event("list_all", "all articles", "all", start),
            screenView("http://example.org/2024/05/ünïcode \"title\"", start + 3) }));
    EXPECT_EQ(analytics->pendingHitCount(), 0u);

    // The next interval appends to what is there; an interval with nothing queued adds nothing.
    analytics->sendEventWithCategory("search", "apple", "all");
    // The event was queued at start + 10. The first step writes it at start + 20, and the second
    // reaches start + 30 with an empty queue, so the file ends with 2 + 1 = 3 hits.
    advance(10);
    advance(10);
    auto hits = writtenHits();
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2], event("search", "apple", "all", start + 10));
}

TEST_F(AnalyticsTest, DispatchWritesQueuedHitsAtOnce)
{
    auto analytics = startedAnalytics();
    analytics->sendEventWithCategory("favorite", "ON", "http://example.org/a b");
    analytics->dispatch();
    // Read back without moving the clock, which shows that dispatch() writes before it returns and
    // lets now() stand for the time of the hit.
    EXPECT_EQ(writtenHits(), std::vector<Value> { event("favorite", "ON", "http://example.org/a b", now()) });

    // What was written is not written again by the timer.
    advance(10);
    EXPECT_EQ(rawLines().size(), 1u);
}

TEST_F(AnalyticsTest, WithoutADispatchIntervalOnlyDispatchWrites)
{
    auto analytics = startedAnalytics();
    // Zero switches off the timer that startedAnalytics() had set to 10 seconds. The 600 seconds
    // below would otherwise hold sixty dispatches.
    analytics->setDispatchInterval(0);
    analytics->sendEventWithCategory("list_all", "all articles", "all");
    advance(600);
    EXPECT_TRUE(rawLines().empty());
    analytics->dispatch();
    EXPECT_EQ(rawLines().size(), 1u);
}

TEST_F(AnalyticsTest, WithoutATrackerHitsAreDroppedAndLogged)
{
    foundation::LogCapture capture;
    auto analytics = sdk::Analytics::create();
    analytics->setDispatchInterval(10);
    // An empty ID yields no tracker and must not become the default either.
    EXPECT_EQ(analytics->trackerWithTrackingId(""), nullptr);
    EXPECT_EQ(analytics->defaultTracker(), nullptr);

    analytics->sendEventWithCategory("list_all", "all articles", "all");
    analytics->sendView("page");
    EXPECT_TRUE(capture.contains("no tracker; event dropped"));
    EXPECT_TRUE(capture.contains("no tracker; screen view dropped"));
    EXPECT_EQ(analytics->pendingHitCount(), 0u);
    advance(10);
    analytics->dispatch();
    // Asks for the file itself, because rawLines() would be empty for an existing file without
    // lines too.
    EXPECT_FALSE(foundation::files::exists(sdk::AnalyticsHitQueue::eventsFile()));
}

TEST_F(AnalyticsTest, ATrackerThatOutlivesItsAnalyticsDropsItsHits)
{
    auto analytics = startedAnalytics();
    // This reference keeps the tracker alive when its analytics is released below.
    auto tracker = analytics->defaultTracker();
    tracker->sendView("before");
    // The hit "before" is still queued here. The check at the end shows that neither it nor the
    // later event reaches the file.
    analytics.reset();

    foundation::LogCapture capture;
    tracker->sendEventWithCategory("search", "apple", "all");
    EXPECT_TRUE(capture.contains("hit dropped"));
    advance(20);
    EXPECT_TRUE(rawLines().empty());
}

TEST_F(AnalyticsTest, DebugOutputLogsEachQueuedHit)
{
    foundation::LogCapture capture;
    auto analytics = startedAnalytics();
    analytics->sendEventWithCategory("quiet", "a", "b");
    EXPECT_FALSE(capture.contains("quiet"));
    analytics->setDebug(true);
    analytics->sendEventWithCategory("loud", "a", "b");
    // The log line holds the hit as compact JSON, so the search text has no space after the colon.
    EXPECT_TRUE(capture.contains("\"category\":\"loud\""));
}

TEST_F(AnalyticsTest, HitsThatCannotBeWrittenStayQueuedUntilTheyCan)
{
    auto analytics = startedAnalytics();
    auto folder = sdk::AnalyticsHitQueue::eventsFile().parent_path();
    // A plain file where the folder belongs makes every write fail.
    ASSERT_TRUE(foundation::files::writeAtomically(folder, "in the way"));

    analytics->sendEventWithCategory("list_all", "all articles", "all");
    advance(10);
    // A failed write by the timer must leave the hit in the queue.
    EXPECT_EQ(analytics->pendingHitCount(), 1u);
    analytics->sendEventWithCategory("search", "apple", "all");
    analytics->dispatch();
    // An explicit dispatch that fails keeps the older hit and the new one.
    EXPECT_EQ(analytics->pendingHitCount(), 2u);

    ASSERT_TRUE(foundation::files::remove(folder));
    // With the folder path free again, the next interval writes both, oldest first. No new hit is
    // needed to trigger the retry.
    advance(10);
    EXPECT_EQ(analytics->pendingHitCount(), 0u);
    auto hits = writtenHits();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].dictionary().find("category")->stringValue(), "list_all");
    EXPECT_EQ(hits[1].dictionary().find("category")->stringValue(), "search");
}

TEST_F(AnalyticsTest, ALineCutShortByAnEarlierRunStaysApartFromNewLines)
{
    auto file = sdk::AnalyticsHitQueue::eventsFile();
    ASSERT_TRUE(foundation::files::createDirectories(file.parent_path()));
    // Ends in the middle of a key and without a newline, as a write that was interrupted would.
    ASSERT_TRUE(foundation::files::writeAtomically(file, "{\"kind\":\"event\",\"categ"));

    auto analytics = startedAnalytics();
    analytics->sendEventWithCategory("search", "apple", "all");
    analytics->dispatch();
    auto lines = rawLines();
    // The unfinished line has to be closed before the new hit is appended. Otherwise the two would
    // run together and the new hit could not be parsed either.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"kind\":\"event\",\"categ");
    EXPECT_EQ(foundation::parseJSON(lines[1], 4), event("search", "apple", "all", now()));
}

TEST_F(AnalyticsTest, SharedInstanceCanBeReplacedForATest)
{
    sdk::Analytics::setSharedInstance(startedAnalytics("UA-42-1"));
    EXPECT_EQ(sdk::Analytics::sharedInstance().defaultTracker()->trackingId(), "UA-42-1");
    // After null, the next access yields an instance without a tracker. This also keeps the
    // "UA-42-1" instance from reaching later tests.
    sdk::Analytics::setSharedInstance(nullptr);
    EXPECT_EQ(sdk::Analytics::sharedInstance().defaultTracker(), nullptr);
}

using AnalyticsDeathTest = AnalyticsTest;

// googletest runs suites whose name ends in DeathTest before the others, while the process is less
// likely to have further threads, which a fork does not copy.
TEST_F(AnalyticsDeathTest, AnUncaughtExceptionIsWrittenOutBeforeTheProcessEnds)
{
    // The forked child writes into this test's container, where the parent then looks.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The block runs in the child, so its analytics never exists in the parent and only the file
    // carries the result over. The empty pattern accepts whatever the child prints.
    EXPECT_DEATH(
        {
            auto analytics = startedAnalytics();
            analytics->sendEventWithCategory("list_all", "all articles", "all");
            try {
                throw std::runtime_error("boom at launch");
            } catch (...) {
                // Called inside the handler so that the exception is still the current one when
                // the terminate handler runs. Letting it escape would not do, since googletest
                // counts an exception leaving the statement as a failure.
                std::terminate();
            }
        },
        "");
    auto hits = writtenHits();
    // The event was never dispatched, so its presence shows that the hits still queued are written
    // along with the exception, and ahead of it.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].dictionary().find("category")->stringValue(), "list_all");
    const auto& exception = hits[1].dictionary();
    EXPECT_EQ(exception.find("kind")->stringValue(), "exception");
    EXPECT_EQ(exception.find("description")->stringValue(), "boom at launch");
    EXPECT_TRUE(exception.find("fatal")->boolValue());
}

} // namespace
