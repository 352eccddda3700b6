#pragma once

#include <string>
#include <string_view>

// The site's text fields (titles, category and author names, excerpts, descriptions)
// are HTML text: a WordPress sends "Bianchi d&#8217;oro", "Sci &#038; neve" and
// "Cultura &amp; Spettacoli". The store keeps them as the site sent them; whatever shows
// them goes through here, so their character references are decoded exactly once and
// nothing is ever escaped twice. Pure; any thread.
class KRSiteText {
public:
    // For labels, a sheet's initial text, a mail subject, a page title: references decoded.
    static std::string plainText(std::string_view siteText);
    // For the text of an element in composed HTML: decoded, then &, < and > escaped.
    static std::string HTMLText(std::string_view siteText);
    // For a quoted attribute value in composed HTML: decoded, then quotes escaped too.
    static std::string HTMLAttribute(std::string_view siteText);
};
