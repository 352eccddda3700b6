/*
 * Fills a system compose sheet from an article and presents it, for a social service or for mail.
 * The social sheet needs nothing more from here. The mail composer carries the article's post ID
 * in its view's tag until mailComposeFinished reads it for the analytics, so the mail delegate has
 * to call that method when the composer finishes; it also dismisses the composer.
 */
#include "core/KRSharing.h"

#include "core/KRShareMail.h"
#include "core/KRSiteText.h"
#include "core/KestravaManager.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/ui/View.h"
#include "store/Article.h"

#include <fmt/format.h>

void KRSharing::shareArticleWithService(
    const std::string& serviceType, const std::shared_ptr<Article>& article, const std::shared_ptr<ui::ViewController>& controller)
{
    if (!article || !controller)
        return;
    auto sheet = social::ComposeViewController::composeViewControllerForServiceType(serviceType);
    if (!sheet)
        return;
    sheet->setInitialText(KRSiteText::plainText(article->title().value_or("")));
    if (auto image = article->mainImage())
        sheet->addImage(std::move(image));
    if (auto text = article->url()) {
        // An address that does not parse only leaves the link out; the sheet is still shown.
        if (auto url = foundation::URL::URLWithString(*text))
            sheet->addURL(std::move(*url));
    }
    controller->presentViewController(sheet, true);
}

void KRSharing::shareArticleWithMail(const std::shared_ptr<Article>& article,
    const std::shared_ptr<ui::ViewController>& controller, std::weak_ptr<social::MailComposeViewControllerDelegate> delegate)
{
    if (!article || !controller)
        return;
    auto composer = social::MailComposeViewController::make();
    if (!composer) {
        foundation::log("share mail: this device cannot send mail; nothing is shown");
        return;
    }
    // The delegate is held weakly here, so the caller must keep it alive while the composer is
    // open.
    composer->setMailComposeDelegate(std::move(delegate));
    composer->setSubject(KRSiteText::plainText(article->title().value_or("")));
    composer->setMessageBody(KRShareMail::HTMLBody(KRShareMail::contentForArticle(*article)), true);
    // The tag is an integer: the ID "1234" is kept as 1234 and reported as "1234".
    composer->view()->setTag(foundation::Value(article->postID().value_or("")).intValue());
    if (foundation::DeviceProfile::current().isPad())
        composer->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    controller->presentViewController(composer, true);
}

void KRSharing::mailComposeFinished(social::MailComposeViewController& controller, social::MailComposeResult result)
{
    // Other results are not counted, but the composer is dismissed for them too.
    if (result == social::MailComposeResult::Sent)
        KestravaManager::analyticsSocialSharingWith("email", fmt::format("{}", controller.view()->tag()));
    controller.dismissViewControllerAnimated(true);
}
