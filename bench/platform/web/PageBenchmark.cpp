// A typical article page (30 KB of HTML, three pictures already cached) at a phone's width:
// its layout must take at most half a 16.7 ms frame, and a redraw of the part shown while
// scrolling at most a quarter. A key typed into a comment box below the article lays the
// page out again, within the same half frame.
#include "platform/graphics/CairoContext.h"
#include "platform/web/HTMLDocument.h"
#include "platform/web/PageLayout.h"
#include "platform/web/WebViewImages.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

namespace {

std::string articlePage(const std::string& below)
{
    std::string page = R"(<html><head><title>An article</title><meta name="viewport" content="width=device-width">
<style>body { font-family: Helvetica; margin: 10px; } h1 { font-size: 22px; } p { line-height: 1.4; }
.meta { color: #888; font-size: 12px; } img { width: 300px; height: 200px; display: block; }</style></head><body>
<h1>A long article about the town's new bridge</h1><p class="meta">By a reporter, 19 December</p>)";
    const char* sentence = "The council met on Tuesday to discuss the <a href=\"/bridge\">bridge</a> and "
                           "its cost, which has grown since the first plans were shown to the public. ";
    int paragraph = 0;
    while (page.size() < 30 * 1024) {
        page += "<p>";
        for (int i = 0; i < 4; ++i)
            page += sentence;
        page += "</p>\n";
        if (++paragraph % 8 == 0 && paragraph <= 24)
            page += fmt::format("<img src=\"http://example.com/picture{}.png\">\n", paragraph / 8);
    }
    return page + below + "</body></html>";
}

class CachedImages final : public web::PageImageSource {
public:
    std::shared_ptr<gfx::Image> imageForURL(const std::string& url) override { return web::ImageCache::image(url); }
    void requestImage(const std::string&) override {}
};

struct Page {
    explicit Page(const std::string& below = "") : document(web::HTMLDocument::parse(articlePage(below)))
    {
        for (int i = 1; i <= 3; ++i) {
            auto picture = gfx::CairoContext::bitmap(gfx::Size {300, 200}, 2);
            picture->setFillColor(gfx::Color(0.2 * i, 0.5, 0.7));
            picture->fillRect(gfx::Rect(0, 0, 300, 200));
            web::ImageCache::insert(fmt::format("http://example.com/picture{}.png", i), picture->makeImage());
        }
    }
    web::HTMLDocument document;
    std::shared_ptr<CachedImages> images = std::make_shared<CachedImages>();
};

void BM_LayoutArticleAt320(benchmark::State& state)
{
    Page page;
    web::PageLayout layout(page.document, foundation::URL::URLWithString("http://example.com/"), {}, page.images);
    for (auto _ : state)
        benchmark::DoNotOptimize(layout.layout(gfx::Size {320, 480}));
}
BENCHMARK(BM_LayoutArticleAt320)->Unit(benchmark::kMillisecond);

// The first layout of a page, with the fonts' measurements still to be made.
void BM_FirstLayoutOfArticle(benchmark::State& state)
{
    Page page;
    for (auto _ : state) {
        web::PageLayout layout(page.document, foundation::URL::URLWithString("http://example.com/"), {}, page.images);
        benchmark::DoNotOptimize(layout.layout(gfx::Size {320, 480}));
    }
}
BENCHMARK(BM_FirstLayoutOfArticle)->Unit(benchmark::kMillisecond);

void BM_RedrawWhileScrollingAtScale2(benchmark::State& state)
{
    Page page;
    web::PageLayout layout(page.document, foundation::URL::URLWithString("http://example.com/"), {}, page.images);
    const gfx::Size size = layout.layout(gfx::Size {320, 480});
    auto context = gfx::CairoContext::bitmap(gfx::Size {320, 480}, 2);
    double offset = 0;
    for (auto _ : state) {
        context->clear();
        context->saveGState();
        context->translateCTM(0, -offset);
        layout.draw(*context, gfx::Rect(0, offset, 320, 480));
        context->restoreGState();
        offset += 37;
        if (offset + 480 > size.height)
            offset = 0;
    }
}
BENCHMARK(BM_RedrawWhileScrollingAtScale2)->Unit(benchmark::kMillisecond);

// Each key typed: the field's text put in place and the page laid out again.
void BM_KeyTypedIntoCommentBox(benchmark::State& state)
{
    Page page(R"(<form action="/comment" method="post"><textarea name="comment"></textarea></form>)");
    web::PageLayout layout(page.document, foundation::URL::URLWithString("http://example.com/"), {}, page.images);
    layout.layout(gfx::Size {320, 480});
    std::string text;
    for (auto _ : state) {
        text += text.size() % 6 == 5 ? ' ' : 'a';
        if (text.size() > 300)
            text.clear();
        layout.setTextFieldText(0, text, false);
        benchmark::DoNotOptimize(layout.layout(gfx::Size {320, 480}));
    }
}
BENCHMARK(BM_KeyTypedIntoCommentBox)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
