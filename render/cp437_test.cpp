#include "render/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace veldrank {
namespace {

TEST(Cp437Test, ScreenGlyphsOfControlCodesAndTheTable) {
  const struct Case {
    unsigned char byte;
    char32_t codePoint;  // Cp437CodePoint
    char32_t glyph;      // Cp437ScreenGlyph
  } cases[] = {
      {0, 0, U' '},
      {1, 1, U'\u263A'},
      {9, 9, U'\u25CB'},
      {10, 10, U'\u25D9'},
      {13, 13, U'\u266A'},
      {26, 26, U'\u2192'},
      {27, 27, U'\u2190'},
      {31, 31, U'\u25BC'},
      {' ', U' ', U' '},
      {'A', U'A', U'A'},
      {'~', U'~', U'~'},
      {127, 127, U'\u2302'},
      {128, U'\u00C7', U'\u00C7'},
      {196, U'\u2500', U'\u2500'},
      {255, U'\u00A0', U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437CodePoint(c.byte), c.codePoint) << int{c.byte};
    EXPECT_EQ(Cp437ScreenGlyph(c.byte), c.glyph) << int{c.byte};
  }
  // Every byte but 0, shown as a blank, has a glyph of its own.
  std::set<char32_t> glyphs;
  for (int byte = 1; byte < 256; ++byte)
    glyphs.insert(Cp437ScreenGlyph(static_cast<unsigned char>(byte)));
  EXPECT_EQ(glyphs.size(), 255u);
}

TEST(Cp437Test, Utf8OfEachLength) {
  const struct Case {
    char32_t codePoint;
    std::string utf8;
  } cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\u2500', "\xE2\x94\x80"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    out += Utf8Of(c.codePoint).view();
    EXPECT_EQ(out, "x" + c.utf8) << static_cast<unsigned long>(c.codePoint);
  }
}

}  // namespace
}  // namespace veldrank
