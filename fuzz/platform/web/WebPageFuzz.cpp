// Any bytes as a web page: parsed, laid out at a phone's width and drawn, it must end with
// a bounded page and never crash, whatever its nesting or size.
#include "platform/graphics/CairoContext.h"
#include "platform/web/HTMLDocument.h"
#include "platform/web/PageLayout.h"
#include "tests/support/FontconfigLeakSuppression.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class NoImages final : public web::PageImageSource {
public:
    std::shared_ptr<gfx::Image> imageForURL(const std::string&) override { return nullptr; }
    void requestImage(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto document = web::HTMLDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)document.title();
    auto images = std::make_shared<NoImages>();
    web::PageLayout layout(document, foundation::URL::URLWithString("http://example.com/"), {}, images);
    const gfx::Size page = layout.layout(gfx::Size {320, 480});
    auto context = gfx::CairoContext::bitmap(gfx::Size {320, 480}, 1);
    if (context)
        layout.draw(*context, gfx::Rect(0, 0, 320, std::min(page.height, 480.0)));
    (void)layout.activationAt(gfx::Point {20, 20});
    return 0;
}
