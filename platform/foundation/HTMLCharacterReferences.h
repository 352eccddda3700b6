#pragma once

#include <string>
#include <string_view>

namespace foundation {

// Character references of HTML text decoded once, in one pass: decimal ("&#8217;") and
// hexadecimal ("&#x2019;") references and the named entities of HTML 4 ("&amp;",
// "&hellip;", "&egrave;"), each ended by ";". Numbers 128-159 read as the Windows-1252
// characters they stand for, as browsers read them. Anything that is not a valid
// reference (no ";", an unknown name, zero, a surrogate, a number beyond U+10FFFF) stays
// as it is. "&amp;#38;" gives "&#38;": a decoded "&" never starts another reference.
std::string decodeHTMLCharacterReferences(std::string_view text);

} // namespace foundation
