/*
 * Checks the HTML mail body that shares an article, in two stages. HTMLBody is given hand-made
 * Content values, and its whole output is compared, so order, omission and escaping are all fixed
 * to the character. contentForArticle is then checked on its own, with a stored article and the
 * fixture's configuration, to show where each of those values comes from. The HTMLBody tests need
 * no manager; only the last one uses the fixture.
 */
#include "core/KRShareMail.h"
#include "platform/data/Context.h"
#include "store/Article.h"
#include "tests/core/ManagerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Content = KRShareMail::Content;

// Every field is filled, so each case below can take away one thing and show what that alone
// changes.
Content fullContent()
{
    return Content { .title = "Title",
        .url = "http://site.test/a/",
        .appStoreLink = "http://store.test/app",
        .appStoreLinkDescription = "Get the app",
        .desc = "Description",
        .mainImageURL = "http://site.test/a.jpg" };
}

// The expected lines are written out by hand rather than built from the content, so a change of
// markup in the code shows up here.
const std::string kTitleLine = R"(<a href="http://site.test/a/"><h3>Title</h3></a>)";
const std::string kStoreLine = R"(<a href="http://store.test/app"><h5>Get the app</h5></a>)";
const std::string kDescLine = R"(<div style="color:gray;font-size:15px;">Description</div>)";
const std::string kImageLine = R"(<img src="http://site.test/a.jpg">)";

TEST(KRShareMail, BodyHoldsItsPartsInOrderAndLeavesOutWhatTheArticleLacks)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(Content&);
        std::string expected;
    };
    // A missing value and an empty one count the same for the description and the picture. A store
    // link without its text shows its own address instead. The title line is the exception: it
    // stays, with empty parts, even when both title and address are missing.
    const Case cases[] = {
        { "everything", [](Content&) {}, "<HTML>" + kTitleLine + kStoreLine + kDescLine + kImageLine },
        { "no description", [](Content& c) { c.desc.reset(); }, "<HTML>" + kTitleLine + kStoreLine + kImageLine },
        { "empty description", [](Content& c) { c.desc = ""; }, "<HTML>" + kTitleLine + kStoreLine + kImageLine },
        { "no picture", [](Content& c) { c.mainImageURL.reset(); }, "<HTML>" + kTitleLine + kStoreLine + kDescLine },
        { "empty picture address", [](Content& c) { c.mainImageURL = ""; },
            "<HTML>" + kTitleLine + kStoreLine + kDescLine },
        { "no store link", [](Content& c) { c.appStoreLink.reset(); },
            "<HTML>" + kTitleLine + kDescLine + kImageLine },
        { "store link without its text", [](Content& c) { c.appStoreLinkDescription.reset(); },
            "<HTML>" + kTitleLine + R"(<a href="http://store.test/app"><h5>http://store.test/app</h5></a>)" + kDescLine
                + kImageLine },
        { "no title and no address",
            [](Content& c) {
                c.title.reset();
                c.url.reset();
            },
            "<HTML>" R"(<a href=""><h3></h3></a>)" + kStoreLine + kDescLine + kImageLine },
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the changes from adding up.
        auto content = fullContent();
        c.change(content);
        EXPECT_EQ(KRShareMail::HTMLBody(content), c.expected) << c.name;
    }
}

// Titles and addresses from the site can neither close their attribute nor add markup.
TEST(KRShareMail, ValuesAreEscapedForTheirPlaceInTheMarkup)
{
    // Each value tries to break out of its own place: the addresses with quotes, the title and the
    // description with tags.
    Content content { .title = "Fish & <b>chips</b>",
        .url = R"(http://site.test/?p=1&q="x"><script>alert(1)</script>)",
        .appStoreLink = "http://store.test/app?id=1&l='it'",
        .appStoreLinkDescription = "Scarica l'app",
        .desc = "</div><iframe src=x>",
        .mainImageURL = R"x(http://site.test/a.jpg" onerror="alert(1))x" };
    // Quotes are escaped only inside attributes, so the store address gets &#39; while the text
    // "Scarica l'app" keeps its apostrophe. The last piece needs the x delimiter because its text
    // contains )", which would end a plain raw string.
    EXPECT_EQ(KRShareMail::HTMLBody(content),
        "<HTML>"
        R"(<a href="http://site.test/?p=1&amp;q=&quot;x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;">)"
        R"(<h3>Fish &amp; &lt;b&gt;chips&lt;/b&gt;</h3></a>)"
        R"(<a href="http://store.test/app?id=1&amp;l=&#39;it&#39;"><h5>Scarica l'app</h5></a>)"
        R"(<div style="color:gray;font-size:15px;">&lt;/div&gt;&lt;iframe src=x&gt;</div>)"
        R"x(<img src="http://site.test/a.jpg&quot; onerror=&quot;alert(1)">)x");
}

// A real WordPress sends its titles and descriptions as HTML text: they read once-escaped.
TEST(KRShareMail, SiteTextIsDecodedBeforeItIsEscapedSoNothingShowsLiterally)
{
    // The title's &#038; is decoded to & and then escaped to &amp;. Escaped without decoding, it
    // would become &amp;#038; and the reader would see the code itself. &#8217; and &hellip;
    // become real characters, which need no escape.
    Content content { .title = "Sci &#038; neve, d&#8217;oro",
        .url = "http://site.test/?p=1&q=2",
        .appStoreLink = std::nullopt,
        .appStoreLinkDescription = std::nullopt,
        .desc = "Cultura &amp; Spettacoli [&hellip;]",
        .mainImageURL = std::nullopt };
    EXPECT_EQ(KRShareMail::HTMLBody(content),
        "<HTML>"
        R"(<a href="http://site.test/?p=1&amp;q=2"><h3>Sci &amp; neve, d’oro</h3></a>)"
        R"(<div style="color:gray;font-size:15px;">Cultura &amp; Spettacoli […]</div>)");
}

// Adds nothing to the fixture; it exists because GoogleTest does not let TEST and TEST_F share one
// suite name.
class KRShareMailContent : public core_testing::ManagerFixture {};

TEST_F(KRShareMailContent, ComesFromTheArticleAndTheConfiguredStoreLink)
{
    auto article = manager()->managedObjectContext()->insertObject<Article>(Article::entityName);
    article->setTitle("Caffè");
    article->setUrl("http://site.test/caffe/");
    article->setDesc("Una tazza");
    article->setMainImageURL("http://site.test/caffe.jpg");

    auto content = KRShareMail::contentForArticle(*article);
    EXPECT_EQ(content.title, "Caffè");
    EXPECT_EQ(content.url, "http://site.test/caffe/");
    // The store link and its text come from the configuration, the other four values from the
    // article.
    EXPECT_EQ(content.appStoreLink, "http://127.0.0.1:8765/app");
    EXPECT_EQ(content.appStoreLinkDescription, "Get the app");
    EXPECT_EQ(content.desc, "Una tazza");
    EXPECT_EQ(content.mainImageURL, "http://site.test/caffe.jpg");

    // A store link that is not a URL counts as none.
    setConfiguration({ "AppStoreLink" }, "not a link");
    // An empty value stands for a missing entry, so the text becomes nullopt independently of the
    // link.
    setConfiguration({ "AppStoreLinkDesc" }, foundation::Value());
    content = KRShareMail::contentForArticle(*article);
    EXPECT_EQ(content.appStoreLink, std::nullopt);
    EXPECT_EQ(content.appStoreLinkDescription, std::nullopt);
}

} // namespace
