#pragma once

namespace web {

// The style every page starts from, as browsers give it: which elements are blocks, the
// spacing of paragraphs, headings and lists, the look of links, tables and form controls.
const char* masterStyleSheet();

} // namespace web
