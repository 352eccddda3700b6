/*
 * Measures text from two ratios of the point size instead of real glyphs. The text is split into
 * characters, then at line feeds into paragraphs, and each paragraph is wrapped into line lengths
 * counted in characters. The widest line and the number of lines that are kept give the size.
 */
#include "platform/graphics/FixedMetricsTextProvider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace gfx {

namespace {

// Code points of UTF-8 text: continuation bytes do not start a character.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> result;
    for (unsigned char byte : text) {
        // Continuation bytes have 10 as their top bits, so the two bytes C3 A9 make one character.
        // One at the very start has nothing to join and stands alone.
        if ((byte & 0xC0) == 0x80 && !result.empty())
            result.back() += char(byte);
        else
            result.emplace_back(1, char(byte));
    }
    return result;
}

// Lines of one paragraph as counts of characters (trailing blanks not counted).
std::vector<size_t> wrap(const std::vector<std::string>& paragraph, size_t perLine, bool byCharacter)
{
    std::vector<size_t> lines;
    size_t start = 0;
    while (start < paragraph.size()) {
        size_t remaining = paragraph.size() - start;
        if (remaining <= perLine) {
            lines.push_back(remaining);
            break;
        }
        size_t length = perLine;
        if (!byCharacter) {
            // The last blank within the line (or just after it) ends the line there.
            size_t blank = std::string::npos;
            // Searches backwards from the character just after the line: with three per line, "abc
            // de" breaks at index 3 and "ab cd" at index 2. More than perLine characters remain
            // here, so the unlimited SIZE_MAX never reaches this sum.
            for (size_t i = start + perLine + 1; i-- > start;) {
                if (i < paragraph.size() && paragraph[i] == " ") {
                    blank = i;
                    break;
                }
            }
            // A blank at the very start would give a line of length zero and no progress, so the
            // line is then cut at perLine.
            if (blank != std::string::npos && blank > start)
                length = blank - start;
        }
        size_t visible = length;
        while (visible > 0 && paragraph[start + visible - 1] == " ")
            --visible;
        lines.push_back(visible);
        start += length;
        while (start < paragraph.size() && paragraph[start] == " ")
            ++start;
    }
    return lines;
}

} // namespace

FixedMetricsTextProvider::FixedMetricsTextProvider(double advance, double lineHeight)
    : _advance(advance)
    , _lineHeight(lineHeight)
{
}

Size FixedMetricsTextProvider::measure(const std::string& text, const Font& font, const TextConstraints& constraints) const
{
    if (text.empty())
        return {};
    double advance = font.pointSize() * _advance;
    double height = lineHeight(font);
    // A width of more characters than a line can count (the largest float, for "any
    // width") wraps nothing.
    const double fitting = std::floor(constraints.width / advance + 1e-9);
    bool wraps = constraints.width > 0 && fitting < double(std::numeric_limits<uint32_t>::max());
    // At least one character goes on each line, however narrow the width, or wrap would not
    // advance.
    size_t perLine = wraps ? std::max<size_t>(1, size_t(fitting)) : SIZE_MAX;

    std::vector<size_t> lines;
    std::vector<std::string> paragraph;
    auto endParagraph = [&] {
        // An empty paragraph still takes up a line: "a\n\nb" gives the lengths 1, 0, 1.
        if (paragraph.empty()) {
            lines.push_back(0);
            return;
        }
        auto wrapped = wrap(paragraph, perLine, constraints.lineBreakMode == LineBreakMode::CharacterWrap);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        paragraph.clear();
    };
    for (auto& character : characters(text)) {
        if (character == "\n")
            endParagraph();
        else
            paragraph.push_back(std::move(character));
    }
    endParagraph();

    size_t kept = lines.size();
    if (auto limit = constraints.lineLimit(height))
        kept = std::min(kept, size_t(*limit));

    // Only kept lines count, so a longer line beyond the limit does not widen the result.
    size_t widest = 0;
    for (size_t i = 0; i < kept; ++i)
        widest = std::max(widest, lines[i]);
    double width = double(widest) * advance;
    if (wraps)
        width = std::min(width, constraints.width);
    return {width, double(kept) * height};
}

} // namespace gfx
