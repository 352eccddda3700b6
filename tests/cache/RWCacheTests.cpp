/*
 * Tests the keyed file cache and the grid index, two value-like helpers that don't depend on each
 * other. The cache tests work on real files in a temporary folder and cover naming, overwriting,
 * removal, a cache without a folder and the clearing of old part files. The index tests cover
 * equality and reading back from an archive, including archives with unusable entries.
 */
#include "cache/RWCache.h"
#include "cache/RWGridIndex.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(RWCache, CreatesItsFolderAndKeepsDataPerKeyWhateverTheExtension)
{
    testing_support::TemporaryFolder folder;
    const auto directory = folder.path() / "cache" / "images";
    // An optional lets the cache be built inside the scope that captures the log and still be used
    // after that scope has ended.
    std::optional<RWCache> made;
    {
        foundation::LogCapture log;
        made.emplace(directory);
        EXPECT_TRUE(log.contains("RWCache: create: " + directory.string()));
    }
    auto& cache = *made;

    EXPECT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_FALSE(cache.isCached("key", "png"));
    EXPECT_EQ(cache.dataForKey("key", "png"), std::nullopt);

    EXPECT_TRUE(cache.saveData("first", "key", "png"));
    EXPECT_TRUE(cache.saveData("second", "key", "jpg"));
    EXPECT_TRUE(cache.saveData("other", "another key", ""));
    // The extension plays no part in the file name, so saving as "jpg" replaced what was saved as
    // "png", and any extension finds "second".
    EXPECT_EQ(cache.dataForKey("key", ""), "second");
    EXPECT_EQ(cache.localPathWithKey("key", "png").parent_path(), directory);
    EXPECT_NE(cache.localPathWithKey("key", ""), cache.localPathWithKey("another key", ""));

    // For the same reason removing with an extension that was never used still deletes the entry.
    cache.removeCachedDataWithKey("key", "gif");
    EXPECT_FALSE(cache.isCached("key", "png"));
    EXPECT_EQ(cache.dataForKey("another key", ""), "other");

    foundation::LogCapture again;
    // The folder exists by now, so a second cache takes it as it is and reports no creation.
    RWCache existing(directory);
    EXPECT_FALSE(again.contains("RWCache: create"));
}

// The key's file name is the same in every run, or a cache would forget its files.
TEST(RWCache, KeyFileNamesAreStable)
{
    testing_support::TemporaryFolder folder;
    RWCache cache(folder.path());
    // Written-out names pin the hash: changing it would leave the files of earlier runs
    // unreachable under their keys.
    EXPECT_EQ(cache.localPathWithKey("", "").filename(), "14695981039346656037");
    EXPECT_EQ(cache.localPathWithKey("a", "").filename(), "12638187200555641996");
}

// Without a folder the keyed files would land in the working directory.
TEST(RWCache, WithoutAFolderWritesAndFindsNothing)
{
    testing_support::TemporaryFolder folder;
    const auto saved = std::filesystem::current_path();
    // The working directory becomes an empty folder, so any file written to a relative path would
    // show up in it.
    std::filesystem::current_path(folder.path());
    RWCache cache;
    EXPECT_FALSE(cache.saveData("data", "key", ""));
    EXPECT_TRUE(cache.localPathWithKey("key", "").empty());
    EXPECT_FALSE(cache.isCached("key", ""));
    EXPECT_EQ(cache.dataForKey("key", ""), std::nullopt);
    cache.removeCachedDataWithKey("key", "");
    // The checks above are EXPECTs, which don't leave the test, so the old working directory is
    // restored even after a failure.
    std::filesystem::current_path(saved);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Part files of downloads that an ended process cut off go at the folder's first write;
// later part files belong to downloads of this run and stay.
TEST(RWCache, FirstWriteIntoAFolderRemovesStalePartFiles)
{
    testing_support::TemporaryFolder folder;
    const auto stale = folder.path() / "0CC175B9C0F1B6A831C399E269772661.1234.part";
    ASSERT_TRUE(foundation::files::writeAtomically(stale, "cut off"));
    ASSERT_TRUE(foundation::files::writeAtomically(folder.path() / "kept.jpg", "image"));
    // A folder whose name ends in ".part" has to survive: only files are cleared.
    ASSERT_TRUE(foundation::files::createDirectories(folder.path() / "folder.part"));

    RWCache cache(folder.path());
    // Making the cache clears nothing yet; the first save does.
    EXPECT_TRUE(foundation::files::exists(stale));
    EXPECT_TRUE(cache.saveData("data", "key", ""));
    EXPECT_FALSE(foundation::files::exists(stale));
    EXPECT_TRUE(foundation::files::exists(folder.path() / "kept.jpg"));
    EXPECT_TRUE(foundation::files::exists(folder.path() / "folder.part"));

    ASSERT_TRUE(foundation::files::writeAtomically(stale, "running"));
    // A second cache object on the same folder doesn't clear again, so the clearing is remembered
    // per folder for the whole process and not per object.
    EXPECT_TRUE(RWCache(folder.path()).saveData("more", "other key", ""));
    EXPECT_TRUE(foundation::files::exists(stale));
}

TEST(RWGridIndex, EqualityComparesRowColumnAndMode)
{
    // Two indexes without a mode are equal, but one without a mode never equals one with a mode,
    // even at the same row and column.
    struct Case {
        RWGridIndex a;
        RWGridIndex b;
        bool equal;
    };
    const Case cases[] = {
        {RWGridIndex(), RWGridIndex(0, 0), true},
        {RWGridIndex::indexWithRow(2, 3), RWGridIndex(2, 3), true},
        {RWGridIndex(2, 3), RWGridIndex(3, 2), false},
        {RWGridIndex("list", 2, 3), RWGridIndex("list", 2, 3), true},
        {RWGridIndex("list", 2, 3), RWGridIndex("grid", 2, 3), false},
        {RWGridIndex("list", 2, 3), RWGridIndex(2, 3), false},
        {RWGridIndex(std::nullopt, 1, 1), RWGridIndex::indexWithModeIdentifier(std::nullopt, 1, 1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.isEqual(c.b), c.equal) << c.a.row() << "," << c.a.column() << " vs " << c.b.row() << "," << c.b.column();
}

TEST(RWGridIndex, ArchiveReadsBackAndToleratesBadEntries)
{
    const RWGridIndex index("cards", 7, 4);
    EXPECT_EQ(RWGridIndex::indexWithArchive(index.archive()), index);
    EXPECT_EQ(RWGridIndex::indexWithArchive(RWGridIndex(5, 6).archive()), RWGridIndex(5, 6));

    // Each unusable entry falls back by itself: the text and the negative number become 0, and the
    // numeric mode counts as none. A value that is no dictionary at all gives the default index.
    foundation::Dictionary bad;
    bad.set("row", "many");
    bad.set("column", -3);
    bad.set("modeIdentifier", 12);
    EXPECT_EQ(RWGridIndex::indexWithArchive(bad), RWGridIndex(0, 0));
    EXPECT_EQ(RWGridIndex::indexWithArchive(foundation::Value("not an archive")), RWGridIndex());
}

} // namespace
