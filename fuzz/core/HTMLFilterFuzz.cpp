// Any bytes as the HTML to filter, with blocks of every kind registered: the run must end
// with some output and never crash.
#include "core/ZNHTMLFilter.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZNHTMLFilter filter;
    filter.addFilteringBlock(
        [](const std::string&, foundation::Dictionary& attributes) {
            attributes.remove("style");
            attributes.set("target", "_blank");
        },
        {"a", "img"});
    filter.setBeforeStartTagBlock([](const std::string&) { return std::optional<std::string>("\n"); }, "img");
    filter.setEndingTagBlock([](const std::string&) { return std::optional<std::string>("</p>\n"); }, "p");
    filter.setEndingTagBlock([](const std::string&) -> std::optional<std::string> { return std::nullopt; }, "br");
    filter.setOriginalHTML(std::string(reinterpret_cast<const char*>(data), size));
    (void)filter.filteredHTML();
    return 0;
}
