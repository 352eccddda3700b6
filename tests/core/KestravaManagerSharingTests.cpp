/*
 * Shares an article from a screen in the key window and checks the social sheet or mail composer
 * that appears, then what is left after it is posted, sent or cancelled. Each test inserts an
 * article into the manager's own context, calls one of the share methods and advances the manual
 * clock before looking at the presenter. Lasting results are read from disk: files in the
 * container's outbox, and hits that the analytics SDK writes once it is dispatched. The fixture's
 * constructor sets a mail sender and starts tracking before a test shares anything, and its
 * destructor undoes both.
 */
#include "cache/RWSingleURLDownload.h"
#include "core/KestravaManager.h"
#include "platform/data/Context.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageBuffer.h"
#include "platform/net/Session.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/AnalyticsHitQueue.h"
#include "platform/social/AccountStore.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/Request.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "store/Article.h"
#include "tests/core/ManagerFixture.h"
#include "tests/support/AccountsFile.h"
#include "tests/support/FontconfigLeakSuppression.h"
#include "tests/support/MailParsing.h"
#include "tests/support/PresentingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

using foundation::Value;
using social::ComposeViewController;
using social::MailComposeViewController;

// The manager sharing an article from a screen in the key window, with the test kit on
// the manual clock, a device that can send mail, and the analytics hits it writes.
class KestravaManagerSharing : public core_testing::ManagerFixture {
protected:
    // The base fixture has already installed the fresh container and bundle, so tracking starts
    // against those. The mail sender override is what makes this device able to send mail; the
    // test of a device that cannot send takes it away again. The shared analytics instance is
    // cleared first so that tracking does not go on with one left by an earlier test.
    KestravaManagerSharing()
    {
        foundation::Settings::setOverride("MailSenderAddress", "reader@device.example");
        sdk::Analytics::setSharedInstance(nullptr);
        KestravaManager::startGoogleAnalyticsTracking();
    }

    // This body runs before the base destructor, so the session and the analytics are put away
    // while the test's container and bundle are still the current ones.
    ~KestravaManagerSharing() override
    {
        // The web view of the mail's body may have asked for its picture.
        net::Session::shared().shutdown();
        sdk::Analytics::setSharedInstance(nullptr);
        foundation::Settings::removeOverrides();
    }

    // The title holds a numeric entity, a pair of tags and an accented letter, so a test can tell
    // decoding entities from stripping tags. A false flag leaves that field unset, not empty. The
    // article is inserted but not saved.
    std::shared_ptr<Article> article(bool withDescription = true, bool withPicture = true)
    {
        auto article = manager()->managedObjectContext()->insertObject<Article>(Article::entityName);
        article->setPostID("1234");
        article->setTitle("Città in festa &#8211; <b>tutti</b>");
        article->setUrl("https://news.example.com/?p=1234");
        if (withDescription)
            article->setDesc("Una giornata di sole");
        if (withPicture)
            article->setMainImageURL("http://127.0.0.1:1/wp-content/uploads/festa.png");
        return article;
    }

    // Puts a picture of the article into the image cache, as the list does when it shows it.
    static void cachePicture(const Article& article)
    {
        // The file goes to the path the download class itself names for this address, so the
        // picture counts as already loaded. The address is dereferenced unchecked: the article
        // must have been made with its picture. A failing ASSERT leaves only this helper, and the
        // calling test runs on to its own checks.
        auto download = RWSingleURLDownload::downloadWithURL(*foundation::URL::URLWithString(*article.mainImageURL()));
        ASSERT_TRUE(foundation::files::writeAtomically(download->filepath(), gfx::ImageBuffer::create(4, 3)->pngData()));
    }

    // The extension includes its dot, as in ".eml". With the error code overload a folder that
    // cannot be opened gives no entries instead of throwing, so an outbox nobody wrote to counts
    // as empty. The order of directory entries is unspecified, so callers use the count or a
    // single file.
    std::vector<std::filesystem::path> outbox(const std::string& extension) const
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(foundation::Container::current().outbox(), error)) {
            if (entry.path().extension() == extension)
                files.push_back(entry.path());
        }
        return files;
    }

    // The sharing events written by the analytics SDK, as "category action label".
    static std::vector<std::string> sharingEvents()
    {
        // Hits must be dispatched before the file is read, or an event still in the queue would
        // look like one that was not sent.
        sdk::Analytics::sharedInstance().dispatch();
        std::vector<std::string> events;
        // A file that cannot be read becomes empty text and so an empty list, which is what the
        // tests expecting no event compare with.
        auto content = foundation::files::read(sdk::AnalyticsHitQueue::eventsFile()).value_or("");
        std::istringstream stream(content);
        for (std::string line; std::getline(stream, line);) {
            // The file has one JSON hit per line. Lines that do not parse and hits of other
            // categories are passed over, so they cannot disturb a comparison of sharing events.
            auto hit = foundation::parseJSON(line, 4);
            if (hit && (*hit)["category"] == Value("sharing"))
                events.push_back("sharing " + (*hit)["action"].stringValue() + " " + (*hit)["label"].stringValue());
        }
        return events;
    }

    // Null both when nothing is presented and when the presented controller is of another type, so
    // a test asserts the result before using it.
    template <typename Controller>
    std::shared_ptr<Controller> presented() const
    {
        return std::dynamic_pointer_cast<Controller>(presenter->presentedViewController());
    }

    // Members are initialised in the order declared, so the screen has to stay above the
    // presenter, which is a reference into it. As a reference it keeps following the screen's own
    // pointer.
    testing_support::PresentingWindow screen { clock() };
    std::shared_ptr<ui::ViewController>& presenter = screen.presenter;
};

TEST_F(KestravaManagerSharing, FacebookAndTwitterSheetsCarryTitlePictureAndLink)
{
    // One account for each service is in place before the sheets open. Without an account a sheet
    // shows a notice, as the next test checks.
    testing_support::writeAccountsFile(social::AccountStore::accountsFile(),
        { { "facebook", "f1", "ada", "fb-token" }, { "twitter", "t1", "ada", "tw-token" } });
    auto shared = article();
    cachePicture(*shared);
    using Share = void (KestravaManager::*)(const std::shared_ptr<Article>&, const std::shared_ptr<ui::ViewController>&);
    // Both methods have the same signature, so one loop can call either through a member pointer.
    // The manager is dereferenced first because a shared_ptr has no operator for member pointers.
    const std::pair<Share, const char*> services[] = {
        { &KestravaManager::shareArticleWithFacebook, social::ServiceTypeFacebook },
        { &KestravaManager::shareArticleWithTwitter, social::ServiceTypeTwitter },
    };
    for (const auto& [share, service] : services) {
        ((*manager()).*share)(shared, presenter);
        // The clock moves only when a test advances it; this half second lets the presentation
        // happen.
        ui::testing::advance(0.5);
        auto sheet = presented<ComposeViewController>();
        ASSERT_TRUE(sheet) << service;
        EXPECT_EQ(sheet->serviceType(), service);
        // The numeric entity has become an en dash, while the bold tags remain as literal
        // characters: entities are decoded but tags are not removed.
        EXPECT_EQ(sheet->text(), "Città in festa – <b>tutti</b>") << "the title as plain text";
        ASSERT_EQ(sheet->images().size(), 1u) << service;
        // A width of 4 identifies the 4 by 3 picture that cachePicture wrote.
        EXPECT_EQ(sheet->images()[0]->pixelWidth(), 4);
        ASSERT_EQ(sheet->URLs().size(), 1u) << service;
        EXPECT_EQ(sheet->URLs()[0].absoluteString(), "https://news.example.com/?p=1234");
        sheet->post();
        ui::testing::advance(0.5);
        // The presenter has to be free again here, because the next round of the loop shares from
        // the same one.
        EXPECT_EQ(presenter->presentedViewController(), nullptr) << "the sheet dismisses itself";
    }
    // Each posted sheet leaves one JSON file, so two services give two.
    EXPECT_EQ(outbox(".json").size(), 2u);
    EXPECT_TRUE(sharingEvents().empty()) << "Facebook and Twitter sharing send no event";
}

TEST_F(KestravaManagerSharing, SheetOfAnArticleWhosePictureIsNotCachedHasTextAndLinkOnly)
{
    // The article does have a picture address, but cachePicture is not called. The sheet still
    // goes up, only without an image.
    auto shared = article();
    manager()->shareArticleWithFacebook(shared, presenter);
    ui::testing::advance(0.5);
    auto sheet = presented<ComposeViewController>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->images().empty());
    EXPECT_EQ(sheet->URLs().size(), 1u);
    EXPECT_TRUE(sheet->showsNoAccountNotice()) << "a fresh device has no account";

    // The first call lacks an article, the second a presenter. The Facebook sheet is still up, so
    // comparing with it shows that it was neither replaced nor dismissed.
    manager()->shareArticleWithTwitter(nullptr, presenter);
    manager()->shareArticleWithMail(shared, nullptr);
    EXPECT_EQ(presenter->presentedViewController(), sheet) << "nothing to share or no presenter: nothing happens";
}

TEST_F(KestravaManagerSharing, MailCarriesSubjectBodyTagAndNoRecipient)
{
    auto shared = article();
    manager()->shareArticleWithMail(shared, presenter);
    ui::testing::advance(0.5);
    auto composer = presented<MailComposeViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->subject(), "Città in festa – <b>tutti</b>");
    EXPECT_TRUE(composer->toRecipients().empty());
    EXPECT_TRUE(composer->isBodyHTML());
    // The title is decoded and then escaped for HTML, so the dash is a plain character while the
    // angle brackets of the bold tags become entities. The parts keep a fixed order: linked title,
    // app link, description, picture.
    EXPECT_EQ(composer->messageBody(),
        "<HTML><a href=\"https://news.example.com/?p=1234\"><h3>Città in festa – &lt;b&gt;tutti&lt;/b&gt;</h3></a>"
        "<a href=\"http://127.0.0.1:8765/app\"><h5>Get the app</h5></a>"
        "<div style=\"color:gray;font-size:15px;\">Una giornata di sole</div>"
        "<img src=\"http://127.0.0.1:1/wp-content/uploads/festa.png\">");
    // The tag is the post ID "1234" as a number; the event of a sent mail carries the same digits
    // as its label.
    EXPECT_EQ(composer->view()->tag(), 1234);
    EXPECT_EQ(composer->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    EXPECT_EQ(composer->mailComposeDelegate(), manager());
}

TEST_F(KestravaManagerSharing, SentMailRecordsTheEventAndParsesBack)
{
    manager()->shareArticleWithMail(article(false, false), presenter);
    ui::testing::advance(0.5);
    auto composer = presented<MailComposeViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->messageBody().find("<div"), std::string::npos) << "no description, no grey div";
    EXPECT_EQ(composer->messageBody().find("<img"), std::string::npos) << "no picture, no image tag";
    // The composer opens without a recipient, so the test fills one in as the user would before
    // sending.
    composer->setToRecipients({ "friend@example.org" });
    EXPECT_TRUE(composer->send());
    ui::testing::advance(0.5);
    EXPECT_EQ(presenter->presentedViewController(), nullptr) << "the manager dismisses the composer";
    EXPECT_EQ(sharingEvents(), (std::vector<std::string> { "sharing email 1234" }));

    auto mails = outbox(".eml");
    ASSERT_EQ(mails.size(), 1u);
    // The written file is read by Python's mail parser, so the check does not rest on the code
    // that wrote it.
    auto parsed = testing_support::parseMailWithPython(mails[0]);
    // Without Python only the checks of the parsed mail are left out; the event, the dismissal and
    // the single file have been checked by now.
    if (!parsed)
        GTEST_SKIP() << "python3 cannot be run here";
    EXPECT_EQ((*parsed)["defects"], Value(foundation::Array {}));
    EXPECT_EQ((*parsed)["subject"], Value("Città in festa – <b>tutti</b>"));
    EXPECT_EQ((*parsed)["to"], Value(foundation::Array { "friend@example.org" }));
    EXPECT_EQ((*parsed)["contentType"], Value("text/html"));
    // The body must survive the encoding of the mail file unchanged, accented letters and dash
    // included.
    EXPECT_EQ((*parsed)["body"], Value(composer->messageBody()));
}

TEST_F(KestravaManagerSharing, CancelledMailRecordsNothingAndIsDismissed)
{
    manager()->shareArticleWithMail(article(), presenter);
    ui::testing::advance(0.5);
    auto composer = presented<MailComposeViewController>();
    ASSERT_TRUE(composer);
    // Up to this point the steps are those of a sent mail, so the missing event and the empty
    // outbox come from cancelling alone.
    composer->cancel();
    ui::testing::advance(0.5);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_TRUE(sharingEvents().empty());
    EXPECT_TRUE(outbox(".eml").empty());
}

// The cells share by mail without asking first; a device that cannot send shows nothing.
TEST_F(KestravaManagerSharing, DeviceThatCannotSendMailPresentsNothingSilently)
{
    // This removes the mail sender address that the constructor set, which leaves the device
    // unable to send.
    foundation::Settings::removeOverrides();
    manager()->shareArticleWithMail(article(), presenter);
    ui::testing::advance(0.5);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(KestravaManagerSharing, MailIsAFormSheetOnAPad)
{
    // The device has to change before the call. On the fixture's phone the same call gives a full
    // screen composer.
    setDevice(foundation::DeviceProfile::ipad());
    manager()->shareArticleWithMail(article(), presenter);
    ui::testing::advance(0.5);
    auto composer = presented<MailComposeViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->modalPresentationStyle(), ui::ModalPresentationStyle::FormSheet);
}

} // namespace
