#pragma once

#include <string>
#include <string_view>

namespace social {

// The text of an HTML fragment as a reader sees it, for a composer that shows a body
// without drawing its markup: tags dropped, headings, paragraphs, divisions and line
// breaks as line ends, pictures as "[image]", character references decoded, runs of
// blanks collapsed. Pure; any thread.
std::string textOfHTML(std::string_view html);

} // namespace social
