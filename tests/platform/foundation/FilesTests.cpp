/*
 * Checks the file helpers against a temporary folder made for each test that touches the disk.
 * Failure is reported through return values: false, an empty optional or an empty path. Atomic
 * writes go through a temporary file beside the target, so several tests compare the folder's
 * whole listing to show that nothing is left behind or wrongly removed. The naming helpers are
 * checked for names already in use, too long or unfit as a single path component.
 */
#include "platform/foundation/Files.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace files = foundation::files;

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Files, AtomicWritesReplaceTheContentAndLeaveNoTemporaryFile)
{
    testing_support::TemporaryFolder folder;
    auto file = folder.path() / "state.plist";
    ASSERT_TRUE(files::writeAtomically(file, "first, longer content"));
    // The second content is shorter and holds a NUL byte, so leftovers of the first or a cut at
    // the NUL would both show.
    ASSERT_TRUE(files::writeAtomically(file, std::string_view("se\0cond", 7)));
    EXPECT_EQ(files::read(file), std::string("se\0cond", 7));
    EXPECT_EQ(files::size(file), 7u);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"state.plist"}));
    // A missing parent folder isn't created: the write fails, and the listing below stays the
    // same.
    EXPECT_FALSE(files::writeAtomically(folder.path() / "missing" / "file", "x"));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"state.plist"}));
}

// A process ended between the temporary write and the rename leaves its temporary file;
// the folder's next atomic write removes such files, and nothing else.
TEST(Files, AtomicWriteRemovesTheTemporaryFilesOfWritesThatNeverEnded)
{
    testing_support::TemporaryFolder folder;
    // Removed are names with a leading dot, a file name, ".tmp-" and six characters, whichever
    // file they were for. The others each miss one part: the leading dot, the full six characters
    // or the file name. They are written with plain streams so that the setup doesn't trigger the
    // cleanup itself.
    for (const char* name : {".Cookies.txt.tmp-Ab3xYz", ".events.jsonl.tmp-000000", "kept.tmp-123456",
             ".short.tmp-12", ".tmp-abcdef", "Cookies.txt"})
        std::ofstream(folder.path() / name) << "left";
    ASSERT_TRUE(files::writeAtomically(folder.path() / "Cookies.txt", "cookies"));
    EXPECT_EQ(files::read(folder.path() / "Cookies.txt"), "cookies");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string> {".short.tmp-12", ".tmp-abcdef", "Cookies.txt",
                                          "kept.tmp-123456"}));
}

TEST(Files, ReadsAndSizesOnlyRegularFiles)
{
    testing_support::TemporaryFolder folder;
    EXPECT_FALSE(files::read(folder.path() / "missing"));
    EXPECT_FALSE(files::size(folder.path() / "missing"));
    EXPECT_FALSE(files::read(folder.path()));
    EXPECT_FALSE(files::size(folder.path()));
    ASSERT_TRUE(files::writeAtomically(folder.path() / "empty", ""));
    // An empty file gives an empty string, which is distinct from the empty optional for a missing
    // one.
    EXPECT_EQ(files::read(folder.path() / "empty"), "");
    EXPECT_EQ(files::size(folder.path() / "empty"), 0u);
}

TEST(Files, CreatesRemovesAndMoves)
{
    testing_support::TemporaryFolder folder;
    auto nested = folder.path() / "a" / "b" / "c";
    EXPECT_TRUE(files::createDirectories(nested));
    EXPECT_TRUE(files::createDirectories(nested));
    ASSERT_TRUE(files::writeAtomically(nested / "f", "x"));
    // A folder that already exists counts as success, but a regular file in its place doesn't.
    EXPECT_FALSE(files::createDirectories(nested / "f"));

    ASSERT_TRUE(files::writeAtomically(folder.path() / "to", "old"));
    // Moving replaces an existing target.
    EXPECT_TRUE(files::move(nested / "f", folder.path() / "to"));
    EXPECT_EQ(files::read(folder.path() / "to"), "x");
    EXPECT_FALSE(files::exists(nested / "f"));
    EXPECT_FALSE(files::move(nested / "f", folder.path() / "again"));

    EXPECT_TRUE(files::remove(folder.path() / "a"));
    EXPECT_FALSE(files::exists(folder.path() / "a"));
    // Removing something that isn't there succeeds, since the wanted state already holds.
    EXPECT_TRUE(files::remove(folder.path() / "never there"));
}

TEST(Files, UniqueSiblingSkipsNamesInUse)
{
    testing_support::TemporaryFolder folder;
    auto file = folder.path() / "defaults.plist";
    EXPECT_EQ(files::uniqueSibling(file, "corrupt"), folder.path() / "defaults.plist.corrupt-1");
    ASSERT_TRUE(files::writeAtomically(folder.path() / "defaults.plist.corrupt-1", ""));
    // The link points nowhere, so a check that follows links would call the name free. It must
    // count as taken, which makes 3 the next number.
    std::filesystem::create_symlink("nowhere", folder.path() / "defaults.plist.corrupt-2");
    EXPECT_EQ(files::uniqueSibling(file, "corrupt"), folder.path() / "defaults.plist.corrupt-3");
}

// A file whose name is close to the longest one the file system takes has no longer
// sibling: the search ends instead of trying numbers for ever.
TEST(Files, UniqueSiblingGivesUpWhereNoNameCanBeMade)
{
    testing_support::TemporaryFolder folder;
    // 249 letters plus the 6 of ".plist" make 255 bytes, the usual limit for one name;
    // ".corrupt-1" would need 10 more.
    auto file = folder.path() / (std::string(249, 'a') + ".plist");
    std::ofstream(file) << "kept";
    EXPECT_TRUE(files::uniqueSibling(file, "corrupt").empty());
    // An empty path as the target must make the move fail and leave the file where it was.
    EXPECT_FALSE(files::move(file, files::uniqueSibling(file, "corrupt")));
    EXPECT_EQ(files::read(file), "kept");
}

TEST(Files, SafeFileNamesStayOneVisibleComponent)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    // Unfit bytes become underscores one by one, so the two UTF-8 bytes of "à" give two. A leading
    // dot gets an underscore in front, which keeps the file visible and defuses "." and "..".
    const Case cases[] = {
        {"com.example.reader", "com.example.reader"},
        {"a/b", "a_b"},
        {"..", "_.."},
        {".", "_."},
        {".hidden", "_.hidden"},
        {"", "_"},
        {"città", "citt__"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::safeFileName(c.name), c.expected) << c.name;
}
