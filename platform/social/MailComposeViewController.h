#pragma once

#include "platform/foundation/Error.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class NavigationBar;
class TextField;
class TextView;
} // namespace ui

namespace web {
class WebView;
}

namespace social {

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeViewController;

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The reader sent or cancelled the mail, or it could not be kept for sending (with
    // the error). The delegate dismisses the composer, as on phones.
    virtual void didFinishWithResult(MailComposeViewController&, MailComposeResult, const foundation::Error*) {}
};

inline constexpr const char* MailComposeErrorDomain = "MailComposeErrorDomain";

enum class MailComposeErrorCode {
    // The message could not be written to the Outbox.
    SendFailed = 1,
    // The device has no sending address.
    NoSender = 2,
};

// The mail composer: a bar with Cancel, the subject and Send, the To and Subject fields,
// and the body as it goes out (HTML drawn by a web view, which runs no script). Send leaves the mail in the Outbox as an RFC 5322
// file ("mail-….eml") from the device's sending address (the MailSenderAddress setting)
// and tells the delegate; without a delegate the composer dismisses itself. Send does
// nothing while the To field holds no address or one that is not plain. Main thread only.
class MailComposeViewController : public ui::ViewController {
public:
    // Whether the device has a sending address; without one no composer is made.
    static bool canSendMail();
    // Nothing when the device cannot send mail.
    static std::shared_ptr<MailComposeViewController> make();

    MailComposeViewController() = default;

    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return _delegate.lock(); }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) { _delegate = std::move(delegate); }

    void setSubject(std::string subject);
    void setToRecipients(std::vector<std::string> recipients);
    void setCcRecipients(std::vector<std::string> recipients) { _cc = std::move(recipients); }
    void setBccRecipients(std::vector<std::string> recipients) { _bcc = std::move(recipients); }
    void setMessageBody(std::string body, bool isHTML);

    // As the reader left the fields.
    std::string subject() const;
    std::vector<std::string> toRecipients() const;
    const std::string& messageBody() const { return _body; }
    bool isBodyHTML() const { return _isHTML; }
    // The view that shows the body: a web view for HTML, a text view for plain text.
    std::shared_ptr<ui::View> bodyView() const;

    // The reader's buttons; send answers whether the mail went to the Outbox.
    bool send();
    void cancel();

    void loadView() override;

private:
    void showBody();
    std::string barTitle() const { return _subject.empty() ? "New Message" : _subject; }
    void finish(MailComposeResult result, const foundation::Error* error);

    std::weak_ptr<MailComposeViewControllerDelegate> _delegate;
    std::string _subject;
    std::vector<std::string> _to;
    std::vector<std::string> _cc;
    std::vector<std::string> _bcc;
    std::string _body;
    bool _isHTML = false;
    std::shared_ptr<ui::NavigationBar> _bar;
    std::shared_ptr<ui::TextField> _toField;
    std::shared_ptr<ui::TextField> _subjectField;
    std::shared_ptr<ui::TextView> _bodyTextView;
    std::shared_ptr<web::WebView> _bodyWebView;
};

} // namespace social
