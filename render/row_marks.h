// Where a row's colour codes are, found for all of it at once: the backticks
// as bits, and whether it holds a tilde or a byte that a page does not show as
// it stands, so that the one-pass rendering copies the runs between backticks
// whole instead of looking at each byte (the form for targets without SSE2).
// Where the compiler has SSE2 (every x86-64 target), BlockScreen and, for
// the rows it does not clear, BlockMarks tell the tildes and escaped bytes of
// blocks of 16, and the rendering finds the backticks itself as it copies.
#ifndef VELDRANK_RENDER_ROW_MARKS_H_
#define VELDRANK_RENDER_ROW_MARKS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/html_page.h"

namespace veldrank {

/// The most characters marked: a row's 255.
inline constexpr std::size_t kMarkedCharacters = 256;

struct RowMarks {
  /// Bit i % 64 of word i / 64 is set where character i is a backtick.
  std::array<std::uint64_t, kMarkedCharacters / 64> backticks{};
  bool tilde = false;
  /// A byte that is not ShownAsItStands.
  bool escaped = false;
};

/// The marks of the first `size` characters (at most kMarkedCharacters) at
/// `chars`, one at a time.
inline RowMarks MarkRow(const char* chars, std::size_t size) {
  RowMarks marks;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = chars[i];
    if (c == '`') marks.backticks[i / 64] |= std::uint64_t{1} << (i % 64);
    marks.tilde = marks.tilde || c == '~';
    marks.escaped = marks.escaped || !ShownAsItStands(static_cast<unsigned char>(c));
  }
  return marks;
}

#if defined(__SSE2__)
/// Whether blocks of 16 bytes hold a tilde or a byte that is not
/// ShownAsItStands, summed over the blocks added.
class BlockMarks {
 public:
  void Add(__m128i block) {
    tildes_ = _mm_or_si128(tildes_, _mm_cmpeq_epi8(block, _mm_set1_epi8('~')));
    // Plus one, as signed bytes, below 0x21: the control characters, DEL and
    // every byte from 0x80. With bit 1 set, '<' and '>' are both '>'.
    const __m128i outside =
        _mm_cmplt_epi8(_mm_add_epi8(block, _mm_set1_epi8(1)), _mm_set1_epi8(0x21));
    const __m128i markup =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(2)), _mm_set1_epi8('>')),
                     _mm_cmpeq_epi8(block, _mm_set1_epi8('&')));
    escapes_ = _mm_or_si128(escapes_, _mm_or_si128(outside, markup));
  }
  bool tilde() const { return _mm_movemask_epi8(tildes_) != 0; }
  bool escaped() const { return _mm_movemask_epi8(escapes_) != 0; }

 private:
  __m128i tildes_ = _mm_setzero_si128();
  __m128i escapes_ = _mm_setzero_si128();
};

/// The quick look a row gets first: whether blocks of 16 bytes hold only
/// bytes from ' ' to '}' (so no tilde and, markup apart, nothing a page
/// escapes), and whether they hold markup ('<', '>', '&'). Only where a byte
/// falls outside that range does BlockMarks tell what it is.
class BlockScreen {
 public:
  void Add(__m128i block) {
    // Less ' ', unsigned: the range is 0 to 0x5D, every other byte above.
    highest_ = _mm_max_epu8(highest_, _mm_sub_epi8(block, _mm_set1_epi8(' ')));
    markup_ = _mm_or_si128(
        markup_,
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(2)), _mm_set1_epi8('>')),
                     _mm_cmpeq_epi8(block, _mm_set1_epi8('&'))));
  }
  bool inRange() const {
    const __m128i top = _mm_set1_epi8('}' - ' ');
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(highest_, top), top)) == 0xFFFF;
  }
  bool markup() const { return _mm_movemask_epi8(markup_) != 0; }

 private:
  __m128i highest_ = _mm_setzero_si128();
  __m128i markup_ = _mm_setzero_si128();
};
#endif

}  // namespace veldrank

#endif  // VELDRANK_RENDER_ROW_MARKS_H_
