/*
 * Checks what the manager's analytics calls send, by reading the hits the SDK writes to its events
 * file. A test starts tracking, makes its calls, dispatches the queue and compares the parsed
 * lines with whole expected hits built by event and screenView. The order matters: the tracker has
 * to exist before a call, and a hit reaches the file only with a dispatch, either forced by
 * dispatchedHits or made by the timer. The shared SDK instance is dropped before and after each
 * test, so no tracker or queue carries over.
 */
#include "core/KestravaManager.h"
#include "platform/data/Context.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/AnalyticsHitQueue.h"
#include "store/Article.h"
#include "tests/core/ManagerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using foundation::Dictionary;
using foundation::Value;

// A fresh analytics SDK for each test, started the way the application starts it at launch,
// and the hits as the SDK writes them into the container.
class KestravaManagerAnalytics : public core_testing::ManagerFixture {
protected:
    KestravaManagerAnalytics() { sdk::Analytics::setSharedInstance(nullptr); }
    ~KestravaManagerAnalytics() override { sdk::Analytics::setSharedInstance(nullptr); }

    static sdk::Analytics& analytics() { return sdk::Analytics::sharedInstance(); }

    // The hits written so far, without their time stamps.
    static std::vector<Value> writtenHits()
    {
        std::vector<Value> hits;
        auto content = foundation::files::read(sdk::AnalyticsHitQueue::eventsFile());
        // No file simply means that nothing has been dispatched yet, so the list is empty rather
        // than an error.
        if (!content)
            return hits;
        std::istringstream stream(*content);
        for (std::string line; std::getline(stream, line);) {
            auto hit = foundation::parseJSON(line, 4);
            EXPECT_TRUE(hit && hit->isDictionary()) << line;
            // The expectation above records a bad line as a failure without stopping, so the line
            // has to be skipped before it is dereferenced.
            if (!hit || !hit->isDictionary())
                continue;
            // The time differs from run to run and would make a comparison of whole hits
            // impossible.
            hit->mutableDictionary()->remove("time");
            hits.push_back(std::move(*hit));
        }
        return hits;
    }

    static std::vector<Value> dispatchedHits()
    {
        // Forces the queue out at once, so that only the timer test depends on the ten-second
        // interval.
        analytics().dispatch();
        return writtenHits();
    }

    std::shared_ptr<Article> article(std::optional<std::string> url, bool favourite)
    {
        // The article lives in the manager's own context; the address may be missing, as in one of
        // the favourite cases.
        auto article = manager()->managedObjectContext()->insertObject<Article>(Article::entityName);
        article->setPostID("1234");
        article->setUrl(url);
        article->setFavouriteWithBOOL(favourite);
        return article;
    }
};

// The tracking ID is part of the expected hit, so each comparison also proves that the event went
// through the configured tracker.
Value event(const std::string& category, const std::string& action, const std::string& label)
{
    return Dictionary { { "kind", "event" }, { "trackingId", "UA-1-1" }, { "category", category },
        { "action", action }, { "label", label } };
}

Value screenView(const std::string& name)
{
    return Dictionary { { "kind", "screenView" }, { "trackingId", "UA-1-1" }, { "screenName", name } };
}

TEST_F(KestravaManagerAnalytics, StartMakesTheConfiguredTrackerTheDefaultAndDispatchesEveryTenSeconds)
{
    KestravaManager::startGoogleAnalyticsTracking();
    EXPECT_TRUE(analytics().trackUncaughtExceptions());
    EXPECT_FALSE(analytics().debug());
    ASSERT_TRUE(analytics().defaultTracker());
    EXPECT_EQ(analytics().defaultTracker()->trackingId(), "UA-1-1");

    // Queues one hit, whose arrival in the file marks the moment of the dispatch.
    KestravaManager::analyticsArticleList();
    // Just short of the interval the file must be empty; the remaining 0.1 makes 9.9 + 0.1 = 10
    // seconds and the hit appears.
    advance(9.9);
    EXPECT_TRUE(writtenHits().empty()) << "dispatched before ten seconds";
    advance(0.1);
    EXPECT_EQ(writtenHits(), std::vector<Value> { event("list_all", "all articles", "all") });
}

TEST_F(KestravaManagerAnalytics, WithoutATrackingIDNothingIsSentAndNothingFails)
{
    // An empty value removes the whole section, so starting finds no ID and sets no default
    // tracker. The calls below must then do nothing.
    setConfiguration({ "GoogleAnalytics" }, Value());
    KestravaManager::startGoogleAnalyticsTracking();
    EXPECT_FALSE(analytics().defaultTracker());

    KestravaManager::analyticsSearch("apple");
    KestravaManager::analyticsArticleWithTitle("http://site.test/a");
    EXPECT_TRUE(dispatchedHits().empty());
}

// The events of the lists, the search and the sharing, each with its category, action and label.
TEST_F(KestravaManagerAnalytics, EventsCarryTheirCategoryActionAndLabel)
{
    struct Case {
        const char* name;
        std::function<void()> send;
        Value expected;
    };
    // With two parts the label falls back to "all", as in the last row but one; a third part
    // replaces it.
    const Case cases[] = {
        { "newest posts", [] { KestravaManager::analyticsArticleList(); }, event("list_all", "all articles", "all") },
        { "category", [] { KestravaManager::analyticsCategoryListWithSlug("tech"); },
            event("list_category", "tech", "all") },
        { "search", [] { KestravaManager::analyticsSearch("apple"); }, event("search", "apple", "all") },
        // Search text is sent as typed: escapes in it are the reader's text, not the site's.
        { "search with a percent", [] { KestravaManager::analyticsSearch("100%25 caffè"); },
            event("search", "100%25 caffè", "all") },
        { "mail sent", [] { KestravaManager::analyticsSocialSharingWith("email", "1234"); },
            event("sharing", "email", "1234") },
        { "two parts", [] { KestravaManager::analyticsEventCategory("list_all", "x"); },
            event("list_all", "x", "all") },
        { "three parts", [] { KestravaManager::analyticsEventCategory("a", "b", "c"); }, event("a", "b", "c") },
    };
    KestravaManager::startGoogleAnalyticsTracking();
    std::vector<Value> expected;
    // All events are queued before the single dispatch, so the comparison by index also checks
    // that the queue keeps their order.
    for (const auto& c : cases) {
        c.send();
        expected.push_back(c.expected);
    }
    auto hits = dispatchedHits();
    // Has to stop the test on a mismatch, because the loop indexes both lists by the number of
    // hits.
    ASSERT_EQ(hits.size(), expected.size());
    for (size_t index = 0; index < hits.size(); ++index)
        EXPECT_EQ(hits[index], expected[index]) << cases[index].name;
}

TEST_F(KestravaManagerAnalytics, EachEventIsLoggedWithItsThreePartsBeforeItIsSent)
{
    KestravaManager::startGoogleAnalyticsTracking();
    // In debug mode the SDK logs every hit as it is queued, which shows the order.
    analytics().setDebug(true);
    // The capture begins after tracking has started, so the two lines counted below belong to the
    // event alone.
    foundation::LogCapture capture;
    KestravaManager::analyticsCategoryListWithSlug("tech");

    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "analytics event (list_category) (tech) (all)");
    EXPECT_NE(lines[1].find("analytics hit queued"), std::string::npos) << lines[1];
}

TEST_F(KestravaManagerAnalytics, FavouriteSwitchSendsOnOrOffWithTheArticleAddressDecoded)
{
    struct Case {
        std::optional<std::string> url;
        bool favourite;
        Value expected;
    };
    // %C3%A8 decodes to è and %20 to a space. %zz is no hexadecimal escape, and %FF is a valid
    // escape but its byte is not valid UTF-8, so both addresses are sent unchanged. A missing
    // address still sends the event, with an empty label. The action follows the article's
    // favourite flag at the time of the call.
    const Case cases[] = {
        { "http://site.test/2030/01/caff%C3%A8-e-t%C3%A8/", true,
            event("favorite", "ON", "http://site.test/2030/01/caffè-e-tè/") },
        { "http://site.test/a%20b/", false, event("favorite", "OFF", "http://site.test/a b/") },
        // Escapes that do not decode: the address as the site gave it, rather than no label.
        { "http://site.test/100%zz/", true, event("favorite", "ON", "http://site.test/100%zz/") },
        { "http://site.test/%FF/", true, event("favorite", "ON", "http://site.test/%FF/") },
        { std::nullopt, false, event("favorite", "OFF", "") },
    };
    KestravaManager::startGoogleAnalyticsTracking();
    for (const auto& c : cases)
        KestravaManager::analyticsSetAsFavorite(article(c.url, c.favourite));
    auto hits = dispatchedHits();
    ASSERT_EQ(hits.size(), std::size(cases));
    for (size_t index = 0; index < hits.size(); ++index)
        EXPECT_EQ(hits[index], cases[index].expected) << cases[index].url.value_or("no URL");
}

TEST_F(KestravaManagerAnalytics, WithoutAnArticleNoEventIsSent)
{
    KestravaManager::startGoogleAnalyticsTracking();
    foundation::LogCapture capture;
    KestravaManager::analyticsSetAsFavorite(nullptr);
    // The typed empty pointer selects the overload that takes an article instead of a label
    // string.
    KestravaManager::analyticsEventCategory("favorite", "ON", std::shared_ptr<Article>());
    // The dispatch would write out an event queued by mistake, so an empty result covers both
    // calls.
    EXPECT_TRUE(dispatchedHits().empty());
    EXPECT_TRUE(capture.contains("no article"));
}

TEST_F(KestravaManagerAnalytics, ArticlePagesAreScreenViewsNamedByTheDecodedAddress)
{
    KestravaManager::startGoogleAnalyticsTracking();
    KestravaManager::analyticsArticleWithTitle("http://site.test/2030/01/caff%C3%A8/");
    // The % is followed by a slash, not by two hexadecimal digits, so the address stays as it is.
    KestravaManager::analyticsArticleWithTitle("http://site.test/50%/");
    // An empty address still counts as a page view, with an empty name, unlike the missing article
    // above, which sends nothing.
    KestravaManager::analyticsArticleWithTitle("");
    EXPECT_EQ(dispatchedHits(),
        (std::vector<Value> { screenView("http://site.test/2030/01/caffè/"), screenView("http://site.test/50%/"),
            screenView("") }));
}

} // namespace
