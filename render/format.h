// Text and number operations for columns, slot texts and keywords. Every
// result is a text of at most 255 characters (what would be longer is cut).
// The DOS path texts have their own operations, in platform/dos_path.h.
#ifndef VELDRANK_RENDER_FORMAT_H_
#define VELDRANK_RENDER_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

/// `count` copies of `c`, at most 255; empty for a count of 0 or less.
Text255 RepeatChar(int count, char c);

/// RepeatChar of `count` blanks: the padding in front of a right-aligned value.
Text255 Spaces(int count);

/// Exactly `width` characters: the text's first characters, as many as fit, then `fill`.
Text255 PadToWidth(std::string_view text, std::uint8_t width, char fill);

/// A number's decimal text made on the stack, at most 14 characters
/// ("-2,147,483,648"), for a row to take without a 255-character text between.
class NumberDigits {
 public:
  /// The shortest decimal form, with a leading minus sign when negative.
  static NumberDigits Plain(std::int32_t number) {
    NumberDigits digits;
    digits.size_ = static_cast<std::uint8_t>(WriteAt<false>(number, digits.chars_));
    return digits;
  }
  /// Plain with a comma between groups of three digits; never a comma after the sign.
  static NumberDigits Grouped(std::int32_t number) {
    NumberDigits digits;
    digits.size_ = static_cast<std::uint8_t>(WriteAt<true>(number, digits.chars_));
    return digits;
  }

  /// The most characters of a number's text.
  static constexpr std::size_t kLongest = 14;
  /// Writes Plain's characters (kGrouped: Grouped's) at `to`, which has room
  /// for kLongest, and gives their number: for a row that takes them in place.
  template <bool kGrouped>
  static std::size_t WriteAt(std::int32_t number, char* to);

  std::string_view view() const { return {chars_, size_}; }
  int size() const { return size_; }
  /// Appends the text to `text`, as much as fits.
  void AppendTo(Text255* text) const { text->AppendShort(chars_, size_); }
  /// Copies the text to `to`, which has room for kShortCopy characters (all
  /// of which are written), and gives the place after it.
  char* CopyTo(char* to) const {
    std::memcpy(to, chars_, sizeof chars_);
    return to + size_;
  }

 private:
  // Written from the right once the length is known; the characters behind
  // the text are copied along by AppendTo and never read.
  char chars_[Text255::kShortCopy] = {};
  static_assert(kLongest <= Text255::kShortCopy);
  std::uint8_t size_ = 0;
};

/// NumberDigits::Plain of the number as a text.
Text255 NumberText(std::int32_t number);

/// NumberDigits::Grouped of the number as a text.
Text255 GroupedNumber(std::int32_t number);

/// Appends NumberText(number) to `text`.
inline void AppendNumberText(std::int32_t number, Text255* text) {
  NumberDigits::Plain(number).AppendTo(text);
}

/// Appends GroupedNumber(number) to `text`.
inline void AppendGroupedNumber(std::int32_t number, Text255* text) {
  NumberDigits::Grouped(number).AppendTo(text);
}

/// Appends Spaces(count) to `text`.
inline void AppendSpaces(int count, Text255* text) {
  if (count > 0) text->append(static_cast<std::size_t>(count), ' ');
}

/// Makes the characters of `text` from `from` on into PadToWidth of them: cut to
/// `width`, or filled up to it with `fill`, as far as the text's room goes.
inline void PadFrom(std::size_t from, std::uint8_t width, char fill, Text255* text) {
  if (from > text->size()) return;
  const std::size_t end = from + width;
  text->truncate(end);
  if (text->size() < end) text->append(end - text->size(), fill);
}

/// Appends PadToWidth(value, width, fill) to `text`.
void AppendPadded(std::string_view value, std::uint8_t width, char fill, Text255* text);

/// Appends the value right-aligned in a column of `width`: Spaces of the width
/// minus the value's length, then the value; a wider value gets no blanks.
inline void AppendRightAligned(std::string_view value, int width, Text255* text) {
  AppendSpaces(width - static_cast<int>(value.size()), text);
  *text += value;
}

namespace format_internal {

/// Copies a piece of at most 4 characters to `to` and gives the place after
/// it: two moves of two characters, which overlap for three, instead of a
/// loop over them.
inline char* CopyShortPiece(std::string_view piece, char* to) {
  const std::size_t size = piece.size();
  if (size >= 2) {
    bounded_text_internal::CopyEnds<2>(to, piece.data(), size);
  } else if (size == 1) {
    *to = piece[0];
  }
  return to + size;
}

}  // namespace format_internal

/// AppendRightAligned of the number's digits with `before` between the
/// blanks and the digits and `after` behind them. Written into the text's
/// room in one go where the width and the pieces around the digits (colour
/// codes, a few blanks) are short, as a row's columns are.
inline void AppendNumberColumn(const NumberDigits& value, int width, std::string_view before,
                               std::string_view after, Text255* text) {
  constexpr int kWidest = 32;
  constexpr std::size_t kLongestPiece = 4;
  if (width > kWidest || before.size() > kLongestPiece || after.size() > kLongestPiece) {
    AppendSpaces(width - value.size(), text);
    *text += before;
    value.AppendTo(text);
    *text += after;
    return;
  }
  constexpr std::size_t kMost = kWidest + 2 * kLongestPiece + Text255::kShortCopy;
  text->AppendWritten<kMost>([&value, width, before, after](char* to) {
    std::memset(to, ' ', kWidest);
    char* at = to + (width > value.size() ? width - value.size() : 0);
    at = format_internal::CopyShortPiece(before, at);
    at = value.CopyTo(at);
    at = format_internal::CopyShortPiece(after, at);
    return static_cast<std::size_t>(at - to);
  });
}

/// AppendRightAligned for a number's digits.
inline void AppendRightAligned(const NumberDigits& value, int width, Text255* text) {
  AppendNumberColumn(value, width, {}, {}, text);
}

/// The text with a-z turned into A-Z; every other character unchanged.
Text255 UpperCase(std::string_view text);

/// The part before the first semicolon; empty when there is none.
Text255 BeforeSemicolon(std::string_view text);

/// The part after the first semicolon; the whole text when there is none.
Text255 AfterSemicolon(std::string_view text);

}  // namespace veldrank

#endif  // VELDRANK_RENDER_FORMAT_H_
