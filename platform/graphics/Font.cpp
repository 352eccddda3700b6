/*
 * Turns a font name and size into a fontconfig family list plus bold and italic flags. The
 * constructor works out every field, and the factories and withSize go through it, so the flags
 * cannot disagree with the name and equality needs only name and size.
 */
#include "platform/graphics/Font.h"

#include <algorithm>
#include <cctype>

namespace gfx {

namespace {

constexpr const char* sansFamilies = "Liberation Sans,DejaVu Sans";
constexpr const char* systemFontName = ".HelveticaNeueUI";
constexpr const char* boldSystemFontName = ".HelveticaNeueUI-Bold";

// Ignores case in the name only, so the word must be passed in lower case.
bool containsWord(std::string_view name, std::string_view word)
{
    auto lower = [](unsigned char c) { return char(std::tolower(c)); };
    std::string haystack(name);
    std::transform(haystack.begin(), haystack.end(), haystack.begin(), lower);
    return haystack.find(word) != std::string::npos;
}

} // namespace

Font::Font(std::string name, double pointSize)
    : _name(std::move(name))
    , _pointSize(pointSize > 0 ? pointSize : 12)
    , _family(sansFamilies)
{
    // Everything the application names is a sans-serif of the Helvetica kind; the style
    // comes from the suffix ("-Bold", "-BoldMT", "-Oblique", "-BoldItalic"...).
    std::string_view style = _name;
    // Only text after the first dash counts: "Arial-BoldItalic" yields both flags, "Arial"
    // neither.
    if (auto dash = _name.find('-'); dash != std::string::npos)
        style = std::string_view(_name).substr(dash + 1);
    else
        style = {};
    _bold = containsWord(style, "bold");
    _italic = containsWord(style, "italic") || containsWord(style, "oblique");
}

Font Font::systemFont(double pointSize)
{
    return Font(systemFontName, pointSize);
}

Font Font::boldSystemFont(double pointSize)
{
    return Font(boldSystemFontName, pointSize);
}

Font Font::withSize(double pointSize) const
{
    return Font(_name, pointSize);
}

} // namespace gfx
