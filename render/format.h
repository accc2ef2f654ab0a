// Text and number operations for columns, slot texts and keywords. Every
// result is a text of at most 255 characters (what would be longer is cut).
// The DOS path texts have their own operations, in platform/dos_path.h.
#ifndef VELDRANK_RENDER_FORMAT_H_
#define VELDRANK_RENDER_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

/// `count` copies of `c`, at most 255; empty for a count of 0 or less.
Text255 RepeatChar(int count, char c);

/// RepeatChar of `count` blanks: the padding in front of a right-aligned value.
Text255 Spaces(int count);

/// Exactly `width` characters: the text's first characters, as many as fit, then `fill`.
Text255 PadToWidth(std::string_view text, std::uint8_t width, char fill);

/// The shortest decimal form, with a leading minus sign when negative.
Text255 NumberText(std::int32_t number);

/// NumberText with a comma between groups of three digits; never a comma after the sign.
Text255 GroupedNumber(std::int32_t number);

/// Appends NumberText(number) to `text`.
void AppendNumberText(std::int32_t number, Text255* text);

/// Appends GroupedNumber(number) to `text`.
void AppendGroupedNumber(std::int32_t number, Text255* text);

/// Appends Spaces(count) to `text`.
void AppendSpaces(int count, Text255* text);

/// Appends PadToWidth(value, width, fill) to `text`.
void AppendPadded(std::string_view value, std::uint8_t width, char fill, Text255* text);

/// Makes the characters of `text` from `from` on into PadToWidth of them: cut to
/// `width`, or filled up to it with `fill`, as far as the text's room goes.
void PadFrom(std::size_t from, std::uint8_t width, char fill, Text255* text);

/// Appends the value right-aligned in a column of `width`: Spaces of the width
/// minus the value's length, then the value; a wider value gets no blanks.
void AppendRightAligned(std::string_view value, int width, Text255* text);

/// The text with a-z turned into A-Z; every other character unchanged.
Text255 UpperCase(std::string_view text);

/// The part before the first semicolon; empty when there is none.
Text255 BeforeSemicolon(std::string_view text);

/// The part after the first semicolon; the whole text when there is none.
Text255 AfterSemicolon(std::string_view text);

}  // namespace veldrank

#endif  // VELDRANK_RENDER_FORMAT_H_
