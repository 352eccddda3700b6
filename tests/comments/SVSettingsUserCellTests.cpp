/*
 * Tests the settings row that shows who is logged in for comments. Each test stores or clears an
 * identity, makes the row or reloads it with load(), then checks labels, button, frames and fades.
 * The avatar comes from a local server whose handler can be held back, which lets a test change
 * the login while a picture is still on its way. Pictures arrive through the main run loop, while
 * fades need the manual clock moved by advance().
 */
#include "comments/SVSettingsUserCell.h"

#include "comments/SVGradientButton.h"
#include "core/KRCommentsIdentity.h"
#include "core/KRUserAvatar.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Session.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/comments/CommentsFixture.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using testing_support::Reply;

constexpr const char* kEmail = "ada@example.com";

class SettingsUserCellTest : public comments_testing::CommentsFixture {
protected:
    SettingsUserCellTest()
    {
        // Must be set before a row loads, so that avatar requests go to the test server.
        foundation::Settings::setOverride("AvatarBaseURL", server.url(""));
        Reply picture;
        picture.body = foundation::files::read("resources/KestravaStarOn.png").value_or("");
        picture.contentType = "image/png";
        server.handle(avatarPath(kEmail), [this, picture](const testing_support::RecordedRequest&) {
            // Counts before it waits, so a test can see that the request has arrived while its
            // reply is still held. The wait ends after 5 seconds at the latest, which keeps a test
            // that never releases it from blocking the server.
            ++avatarRequests;
            std::unique_lock lock(_holdMutex);
            _holdChanged.wait_for(lock, std::chrono::seconds(5), [this] { return !_holdAvatar; });
            return picture;
        });
    }

    ~SettingsUserCellTest() override
    {
        // Ends the network work while the server still exists; members are destroyed only after
        // this body.
        net::Session::shared().shutdown();
        foundation::Settings::removeOverrides();
    }

    static std::string avatarPath(const std::string& email) { return "/avatar/" + KRUserAvatar::gravatarHash(email); }

    // A row as the settings hand it out: made, sized, loaded and laid out.
    std::shared_ptr<SVSettingsUserCell> makeCell()
    {
        auto cell = std::make_shared<SVSettingsUserCell>(ui::TableViewCellStyle::Default, "UserCell");
        cell->setFrame(gfx::Rect(0, 0, 300, 110));
        window->addSubview(cell);
        cell->load();
        cell->layoutIfNeeded();
        return cell;
    }

    bool waitUntil(const std::function<bool()>& condition)
    {
        return foundation::RunLoop::main().runUntil(condition, 10);
    }
    // Lets a picture that has been fetched reach the main thread.
    static void drain() { foundation::RunLoop::main().runUntil([] { return false; }, 0.3); }

    // What the settings' sign-out does.
    static void signOut()
    {
        auto& defaults = foundation::UserDefaults::standard();
        defaults.setBool(false, KRCommentsIdentity::loggedinWithFacebookKey);
        defaults.setBool(false, KRCommentsIdentity::loggedinWithEmailKey);
        defaults.removeObjectForKey(KRCommentsIdentity::nameKey);
        defaults.removeObjectForKey(KRCommentsIdentity::emailKey);
    }

    // Keeps the avatar's reply back until released.
    void holdAvatar(bool hold)
    {
        {
            std::lock_guard lock(_holdMutex);
            _holdAvatar = hold;
        }
        _holdChanged.notify_all();
    }

    std::atomic<int> avatarRequests = 0;
    std::mutex _holdMutex;
    std::condition_variable _holdChanged;
    bool _holdAvatar = false;
    // Declared last and so destroyed first: its handler uses the counter, the mutex and the flag
    // above.
    testing_support::TestServer server;
};

} // namespace

TEST_F(SettingsUserCellTest, ALoggedInRowShowsNameAddressButtonAndFadesTheAvatarIn)
{
    KRCommentsIdentity::setTypedIn("Ada Lovelace", kEmail);
    const auto cell = makeCell();
    EXPECT_EQ(cell->nameLabel()->text(), "Ada Lovelace");
    EXPECT_EQ(cell->emailLabel()->text(), kEmail);
    EXPECT_FALSE(cell->signoutButton()->isHidden());
    EXPECT_EQ(cell->signoutButton()->label()->text(), "Sign out");
    EXPECT_TRUE(cell->signoutButton()->canBePressed());
    EXPECT_EQ(cell->textLabel()->text(), "");
    // The name starts at 60, where the avatar ends (10 + 50). The button ends at 72 + 28 = 100, 10
    // points above the bottom of the 110-point row.
    EXPECT_EQ(cell->avatarImageView()->frame(), gfx::Rect(10, 10, 50, 50));
    EXPECT_EQ(cell->nameLabel()->frame(), gfx::Rect(60, 7, 210, 25));
    EXPECT_EQ(cell->signoutButton()->frame(), gfx::Rect(150, 72, 100, 28));
    EXPECT_EQ(cell->avatarImageView()->alpha(), 0);

    ASSERT_TRUE(waitUntil([&] { return cell->avatarImageView()->image() != nullptr; }));
    advance(0.6);
    EXPECT_EQ(cell->avatarImageView()->alpha(), 1);
}

TEST_F(SettingsUserCellTest, WithoutAnAvatarThePictureStaysInvisible)
{
    KRCommentsIdentity::setTypedIn("Bo", "nobody@example.com");
    const auto cell = makeCell();
    ASSERT_TRUE(waitUntil([&] { return server.requestCount(avatarPath("nobody@example.com")) == 1; }));
    // A failed picture gives nothing to wait for, so the loop runs its full 0.3 s to let a wrong
    // one show up.
    drain();
    advance(0.6);
    EXPECT_FALSE(cell->avatarImageView()->image());
    EXPECT_EQ(cell->avatarImageView()->alpha(), 0);
    EXPECT_EQ(cell->nameLabel()->alpha(), 1);
    EXPECT_FALSE(cell->signoutButton()->isHidden());
}

TEST_F(SettingsUserCellTest, ASignedOutRowFadesOutAndSaysNotLoggedIn)
{
    KRCommentsIdentity::setTypedIn("Ada Lovelace", kEmail);
    const auto cell = makeCell();
    ASSERT_TRUE(waitUntil([&] { return cell->avatarImageView()->image() != nullptr; }));
    advance(0.6);

    // The settings' sign-out, then the row reloaded.
    signOut();
    // The texts change at once, but the button is hidden only after the fade, so it is checked
    // before and after the 0.5 s.
    cell->load();
    EXPECT_EQ(cell->nameLabel()->text(), "");
    EXPECT_EQ(cell->emailLabel()->text(), "");
    EXPECT_EQ(cell->textLabel()->text(), "Not logged in");
    EXPECT_EQ(cell->textLabel()->textAlignment(), gfx::TextAlignment::Center);
    EXPECT_EQ(cell->textLabel()->textColor(), gfx::Color::grey(2.0 / 3));
    EXPECT_FALSE(cell->signoutButton()->isHidden());
    advance(0.5);
    EXPECT_TRUE(cell->signoutButton()->isHidden());
    // The braces need one common type, so each pointer is cast to the base view.
    for (const auto& view : {std::static_pointer_cast<ui::View>(cell->avatarImageView()),
             std::static_pointer_cast<ui::View>(cell->nameLabel()), std::static_pointer_cast<ui::View>(cell->emailLabel()),
             std::static_pointer_cast<ui::View>(cell->signoutButton())})
        EXPECT_EQ(view->alpha(), 0);
}

// The settings reuse their row: after a sign-out and a new login it shows the new login,
// with its button, and a picture still on its way for an earlier load never lands.
TEST_F(SettingsUserCellTest, AReusedRowShowsTheLoginOfItsLatestLoad)
{
    const auto cell = makeCell();
    EXPECT_EQ(cell->textLabel()->text(), "Not logged in");
    // Lets the fade-out end, so that the reused row starts with its button hidden and the next
    // load has to bring it back.
    advance(0.5);
    ASSERT_TRUE(cell->signoutButton()->isHidden());

    holdAvatar(true);
    KRCommentsIdentity::setTypedIn("Ada Lovelace", kEmail);
    cell->load();
    EXPECT_EQ(cell->nameLabel()->text(), "Ada Lovelace");
    EXPECT_EQ(cell->emailLabel()->text(), kEmail);
    EXPECT_FALSE(cell->signoutButton()->isHidden());
    EXPECT_EQ(cell->signoutButton()->alpha(), 1);
    EXPECT_EQ(cell->textLabel()->text(), "");

    // Signed out again before the picture came.
    ASSERT_TRUE(waitUntil([&] { return avatarRequests == 1; }));
    signOut();
    cell->load();
    // Released only after the second load. The run loop and the 0.6 s then give the late picture
    // time to appear and fade in.
    holdAvatar(false);
    drain();
    advance(0.6);
    EXPECT_FALSE(cell->avatarImageView()->image());
    EXPECT_EQ(cell->avatarImageView()->alpha(), 0);
}
