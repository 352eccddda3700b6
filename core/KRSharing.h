#pragma once

#include "platform/foundation/Error.h"

#include <memory>
#include <string>

class Article;

namespace social {
class MailComposeViewController;
class MailComposeViewControllerDelegate;
enum class MailComposeResult;
} // namespace social

namespace ui {
class ViewController;
}

// Sharing an article: the Facebook and Twitter compose sheets and the share mail, presented
// by the screen that asks. The manager holds nothing of a sheet once it is shown. Main
// thread only.
class KRSharing {
public:
    // The compose sheet of the service (social::ServiceTypeFacebook or Twitter) with the
    // article's title as plain text, its cached main picture when there is one (nothing is
    // downloaded) and its URL, presented animated. Without an article or a presenter,
    // nothing.
    static void shareArticleWithService(
        const std::string& serviceType, const std::shared_ptr<Article>& article, const std::shared_ptr<ui::ViewController>& controller);
    // The mail composer with the article's title (plain text) as subject, the share mail's HTML body and
    // the post id as its view's tag, as a form sheet on a pad. When the device cannot send
    // mail nothing is presented and the reader is not told: the cells call without asking
    // and the share menu asks first.
    static void shareArticleWithMail(const std::shared_ptr<Article>& article, const std::shared_ptr<ui::ViewController>& controller,
        std::weak_ptr<social::MailComposeViewControllerDelegate> delegate);
    // The composer's answer: a sent mail records "sharing", "email" and the post id; the
    // composer is dismissed, animated, whatever the answer.
    static void mailComposeFinished(social::MailComposeViewController& controller, social::MailComposeResult result);
};
