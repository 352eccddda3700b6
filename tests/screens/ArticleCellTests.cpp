/*
 * Exercises the two cells of the article list, the plain row and the larger card: loading and
 * reuse of pictures, layout, the option panel, and the address a picture is taken from. Pictures
 * come from a local test server in real time, so these tests run the main run loop until a
 * download ends or a set time has passed. A cell's imageDownload() is the signal they rely on: set
 * while a picture is on its way, null once it has ended or when the cache had it. The layout tests
 * set a frame and read the subviews' frames directly.
 */
#include "cache/RWSingleURLDownload.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TestKit.h"
#include "screens/KRArticleImageURL.h"
#include "screens/KRArticleTableCell.h"
#include "screens/KRExtendedArticleTableCell.h"
#include "store/Article.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

using namespace screens_testing;
using testing_support::Reply;

namespace {

class ArticleCellTest : public ListTest {
protected:
    ArticleCellTest() { storeArticles(3); }

    static std::shared_ptr<Article> article(const char* id) { return Article::articleWithPostID(std::string(id)); }
    // Dereferences the result unchecked, so it is only for addresses known to parse.
    static foundation::URL url(const std::string& text) { return *foundation::URL::URLWithString(text); }
    // A picture the server sends only after `seconds` of real time.
    std::string slowImageURL(const std::string& name, double seconds)
    {
        Reply reply;
        reply.body = pictureBytes();
        reply.contentType = "image/png";
        // Half the body plus one byte gives two chunks, 1001 bytes going as 501 and 500, so the
        // total delay does not grow with the size of the picture.
        reply.chunkSize = reply.body.size() / 2 + 1;
        reply.chunkDelay = seconds;
        server().reply("/slow/" + name + ".png", reply);
        return server().url("/slow/" + name + ".png");
    }
    // The cell adds its fade under this key, so the key's absence means the picture appeared at
    // once.
    static bool isFadingIn(const ui::ImageView& view) { return view.layer()->animationForKey("fadein") != nullptr; }
    // The download also goes away when it fails, so true means that it ended, not that there is a
    // picture.
    bool waitForDownload(const KRArticleCell& cell)
    {
        return waitFor([&] { return cell.imageDownload() == nullptr; });
    }
};

// A cached picture shows at once; a downloaded one fades in over 0.7 s.
TEST_F(ArticleCellTest, ACachedPictureShowsAtOnceAndADownloadedOneFadesIn)
{
    // Both kinds of cell must behave alike. Each gets its own picture name, so the first request
    // is a real download and not a hit on the other's cached file.
    for (bool cards : {false, true}) {
        std::shared_ptr<KRArticleCell> cell;
        if (cards)
            cell = KRExtendedArticleTableCell::make("extendedArticleCell");
        else
            cell = KRArticleTableCell::make("normalArticleCell");
        cell->setArticle(article("1"));
        auto address = url(imageURL(cards ? "card" : "row"));
        cell->setImageURL(address);
        ASSERT_TRUE(waitForDownload(*cell));
        ASSERT_TRUE(cell->postImageView()->image()) << cards;
        ASSERT_TRUE(isFadingIn(*cell->postImageView())) << cards;
        EXPECT_DOUBLE_EQ(cell->postImageView()->layer()->animationForKey("fadein")->duration(), 0.7);

        // Removes the first fade; otherwise the last check of this loop could find the old
        // animation and take it for a new one.
        cell->postImageView()->layer()->removeAllAnimations();
        cell->setImageURL(address);
        // Null straight after the call: the cache answered and no download was started.
        EXPECT_EQ(cell->imageDownload(), nullptr) << cards;
        EXPECT_TRUE(cell->postImageView()->image()) << cards;
        EXPECT_FALSE(isFadingIn(*cell->postImageView())) << cards;
    }
}

// A reused cell's former picture, still on its way, never replaces the new one.
TEST_F(ArticleCellTest, AReusedCellShowsOnlyItsNewPicture)
{
    auto cell = KRExtendedArticleTableCell::make("extendedArticleCell");
    cell->setArticle(article("1"));
    // The picture's 0.3 seconds leave time to reuse the cell while this download is still running.
    cell->setImageURL(url(slowImageURL("old", 0.3)));
    ASSERT_TRUE(cell->imageDownload());
    EXPECT_TRUE(cell->wheel()->isAnimating());

    auto fresh = url(imageURL("fresh"));
    // Fetches the new picture into the cache without involving the cell, so that the cell can show
    // it immediately while the old one is still under way.
    auto preload = RWSingleURLDownload::downloadWithURL(fresh);
    bool cached = false;
    preload->setCompletionBlock([&](const std::filesystem::path&) { cached = true; });
    preload->download();
    ASSERT_TRUE(waitFor([&] { return cached; }));

    // Clears the cell as a list does before it hands it to another article.
    cell->prepareForReuse();
    cell->setArticle(article("2"));
    cell->setImageURL(fresh);
    auto shown = cell->postImageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(cell->wheel()->isAnimating());
    // The condition is never true, so the loop runs for the full 0.6 seconds, twice the old
    // picture's delay. If the old download could still reach the cell, the picture or the wheel
    // would have changed by then.
    foundation::RunLoop::main().runUntil([] { return false; }, 0.6);
    EXPECT_EQ(cell->postImageView()->image(), shown);
    EXPECT_FALSE(cell->wheel()->isAnimating());
}

// A cell that goes while its picture is on its way is simply not reached.
TEST_F(ArticleCellTest, ACellGoneBeforeItsPictureArrivesIsNotReached)
{
    auto cell = KRArticleTableCell::make("normalArticleCell");
    cell->setImageURL(url(slowImageURL("late", 0.2)));
    std::weak_ptr<KRArticleTableCell> gone = cell;
    cell.reset();
    // The cell is destroyed although its download is pending, so the download holds no strong
    // reference to it.
    EXPECT_TRUE(gone.expired());
    // Runs past the picture's 0.2 seconds, so that its arrival happens while the test is still
    // watching; a callback into the destroyed cell would show here.
    foundation::RunLoop::main().runUntil([] { return false; }, 0.5);
}

TEST_F(ArticleCellTest, ACardWithoutItsPictureShowsThePlaceholderAndNoWheel)
{
    auto cell = KRExtendedArticleTableCell::make("extendedArticleCell");
    // No reply was set up for this path, so the download ends without a picture.
    cell->setImageURL(url(server().url("/missing.png")));
    ASSERT_TRUE(waitForDownload(*cell));
    EXPECT_EQ(cell->postImageView()->image(), gfx::Image::imageNamed("SVPlaceholder.png"));
    EXPECT_FALSE(cell->wheel()->isAnimating());
}

// The card lays itself out when it becomes, or stops being, the last one of the list.
TEST_F(ArticleCellTest, ACardsStripFollowsWhetherItIsTheLastCard)
{
    auto cell = KRExtendedArticleTableCell::make("extendedArticleCell");
    cell->setFrame(gfx::Rect(0, 0, 320, 280));
    cell->setArticle(article("1"));
    cell->setMenuVisible(false, false);
    EXPECT_EQ(cell->cellContentView()->frame().height(), 220.0);
    cell->setIsLast(true);
    // The frame stays 280 high. As the last card the content grows by 30, from 220 to 250, while
    // the picture keeps its height of 220.
    EXPECT_EQ(cell->cellContentView()->frame().height(), 250.0);
    EXPECT_EQ(cell->postImageView()->frame(), gfx::Rect(0, 0, 320, 220));
    cell->setMenuVisible(false, false);
    cell->setIsLast(false);
    EXPECT_EQ(cell->cellContentView()->frame().height(), 220.0);

    // The tablet's panel narrows on rotation: the card follows its new width.
    cell->setFrame(gfx::Rect(0, 0, 300, 250));
    EXPECT_EQ(cell->postImageView()->frame(), gfx::Rect(0, 0, 300, 220));
    // The star is placed from the right edge: with a width of 300 it starts at 250.
    EXPECT_EQ(cell->favouriteImageView()->frame().minX(), 250.0);
}

// The row lays itself out on every change of size, drops the disclosure indicator the
// list asks for, and shows the star and the video badge by its article; a layout pass
// leaves nothing to lay out again.
TEST_F(ArticleCellTest, ARowsLayoutFollowsItsArticleAndSettles)
{
    auto favourite = article("1");
    favourite->setFavouriteWithBOOL(true);
    auto cell = KRArticleTableCell::make("normalArticleCell");
    cell->setArticle(favourite);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setFrame(gfx::Rect(0, 0, 320, 75));
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::None);
    // The numbers follow from the row's 75: 10 free above and below leave 55, and the width is one
    // and a half times that, 82.5.
    EXPECT_EQ(cell->postImageView()->frame(), gfx::Rect(5, 10, 82.5, 55));
    // The star is 30 wide and ends at the right edge, 290 + 30 = 320.
    EXPECT_EQ(cell->favouriteImageView()->frame(), gfx::Rect(290, 0, 30, 30));
    EXPECT_EQ(cell->favouriteImageView()->image(), gfx::Image::imageNamed("KestravaArticleAngleStar.png"));
    EXPECT_TRUE(cell->multimediaImageView()->isHidden());
    cell->layoutIfNeeded();
    // If laying out marked the cell as needing layout again, each pass would ask for another.
    EXPECT_FALSE(cell->needsLayout());
}

// Opening the menu twice wires each button once: one tap, one switch of the favourite.
TEST_F(ArticleCellTest, TheOptionPanelsButtonsAreWiredOnceAndTheStarFollowsTheFavourite)
{
    auto cell = KRArticleTableCell::make("normalArticleCell");
    auto shown = article("2");
    cell->setArticle(shown);
    cell->setFrame(gfx::Rect(0, 0, 320, 135));
    cell->setMenuVisible(true, false);
    // The second call finds the menu already open. If it wired the button again, one tap would
    // switch the favourite on and straight off, and the article would end as it began.
    cell->setMenuVisible(true, false);
    auto panel = cell->optionButtonsView();
    ASSERT_TRUE(panel->favouriteButton);
    EXPECT_EQ(panel->favouriteButton->imageForState(ui::ControlStateNormal), gfx::Image::imageNamed("KestravaPiconStarOff.png"));
    // Sends the button's event directly, so no touch has to hit its place on the screen.
    panel->favouriteButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(shown->isFavourite());
    EXPECT_EQ(panel->favouriteButton->imageForState(ui::ControlStateNormal), gfx::Image::imageNamed("KestravaPiconStarOn.png"));
    // Changes the button's picture without a tap.
    panel->setFavouriteEnable(false);
    EXPECT_EQ(panel->favouriteButton->imageForState(ui::ControlStateNormal), gfx::Image::imageNamed("KestravaPiconStarOff.png"));

    // A fresh cell told to close before it has an article changes nothing.
    auto fresh = KRExtendedArticleTableCell::make("extendedArticleCell");
    fresh->setMenuVisible(false, false);
    EXPECT_FALSE(fresh->menuVisible());
}

TEST_F(ArticleCellTest, PicturesComeFromTheirURLTheSitesPathsOrTheVideo)
{
    auto shown = article("1");
    struct Case {
        std::optional<std::string> thumbnail;
        std::optional<std::string> expected;
    };
    // A complete address is used as it is. A path on the site resolves against the test server
    // with or without its leading slash, while two slashes name another host and only gain the
    // http scheme. Without a thumbnail this article yields no address.
    const Case cases[] = {
        {"http://images.example.com/a.jpg", "http://images.example.com/a.jpg"},
        {"/wp-content/uploads/a.jpg", server().url("/wp-content/uploads/a.jpg")},
        {"wp-content/uploads/a.jpg", server().url("/wp-content/uploads/a.jpg")},
        {"//images.example.com/a.jpg", "http://images.example.com/a.jpg"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto address = articleImageURL(c.thumbnail, *shown);
        // A missing address is turned into nullopt, so that one comparison covers both outcomes.
        EXPECT_EQ(address ? std::optional(address->absoluteString()) : std::nullopt, c.expected) << c.thumbnail.value_or("none");
    }
}

} // namespace
