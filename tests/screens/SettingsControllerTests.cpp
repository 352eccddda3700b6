/*
 * Opens the settings screen and checks what it shows, stores and opens. Where a row, switch or
 * button is tapped, the test first starts a list and puts the settings in a popover over it, then
 * reads the outcome from the controls, the stored defaults or the screen presented over the list.
 * Time is moved by hand, so a step such as an alert appearing needs a call to advance() before it
 * can be checked. Configuration, device, login and overrides are put in place before the
 * controller is built.
 */
#include "comments/SVGradientButton.h"
#include "comments/SVSettingsUserCell.h"
#include "core/KRCommentsIdentity.h"
#include "core/KestravaManager.h"
#include "kit/KRSelectView.h"
#include "kit/ZNPopoverController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TestKit.h"
#include "screens/KRSwitchCell.h"
#include "screens/SettingsController.h"
#include "screens/WebController.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

using namespace screens_testing;
using foundation::Value;
using testing_support::Reply;
using ui::IndexPath;

namespace {

// The settings in a popover from the list's drop-down, as the list shows them on a phone,
// over the demo bundle's list with its first page; everything configured is offered.
class SettingsTest : public ListTest {
protected:
    // Overrides are process-wide, so one left behind by a test, such as another maker's site,
    // would reach the tests that run after it.
    ~SettingsTest() override { foundation::Settings::removeOverrides(); }

    // Anything a test wants the screen to start with has to be set before this call, since the
    // list is launched and the settings are laid out here.
    std::shared_ptr<SettingsController> showSettings()
    {
        // The reply is queued ahead of the launch, so that the list's first request finds its
        // answer.
        scriptPosts({Reply::text(postsReply(numberedPosts(1, 3)))});
        list = launchList();
        settle();
        auto settings = std::make_shared<SettingsController>(ui::TableViewStyle::Grouped);
        // The settings open mail and web pages through this controller, so without it the checks
        // on presented() would have nothing to find.
        settings->setRootController(list);
        popover = ZNPopoverController::initWithViewController(settings);
        popover->setContentSize({300, 440});
        popover->presentPopoverFromView(list->_categoryDropdownButton);
        advance(0.5);
        // Builds the visible rows now, after the popover has its size, so that tests can ask for
        // cells at once.
        settings->tableView()->layoutIfNeeded();
        return settings;
    }

    // Writes the stored login directly instead of going through a login screen. The Facebook id is
    // stored too, although the login is by email, so that a test can see what signing out does to
    // it.
    static void logInWithEmail()
    {
        auto& defaults = foundation::UserDefaults::standard();
        defaults.setBool(true, KRCommentsIdentity::loggedinWithEmailKey);
        defaults.setObject(Value("Ada"), KRCommentsIdentity::nameKey);
        defaults.setObject(Value("ada@example.com"), KRCommentsIdentity::emailKey);
        defaults.setObject(Value("4711"), KRCommentsIdentity::facebookIDKey);
    }

    // The first row of the section, brought into view; a table without it answers an empty cell.
    static std::shared_ptr<ui::TableViewCell> cell(SettingsController& settings, int section)
    {
        auto indexPath = IndexPath::indexPathForRow(0, section);
        // Scrolling is not animated, so the row is in place for the next call without moving the
        // clock.
        settings.tableView()->scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::None, false);
        auto shown = settings.tableView()->cellForRowAtIndexPath(indexPath);
        return shown ? shown : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "none");
    }

    // Asks the controller for the footer rather than searching the table, so the section need not
    // be scrolled into view. The fallback text tells a missing label from an empty one.
    static std::string footerText(SettingsController& settings, int section)
    {
        auto label = std::dynamic_pointer_cast<ui::Label>(settings.viewForFooterInSection(*settings.tableView(), section));
        return label ? label->text() : "(no label)";
    }

    // What the list's navigation controller, the presenter of the phone's root, shows over it.
    std::shared_ptr<ui::ViewController> presented() const { return list->navigationController()->presentedViewController(); }

    // Set by showSettings(), and presented() dereferences it, so that call has to come first.
    std::shared_ptr<FirstViewController> list;
    std::shared_ptr<ZNPopoverController> popover;
};

// Which sections a configuration gives, in the order visualization, notifications,
// comments, contact, about (-1: absent).
TEST_F(SettingsTest, TheConfigurationDecidesTheSections)
{
    // The four flags are the configuration to set; the numbers after them are what the controller
    // must then report.
    struct Case {
        bool extendedView, disqus, facebookComments, poweredBy;
        int sections, visualization, notifications, comments, contact, about;
    };
    // Sections are numbered without gaps, so a missing one moves those after it up. Without the
    // extended view, notifications go from 1 to 0 and about from 4 to 3. Either comment service
    // alone removes the comments section, which moves contact from 3 to 2.
    const Case cases[] = {
        {true, false, false, true, 5, 0, 1, 2, 3, 4},
        {false, false, false, true, 4, -1, 0, 1, 2, 3},
        {true, true, false, true, 4, 0, 1, -1, 2, 3},
        {true, false, true, true, 4, 0, 1, -1, 2, 3},
        {true, false, false, false, 4, 0, 1, 2, 3, -1},
        {false, true, true, false, 2, -1, 0, -1, 1, -1},
    };
    for (const auto& c : cases) {
        setConfiguration({"UI", "iphone", "ExtendedViewAvailable"}, c.extendedView);
        setConfiguration({"Comments", "Disqus", "enable"}, c.disqus);
        setConfiguration({"Comments", "Facebook", "enable"}, c.facebookComments);
        setConfiguration({"PowerBySarventoLabel"}, c.poweredBy);
        // A new controller for each case, built after its flags are set, so no section numbers
        // carry over from the case before.
        auto settings = std::make_shared<SettingsController>(ui::TableViewStyle::Grouped);
        settings->view();
        auto& table = *settings->tableView();
        // Names the failing case by its flags run together: the first one reads
        // "truefalsefalsetrue".
        SCOPED_TRACE(testing::Message() << c.extendedView << c.disqus << c.facebookComments << c.poweredBy);
        EXPECT_EQ(settings->numberOfSectionsInTableView(table), c.sections);
        EXPECT_EQ(settings->settings_visualization_section, c.visualization);
        EXPECT_EQ(settings->settings_notifications_section, c.notifications);
        EXPECT_EQ(settings->settings_comments_section, c.comments);
        EXPECT_EQ(settings->settings_contact_section, c.contact);
        EXPECT_EQ(settings->settings_about_section, c.about);
        // Notifications keep a section number in every case but have no rows, so a section that
        // exists may still be empty.
        EXPECT_EQ(settings->numberOfRowsInSection(table, c.notifications), 0);
        EXPECT_EQ(settings->numberOfRowsInSection(table, c.contact), 1);
    }
}

TEST_F(SettingsTest, ShowsTheSwitchTheLoginTheContactAndTheAboutRows)
{
    setConfiguration({"copyright"}, Value("© 2013 The Publisher"));
    auto settings = showSettings();
    auto& table = *settings->tableView();
    EXPECT_EQ(settings->title(), "Settings");
    ASSERT_EQ(table.numberOfSections(), 5);

    // Section numbers here and below are those of the full configuration: 0 visualization, 1
    // notifications, 2 comments, 3 contact, 4 about.
    auto switchCell = std::dynamic_pointer_cast<KRSwitchCell>(cell(*settings, 0));
    ASSERT_TRUE(switchCell);
    EXPECT_EQ(switchCell->titleLabel()->text(), "Extended View");
    // Compared with the manager's value rather than a fixed one, so the check holds for whichever
    // style is set at the start.
    EXPECT_EQ(switchCell->switchView()->isOn(), manager()->extendedVisualizationEnabled());
    EXPECT_EQ(switchCell->frame().height(), 50);

    auto userCell = std::dynamic_pointer_cast<SVSettingsUserCell>(cell(*settings, 2));
    ASSERT_TRUE(userCell);
    EXPECT_EQ(userCell->frame().height(), 50) << "nobody is logged in";
    EXPECT_EQ(settings->titleForHeaderInSection(table, 2), "Comments");

    EXPECT_EQ(cell(*settings, 3)->textLabel()->text(), "editor@example.com");
    EXPECT_EQ(settings->titleForHeaderInSection(table, 3), "Contacts");
    EXPECT_EQ(footerText(*settings, 3), "Send us your feedback");
    EXPECT_EQ(settings->heightForFooterInSection(table, 3), 60.0);

    EXPECT_EQ(cell(*settings, 4)->textLabel()->text(), "About Ninebrook");
    EXPECT_EQ(settings->titleForHeaderInSection(table, 4), "Powered by Sarvento");
    EXPECT_EQ(footerText(*settings, 4), "© 2013 The Publisher");
    EXPECT_EQ(settings->heightForFooterInSection(table, 4), 40.0);
    EXPECT_EQ(settings->heightForFooterInSection(table, 1), 0.0);
}

TEST_F(SettingsTest, TheSwitchStoresTheListStyleAndTellsTheList)
{
    // Fixes the starting style, so that the single tap below has a known result: off.
    setCards(true);
    auto settings = showSettings();
    std::vector<bool> told;
    // No sender is given, so the notification is heard whoever posts it. The handler writes to
    // `told` by reference, so `told` has to stay alive as long as it can be called.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(KRVisualizationChangedNotification, nullptr,
        [&](const foundation::Notification& notification) { told.push_back(notification.userInfo.boolValue()); });
    auto switchCell = std::dynamic_pointer_cast<KRSwitchCell>(cell(*settings, 0));
    ASSERT_TRUE(switchCell);
    ASSERT_TRUE(ui::testing::tap(switchCell->switchView()));
    // Comparing the whole vector checks the count as well as the value: one tap gives one
    // notification, carrying the new state.
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_FALSE(manager()->extendedVisualizationEnabled());
    EXPECT_FALSE(foundation::UserDefaults::standard().boolForKey("extended_visualization"));

    // The row itself never shows as selected.
    ASSERT_TRUE(ui::testing::tapRow(settings->tableView(), IndexPath::indexPathForRow(0, 0)));
    EXPECT_FALSE(switchCell->isSelected());
}

TEST_F(SettingsTest, TheContactRowWritesToThePublisherOnceTheReaderConfirms)
{
    auto settings = showSettings();
    auto contact = IndexPath::indexPathForRow(0, 3);
    ASSERT_TRUE(ui::testing::tapRow(settings->tableView(), contact));
    advance(0.5);
    auto alert = ui::testing::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Contact");
    EXPECT_EQ(alert->message(), "Please confirm you want to contact our team");
    // The selection marks the pending question; it is checked before the answer because confirming
    // clears it.
    EXPECT_EQ(settings->tableView()->indexPathForSelectedRow(), contact) << "selected until the alert is answered";

    ASSERT_TRUE(ui::testing::pressAlertButton("Yes, send an email"));
    advance(0.5);
    // The cast gives null both when nothing is presented and when it is some other screen, so one
    // assertion covers both.
    auto composer = std::dynamic_pointer_cast<social::MailComposeViewController>(presented());
    ASSERT_TRUE(composer) << "the list presents the composer, which outlives the popover";
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"editor@example.com"});
    EXPECT_FALSE(settings->tableView()->indexPathForSelectedRow());

    // Closing the composer must leave the list free again, with time allowed for it to go.
    composer->cancel();
    advance(1.0);
    EXPECT_FALSE(presented());
}

TEST_F(SettingsTest, WithoutMailConfirmingOnlyDeselectsTheContactRow)
{
    foundation::Settings::setOverride("MailSenderAddress", "");
    auto settings = showSettings();
    // The row still asks for confirmation here; the difference shows once the alert is answered.
    ASSERT_TRUE(ui::testing::tapRow(settings->tableView(), IndexPath::indexPathForRow(0, 3)));
    advance(0.5);
    ASSERT_TRUE(ui::testing::pressAlertButton("Yes, send an email"));
    advance(0.5);
    EXPECT_FALSE(presented());
    // The row is released even though nothing was opened, so it does not stay highlighted.
    EXPECT_FALSE(settings->tableView()->indexPathForSelectedRow());
}

TEST_F(SettingsTest, AboutOpensTheMakersSiteOverTheList)
{
    // A known address, set before the screen is built, gives the opened page something exact to be
    // compared with.
    foundation::Settings::setOverride("MakerWebSite", "https://maker.example.com/");
    auto settings = showSettings();
    ASSERT_TRUE(ui::testing::tapRow(settings->tableView(), IndexPath::indexPathForRow(0, 4)));
    advance(0.5);
    auto page = std::dynamic_pointer_cast<WebController>(presented());
    ASSERT_TRUE(page);
    // The URL may be absent, so this is asserted before it is dereferenced.
    ASSERT_TRUE(page->url());
    EXPECT_EQ(page->url()->absoluteString(), "https://maker.example.com/");
    EXPECT_FALSE(settings->tableView()->indexPathForSelectedRow());
}

TEST_F(SettingsTest, SigningOutClearsTheLoginAndShrinksTheRow)
{
    // Stored before the screen is shown, so the user row starts at its signed-in height of 120
    // instead of 50.
    logInWithEmail();
    auto settings = showSettings();
    auto userCell = std::dynamic_pointer_cast<SVSettingsUserCell>(cell(*settings, 2));
    ASSERT_TRUE(userCell);
    EXPECT_EQ(userCell->frame().height(), 120);

    ASSERT_TRUE(ui::testing::tap(userCell->signoutButton()));
    advance(0.5);
    auto& defaults = foundation::UserDefaults::standard();
    EXPECT_FALSE(defaults.boolForKey(KRCommentsIdentity::loggedinWithEmailKey));
    EXPECT_FALSE(defaults.boolForKey(KRCommentsIdentity::loggedinWithFacebookKey));
    EXPECT_FALSE(defaults.stringForKey(KRCommentsIdentity::nameKey));
    EXPECT_FALSE(defaults.stringForKey(KRCommentsIdentity::emailKey));
    // Signing out removes the name and email but leaves the Facebook id as it was.
    EXPECT_EQ(defaults.stringForKey(KRCommentsIdentity::facebookIDKey), "4711");
    EXPECT_TRUE(logs().contains("settings: signout"));
    // Asked for again instead of reusing userCell, because the table may show a different cell
    // once the row's height has changed.
    auto shown = cell(*settings, 2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->frame().height(), 50);
}

TEST_F(SettingsTest, OnAPadTheListStyleSectionHasNoRows)
{
    // The device is switched before the controller exists, so the controller meets the pad from
    // the start.
    setDevice(foundation::DeviceProfile::ipad());
    auto settings = std::make_shared<SettingsController>(ui::TableViewStyle::Grouped);
    settings->view();
    EXPECT_EQ(settings->settings_visualization_section, 0);
    // The section keeps its number 0 on a pad and just loses its row, so the numbers of the other
    // sections do not depend on the device.
    EXPECT_EQ(settings->numberOfRowsInSection(*settings->tableView(), 0), 0);
}

} // namespace
