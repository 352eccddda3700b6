/*
 * Checks that a fetch gives the same answer whether the values it looks at are in the file, in
 * memory or split between the two. The parameterized tests put the same five rows in each
 * placement and run one table of predicates and one of sort orders against them, so an expected
 * list holds for every placement. The later tests start from saved objects or fresh inserts, edit
 * them without saving and fetch again, covering limits, changed keys and relationships. The last
 * one checks that requests the model cannot answer come back empty with an error.
 */
#include "tests/platform/data/StoreFixture.h"

#include "platform/data/DataError.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace data_testing;
using data::FetchRequest;
using data::Key;
using data::Predicate;
using foundation::Date;
using foundation::Value;

namespace {

Value date(double seconds)
{
    return Date::fromTimeIntervalSince1970(seconds);
}

// One article's values as they must be when the fetch runs. A default Value() is nil, which
// differs from false and from 0: row b has a count of 0, row d has none.
struct Row {
    const char* postID;
    Value title;
    Value favourite;
    Value commentCount;
    Value pubDate;
    Value score;
};

// Nils in every column, letter case, a fraction and ties, to catch any disagreement
// between the file's SQL and the evaluation in memory.
const Row kRows[] = {
    {"a", "Apple", true, 5, date(100), 1.5},
    {"b", "Banana", false, 0, date(200), Value()},
    {"c", Value(), Value(), 10, Value(), 2.0},
    {"d", "apple", true, Value(), date(300), -1.0},
    {"e", "Cherry", false, 5, date(150), 2.5},
};

// Where the rows are when the fetch runs.
enum class Placement { Saved, Inserted, ChangedAfterSave, HalfSaved };

class Fetching : public StoreFixture, public testing::WithParamInterface<Placement> {
protected:
    void setRow(data::ManagedObject& article, const Row& row)
    {
        article.setValue(row.title, "title");
        article.setValue(row.favourite, "favourite");
        article.setValue(row.commentCount, "commentCount");
        article.setValue(row.pubDate, "pubDate");
        article.setValue(row.score, "score");
    }

    // Brings the articles to the values of kRows by the route that the parameter names. The
    // objects are inserted in row order with their postID first, so the order of their row keys is
    // a to e in every placement, which the tie cases of the sort test rely on.
    void placeRows()
    {
        std::vector<std::shared_ptr<data::ManagedObject>> articles;
        for (const auto& row : kRows) {
            auto article = _context->insertObject("Article");
            article->setValue(row.postID, "postID");
            articles.push_back(article);
        }
        switch (GetParam()) {
        case Placement::Saved:
            for (size_t index = 0; index < articles.size(); ++index)
                setRow(*articles[index], kRows[index]);
            save();
            // Reopening after the save makes the fetch read the rows back from the file.
            reopen();
            break;
        case Placement::Inserted:
            for (size_t index = 0; index < articles.size(); ++index)
                setRow(*articles[index], kRows[index]);
            break;
        case Placement::ChangedAfterSave:
            // Saved with values that match other predicates, then changed in memory only.
            for (size_t index = 0; index < articles.size(); ++index)
                setRow(*articles[index], kRows[(index + 2) % std::size(kRows)]);
            // At this save each article holds the values of the row two places on, wrapping round:
            // d has the title "Apple" of row a, since (3 + 2) % 5 is 0. A fetch that trusted the
            // file alone would then find d for "Apple", although in memory its title is "apple"
            // again.
            save();
            for (size_t index = 0; index < articles.size(); ++index)
                setRow(*articles[index], kRows[index]);
            break;
        case Placement::HalfSaved:
            for (size_t index = 0; index < articles.size(); ++index) {
                setRow(*articles[index], kRows[index]);
                // All five objects exist already, so this save writes a and b complete, but c, d
                // and e with just their postID. The values those three get afterwards stay
                // unsaved.
                if (index == 1)
                    save();
            }
            break;
        }
    }

    std::vector<std::string> postIDs(const FetchRequest& request) { return strings(fetch(request)); }

    // Sorted by name because the predicate cases are about which objects match, not about their
    // order.
    std::vector<std::string> sortedPostIDs(const Predicate& predicate)
    {
        auto result = postIDs({.entityName = "Article", .predicate = predicate});
        std::sort(result.begin(), result.end());
        return result;
    }
};

} // namespace

TEST_P(Fetching, PredicatesMatchTheSameObjectsSavedOrNot)
{
    placeRows();
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        Predicate predicate;
        V expected;
    };
    // Nil fails the ordered comparisons but passes their negation: a count below 5 finds b alone,
    // and the negated form finds d, whose count is nil, along with a, c and e. Inequality accepts
    // nil as well. Numbers compare across types, so 5 is below 5.5 and equal to 5.0. Text compares
    // by bytes, where capitals come before small letters: "Apple", "Banana" and "Cherry" are below
    // "a", and "apple" is not.
    const Case cases[] = {
        {"everything", Predicate(), {"a", "b", "c", "d", "e"}},
        {"equal text", Key("title") == "Apple", {"a"}},
        {"not equal includes nil", Key("title") != "Apple", {"b", "c", "d", "e"}},
        {"nil", Key("title") == nullptr, {"c"}},
        {"not nil", Key("title") != nullptr, {"a", "b", "d", "e"}},
        {"less skips nil", Key("commentCount") < 5, {"b"}},
        {"less or equal", Key("commentCount") <= 5, {"a", "b", "e"}},
        {"greater", Key("commentCount") > 5, {"c"}},
        {"greater or equal", Key("commentCount") >= 5, {"a", "c", "e"}},
        {"not less takes nil", !(Key("commentCount") < 5), {"a", "c", "d", "e"}},
        {"integer below a fraction", Key("commentCount") < 5.5, {"a", "b", "e"}},
        {"integer equal to a whole real", Key("commentCount") == 5.0, {"a", "e"}},
        {"boolean yes", Key("favourite") == true, {"a", "d"}},
        {"boolean no", Key("favourite") == false, {"b", "e"}},
        {"boolean not yes", Key("favourite") != true, {"b", "c", "e"}},
        {"in", Key("postID").in({"a", "c", "zz"}), {"a", "c"}},
        {"in with nil", Key("title").in({"Banana", Value()}), {"b", "c"}},
        {"in nothing", Key("title").in({}), {}},
        {"not in skips nothing", !Key("title").in({"Banana"}), {"a", "c", "d", "e"}},
        {"date after", Key("pubDate") > date(150), {"b", "d"}},
        {"real at least", Key("score") >= 2, {"c", "e"}},
        {"text by bytes", Key("title") < "a", {"a", "b", "e"}},
        {"and or", (Key("favourite") == true && Key("commentCount") >= 5) || Key("title") == "Banana", {"a", "b"}},
        {"not or", !(Key("title") == "Apple" || Key("title") == nullptr), {"b", "d", "e"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sortedPostIDs(c.predicate), c.expected) << c.name;
}

TEST_P(Fetching, SortsBySeveralKeysWithNilsFirstWhenAscending)
{
    placeRows();
    using V = std::vector<std::string>;
    struct Case {
        std::vector<data::SortDescriptor> sort;
        // A limit of 0 leaves the result uncut.
        size_t limit;
        V expected;
    };
    // Nil sorts below every value, so it comes first ascending and last descending. In the first
    // case c leads with its nil favourite; then e (5) and b (0) share false, and a (5) and d (nil)
    // share true, with the counts falling. In the case with favourite descending, d precedes a
    // because the row keys run backwards too. Without sort keys the rows come in the order of
    // insertion.
    const Case cases[] = {
        {{{"favourite", true}, {"commentCount", false}}, 0, {"c", "e", "b", "a", "d"}},
        {{{"title", true}}, 0, {"c", "a", "b", "e", "d"}},
        {{{"pubDate", false}}, 0, {"d", "b", "e", "a", "c"}},
        {{{"pubDate", false}}, 2, {"d", "b"}},
        {{{"score", true}}, 3, {"b", "d", "a"}},
        // Ties follow the row keys in the last key's direction.
        {{{"favourite", false}}, 0, {"d", "a", "e", "b", "c"}},
        {{}, 0, {"a", "b", "c", "d", "e"}},
    };
    for (const auto& c : cases) {
        auto result = postIDs({.entityName = "Article", .sortDescriptors = c.sort, .fetchLimit = c.limit});
        // The first sort key labels a failure; the case without keys has no element to take it
        // from.
        EXPECT_EQ(result, c.expected) << (c.sort.empty() ? "" : c.sort.front().key);
    }
}

namespace {

// Supplies the last part of the test's name, as in
// Store/Fetching.PredicatesMatchTheSameObjectsSavedOrNot/Saved. Googletest requires these names to
// be unique within the suite and free of spaces and punctuation.
std::string placementName(const testing::TestParamInfo<Placement>& info)
{
    switch (info.param) {
    case Placement::Saved:
        return "Saved";
    case Placement::Inserted:
        return "Inserted";
    case Placement::ChangedAfterSave:
        return "ChangedAfterSave";
    case Placement::HalfSaved:
        return "HalfSaved";
    }
    // Reached just for a value outside the enum, since the switch returns for all four placements.
    return "Unknown";
}

} // namespace

// Runs every TEST_P of Fetching once per placement; a new placement has to be added here, in
// placeRows and in placementName.
INSTANTIATE_TEST_SUITE_P(Store, Fetching,
    testing::Values(Placement::Saved, Placement::Inserted, Placement::ChangedAfterSave, Placement::HalfSaved),
    placementName);

namespace {

class FetchingChanges : public StoreFixture {};

} // namespace

// A limit must count the merged result, not the rows of the file. The file's five newest are 39 to
// 35; once 39 has moved to the far end and 37 and 36 are deleted, 38 and 35 remain of them. The
// two newcomers make four, so 34, the file's sixth row, has to be read as well.
TEST_F(FetchingChanges, NewestWithALimitAnswersAsIfSaved)
{
    for (int index = 0; index < 40; ++index)
        insertArticle(std::to_string(index))->setValue(date(1000 + index), "pubDate");
    save();
    reopen();
    const FetchRequest newest {.entityName = "Article", .sortDescriptors = {{"pubDate", false}}, .fetchLimit = 5};
    EXPECT_EQ(strings(fetch(newest)), (std::vector<std::string> {"39", "38", "37", "36", "35"}));

    articleWithPostID("39")->setValue(date(1), "pubDate");
    _context->deleteObject(articleWithPostID("37"));
    _context->deleteObject(articleWithPostID("36"));
    insertArticle("new")->setValue(date(5000), "pubDate");
    // The date 1036.5 puts article 3 below 38 (1038) and above 35 (1035), so an old row must enter
    // the middle of the result on the strength of its unsaved date.
    articleWithPostID("3")->setValue(date(1036.5), "pubDate");
    const std::vector<std::string> expected {"new", "38", "3", "35", "34"};
    EXPECT_EQ(strings(fetch(newest)), expected);

    // The same request, now answered from the file, must agree with the merged answer.
    save();
    reopen();
    EXPECT_EQ(strings(fetch(newest)), expected);
}

TEST_F(FetchingChanges, LookupsByKeyFollowKeysChangedInMemory)
{
    auto article = insertArticle("a");
    EXPECT_EQ(articleWithPostID("a"), article);
    article->setValue("b", "postID");
    EXPECT_FALSE(articleWithPostID("a"));
    EXPECT_EQ(articleWithPostID("b"), article);
    save();
    // From here the file still says "b" while memory says "c". A lookup has to drop the row that
    // the file would match and find the one it would not.
    article->setValue("c", "postID");
    EXPECT_FALSE(articleWithPostID("b"));
    EXPECT_EQ(articleWithPostID("c"), article);

    // Nothing enforces unique keys: both objects come back.
    auto twin = insertArticle("c");
    auto both = fetch({.entityName = "Article", .predicate = Key("postID") == "c"});
    EXPECT_EQ(both, (std::vector {article, twin}));
    // The deletion is unsaved, yet the lookup must already pass over article and find its twin.
    _context->deleteObject(article);
    EXPECT_EQ(articleWithPostID("c"), twin);
}

TEST_F(FetchingChanges, RelationshipsCanBeCompared)
{
    auto ann = _context->insertObject("Author");
    auto bob = _context->insertObject("Author");
    insertArticle("1")->setObject(ann, "author");
    insertArticle("2")->setObject(bob, "author");
    insertArticle("3");
    save();
    // The two edits cross over what was saved: the file has article 1 with ann and 3 with nobody,
    // memory has the reverse. An answer taken from the file would return 1 for ann and 3 for
    // nobody.
    articleWithPostID("3")->setObject(ann, "author");
    articleWithPostID("1")->setObject(nullptr, "author");

    auto byAnn = fetch({.entityName = "Article", .predicate = Key("author") == *ann});
    EXPECT_EQ(strings(byAnn), (std::vector<std::string> {"3"}));
    auto byNobody = fetch({.entityName = "Article", .predicate = Key("author") == nullptr});
    EXPECT_EQ(strings(byNobody), (std::vector<std::string> {"1"}));
    // As with attributes, inequality includes nil, so article 1 without an author is returned
    // together with ann's article 3.
    auto notBob = fetch({.entityName = "Article", .predicate = Key("author") != *bob});
    EXPECT_EQ(strings(notBob), (std::vector<std::string> {"1", "3"}));
}

TEST_F(FetchingChanges, RequestsThatDoNotFitTheModelFailWithAnError)
{
    auto author = _context->insertObject("Author");
    auto article = insertArticle("1");
    save();
    struct Case {
        const char* name;
        FetchRequest request;
    };
    // A value has to fit the attribute's type, a to-many key is refused even against nil, and a
    // relationship accepts neither a plain value nor an ordering operator. The nested case hides
    // its unknown key under a negation inside an "and", so checking the outermost predicate would
    // not be enough.
    const Case cases[] = {
        {"unknown entity", {.entityName = "Nope"}},
        {"unknown key", {.entityName = "Article", .predicate = Key("nope") == 1}},
        {"text for a date", {.entityName = "Article", .predicate = Key("pubDate") == "yesterday"}},
        {"to-many key", {.entityName = "Article", .predicate = Key("medias") == nullptr}},
        {"relationship with a value", {.entityName = "Article", .predicate = Key("author") == "x"}},
        {"relationship ordered",
            {.entityName = "Article",
                .predicate = Predicate::reference("author", Predicate::Operator::Less, author.get())}},
        {"attribute with an object", {.entityName = "Article", .predicate = Key("title") == *article}},
        {"sort by unknown key", {.entityName = "Article", .sortDescriptors = {{"nope", true}}}},
        {"nested error", {.entityName = "Article", .predicate = Key("title") == "x" && !(Key("nope") < 3)}},
    };
    for (const auto& c : cases) {
        std::optional<foundation::Error> error;
        auto result = _context->executeFetchRequest(c.request, &error);
        EXPECT_TRUE(result.empty()) << c.name;
        // Stops the test when no error was set, because the next lines dereference the optional.
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), data::kDataErrorDomain);
        EXPECT_EQ(error->code(), int(data::DataErrorCode::InvalidFetchRequest)) << c.name;
    }
}
