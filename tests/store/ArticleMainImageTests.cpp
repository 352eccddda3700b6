/*
 * Checks that an article's main image is read from the cache file belonging to its image URL, and
 * is null when that file is missing or holds no picture, or when there is no usable URL. The test
 * asks RWSingleURLDownload for the path and writes the file there itself, so nothing is
 * downloaded.
 */
#include "cache/RWSingleURLDownload.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageBuffer.h"
#include "tests/store/ArticleStoreFixture.h"

#include <gtest/gtest.h>

namespace {

class ArticleMainImage : public store_testing::ArticleStoreFixture {
protected:
    ArticleMainImage() { foundation::Container::setCurrent(std::make_shared<foundation::Container>(folder() / "home")); }
    // Uninstalls the container before the base fixture removes the folder it lies in.
    ~ArticleMainImage() override { foundation::Container::setCurrent(nullptr); }
};

// The image is read from the cache only: sharing attaches what the lists already showed.
TEST_F(ArticleMainImage, IsThePictureCachedForTheExactURL)
{
    auto record = store_testing::post("1");
    record->addMedia(store_testing::image("photo"));
    auto article = Article::articleWithWPPost(record);
    ASSERT_TRUE(article);
    const auto url = *foundation::URL::URLWithString(*article->mainImageURL());
    const auto file = RWSingleURLDownload::downloadWithURL(url)->filepath();

    EXPECT_EQ(article->mainImage(), nullptr);

    // The sides differ, so a swapped width and height would show.
    ASSERT_TRUE(foundation::files::writeAtomically(file, gfx::ImageBuffer::create(3, 2)->pngData()));
    auto picture = article->mainImage();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 3);
    EXPECT_EQ(picture->pixelHeight(), 2);

    // The same address with a query added counts as another picture, although the first one is
    // cached.
    auto other = Article::articleWithWPPost(store_testing::post("2"));
    other->setMainImageURL(url.absoluteString() + "?size=large");
    EXPECT_EQ(other->mainImage(), nullptr);

    // The same article returned a picture a moment ago, so null here means that the file is read
    // again on each call.
    ASSERT_TRUE(foundation::files::writeAtomically(file, "<html>not a picture</html>"));
    EXPECT_EQ(article->mainImage(), nullptr);
}

TEST_F(ArticleMainImage, IsNothingWithoutAnImageURL)
{
    auto article = Article::articleWithWPPost(store_testing::post("3"));
    ASSERT_TRUE(article);
    EXPECT_EQ(article->mainImage(), nullptr);
    article->setMainImageURL("not a url at all");
    EXPECT_EQ(article->mainImage(), nullptr);
}

} // namespace
