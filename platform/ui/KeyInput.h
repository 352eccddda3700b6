#pragma once

#include <cstddef>
#include <string>

namespace ui {

// A span of text in bytes of its UTF-8 form.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
};

enum class ReturnKeyType { Default = 0, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class KeyboardType { Default = 0, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress };
enum class TextAutocapitalizationType { None = 0, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default = 0, No, Yes };

// What typing reaches: the first responder, when it takes text. A line break is the
// return key.
class KeyInput {
public:
    virtual ~KeyInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
};

// The range cut to what a text of that many bytes holds.
TextRange clampedRange(TextRange range, size_t textLength);
// The byte length of the last UTF-8 character of the text (0 for empty text).
size_t lastCharacterLength(const std::string& text);
// The byte length of the UTF-8 character that starts with this byte.
size_t characterLength(unsigned char leadByte);

} // namespace ui
