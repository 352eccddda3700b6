/*
 * Checks what the manager keeps in its article store and how it reads it back: the saved file, the
 * categories made from the configuration, the newest articles and the favourites grouped by day.
 * Tests insert articles straight into the manager's context, where queries find them even before a
 * save; restarting the manager then shows what really reached the file. Categories come from the
 * bundle's configuration instead, which tests rewrite with setConfiguration, and are matched to
 * stored ones by slug. Helpers turn the results into strings, so one comparison covers both
 * content and order.
 */
#include "core/KestravaManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "store/Article.h"
#include "store/ArticleStore.h"
#include "store/Category.h"
#include "tests/core/ManagerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using foundation::Array;
using foundation::Date;
using foundation::Dictionary;

class KestravaManagerStore : public core_testing::ManagerFixture {
protected:
    // The article stays unsaved until the test calls saveContext. Passing no date makes an undated
    // article, which the queries put last.
    std::shared_ptr<Article> insertArticle(const std::string& postID, std::optional<Date> pubDate, bool favourite = false)
    {
        auto article = manager()->managedObjectContext()->insertObject<Article>(Article::entityName);
        article->setPostID(postID);
        article->setPubDate(pubDate);
        article->setFavouriteWithBOOL(favourite);
        return article;
    }

    // A time of day in Rome.
    static Date rome(int month, int day, int hour, int minute = 0)
    {
        // The zone is named here and not taken from the device, so a test may change the device's
        // zone while the article keeps the same instant.
        foundation::Calendar calendar(*foundation::TimeZone::named("Europe/Rome"));
        return *calendar.dateFromComponents({.year = 2030, .month = month, .day = day, .hour = hour, .minute = minute});
    }

    static std::vector<std::string> postIDs(const std::vector<std::shared_ptr<Article>>& articles)
    {
        std::vector<std::string> ids;
        for (const auto& article : articles)
            ids.push_back(article->postID().value_or("?"));
        return ids;
    }

    // Gives "slug/name/priority" for each category, with a question mark for a missing part: a
    // category with slug c, no name and priority 4 becomes "c/?/4".
    static std::vector<std::string> slugs(const std::vector<std::shared_ptr<Category>>& categories)
    {
        std::vector<std::string> result;
        for (const auto& category : categories)
            result.push_back(category->slug().value_or("?") + "/" + category->name().value_or("?") + "/"
                + std::to_string(category->priority()));
        return result;
    }

    // Counts what a fetch finds, not what mainCategories returns, so it reveals duplicates and
    // categories no longer configured.
    size_t storedCategories()
    {
        return manager()->managedObjectContext()->executeFetchRequest({.entityName = Category::entityName}).size();
    }
};

TEST_F(KestravaManagerStore, StoreFileLiesInTheDocumentsFolder)
{
    EXPECT_EQ(manager()->persistentStoreCoordinator()->path(), home() / "Documents" / "Kestrava.sqlite");
    EXPECT_NE(manager()->managedObjectModel()->entity("Article"), nullptr);
    // The manager and ArticleStore share one context, so an object inserted through either is seen
    // by both.
    EXPECT_EQ(manager()->managedObjectContext(), ArticleStore::sharedContext());
}

TEST_F(KestravaManagerStore, SavedChangesAreThereForTheNextManager)
{
    insertArticle("1", rome(3, 15, 9), true);
    foundation::LogCapture log;
    manager()->saveContext();
    EXPECT_TRUE(log.contains("CoreData saved"));

    // The next manager has to load the article from the store file, since the one holding it in
    // memory is dropped.
    restartManager();
    EXPECT_EQ(postIDs(manager()->favouriteArticles()), std::vector<std::string> {"1"});
}

TEST_F(KestravaManagerStore, MainCategoriesAreStoredInTheirConfiguredOrder)
{
    auto categories = KestravaManager::mainCategories();
    // The priority is the place in the configured list, counted from 0.
    EXPECT_EQ(slugs(categories), (std::vector<std::string> {"a/A/0", "b/B/1"}));
    // Reading the categories also saves them: no pending change is left although the test did not
    // call saveContext.
    EXPECT_FALSE(manager()->managedObjectContext()->hasChanges());

    // Found again by slug, with the new order and names.
    setConfiguration({"Wordpress", "MainCategories"},
        Array {Dictionary {{"slug", "b"}, {"name", "Bee"}}, Dictionary {{"slug", "a"}, {"name", "A"}}});
    auto again = KestravaManager::mainCategories();
    EXPECT_EQ(slugs(again), (std::vector<std::string> {"b/Bee/0", "a/A/1"}));
    // The object at place 1 before is at place 0 now: category b was renamed and renumbered in
    // place, not made anew.
    EXPECT_EQ(again[0], categories[1]);
    EXPECT_EQ(storedCategories(), 2u);

    restartManager();
    EXPECT_EQ(slugs(KestravaManager::mainCategories()), (std::vector<std::string> {"b/Bee/0", "a/A/1"}));
    EXPECT_EQ(storedCategories(), 2u);
}

TEST_F(KestravaManagerStore, MainCategoriesSkipEntriesWithoutSlug)
{
    // Places count the skipped entries too. Entry 0 has no slug, entry 2 is a bare string and
    // entry 3 has a number as its slug, so a keeps place 1 and c place 4. Entry 5 equals entry 1
    // and takes its priority 1, so a is returned twice, both ahead of c.
    setConfiguration({"Wordpress", "MainCategories"},
        Array {Dictionary {{"name", "No slug"}}, Dictionary {{"slug", "a"}, {"name", "A"}}, "b",
            Dictionary {{"slug", 5}, {"name", "Number"}}, Dictionary {{"slug", "c"}},
            Dictionary {{"slug", "a"}, {"name", "A"}}});
    auto categories = KestravaManager::mainCategories();
    // Equal entries share the first one's place; an entry without name has none.
    EXPECT_EQ(slugs(categories), (std::vector<std::string> {"a/A/1", "a/A/1", "c/?/4"}));
    // The two results for a are one stored category, so only a and c are counted.
    EXPECT_EQ(storedCategories(), 2u);

    setConfiguration({"Wordpress", "MainCategories"}, {});
    EXPECT_TRUE(KestravaManager::mainCategories().empty());
    // Taking categories out of the configuration does not delete them from the store.
    EXPECT_EQ(storedCategories(), 2u);
}

TEST_F(KestravaManagerStore, LastArticlesAreTheNewestUpToTheLimit)
{
    EXPECT_TRUE(KestravaManager::lastArticlesWithLimit(0).empty());

    // The articles are one minute apart, so a higher number is newer, and 45 of them exceed the
    // default limit of 30.
    for (int number = 0; number < 45; ++number)
        insertArticle(std::to_string(number), Date::fromTimeIntervalSince1970(1'900'000'000 + number * 60.0));
    insertArticle("undated", std::nullopt);
    manager()->saveContext();
    // Dated after all the others and inserted after the save, so it comes first only if the query
    // also sees unsaved objects.
    insertArticle("unsaved", Date::fromTimeIntervalSince1970(1'950'000'000));

    // A limit of 0 means the default of 30: the unsaved article and the 29 numbered from 44 down
    // to 16.
    auto newest = KestravaManager::lastArticlesWithLimit(0);
    ASSERT_EQ(newest.size(), 30u);
    EXPECT_EQ(newest.front()->postID(), "unsaved");
    EXPECT_EQ(newest[1]->postID(), "44");
    EXPECT_EQ(newest.back()->postID(), "16");
    EXPECT_EQ(postIDs(KestravaManager::lastArticlesWithLimit(2)), (std::vector<std::string> {"unsaved", "44"}));

    auto all = KestravaManager::lastArticlesWithLimit(100);
    // The 45 numbered articles, the undated one and the unsaved one make 47; an article without a
    // date sorts as the oldest.
    ASSERT_EQ(all.size(), 47u);
    EXPECT_EQ(all.back()->postID(), "undated");
}

TEST_F(KestravaManagerStore, FavouritesAreGroupedByDayNewestFirst)
{
    // The insertion order differs from the expected one, and the article that is no favourite lies
    // between two that are, so missing sorting or filtering would show.
    insertArticle("morning", rome(3, 15, 9), true);
    insertArticle("evening", rome(3, 15, 21), true);
    insertArticle("not favourite", rome(3, 15, 12));
    // A minute before midnight and midnight itself are the two ends of one day and must land in
    // the same section.
    insertArticle("late", rome(3, 14, 23, 59), true);
    insertArticle("early", rome(3, 14, 0, 0), true);
    insertArticle("undated", std::nullopt, true);

    EXPECT_EQ(postIDs(manager()->favouriteArticles()),
        (std::vector<std::string> {"evening", "morning", "late", "early", "undated"}));
    auto sections = manager()->favouriteArticlesOrganizedInSections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(postIDs(sections["2030-03-15"]), (std::vector<std::string> {"evening", "morning"}));
    EXPECT_EQ(postIDs(sections["2030-03-14"]), (std::vector<std::string> {"late", "early"}));
    // Undated favourites get a key made of zeros, which as text sorts before the key of any real
    // day.
    EXPECT_EQ(postIDs(sections["0000-00-00"]), std::vector<std::string> {"undated"});
}

TEST_F(KestravaManagerStore, DayKeysSortAsDatesWhateverTheDevicesLocale)
{
    insertArticle("1", rome(3, 15, 9), true);
    insertArticle("2", rome(11, 2, 9), true);
    struct Case {
        const char* locale;
        const char* timeZone;
        std::vector<std::string> keys;
    };
    // The first rows change the calendar and digits a locale would use, such as the Thai year 2573
    // for 2030; keys must stay Gregorian with plain digits. The last rows change the zone, because
    // the day is the device's own: 9:00 in Rome is 8:00 UTC, which is 22:00 the same day in
    // Kiritimati (UTC+14) but 21:00 the day before in Pago Pago (UTC-11).
    const Case cases[] = {
        {"en_US", "Europe/Rome", {"2030-03-15", "2030-11-02"}},
        {"ar_EG", "Europe/Rome", {"2030-03-15", "2030-11-02"}},
        {"th_TH", "Europe/Rome", {"2030-03-15", "2030-11-02"}},
        {"ja_JP@calendar=japanese", "Europe/Rome", {"2030-03-15", "2030-11-02"}},
        {"en_US", "America/New_York", {"2030-03-15", "2030-11-02"}},
        {"en_US", "Pacific/Kiritimati", {"2030-03-15", "2030-11-02"}},
        {"en_US", "Pacific/Pago_Pago", {"2030-03-14", "2030-11-01"}},
    };
    for (const auto& c : cases) {
        auto device = foundation::DeviceProfile::iphone();
        device.localeIdentifier = c.locale;
        device.timeZoneIdentifier = c.timeZone;
        // The manager is not restarted between cases, so a date format kept from an earlier locale
        // or zone would give a wrong key here.
        setDevice(device);
        std::vector<std::string> keys;
        // Keys are collected in the order the sections are iterated, so the comparison also checks
        // that they sort by date.
        for (const auto& [key, articles] : manager()->favouriteArticlesOrganizedInSections())
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << c.locale << " " << c.timeZone;
    }
}

} // namespace
