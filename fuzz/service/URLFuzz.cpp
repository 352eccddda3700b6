// Any text as a URL from the site or a page: parsing, resolving it against the site,
// appending it as a path component, the site-address checks and the visit marking either
// give a URL that parses again the same or give nothing. The escaping helpers always make
// a part that a URL holds.
#include "core/KestravaManager.h"
#include "platform/foundation/URL.h"
#include "service/SVWebView.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void expect(bool holds)
{
    if (!holds)
        std::abort();
}

// A URL that the system made must read back as itself.
void expectReadsBack(const foundation::URL& url)
{
    auto again = foundation::URL::URLWithString(url.absoluteString());
    expect(again && *again == url);
}

void exercise(const foundation::URL& url)
{
    expectReadsBack(url);
    (void)foundation::isLoopbackHost(url.host());
    (void)KestravaManager::isClickBaseHost(url.host());
    if (url.isAbsolute()) {
        if (auto marked = SVWebView::addSarventoToURL(url)) {
            expectReadsBack(*marked);
            expect(marked->query().has_value());
        }
    }
    if (auto query = url.query())
        (void)foundation::percentDecode(*query);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const auto site = *foundation::URL::URLWithString("http://site.test/wp/2013/05/post?p=1#top");

    if (auto url = foundation::URL::URLWithString(text))
        exercise(*url);
    if (auto resolved = foundation::URL::URLWithString(text, site)) {
        expect(resolved->isAbsolute());
        exercise(*resolved);
    }
    exercise(site.URLByAppendingPathComponent(foundation::escapePathSegment(text)));
    expect(foundation::URL::URLWithString("http://site.test/?q=" + foundation::escapeFormValue(text)).has_value());
    if (auto escaped = foundation::URL::URLWithString(foundation::addingPercentEscapes(text), site))
        exercise(*escaped);
    return 0;
}
