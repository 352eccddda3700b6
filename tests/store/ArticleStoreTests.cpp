/*
 * Exercises the shared article store across runs: articles go in through the static upserts, the
 * store is saved or not, and reopening it stands for the next run. The static lookups take no
 * store argument and work on whichever store setShared last installed, so replacing or clearing
 * that store changes what later calls see. The tests also cover an unreadable store file, a place
 * where no store can be made, and lookups by key.
 */
#include "platform/data/Key.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "store/Article.h"
#include "store/ArticleMedia.h"
#include "store/ArticleStore.h"
#include "store/Author.h"
#include "store/Category.h"
#include "tests/store/ArticleStoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using store_testing::post;

class ArticleStoreTest : public store_testing::ArticleStoreFixture {
protected:
    // Every file of the store, with its content, for comparisons.
    std::map<std::string, std::string> storeFiles() const
    {
        // The map sorts by file name, so two snapshots compare equal whatever order the directory
        // iterator gives. A file that cannot be read counts as empty.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(storeFile().parent_path()))
            files[entry.path().filename().string()] = foundation::files::read(entry.path()).value_or("");
        return files;
    }
};

TEST_F(ArticleStoreTest, SavedArticlesAreThereInTheNextRun)
{
    auto article = Article::articleWithWPPost(post("7"));
    article->setFavouriteWithBOOL(true);
    ArticleStore::shared()->saveContext();
    reopen();

    auto stored = Article::articleWithPostID("7");
    ASSERT_NE(stored, nullptr);
    // The old object is still held here, so a different pointer shows that the article was read
    // back, not handed out again from memory.
    EXPECT_NE(stored, article);
    EXPECT_EQ(stored->title(), "Title 7 r1");
    EXPECT_TRUE(stored->isFavourite());
    EXPECT_EQ(stored->author()->name(), "Author 7 r1");
}

TEST_F(ArticleStoreTest, UnsavedChangesAreNotInTheNextRun)
{
    Article::articleWithWPPost(post("7"));
    reopen();
    EXPECT_EQ(Article::articleWithPostID("7"), nullptr);
}

TEST_F(ArticleStoreTest, SavingWithoutChangesWritesNothingButLogs)
{
    Article::articleWithWPPost(post("7"));
    ArticleStore::shared()->saveContext();
    // The snapshot and the log capture both start after the first save, so they see the effect of
    // the second save alone.
    auto before = storeFiles();

    foundation::LogCapture log;
    ArticleStore::shared()->saveContext();
    EXPECT_EQ(log.lines(), std::vector<std::string> {"CoreData saved"});
    EXPECT_EQ(storeFiles(), before);
}

TEST_F(ArticleStoreTest, UnreadableStoreFileIsMovedAsideAndAFreshStoreUsed)
{
    // The store is let go before its file is overwritten, so the garbage is what reopen() finds.
    ArticleStore::setShared(nullptr);
    const std::string garbage = "this is not a database, but it may be the reader's only copy";
    ASSERT_TRUE(foundation::files::createDirectories(storeFile().parent_path()));
    ASSERT_TRUE(foundation::files::writeAtomically(storeFile(), garbage));

    foundation::LogCapture log;
    reopen();
    ASSERT_NE(context(), nullptr);
    EXPECT_TRUE(log.contains("Unresolved error"));

    auto movedAside = ArticleStore::shared()->persistentStoreCoordinator()->movedAsidePath();
    ASSERT_FALSE(movedAside.empty());
    EXPECT_EQ(foundation::files::read(movedAside), garbage);

    // A further save and reopen shows that the replacement store is kept on disk, not just usable
    // in this run.
    Article::articleWithWPPost(post("1"));
    ArticleStore::shared()->saveContext();
    reopen();
    EXPECT_NE(Article::articleWithPostID("1"), nullptr);
}

TEST_F(ArticleStoreTest, StoreThatCannotBeMadeLeavesAnEmptyStoreForTheRun)
{
    // The documents folder is a file: no store can be made there.
    auto blocked = folder() / "blocked";
    ASSERT_TRUE(foundation::files::writeAtomically(blocked, "a file"));
    foundation::LogCapture log;
    ArticleStore::setShared(std::make_shared<ArticleStore>(blocked / "Kestrava.sqlite"));

    ASSERT_NE(context(), nullptr);
    EXPECT_TRUE(log.contains("Unresolved error"));
    Article::articleWithWPPost(post("1"));
    ArticleStore::shared()->saveContext();
    EXPECT_NE(Article::articleWithPostID("1"), nullptr);
    EXPECT_EQ(foundation::files::read(blocked), "a file");

    // The path is taken while the store still exists; dropping the shared store must then remove
    // the temporary file.
    auto temporary = ArticleStore::shared()->persistentStoreCoordinator()->path();
    EXPECT_TRUE(foundation::files::exists(temporary));
    ArticleStore::setShared(nullptr);
    EXPECT_FALSE(foundation::files::exists(temporary));
}

TEST_F(ArticleStoreTest, WithoutAStoreLookupsAndUpsertsGiveNothing)
{
    // With no shared store there is nothing to insert into, so upserts return null just as lookups
    // do.
    ArticleStore::setShared(nullptr);
    EXPECT_EQ(Article::articleWithWPPost(post("1")), nullptr);
    EXPECT_EQ(Article::articleWithPostID("1"), nullptr);
    EXPECT_EQ(Author::authorWithWPAuthor(store_testing::author("a", "A")), nullptr);
    EXPECT_EQ(Category::categoryWithWPCategory(store_testing::category("s", "S")), nullptr);
    EXPECT_EQ(ArticleMedia::mediaWithWPMedia(store_testing::video("v")), nullptr);
}

TEST_F(ArticleStoreTest, LookupsFindByTheirKeyAndNothingForNoKey)
{
    auto article = Article::articleWithWPPost(post("42"));
    auto category = Category::categoryWithWPCategory(store_testing::category("news", "News", "3"));
    auto media = ArticleMedia::mediaWithWPMedia(store_testing::video("X"));
    // The image is inserted directly because mediaWithWPMedia stores videos and returns null for
    // an image.
    auto image = context()->insertObject<ArticleMedia>(ArticleMedia::entityName);
    image->setImageURL(std::string("http://site.test/a.jpg"));

    EXPECT_EQ(Article::articleWithPostID("42"), article);
    EXPECT_EQ(Article::articleWithPostID("43"), nullptr);
    EXPECT_EQ(Article::articleWithPostID(std::nullopt), nullptr);
    EXPECT_EQ(Author::authorWithAuthorID("author-1"), article->author());
    EXPECT_EQ(Author::authorWithAuthorID("author-2"), nullptr);
    EXPECT_EQ(Author::authorWithAuthorID(std::nullopt), nullptr);
    EXPECT_EQ(Category::categoryWithSlug("news"), category);
    EXPECT_EQ(Category::categoryWithID("3"), category);
    // "3" is this category's ID, so a slug lookup must not match it.
    EXPECT_EQ(Category::categoryWithSlug("3"), nullptr);
    EXPECT_EQ(Category::categoryWithSlug(std::nullopt), nullptr);
    EXPECT_EQ(Category::categoryWithID(std::nullopt), nullptr);
    // One lookup serves both kinds of media: it matches the video's URL here and the image's URL
    // on the next line.
    EXPECT_EQ(ArticleMedia::mediaWithURLString("http://www.youtube.com/v/X"), media);
    EXPECT_EQ(ArticleMedia::mediaWithURLString("http://site.test/a.jpg"), image);
    EXPECT_EQ(ArticleMedia::mediaWithURLString("http://site.test/b.jpg"), nullptr);
    EXPECT_EQ(ArticleMedia::mediaWithURLString(std::nullopt), nullptr);
}

} // namespace
