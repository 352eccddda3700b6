/*
 * Runs the mail sheet from its first content to the file in the Outbox. Content set before the
 * view loads waits in members; loadView copies it into the fields, and from then on the To and
 * Subject fields are the source for what is sent, while the body still comes from its member.
 * Sending checks the recipients and the sender, builds a MailMessage, writes its text to the
 * Outbox and reports through finish, which cancelling uses as well.
 */
#include "platform/social/MailComposeViewController.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/social/MailMessage.h"
#include "platform/social/Outbox.h"
#include "platform/social/ServiceSettings.h"
#include "platform/social/SheetCard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/web/WebView.h"

#include <algorithm>

namespace social {

namespace {

constexpr double rowHeight = 44;
constexpr double margin = 8;

// The separator is one that recipientsOfText splits on, so addresses without blanks, commas or
// semicolons survive the trip through the To field.
std::string joinedRecipients(const std::vector<std::string>& recipients)
{
    std::string text;
    for (const auto& recipient : recipients)
        text += (text.empty() ? "" : ", ") + recipient;
    return text;
}

// What the reader typed into To: addresses between commas, semicolons and blanks.
std::vector<std::string> recipientsOfText(const std::string& text)
{
    std::vector<std::string> recipients;
    std::string current;
    for (char c : text + ",") {
        if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!current.empty())
                recipients.push_back(std::exchange(current, {}));
        } else {
            current += c;
        }
    }
    return recipients;
}

// Lays out one row of the form and returns its field. The field is 20 high and starts 12 below the
// top, which centres it in the 44 of the row. The separator takes one more unit, so the next row
// starts at y + rowHeight + 1.
std::shared_ptr<ui::TextField> addRow(ui::View& content, double y, const std::string& title, double labelWidth)
{
    double width = content.bounds().width();
    auto label = std::make_shared<ui::Label>(gfx::Rect(margin, y, labelWidth, rowHeight));
    label->setText(title);
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(gfx::Color(0.5, 0.5, 0.5, 1));
    label->setBackgroundColor(std::nullopt);
    content.addSubview(label);

    auto field = std::make_shared<ui::TextField>(gfx::Rect(margin + labelWidth, y + 12, width - labelWidth - 2 * margin, rowHeight - 24));
    field->setFont(gfx::Font::systemFont(15));
    field->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    content.addSubview(field);

    auto separator = std::make_shared<ui::View>(gfx::Rect(0, y + rowHeight, width, 1));
    separator->setBackgroundColor(gfx::Color(0.8, 0.8, 0.8, 1));
    separator->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    content.addSubview(separator);
    return field;
}

} // namespace

bool MailComposeViewController::canSendMail()
{
    auto sender = ServiceSettings::mailSenderAddress();
    return sender && MailMessage::isPlainAddress(*sender);
}

std::shared_ptr<MailComposeViewController> MailComposeViewController::make()
{
    if (!canSendMail())
        return nullptr;
    return std::make_shared<MailComposeViewController>();
}

// Replaces what the reader typed once the field exists. The bar's title is made from the stored
// subject, so it changes here and not while the reader types.
void MailComposeViewController::setSubject(std::string subject)
{
    _subject = std::move(subject);
    if (_subjectField)
        _subjectField->setText(_subject);
    if (_bar && _bar->topItem())
        _bar->topItem()->setTitle(barTitle());
}

void MailComposeViewController::setToRecipients(std::vector<std::string> recipients)
{
    _to = std::move(recipients);
    if (_toField)
        _toField->setText(joinedRecipients(_to));
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML)
{
    _body = std::move(body);
    _isHTML = isHTML;
    // showBody uses both body views without a null check, so it must wait until loadView has made
    // them; loadView then shows the stored body itself.
    if (isViewLoaded())
        showBody();
}

std::string MailComposeViewController::subject() const
{
    return _subjectField ? _subjectField->text() : _subject;
}

// Before the view loads this is the list as set. Afterwards the field's text is split again, so
// the entries may be incomplete or malformed addresses; send checks them.
std::vector<std::string> MailComposeViewController::toRecipients() const
{
    return _toField ? recipientsOfText(_toField->text()) : _to;
}

// Null until loadView has run.
std::shared_ptr<ui::View> MailComposeViewController::bodyView() const
{
    if (_isHTML)
        return _bodyWebView;
    return _bodyTextView;
}

// The markup would be lost in an edit of its text, so the body is shown as it goes out.
void MailComposeViewController::showBody()
{
    _bodyTextView->setHidden(_isHTML);
    _bodyWebView->setHidden(!_isHTML);
    if (_isHTML) {
        _bodyTextView->setText({});
        _bodyWebView->loadHTMLString(_body, std::nullopt);
    } else {
        _bodyTextView->setText(_body);
    }
}

void MailComposeViewController::loadView()
{
    std::weak_ptr<MailComposeViewController> weak
        = std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    SheetCard::Buttons buttons {
        .cancel = [weak] {
            if (auto self = weak.lock())
                self->cancel();
        },
        .confirmTitle = "Send",
        .confirm = [weak] {
            if (auto self = weak.lock())
                self->send();
        },
    };
    auto sheet = SheetCard::make(ui::Screen::main().bounds(), 0, barTitle(), std::move(buttons));
    setView(sheet.view);
    _bar = sheet.bar;
    auto& content = *sheet.content;
    _toField = addRow(content, 0, "To:", 34);
    _toField->setText(joinedRecipients(_to));
    _toField->setKeyboardType(ui::KeyboardType::EmailAddress);
    _subjectField = addRow(content, rowHeight + 1, "Subject:", 62);
    _subjectField->setText(_subject);

    // Two rows with their separators take 90, so the body starts at 98. With a content height of
    // 400 it is 294 high, which leaves the margin of 8 below it too.
    double top = 2 * (rowHeight + 1);
    gfx::Rect bodyFrame(margin, top + margin, content.bounds().width() - 2 * margin, content.bounds().height() - top - 2 * margin);
    _bodyTextView = std::make_shared<ui::TextView>(bodyFrame);
    _bodyTextView->setFont(gfx::Font::systemFont(15));
    // The message is built from _body, not from this view, so an edit made here would not be sent.
    _bodyTextView->setEditable(false);
    _bodyWebView = std::make_shared<web::WebView>(bodyFrame);
    for (const auto& view : { std::static_pointer_cast<ui::View>(_bodyTextView), std::static_pointer_cast<ui::View>(_bodyWebView) }) {
        view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        content.addSubview(view);
    }
    showBody();
}

// Works without a loaded view too, since the getters then fall back to the stored values. A false
// answer has two forms: with bad recipients the sheet stays open and nobody is told, while the
// later failures go through finish with an error.
bool MailComposeViewController::send()
{
    auto recipients = toRecipients();
    // all_of is true for an empty list, so emptiness needs its own test.
    if (recipients.empty()
        || !std::all_of(recipients.begin(), recipients.end(), [](const std::string& to) { return MailMessage::isPlainAddress(to); }))
        return false;
    // The setting is read again because it may have changed since the composer was made.
    auto sender = ServiceSettings::mailSenderAddress();
    if (!sender || !MailMessage::isPlainAddress(*sender)) {
        foundation::Error error(MailComposeErrorDomain, static_cast<int>(MailComposeErrorCode::NoSender),
            "This device has no address to send mail from");
        finish(MailComposeResult::Failed, &error);
        return false;
    }
    // Cc and Bcc are not checked above. A bad address there makes rfc5322Text return nothing, and
    // the send ends as SendFailed.
    MailMessage message {
        .from = *sender,
        .to = recipients,
        .cc = _cc,
        .bcc = _bcc,
        .subject = subject(),
        .body = _body,
        .isHTML = _isHTML,
        .date = foundation::RunLoop::main().now(),
        .messageID = foundation::makeUUID() + "@" + sender->substr(sender->find('@') + 1),
    };
    auto text = message.rfc5322Text();
    auto written = text ? Outbox::write(Outbox::newMessageName("mail"), ".eml", *text) : std::nullopt;
    if (!written) {
        foundation::log("mail: the message could not be written to the outbox");
        foundation::Error error(MailComposeErrorDomain, static_cast<int>(MailComposeErrorCode::SendFailed),
            "The message could not be kept for sending");
        finish(MailComposeResult::Failed, &error);
        return false;
    }
    finish(MailComposeResult::Sent, nullptr);
    return true;
}

void MailComposeViewController::cancel()
{
    finish(MailComposeResult::Cancelled, nullptr);
}

// The error points to a local of the caller, so a delegate may use it only during the call.
void MailComposeViewController::finish(MailComposeResult result, const foundation::Error* error)
{
    // The delegate may drop the last reference to the composer while it is being called; this
    // keeps the object alive until the turn ends.
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(shared_from_this());
    if (auto delegate = mailComposeDelegate())
        delegate->didFinishWithResult(*this, result, error);
    else
        dismissViewControllerAnimated(true);
}

} // namespace social
