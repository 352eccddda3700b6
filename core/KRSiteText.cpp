/*
 * Decodes site text and, for HTML, escapes the decoded result: "Sci &#038; neve" becomes "Sci &
 * neve", then "Sci &amp; neve" in both HTML forms.
 */
#include "core/KRSiteText.h"

#include "platform/foundation/HTMLCharacterReferences.h"
#include "platform/foundation/URL.h"

std::string KRSiteText::plainText(std::string_view siteText)
{
    return foundation::decodeHTMLCharacterReferences(siteText);
}

std::string KRSiteText::HTMLText(std::string_view siteText)
{
    return foundation::escapeHTMLText(plainText(siteText));
}

std::string KRSiteText::HTMLAttribute(std::string_view siteText)
{
    return foundation::escapeHTML(plainText(siteText));
}
