/*
 * Presents the compose sheet for a social service, taps its buttons and checks what is shown, what
 * the completion handler receives and what lands in the Outbox folder. present() fills a sheet
 * with text, link and optional picture before showing it, because a sheet on screen refuses
 * further content. Cancel writes nothing, while Post leaves a JSON message with its pictures
 * beside it and then dismisses the sheet. When the service has no account, or when the message
 * cannot be written, nothing is posted.
 */
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageBuffer.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/Request.h"
#include "platform/ui/TestKit.h"
#include "tests/platform/social/SocialFixture.h"
#include "tests/support/FontconfigLeakSuppression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using social::ComposeViewController;
using social::ComposeViewControllerResult;

class ComposeSheet : public social_testing::SocialFixture {
protected:
    // The content is added first and the sheet presented afterwards. The other order would make
    // the setters return false.
    std::shared_ptr<ComposeViewController> present(const std::string& service, bool withImage = true)
    {
        auto sheet = ComposeViewController::composeViewControllerForServiceType(service);
        EXPECT_TRUE(sheet);
        EXPECT_TRUE(sheet->setInitialText("Città in festa: 100% \"gioia\""));
        if (withImage) {
            EXPECT_TRUE(sheet->addImage(picture()));
        }
        EXPECT_TRUE(sheet->addURL(*foundation::URL::URLWithString("https://news.example.com/?p=1234")));
        sheet->setCompletionHandler([this](ComposeViewControllerResult result) { results.push_back(result); });
        presenter->presentViewController(sheet, true);
        // Runs the clock past the presentation animation, so that the sheet is in place before a
        // test taps on it.
        ui::testing::advance(0.5);
        return sheet;
    }

    static std::shared_ptr<gfx::Image> picture()
    {
        // Eight pixels wide at scale 1, the width that the posting test reads back from the
        // Outbox.
        return gfx::Image::fromBuffer(gfx::ImageBuffer::create(8, 6), 1);
    }

    std::vector<ComposeViewControllerResult> results;
};

TEST_F(ComposeSheet, ShowsTheTextThePictureAndTheLinkOfEachService)
{
    writeAccounts({ { "facebook", "f1", "ada", "fb-token" }, { "twitter", "t1", "ada", "tw-token" } });
    // Both services share one presenter, so each sheet has to be cancelled and gone before the
    // next one is presented.
    for (const char* service : { social::ServiceTypeFacebook, social::ServiceTypeTwitter }) {
        auto sheet = present(service);
        EXPECT_EQ(presenter->presentedViewController(), sheet) << service;
        EXPECT_FALSE(sheet->showsNoAccountNotice());
        auto texts = textsIn(sheet->view());
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("Città in festa: 100% \"gioia\"")), texts.end()) << service;
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("https://news.example.com/?p=1234")), texts.end()) << service;
        EXPECT_TRUE(buttonTitled(sheet->view(), "Post"));
        EXPECT_FALSE(sheet->setInitialText("changed")) << "content is fixed once shown";
        EXPECT_FALSE(sheet->addURL(*foundation::URL::URLWithString("https://other.example.com/")));
        ASSERT_TRUE(ui::testing::tap(buttonTitled(sheet->view(), "Cancel")));
        ui::testing::advance(0.5);
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
    }
    // One result for each sheet, so Cancel neither skips the handler nor calls it twice.
    EXPECT_EQ(results, (std::vector { ComposeViewControllerResult::Cancelled, ComposeViewControllerResult::Cancelled }));
    EXPECT_TRUE(outboxFiles().empty()) << "Cancel writes nothing";
}

TEST_F(ComposeSheet, PostLeavesTheMessageInTheOutboxAndDismisses)
{
    writeAccounts({ { "facebook", "f1", "ada", "old" }, { "facebook", "f2", "ada.l", "fb-token" } });
    auto sheet = present(social::ServiceTypeFacebook);
    ASSERT_TRUE(ui::testing::tap(buttonTitled(sheet->view(), "Post")));
    ui::testing::advance(0.5);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(results, (std::vector { ComposeViewControllerResult::Done }));

    auto files = outboxFiles();
    // The message and its one picture.
    ASSERT_EQ(files.size(), 2u);
    // Searched by extension, because the order of the files in the folder is not relied on.
    auto json = std::find_if(files.begin(), files.end(), [](const auto& file) { return file.extension() == ".json"; });
    ASSERT_NE(json, files.end());
    // A search from the end limited to position 0 finds the text only at the start of the name, so
    // this tests the prefix.
    EXPECT_EQ(json->filename().string().rfind("facebook-", 0), 0u);
    auto message = foundation::parseJSON(*foundation::files::read(*json), 8);
    ASSERT_TRUE(message);
    EXPECT_EQ((*message)["service"], foundation::Value("facebook"));
    EXPECT_EQ((*message)["account"], foundation::Value("f2")) << "the device's last account posts";
    EXPECT_EQ((*message)["text"], foundation::Value("Città in festa: 100% \"gioia\""));
    EXPECT_EQ((*message)["urls"], foundation::Value(foundation::Array { "https://news.example.com/?p=1234" }));
    ASSERT_EQ((*message)["images"].array().size(), 1u);
    // The message names its picture relative to the folder that holds the JSON file.
    auto image = gfx::Image::fromFile(json->parent_path() / *(*message)["images"][size_t(0)].string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 8);
    // The posting account's token must not show up in the log.
    for (const auto& line : logs().lines())
        EXPECT_EQ(line.find("fb-token"), std::string::npos) << line;
}

TEST_F(ComposeSheet, WithoutAnAccountOfTheServiceTheSheetShowsTheNotice)
{
    // There is an account, but for the other service, so the check has to be made for each
    // service.
    writeAccounts({ { "twitter", "t1", "ada", "tw-token" } });
    auto sheet = present(social::ServiceTypeFacebook, false);
    EXPECT_TRUE(sheet->showsNoAccountNotice());
    auto texts = textsIn(sheet->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("No Facebook Accounts")), texts.end());
    // The link was accepted before the sheet was shown, yet the notice takes the place of the
    // content.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), std::string("https://news.example.com/?p=1234")), texts.end());
    EXPECT_FALSE(buttonTitled(sheet->view(), "Post"));
    // Called directly, since there is no Post button to tap. Without an account it must write
    // nothing.
    sheet->post();
    EXPECT_TRUE(outboxFiles().empty());
    ASSERT_TRUE(ui::testing::tap(buttonTitled(sheet->view(), "Cancel")));
    ui::testing::advance(0.5);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(ComposeViewController::composeViewControllerForServiceType("myspace"), nullptr);
}

// A message that cannot be kept leaves the sheet and the reader's text where they are.
TEST_F(ComposeSheet, PostThatCannotBeWrittenKeepsTheSheet)
{
    writeAccounts({ { "twitter", "t1", "ada", "tw-token" } });
    auto outbox = home() / "Outbox";
    // Replaces the Outbox folder with a plain file of the same name, so that no message can be
    // created inside it.
    std::filesystem::remove_all(outbox);
    std::filesystem::create_directories(home());
    ASSERT_TRUE(foundation::files::writeAtomically(outbox, "in the way"));
    auto sheet = present(social::ServiceTypeTwitter, false);
    ASSERT_TRUE(ui::testing::tap(buttonTitled(sheet->view(), "Post")));
    ui::testing::advance(0.5);
    EXPECT_EQ(presenter->presentedViewController(), sheet);
    // The handler stays silent as well: the sheet is not finished, and the reader can still try
    // again or cancel.
    EXPECT_TRUE(results.empty());
}

} // namespace
