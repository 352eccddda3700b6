#pragma once

#include <string>
#include <string_view>

namespace foundation {

// The text of an HTML fragment as a reader sees it, for a message shown without its
// markup (the text of an error page): tags dropped, headings, paragraphs, divisions and line
// breaks as line ends, pictures as "[image]", character references decoded, runs of
// blanks collapsed. Pure; any thread.
std::string textOfHTML(std::string_view html);

} // namespace foundation
