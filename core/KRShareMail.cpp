/*
 * Builds the share mail in two steps: contentForArticle gathers the values from the article and
 * the configuration, and HTMLBody turns that struct into markup without looking anything up. Each
 * value passes through the helper that fits its origin before it is joined to the body.
 */
#include "core/KRShareMail.h"

#include "core/KRSiteText.h"
#include "core/KestravaManager.h"
#include "platform/foundation/URL.h"
#include "store/Article.h"

namespace {

// Addresses are not HTML text: escaped as they stand, never decoded.
std::string address(const std::optional<std::string>& value)
{
    // In an href, "?a=1&b=2" is written "?a=1&amp;b=2", which the mail reader turns back into the
    // same address.
    return foundation::escapeHTML(value.value_or(""));
}

std::string siteText(const std::optional<std::string>& value)
{
    return KRSiteText::HTMLText(value.value_or(""));
}

std::string configuredText(const std::optional<std::string>& value)
{
    // A configured "A &amp; B" shows its "&amp;" spelled out, because this text is not decoded
    // first.
    return foundation::escapeHTMLText(value.value_or(""));
}

// An empty string counts as missing, which keeps links and pictures without an address out of the
// mail.
bool hasText(const std::optional<std::string>& value)
{
    return value && !value->empty();
}

} // namespace

KRShareMail::Content KRShareMail::contentForArticle(const Article& article)
{
    Content content;
    content.title = article.title();
    content.url = article.url();
    if (auto link = KestravaManager::appStoreLink())
        content.appStoreLink = link->absoluteString();
    content.appStoreLinkDescription = KestravaManager::appStoreLinkDescription();
    content.desc = article.desc();
    content.mainImageURL = article.mainImageURL();
    return content;
}

std::string KRShareMail::HTMLBody(const Content& content)
{
    std::string body = "<HTML>";
    body += "<a href=\"" + address(content.url) + "\"><h3>" + siteText(content.title) + "</h3></a>";
    if (hasText(content.appStoreLink)) {
        const auto& text = content.appStoreLinkDescription ? content.appStoreLinkDescription : content.appStoreLink;
        body += "<a href=\"" + address(content.appStoreLink) + "\"><h5>" + configuredText(text) + "</h5></a>";
    }
    if (hasText(content.desc))
        body += "<div style=\"color:gray;font-size:15px;\">" + siteText(content.desc) + "</div>";
    if (hasText(content.mainImageURL))
        body += "<img src=\"" + address(content.mainImageURL) + "\">";
    return body;
}
