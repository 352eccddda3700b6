/*
 * Covers the mail composer from its fields on screen to the message file it leaves in the Outbox.
 * The fixture sets a sender address, without which no composer can be made, and acts as the
 * composer's delegate, recording each result and dismissing the composer. present() fills in
 * recipients, subject and an HTML body, and the tests then edit the fields, tap Send or Cancel, or
 * call send() directly. A sent message is checked byte by byte for ASCII and then read back by
 * Python's mail parser. The remaining tests cover bad addresses, line breaks in headers, failed
 * writes and missing senders.
 */
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MailMessage.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/TextView.h"
#include "platform/web/TestKit.h"
#include "platform/web/WebView.h"
#include "tests/platform/social/SocialFixture.h"
#include "tests/support/MailParsing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using foundation::Value;
using social::MailComposeResult;
using social::MailComposeViewController;

// Non-ASCII and too long for a single encoded word, which RFC 2047 limits to 75 characters. The
// header therefore has to be split, and the parts must join again without loss.
const std::string kSubject = "Città in festa — “gioia” per tutti, e ancora più lunga di una parola codificata sola";
// Mixes accented letters, an entity and quoted attributes, which all have to survive the transfer
// encoding. The picture's address is on the local machine, so no outside network is needed.
const std::string kBody = "<HTML><a href=\"https://news.example.com/?p=1\"><h3>Città &amp; mare</h3></a>"
                          "<div style=\"color:gray;font-size:15px;\">Una giornata di sole</div><img src=\"http://127.0.0.1:1/1.png\">";

class MailComposer : public social_testing::SocialFixture, public social::MailComposeViewControllerDelegate {
protected:
    MailComposer() { foundation::Settings::setOverride("MailSenderAddress", "reader@device.example"); }

    void didFinishWithResult(MailComposeViewController& controller, MailComposeResult result, const foundation::Error* error) override
    {
        results.push_back(result);
        // The pointer is null when there is no error. An entry is added in either case, so
        // errors[i] belongs to results[i].
        errors.push_back(error ? std::optional<foundation::Error>(*error) : std::nullopt);
        // The delegate closes the composer. The checks for an empty presenter after Send and
        // Cancel count on this.
        controller.dismissViewControllerAnimated(true);
    }

    std::shared_ptr<MailComposeViewController> present(std::shared_ptr<social::MailComposeViewControllerDelegate> delegate)
    {
        auto composer = MailComposeViewController::make();
        EXPECT_TRUE(composer);
        composer->setMailComposeDelegate(delegate);
        composer->setSubject(kSubject);
        composer->setToRecipients({ "ada@example.org", "bob@example.net" });
        composer->setMessageBody(kBody, true);
        presenter->presentViewController(composer, true);
        ui::testing::advance(0.5);
        return composer;
    }

    // The composer's delegate is this fixture, which the test owns.
    std::shared_ptr<MailComposer> self() { return std::shared_ptr<MailComposer>(this, [](MailComposer*) {}); }

    std::vector<MailComposeResult> results;
    std::vector<std::optional<foundation::Error>> errors;
};

// Searches depth first, starting with the view itself, and returns the first bar found or null
// when there is none.
std::shared_ptr<ui::NavigationBar> barIn(const std::shared_ptr<ui::View>& view)
{
    if (auto bar = std::dynamic_pointer_cast<ui::NavigationBar>(view))
        return bar;
    for (const auto& child : view->subviews()) {
        if (auto bar = barIn(child))
            return bar;
    }
    return nullptr;
}

TEST_F(MailComposer, ShowsRecipientsSubjectAndTheBodysText)
{
    // A shared pointer whose deleter does nothing, because googletest deletes the fixture itself.
    auto delegate = self();
    auto composer = present(delegate);
    auto texts = textsIn(composer->view());
    auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(has("ada@example.org, bob@example.net"));
    EXPECT_TRUE(has(kSubject));
    auto body = std::dynamic_pointer_cast<web::WebView>(composer->bodyView());
    ASSERT_TRUE(body) << "the HTML body is drawn as a page";
    EXPECT_TRUE(body->isDescendantOfView(composer->view().get()));
    EXPECT_FALSE(body->isHidden());
    // The body holds exactly one link, so a count of 1 shows that its markup was parsed as a page.
    EXPECT_EQ(web::testing::linkCount(*body), 1u) << "the body's page is loaded";

    // Changing to plain text while the composer is on screen swaps the body view. The web view
    // obtained before must then be hidden, or both would show.
    composer->setMessageBody("plain words", false);
    auto text = std::dynamic_pointer_cast<ui::TextView>(composer->bodyView());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "plain words");
    EXPECT_TRUE(body->isHidden());
    EXPECT_TRUE(buttonTitled(composer->view(), "Send"));
    auto bar = barIn(composer->view());
    ASSERT_TRUE(bar && bar->topItem());
    EXPECT_EQ(bar->topItem()->title(), kSubject);
    // The bar's title follows the subject while the composer is shown, and falls back to a fixed
    // title when the subject is empty.
    composer->setSubject("");
    EXPECT_EQ(bar->topItem()->title(), "New Message");
    ASSERT_TRUE(ui::testing::tap(buttonTitled(composer->view(), "Cancel")));
    ui::testing::advance(0.5);
    EXPECT_EQ(results, (std::vector { MailComposeResult::Cancelled }));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_TRUE(outboxFiles().empty());
}

// What Send leaves in the Outbox is a message that a mail library reads back as written.
TEST_F(MailComposer, SentMailIsAnRFC5322MessageThatPythonReadsBack)
{
    auto delegate = self();
    auto composer = present(delegate);
    ASSERT_TRUE(ui::testing::tap(buttonTitled(composer->view(), "Send")));
    ui::testing::advance(0.5);
    EXPECT_EQ(results, (std::vector { MailComposeResult::Sent }));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);

    auto files = outboxFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".eml");
    auto text = *foundation::files::read(files[0]);
    EXPECT_NE(text.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as less than 0x80.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << "headers and body are ASCII on the wire";
    // Gives no value when Python cannot be run. The checks above do not need it, so only the ones
    // below are skipped.
    auto parsed = testing_support::parseMailWithPython(files[0]);
    if (!parsed)
        GTEST_SKIP() << "python3 cannot be run here";
    // The parser lists here what it had to tolerate, so an empty list means that it found the
    // message well formed.
    EXPECT_EQ((*parsed)["defects"], Value(foundation::Array {}));
    EXPECT_EQ((*parsed)["from"], Value("reader@device.example"));
    EXPECT_EQ((*parsed)["to"], Value(foundation::Array { "ada@example.org", "bob@example.net" }));
    EXPECT_EQ((*parsed)["subject"], Value(kSubject));
    EXPECT_EQ((*parsed)["contentType"], Value("text/html"));
    EXPECT_EQ((*parsed)["charset"], Value("utf-8"));
    EXPECT_EQ((*parsed)["multipart"], Value(false));
    // Equal after decoding, so neither the encoding nor its line wrapping may change a character
    // of the body.
    EXPECT_EQ((*parsed)["body"], Value(kBody));
    EXPECT_FALSE((*parsed)["date"].stringValue().empty());
}

// A subject or address from outside cannot add a header of its own.
TEST_F(MailComposer, HeaderValuesCannotStartHeadersOfTheirOwn)
{
    social::MailMessage message;
    message.from = "reader@device.example";
    message.to = { "ada@example.org" };
    // Written out as it stands, the line break would end the subject and make the rest a Bcc
    // header.
    message.subject = "Hello\r\nBcc: everyone@example.com";
    message.body = "hi";
    auto text = message.rfc5322Text();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("\r\nBcc:"), std::string::npos);
    // The subject is Base64 inside an encoded word, so its line break no longer appears as one in
    // the header.
    EXPECT_NE(text->find("Subject: =?UTF-8?B?"), std::string::npos);

    // Addresses are refused, not encoded. In turn these have a line break, a display name, no @,
    // nothing before it, two of them, nothing after it, and a space.
    for (const char* address : { "ada@example.org\r\nBcc: x@example.com", "Ada <ada@example.org>", "ada", "@example.org",
             "a@b@c", "ada@", "ada @example.org" }) {
        social::MailMessage bad;
        bad.from = "reader@device.example";
        bad.to = { address };
        EXPECT_FALSE(bad.rfc5322Text()) << address;
    }
}

TEST_F(MailComposer, SendNeedsAPlainRecipientAndReportsAFailedWrite)
{
    auto delegate = self();
    auto composer = present(delegate);
    composer->setToRecipients({});
    // With no usable recipient, send() returns false without telling the delegate. The delegate
    // would dismiss the composer and the text would be lost.
    EXPECT_FALSE(composer->send());
    composer->setToRecipients({ "not an address" });
    EXPECT_FALSE(composer->send());
    EXPECT_TRUE(results.empty()) << "the composer stays for the reader to mend";

    composer->setToRecipients({ "ada@example.org" });
    auto outbox = home() / "Outbox";
    // A plain file where the Outbox folder belongs makes the write fail.
    std::filesystem::remove_all(outbox);
    std::filesystem::create_directories(home());
    ASSERT_TRUE(foundation::files::writeAtomically(outbox, "in the way"));
    // Also false, but this time the delegate hears of it: the recipient was fine, and the failure
    // lies in the write.
    EXPECT_FALSE(composer->send());
    // Exactly one result, so the two refused attempts above added none. It also guarantees that
    // errors[0] exists.
    ASSERT_EQ(results, (std::vector { MailComposeResult::Failed }));
    ASSERT_TRUE(errors[0]);
    EXPECT_EQ(errors[0]->domain(), social::MailComposeErrorDomain);
    EXPECT_EQ(errors[0]->code(), int(social::MailComposeErrorCode::SendFailed));
}

TEST_F(MailComposer, OnlyADeviceWithASendingAddressCanSendMail)
{
    struct Case {
        std::optional<std::string> sender;
        bool canSend;
    };
    // A sender has to pass as a plain address, so text without an @ or with a line break counts
    // the same as no sender.
    const Case cases[] = {
        { std::nullopt, false }, { "", false }, { "not an address", false }, { "a@b\r\nBcc: c@d", false },
        { "reader@device.example", true },
    };
    for (const auto& c : cases) {
        // Also removes the address set by the fixture's constructor. Without this the case with no
        // sender would still find one.
        foundation::Settings::removeOverrides();
        if (c.sender)
            foundation::Settings::setOverride("MailSenderAddress", *c.sender);
        EXPECT_EQ(MailComposeViewController::canSendMail(), c.canSend) << c.sender.value_or("(none)");
        // make() has to agree with canSendMail() and return null whenever mail cannot be sent.
        EXPECT_EQ(bool(MailComposeViewController::make()), c.canSend) << c.sender.value_or("(none)");
    }
}

} // namespace
