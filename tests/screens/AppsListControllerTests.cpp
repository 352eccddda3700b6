/*
 * Drives the list of the publisher's apps through the UI test kit: the rows read from the bundle's
 * AppsList.plist, the store page each one opens, and the highlight on the running application's
 * own row. Tests that change the bundle, its info or the device do so before the list is created.
 * They then advance the manual clock so the list can appear, tap rows and compare the addresses
 * kept by the recording opener. The opener and the UI clock are shared by the whole process, so
 * the fixture sets them on construction and replaces them on destruction.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "screens/AppsListController.h"
#include "tests/core/ManagerFixture.h"
#include "tests/support/FontconfigLeakSuppression.h"

#include <gtest/gtest.h>

namespace {

// The demo bundle's apps list in the key window of a phone, pushed on a navigation
// controller, with the platform opener recording what it is given.
class AppsList : public core_testing::ManagerFixture {
protected:
    // The opener member is initialised before this body runs, so it can be registered here. From
    // then on ui::testing::advance() works on the fixture's own clock.
    AppsList() : ManagerFixture("resources")
    {
        ui::testing::useClock(&clock());
        ui::Application::shared().setURLOpener(opener);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // Clears the clock pointer and swaps the recorder for a desktop opener, so that nothing shared
    // still refers to this fixture once it is gone.
    ~AppsList() override
    {
        ui::Application::shared().setURLOpener(std::make_shared<ui::DesktopURLOpener>());
        ui::testing::useClock(nullptr);
    }

    // Shows the list as the root of a navigation controller, which is kept in a member so that it
    // lives as long as the test. On return the appearance is over and the rows are laid out, ready
    // to be looked up and tapped.
    std::shared_ptr<AppsListController> pushedList()
    {
        auto list = std::make_shared<AppsListController>(ui::TableViewStyle::Plain);
        navigation = ui::NavigationController::withRootViewController(list);
        // The bar starts hidden, so finding it visible later shows that the list brought it back.
        navigation->setNavigationBarHidden(true);
        window->addSubview(navigation->view());
        ui::testing::advance(0.5);
        list->tableView()->layoutIfNeeded();
        return list;
    }

    // Finds the cell in section 0, the one section these tests use.
    static std::shared_ptr<ui::TableViewCell> row(AppsListController& list, int index)
    {
        return list.tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0));
    }

    std::shared_ptr<ui::testing::RecordingURLOpener> opener = std::make_shared<ui::testing::RecordingURLOpener>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(AppsList, ShowsThePublishersAppsUnderABlackBar)
{
    auto list = pushedList();
    EXPECT_EQ(list->title(), "Applications");
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->navigationBar()->barStyle(), ui::BarStyle::Black);
    EXPECT_TRUE(list->tableView()->backgroundView());
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    // The names also fix the order of the rows.
    const char* names[] = {"Quendra", "Velmora", "Drostel"};
    for (int i = 0; i < 3; ++i) {
        auto cell = row(*list, i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), names[i]);
        EXPECT_EQ(cell->textLabel()->textAlignment(), gfx::TextAlignment::Right);
        EXPECT_EQ(cell->textLabel()->textColor(), gfx::Color::white()) << "the demo is none of them";
        EXPECT_EQ(cell->frame().height(), 80);
        ASSERT_TRUE(cell->imageView()->image()) << names[i];
        EXPECT_EQ(cell->imageView()->image()->size(), gfx::Size(57, 57));
    }
}

TEST_F(AppsList, EachRowOpensItsStorePageThroughThePlatformOpener)
{
    auto list = pushedList();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ui::testing::tap(row(*list, i)));
        // Lets one tap play out before the next row is touched.
        ui::testing::advance(0.5);
    }
    // The recorder keeps the order of the taps, so this checks that each row has its own address
    // and was opened exactly once.
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://itunes.apple.com/app/quendra/id600000001",
                                    "https://itunes.apple.com/app/velmora/id600000002",
                                    "https://itunes.apple.com/app/drostel/id600000003"}));
    // A tapped row must not stay selected.
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow());
}

TEST_F(AppsList, TheRunningApplicationsOwnRowStandsOut)
{
    // The list knows its own entry by the display name; "Velmora" matches the second row. It has
    // to be set before the list is made.
    setInfo("CFBundleDisplayName", foundation::Value("Velmora"));
    auto list = pushedList();
    auto own = row(*list, 1);
    EXPECT_EQ(own->textLabel()->textColor(), gfx::Color::black());
    EXPECT_EQ(own->contentView()->backgroundColor(), gfx::Color::grey(1, 0.5));
    // The rows on both sides keep white text on a clear background, so the highlight belongs to
    // one row only.
    for (int other : {0, 2}) {
        EXPECT_EQ(row(*list, other)->textLabel()->textColor(), gfx::Color::white());
        EXPECT_EQ(row(*list, other)->contentView()->backgroundColor(), gfx::Color::clear());
    }
}

// Entries without a key or a name are left out; a store path that is not a path on the
// store's host gives a row that opens nothing.
TEST_F(AppsList, AnUnusableEntryIsLeftOutOrOpensNothing)
{
    auto bundle = foundation::Bundle::main().resourcePath();
    ASSERT_TRUE(foundation::files::writeAtomically(bundle / "AppsList.plist",
        "<plist><array>"
        "<dict><key>key</key><string>quendra</string><key>name</key><string>Quendra</string>"
        "<key>store</key><string>@evil.example/app</string></dict>"
        "<dict><key>name</key><string>Nameless key</string></dict>"
        "<dict><key>key</key><string>velmora</string><key>name</key><string>Velmora</string>"
        "<key>store</key><string>/app/velmora/id2</string></dict>"
        "<string>not an entry</string>"
        "</array></plist>"));
    auto list = pushedList();
    ASSERT_EQ(list->apps().size(), 2u);
    EXPECT_FALSE(list->apps()[0].storeURL);
    // The tap itself succeeds on a row without an address. Two taps and one recorded address show
    // that it opened nothing.
    EXPECT_TRUE(ui::testing::tap(row(*list, 0)));
    EXPECT_TRUE(ui::testing::tap(row(*list, 1)));
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://itunes.apple.com/app/velmora/id2"});

    std::filesystem::remove(bundle / "AppsList.plist");
    // With no plist the list is empty and construction still works, even without a window or
    // navigation controller.
    EXPECT_TRUE(std::make_shared<AppsListController>()->apps().empty());
}

TEST_F(AppsList, OnATabletItShowsInASystemPopoverFromTheToolbar)
{
    setDevice(foundation::DeviceProfile::ipad());
    // The window was created before the device was switched, so it is given the tablet's size by
    // hand.
    window->setFrame({0, 0, 768, 1024});
    auto toolbar = std::make_shared<ui::Toolbar>(gfx::Rect(0, 0, 768, 44));
    auto apps = ui::BarButtonItem::withTitle("Apps");
    toolbar->setItems({apps});
    // The popover is anchored to the toolbar's item, so the toolbar must be in the window before
    // it is presented.
    window->addSubview(toolbar);
    auto list = std::make_shared<AppsListController>(ui::TableViewStyle::Plain);
    auto popover = ui::PopoverController::initWithContentViewController(list);
    popover->setPopoverContentSize({380, 240});
    popover->presentPopoverFromBarButtonItem(apps, ui::PopoverArrowDirectionUp, true);
    ui::testing::advance(0.5);
    ASSERT_TRUE(popover->isPopoverVisible());
    // The list takes the popover's content size, not the window's. Three rows of 80 fill the 240
    // exactly, so the last row can be tapped without scrolling.
    EXPECT_EQ(list->view()->frame().size, gfx::Size(380, 240));
    list->tableView()->layoutIfNeeded();
    EXPECT_TRUE(ui::testing::tap(row(*list, 2)));
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://itunes.apple.com/app/drostel/id600000003"});
}

} // namespace
