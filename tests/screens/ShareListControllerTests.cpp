/*
 * Checks the share menu from its rows to the sheets they open, and that the menu is freed
 * afterwards. The fixture prepares an article screen, an article and a cached picture; showMenu()
 * puts a menu in a popover, and pick() taps a row and lets the popover go. Ownership is part of
 * what is tested: the tests hold the menu weakly while it closes, so that any owner left over
 * shows up as a pointer that has not expired. The last test presents the menu directly, without a
 * popover.
 */
#include "cache/RWSingleURLDownload.h"
#include "core/KestravaManager.h"
#include "kit/ZNPopoverController.h"
#include "platform/data/Context.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageBuffer.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/Request.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "screens/ShareListController.h"
#include "store/Article.h"
#include "tests/core/ManagerFixture.h"

#include <gtest/gtest.h>

namespace {

using social::ComposeViewController;
using social::MailComposeViewController;

// Counts closed popovers. A test's menus share one counter, so the number grows over the test: 2
// after Facebook and Twitter, 3 after Mail.
struct DismissalCount : ZNPopoverControllerDelegate {
    void popoverControllerDidDismissPopover(ZNPopoverController&) override { ++count; }
    int count = 0;
};

// An article screen in the key window of a phone that can send mail (the demo bundle's
// sender), with an article whose picture is in the image cache, and its share menu shown
// in a kit popover from a share button, as the article screen shows it.
class ShareMenu : public core_testing::ManagerFixture {
protected:
    ShareMenu() : ManagerFixture("resources")
    {
        // Ties the interface's animations to the fixture's clock, so they move when a test
        // advances it.
        ui::testing::useClock(&clock());
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        window->addSubview(articleScreen->view());
        shareButton = std::make_shared<ui::View>(gfx::Rect(276, 20, 44, 44));
        articleScreen->view()->addSubview(shareButton);

        shared = manager()->managedObjectContext()->insertObject<Article>(Article::entityName);
        shared->setPostID("77");
        shared->setTitle("Harbour lights");
        shared->setUrl("https://news.example.com/?p=77");
        shared->setMainImageURL("https://news.example.com/harbour.png");
        // Made just to learn where the cache keeps this URL's file; nothing is fetched here.
        auto download = RWSingleURLDownload::downloadWithURL(*foundation::URL::URLWithString(*shared->mainImageURL()));
        // The picture is 6 by 4 so that a sheet's image can be recognised by its width. EXPECT is
        // used because ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(foundation::files::writeAtomically(download->filepath(), gfx::ImageBuffer::create(6, 4)->pngData()));
    }

    ~ShareMenu() override
    {
        // The clock belongs to the base fixture, which is destroyed after this body, so the
        // pointer to it is cleared first.
        ui::testing::useClock(nullptr);
        foundation::Settings::removeOverrides();
    }

    // The menu in its popover; the test keeps only the popover, as the article screen does.
    std::weak_ptr<ShareListController> showMenu(bool withMainViewController = true)
    {
        auto menu = std::make_shared<ShareListController>();
        // The popover is made from the menu, and the menu is then told about its popover, so that
        // a picked row can close it.
        popover = ZNPopoverController::initWithViewController(menu, dismissals);
        menu->setArticle(shared);
        menu->setPopover(popover);
        // Left out, the menu has no other screen to present its sheets.
        if (withMainViewController)
            menu->setMainViewController(articleScreen);
        popover->setArrowDirection(ZNPopoverArrowDirectionUp);
        popover->setShadowsHidden(true);
        popover->setContentSize({250, 280});
        popover->presentPopoverFromView(shareButton);
        ui::testing::advance(0.3);
        // Turned into a weak pointer on return. The local strong one ends here, so the popover is
        // what keeps the menu alive.
        return menu;
    }

    // Takes a reference, so the caller must hold the menu strongly during the call. Layout comes
    // first so that the cells exist.
    std::shared_ptr<ui::TableViewCell> row(ShareListController& menu, int index)
    {
        menu.tableView()->layoutIfNeeded();
        return menu.tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0));
    }

    // Taps the row, then lets the popover fade out and the menu go, as the screen does
    // when it hears of the dismissal.
    void pick(const std::weak_ptr<ShareListController>& menu, int index)
    {
        auto shown = menu.lock();
        // A failed assertion leaves this helper but not the test, which goes on to its own checks.
        ASSERT_TRUE(shown);
        auto cell = row(*shown, index);
        ASSERT_TRUE(cell);
        // Dropped before the tap: a strong pointer held here would keep the menu alive by itself
        // and hide whether it is freed on closing.
        shown.reset();
        EXPECT_TRUE(ui::testing::tap(cell));
        ui::testing::advance(0.5);
        // Let go after the fade has had its time, so the dismissal is reported while the popover
        // still exists.
        popover.reset();
    }

    // Null when nothing is presented or when the screen is of another type, so callers assert on
    // the result.
    template <typename Controller>
    std::shared_ptr<Controller> presentedBy(const std::shared_ptr<ui::ViewController>& presenter) const
    {
        return std::dynamic_pointer_cast<Controller>(presenter->presentedViewController());
    }

    std::shared_ptr<ui::Window> window;
    // Created by its initialiser, so it is ready before the constructor body puts its view in the
    // window.
    std::shared_ptr<ui::ViewController> articleScreen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::View> shareButton;
    std::shared_ptr<Article> shared;
    std::shared_ptr<ZNPopoverController> popover;
    std::shared_ptr<DismissalCount> dismissals = std::make_shared<DismissalCount>();
};

TEST_F(ShareMenu, ShowsThreeRowsUnderItsTitle)
{
    // Locked for the whole test, as the menu stays open and its rows are read directly.
    auto menu = showMenu().lock();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "Share");
    EXPECT_EQ(popover->contentView()->titleLabel()->text(), "Share");
    EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(menu->tableView()->separatorStyle(), ui::TableViewCellSeparatorStyle::None) << "on a phone";
    const char* texts[] = {"Facebook", "Twitter", "Mail"};
    for (int i = 0; i < 3; ++i) {
        auto cell = row(*menu, i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), texts[i]);
        EXPECT_EQ(cell->frame().height(), 70);
        // Full opacity for all three rows, Mail included, since this phone can send mail.
        EXPECT_EQ(cell->alpha(), 1);
        EXPECT_TRUE(cell->imageView()->image()) << texts[i];
    }
}

// Each row ends in its sheet, presented by the article screen, with the article's text,
// picture and link; the menu closes and goes, and the sheet stays up.
TEST_F(ShareMenu, EachRowOpensItsSheetOnTheArticleScreenAndClosesTheMenu)
{
    struct Case {
        int row;
        const char* service;
    };
    // These two open the same kind of sheet and differ in the service; Mail has its own composer
    // and is checked after the loop.
    const Case cases[] = {{ShareListController::RowFacebook, social::ServiceTypeFacebook},
        {ShareListController::RowTwitter, social::ServiceTypeTwitter}};
    for (const auto& c : cases) {
        auto menu = showMenu();
        pick(menu, c.row);
        EXPECT_TRUE(menu.expired()) << c.service << ": the menu went with its popover";
        auto sheet = presentedBy<ComposeViewController>(articleScreen);
        ASSERT_TRUE(sheet) << c.service;
        EXPECT_EQ(sheet->serviceType(), c.service);
        EXPECT_EQ(sheet->text(), "Harbour lights");
        ASSERT_EQ(sheet->images().size(), 1u) << c.service;
        // Width 6 shows that this is the picture the fixture put in the cache.
        EXPECT_EQ(sheet->images()[0]->pixelWidth(), 6);
        ASSERT_EQ(sheet->URLs().size(), 1u);
        EXPECT_EQ(sheet->URLs()[0].absoluteString(), "https://news.example.com/?p=77");
        // The menu is gone by now, so the sheet must not depend on it to stay on screen.
        EXPECT_TRUE(sheet->view()->window()) << c.service << ": the sheet is still up";
        // Frees the article screen, which has to present the next case's sheet.
        sheet->cancel();
        ui::testing::advance(0.5);
    }
    EXPECT_EQ(dismissals->count, 2);

    auto menu = showMenu();
    pick(menu, ShareListController::RowMail);
    auto composer = presentedBy<MailComposeViewController>(articleScreen);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->subject(), "Harbour lights");
    // The body is searched for the two links rather than compared whole, so its wording can change
    // without breaking the test.
    EXPECT_NE(composer->messageBody().find("https://news.example.com/?p=77"), std::string::npos);
    EXPECT_NE(composer->messageBody().find("https://news.example.com/harbour.png"), std::string::npos);
    EXPECT_EQ(dismissals->count, 3);
}

TEST_F(ShareMenu, WithoutMailTheDimmedRowOnlyClosesTheMenu)
{
    foundation::Settings::setOverride("MailSenderAddress", "");
    // Makes sure the override had its effect; otherwise the checks below would be testing a phone
    // with mail.
    ASSERT_FALSE(MailComposeViewController::canSendMail());
    auto menu = showMenu();
    {
        // The inner scope ends this strong pointer before pick(), as the menu could not expire
        // while it lived.
        auto shown = menu.lock();
        EXPECT_EQ(row(*shown, ShareListController::RowMail)->alpha(), 0.8);
        EXPECT_EQ(row(*shown, ShareListController::RowTwitter)->alpha(), 1.0);
    }
    pick(menu, ShareListController::RowMail);
    EXPECT_EQ(articleScreen->presentedViewController(), nullptr);
    // The dimmed row still takes the tap: it closes the menu once and opens nothing.
    EXPECT_EQ(dismissals->count, 1);
    EXPECT_TRUE(menu.expired());
}

// A menu without a main view controller presents only the Twitter sheet, itself; the
// other rows share nothing.
TEST_F(ShareMenu, WithoutAMainViewControllerOnlyTwitterIsShownByTheMenu)
{
    // Held strongly this time, as no popover owns it and its own state is checked after each tap.
    auto menu = std::make_shared<ShareListController>();
    menu->setArticle(shared);
    articleScreen->presentViewController(menu, false);
    ui::testing::advance(0.5);
    // Twitter comes after these two because its sheet stays up, and the loop needs the menu to be
    // presenting nothing.
    for (int index : {ShareListController::RowFacebook, ShareListController::RowMail}) {
        EXPECT_TRUE(ui::testing::tap(row(*menu, index)));
        ui::testing::advance(0.5);
        EXPECT_EQ(menu->presentedViewController(), nullptr) << "row " << index;
        EXPECT_FALSE(menu->tableView()->indexPathForSelectedRow()) << "deselected";
    }
    EXPECT_TRUE(ui::testing::tap(row(*menu, ShareListController::RowTwitter)));
    ui::testing::advance(0.5);
    // The presenter is the menu itself, where the tests above look at the article screen.
    auto sheet = presentedBy<ComposeViewController>(menu);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->serviceType(), social::ServiceTypeTwitter);
    EXPECT_EQ(articleScreen->presentedViewController(), menu) << "a menu without a popover stays";
}

} // namespace
