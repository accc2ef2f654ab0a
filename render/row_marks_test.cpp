#include "render/row_marks.h"

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/html_page.h"

namespace veldrank {
namespace {

// The marks as the definition gives them, byte by byte.
RowMarks Expected(const std::string& text) {
  RowMarks marks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '`') marks.backticks[i / 64] |= std::uint64_t{1} << (i % 64);
    if (byte == '~') marks.tilde = true;
    if (!ShownAsItStands(byte)) marks.escaped = true;
  }
  return marks;
}

void ExpectSame(const RowMarks& got, const RowMarks& want, const std::string& text) {
  EXPECT_EQ(got.backticks, want.backticks) << text;
  EXPECT_EQ(got.tilde, want.tilde) << text;
  EXPECT_EQ(got.escaped, want.escaped) << text;
}

// The text with the blanks after it that a block may read.
std::string Padded(const std::string& text) { return text + std::string(16, ' '); }

// Both forms' marks of the text: MarkRow's, and with SSE2 its tilde and
// escaped bytes from BlockMarks over its blocks of 16 (the backticks as
// MarkRow's, which BlockMarks does not look for).
std::vector<RowMarks> BothForms(const std::string& padded, std::size_t size) {
  std::vector<RowMarks> forms = {MarkRow(padded.data(), size)};
#if defined(__SSE2__)
  BlockMarks blocks;
  for (std::size_t at = 0; at < size; at += 16) {
    blocks.Add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(padded.data() + at)));
  }
  RowMarks fromBlocks = forms.front();
  fromBlocks.tilde = blocks.tilde();
  fromBlocks.escaped = blocks.escaped();
  forms.push_back(fromBlocks);
#endif
  return forms;
}

#if defined(__SSE2__)
// BlockScreen over the text's blocks: in range exactly where every byte is
// from ' ' to '}', and then its markup answer is the marks' escaped one.
void ExpectScreenAgrees(const std::string& padded, std::size_t size) {
  const std::string text = padded.substr(0, size);
  BlockScreen screen;
  for (std::size_t at = 0; at < size; at += 16) {
    screen.Add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(padded.data() + at)));
  }
  bool inRange = true;
  for (const char c : text) inRange = inRange && c >= ' ' && c <= '}';
  EXPECT_EQ(screen.inRange(), inRange) << text;
  EXPECT_EQ(screen.markup(), text.find_first_of("<>&") != std::string::npos) << text;
  if (screen.inRange()) {
    EXPECT_FALSE(Expected(text).tilde) << text;
    EXPECT_EQ(screen.markup(), Expected(text).escaped) << text;
  }
}
#else
void ExpectScreenAgrees(const std::string& /*padded*/, std::size_t /*size*/) {}
#endif

// Every byte value, at every place of a block and on both sides of a block's
// and a word's edge, is marked as the definition says, in both forms, and
// screened as BlockScreen says.
TEST(RowMarksTest, EveryByteAtEveryPlace) {
  for (const std::size_t size : {1, 15, 16, 17, 63, 64, 65, 130, 255}) {
    for (int byte = 0; byte < 256; ++byte) {
      for (std::size_t at = 0; at < size; at += (size > 20 ? 7 : 1)) {
        std::string text(size, 'a');
        text[at] = static_cast<char>(byte);
        for (const RowMarks& marks : BothForms(Padded(text), size)) {
          ExpectSame(marks, Expected(text), text);
        }
        ExpectScreenAgrees(Padded(text), size);
      }
    }
  }
}

// Texts of every length up to 255 with backticks, tildes and escaped bytes
// here and there: the same marks from both forms. The blanks past the text
// never count, nor does a text's own end.
TEST(RowMarksTest, RandomTextsGiveTheSameMarks) {
  std::mt19937 random(20261225);
  const std::string alphabet = "ab `~}<>&%1\x7F\x80\xC4\x1F";
  for (int round = 0; round < 3000; ++round) {
    const std::size_t size = random() % 256;
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += alphabet[random() % alphabet.size()];
    for (const RowMarks& marks : BothForms(Padded(text), size)) {
      ExpectSame(marks, Expected(text), text);
    }
    ExpectScreenAgrees(Padded(text), size);
  }
  for (const RowMarks& marks : BothForms(Padded(""), 0)) ExpectSame(marks, RowMarks{}, "");
}

}  // namespace
}  // namespace veldrank
