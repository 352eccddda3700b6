/*
 * Checks the demo data on disk against what the reader expects of it. The fixture loads the real
 * catalog at a fixed moment and fetches its posts in one reply; the tests then compare dates,
 * flags, picture sizes and categories with the files in the source tree. The launch image test
 * needs no catalog and reads only the PNG headers.
 */
#include "tools/demo-site/PostCatalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

// The bundled sample data and the demo bundle that points at it: what a person sees when
// running the reader against the demo site.
namespace {

using demosite::PostCatalog;
using demosite::PostQuery;

std::filesystem::path sourceFolder()
{
    const char* folder = std::getenv("KESTRAVA_SOURCE_DIR");
    // Without the variable, the tests have to be started from the top of the source tree.
    return folder ? std::filesystem::path(folder) : std::filesystem::current_path();
}

std::string readText(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, which the callers then report as a
    // missing size or an empty list.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Width and height from the header of a PNG file; nothing for anything else.
std::optional<std::pair<unsigned, unsigned>> pngSize(const std::filesystem::path& path)
{
    std::string bytes = readText(path);
    // 24 bytes cover the 8-byte signature, the length and type of the first chunk at 8 and 12, and
    // the width and height at 16 and 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto number = [&](size_t at) {
        unsigned value = 0;
        // PNG numbers are big-endian: the bytes 00 00 02 80 give 2 * 256 + 128 = 640. The cast
        // keeps bytes from 0x80 up from turning negative where char is signed.
        for (size_t i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return std::make_pair(number(16), number(20));
}

class DemoData : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        catalog = PostCatalog::load(dataFolder, start, error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // catalog unchecked.
        ASSERT_TRUE(catalog) << error;
        PostQuery everything;
        // Asks for the largest page, so that a single reply holds all posts as long as the catalog
        // is no bigger than that.
        everything.limit = PostQuery::maximumLimit;
        posts = catalog->reply(everything, "http://127.0.0.1:8765")["posts"];
    }

    std::filesystem::path dataFolder = sourceFolder() / "tools/demo-site/data";
    // A fixed start keeps the expected days, such as 2024-06-12, the same whenever the tests run.
    demosite::StartMoment start { std::chrono::year(2024) / 6 / 12, std::chrono::hours(15) };
    std::shared_ptr<const PostCatalog> catalog;
    nlohmann::ordered_json posts;
};

TEST_F(DemoData, HoldsAboutSixtyPostsOverTenDaysEndingToday)
{
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(catalog->warnings().empty()) << catalog->warnings().front();
    EXPECT_GE(catalog->size(), 55u);
    // More posts than the limit would not fit in the single reply, and the checks below would miss
    // some.
    EXPECT_LE(catalog->size(), PostQuery::maximumLimit);
    std::set<std::string> days;
    size_t sticky = 0;
    for (const auto& post : posts) {
        // The first ten characters are the day, as in "2024-06-12"; the set counts each day once.
        days.insert(post["date"].get<std::string>().substr(0, 10));
        sticky += post["sticky"].get<bool>();
        EXPECT_FALSE(post["excerpt"].get<std::string>().empty()) << post["post_id"];
        EXPECT_FALSE(post["content"].get<std::string>().empty()) << post["post_id"];
        EXPECT_FALSE(post["categories"].empty()) << post["post_id"];
    }
    EXPECT_GE(days.size(), 7u);
    EXPECT_TRUE(days.count("2024-06-12"));
    EXPECT_TRUE(days.count("2024-06-11"));
    EXPECT_GE(sticky, 1u);
    EXPECT_TRUE(posts[0]["sticky"].get<bool>());
}

TEST_F(DemoData, EveryPictureThatAPostNamesIsAPNGOfItsSize)
{
    // Without pictures the loop below would pass without checking anything.
    ASSERT_FALSE(catalog->pictureFiles().empty());
    for (const std::string& file : catalog->pictureFiles()) {
        auto size = pngSize(dataFolder / "images" / file);
        ASSERT_TRUE(size) << file;
        // Full pictures are the default case; the file name's suffix selects one of the two
        // thumbnail sizes.
        std::pair<unsigned, unsigned> expected { 640, 360 };
        if (file.ends_with(PostCatalog::thumbSuffix))
            expected = { 150, 150 };
        else if (file.ends_with(PostCatalog::bigThumbSuffix))
            expected = { 640, 440 };
        EXPECT_EQ(*size, expected) << file;
    }
}

// The categories list of the reader comes from the bundle; each of its entries must
// select posts on the site.
TEST_F(DemoData, TheBundlesMainCategoriesAreTheSitesCategories)
{
    std::string plist = readText(sourceFolder() / "resources/Info.plist");
    // Matches a slug directly followed by its name, with only white space between the elements, so
    // that order in the plist matters.
    std::regex entry(R"(<key>slug</key>\s*<string>([^<]*)</string>\s*<key>name</key>\s*<string>([^<]*)</string>)");
    std::vector<std::pair<std::string, std::string>> bundle;
    for (auto it = std::sregex_iterator(plist.begin(), plist.end(), entry); it != std::sregex_iterator(); ++it)
        bundle.emplace_back((*it)[1], std::regex_replace((*it)[2].str(), std::regex("&amp;"), "&"));
    ASSERT_FALSE(bundle.empty());

    std::set<std::pair<std::string, std::string>> site;
    for (const auto& post : posts) {
        for (const auto& category : post["categories"])
            site.emplace(category["slug"], category["name"]);
    }
    // Equality works both ways: a bundle entry without posts fails, and so does a post's category
    // that the bundle lacks. Order and repeats do not count.
    EXPECT_EQ(std::set(bundle.begin(), bundle.end()), site);
}

TEST(DemoBundle, HasTheLaunchImagesOfEveryScreen)
{
    struct Case { const char* name; unsigned width, height; };
    // The @2x files have twice the width and height of their plain versions: 320 by 568 becomes
    // 640 by 1136.
    const Case cases[] = {
        {"Default.png", 320, 480}, {"Default@2x.png", 640, 960},
        {"Default-568h.png", 320, 568}, {"Default-568h@2x.png", 640, 1136},
        {"Default-Portrait.png", 768, 1024}, {"Default-Landscape.png", 1024, 768},
    };
    for (const auto& c : cases) {
        auto size = pngSize(sourceFolder() / "resources" / c.name);
        ASSERT_TRUE(size) << c.name;
        EXPECT_EQ(*size, std::make_pair(c.width, c.height)) << c.name;
    }
}

} // namespace
