/*
 * Checks what a store file gives back after it is closed and opened again, and what setValue does
 * with values of another kind. The round trips insert, set, save and reopen, then fetch their
 * objects anew, because reopen() replaces the context the earlier ones came from. The conversion
 * tests skip the file and read each value straight back from the object it was set on.
 */
#include "tests/platform/data/StoreFixture.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

using namespace data_testing;
using data::Key;
using foundation::Value;

namespace {

class Persistence : public StoreFixture {};

} // namespace

TEST_F(Persistence, ReopenedFileHoldsWhatWasSavedAndNotWhatWasNot)
{
    insertArticle("1", "Saved title");
    insertArticle("2");
    save();
    // One change of each kind is left pending: an update, a delete and an insert. Reopening
    // without a save must lose all three, so articles 1 and 2 return and 3 does not.
    articleWithPostID("1")->setValue("Unsaved title", "title");
    _context->deleteObject(articleWithPostID("2"));
    insertArticle("3");

    reopen();
    EXPECT_EQ(strings(fetchAll("Article")), (std::vector<std::string> {"1", "2"}));
    EXPECT_EQ(articleWithPostID("1")->valueForKey("title"), Value("Saved title"));
}

TEST_F(Persistence, EveryKindOfValueComesBackAsItWasSet)
{
    struct Case {
        const char* key;
        Value value;
    };
    // Several values sit where a careless round trip would lose something: 9'000'000'000 doesn't
    // fit in 32 bits, the date has half a second, and the data starts with a zero byte. The empty
    // text and data must come back equal to what was set, as must the null.
    const Case cases[] = {
        {"title", "Ünïcode ✓ and 'quotes'; DROP TABLE \"Article\" --"},
        {"title", ""},
        {"commentCount", int64_t(9'000'000'000)},
        {"commentCount", -3},
        {"favourite", true},
        {"favourite", false},
        {"score", 2.75},
        {"pubDate", foundation::Date::fromTimeIntervalSince1970(1'700'000'123.5)},
        {"blob", foundation::Data {0, 1, 2, 255}},
        {"blob", foundation::Data {}},
        {"title", Value()},
    };
    // The position in the table becomes the postID, so after reopening the article for case 3 is
    // found again as "3".
    for (size_t index = 0; index < std::size(cases); ++index)
        insertArticle(std::to_string(index))->setValue(cases[index].value, cases[index].key);
    save();
    reopen();
    for (size_t index = 0; index < std::size(cases); ++index) {
        auto article = articleWithPostID(std::to_string(index));
        ASSERT_TRUE(article);
        EXPECT_EQ(article->valueForKey(cases[index].key), cases[index].value) << cases[index].key << " " << index;
    }
    // Text that looks like SQL is only ever a value.
    auto matches = fetch({.entityName = "Article", .predicate = Key("title") == cases[0].value});
    // Only article 0 was given that title, so one match shows that the quotes, semicolon and
    // accents passed through the predicate unchanged.
    EXPECT_EQ(strings(matches), (std::vector<std::string> {"0"}));
}

TEST_F(Persistence, ValuesAreConvertedToTheAttributesKind)
{
    struct Case {
        const char* key;
        Value given;
        Value stored;
    };
    // A real loses its fraction on the way to an integer and is not rounded: 3.9 gives 3, not 4.
    const Case cases[] = {
        {"commentCount", "12", int64_t(12)},
        {"commentCount", 3.9, int64_t(3)},
        {"commentCount", true, int64_t(1)},
        {"favourite", "YES", true},
        {"favourite", 0, false},
        {"score", "2.5", 2.5},
        {"title", 42, "42"},
    };
    for (const auto& c : cases) {
        // Every article here has the postID "x", so the test keeps the returned object instead of
        // looking it up. Nothing is saved between setting and reading, so the converted value has
        // to show in memory.
        auto article = insertArticle("x");
        article->setValue(c.given, c.key);
        EXPECT_EQ(article->valueForKey(c.key), c.stored) << c.key << " " << c.given.description();
    }
}

TEST_F(Persistence, ValuesWithoutAReadingOfTheKindAndUnknownKeysChangeNothing)
{
    auto article = insertArticle("1", "Kept");
    // Saving first leaves the context without changes, so the hasChanges() check below can tell
    // whether a refused value still marked the article as changed.
    save();
    // The capture has to exist before the refused calls, because the last check looks for the
    // unknown key in what was logged meanwhile.
    foundation::LogCapture log;
    article->setValue(foundation::Array {Value(1)}, "title");
    article->setValue(foundation::Date(), "commentCount");
    article->setValue("x", "noSuchKey");
    EXPECT_EQ(article->valueForKey("title"), Value("Kept"));
    EXPECT_TRUE(article->valueForKey("commentCount").isNull());
    EXPECT_TRUE(article->valueForKey("noSuchKey").isNull());
    EXPECT_FALSE(_context->hasChanges());
    EXPECT_TRUE(log.contains("noSuchKey"));
}

TEST_F(Persistence, RelationshipsOfEveryKindSurviveReopening)
{
    auto article = insertArticle("1");
    auto author = _context->insertObject("Author");
    author->setValue("Ann", "name");
    article->setObject(author, "author");
    auto media = _context->insertObject("ArticleMedia");
    article->addObject(media, "medias");
    auto tag = _context->insertObject("Tag");
    tag->setValue("news", "name");
    article->addObject(tag, "tags");
    auto category = _context->insertObject("Category");
    // Neither of the category's relationships has an inverse, so both can only be set and checked
    // from the category's side.
    category->setObject(article, "lastArticle");
    category->addObject(article, "articles");
    auto profile = _context->insertObject("Profile");
    author->setObject(profile, "profile");
    save();

    reopen();
    article = articleWithPostID("1");
    ASSERT_TRUE(article);
    EXPECT_EQ(article->objectForKey("author")->valueForKey("name"), Value("Ann"));
    EXPECT_EQ(article->objectsForKey("medias").size(), 1u);
    ASSERT_EQ(article->objectsForKey("tags").size(), 1u);
    // Comparing shared pointers compares addresses, so the article reached through the tag must be
    // the very object that the fetch returned, not a second copy of the row.
    EXPECT_EQ(article->objectsForKey("tags").front()->objectsForKey("articles").front(), article);
    category = fetchAll("Category").front();
    EXPECT_EQ(category->objectForKey("lastArticle"), article);
    EXPECT_EQ(category->objectsForKey("articles"), (std::vector {article}));
    EXPECT_TRUE(article->objectForKey("author")->objectForKey("profile"));
}
