/*
 * Checks which URLs may be handed on for opening, first on the desktop opener itself and then
 * through the application with a recording opener in its place, so the second test starts nothing
 * outside the process.
 */
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestKit.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Text that does not parse fails the test but still yields a usable URL, so the caller never
// dereferences an empty result.
foundation::URL url(const char* text)
{
    auto parsed = foundation::URL::URLWithString(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : *foundation::URL::URLWithString("http://invalid.example/");
}

} // namespace

// Only web pages leave the application: anything else from a page or a reply could open
// local files or run script in the desktop's handler.
TEST(DesktopURLOpener, HandsOnOnlyHttpAndHttpsURLs)
{
    DesktopURLOpener opener;
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme is matched without regard to case, and a web scheme alone is not enough:
    // "http:relative" names no host and is refused.
    const Case cases[] = {
        {"http://example.com/post?id=1", true},
        {"https://example.com/", true},
        {"HTTPS://example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"itms-apps://itunes.example.com/app", false},
        {"http:relative", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opener.canOpenURL(url(c.url)), c.opens) << c.url;
    // Refused before anything is started.
    EXPECT_FALSE(opener.openURL(url("file:///etc/passwd")));
    EXPECT_FALSE(opener.openURL(url("javascript:alert(1)")));
}

TEST(ApplicationOpenURL, GoesThroughTheOpenerThatTestsReplace)
{
    auto application = std::make_shared<Application>();
    auto recorder = std::make_shared<ui::testing::RecordingURLOpener>();
    application->setURLOpener(recorder);

    EXPECT_TRUE(application->openURL(url("https://example.com/article")));
    EXPECT_FALSE(application->openURL(url("file:///home/reader/.ssh/id_rsa")));
    EXPECT_FALSE(application->openURL(url("javascript:document.cookie")));
    // The two refused URLs must not reach the recorder's list, beyond returning false.
    EXPECT_EQ(recorder->opened(), (std::vector<std::string>{"https://example.com/article"}));

    application->setURLOpener(nullptr);
    EXPECT_FALSE(application->openURL(url("https://example.com/"))) << "no opener, nothing opens";
}
