// Code page 437, the character set of the PC text screen and of the game's
// texts: the Unicode code point of each byte. Bytes 0-127 are taken as ASCII,
// or, for what the screen shows, the control codes as their screen glyphs.
// The tables and the conversions are constexpr, so that a page can build its
// own table of characters when the program is compiled.
#ifndef VELDRANK_RENDER_CP437_H_
#define VELDRANK_RENDER_CP437_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veldrank {
namespace cp437_tables {

// Bytes 128-255, as Python's cp437 codec decodes them.
inline constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128-135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136-143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144-151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152-159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160-167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168-175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176-183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184-191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192-199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200-207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208-215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216-223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224-231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232-239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240-247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248-255
};

// What the screen shows for the control codes 0-31: a blank for 0.
inline constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0-7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8-15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16-23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24-31
};
inline constexpr char32_t kDeleteGlyph = 0x2302;

}  // namespace cp437_tables

/// The Unicode code point of the code page 437 character `byte`: the byte itself
/// for 0-127, the table's character for 128-255 (196, the box line, is 9472).
/// Never fails.
constexpr char32_t Cp437CodePoint(unsigned char byte) {
  return byte < 128 ? char32_t{byte} : cp437_tables::kHighHalf[byte - 128];
}

/// The character that the PC's text screen shows for `byte`: Cp437CodePoint,
/// but each control code 1-31 and 127 as its glyph on the screen (1 is U+263A,
/// the smiling face; 127 is U+2302, the house) and 0 as a blank. Never fails.
constexpr char32_t Cp437ScreenGlyph(unsigned char byte) {
  if (byte < cp437_tables::kControlGlyphs.size()) return cp437_tables::kControlGlyphs[byte];
  return byte == 127 ? cp437_tables::kDeleteGlyph : Cp437CodePoint(byte);
}

static_assert(Cp437CodePoint(196) == 9472, "196 is the horizontal box line");
static_assert(Cp437CodePoint(128) == 0x00C7 && Cp437CodePoint(255) == 0x00A0);

/// A code point's UTF-8 bytes: the first `size` (one to four) of `bytes`.
struct Utf8Bytes {
  std::array<char, 4> bytes{};
  std::size_t size = 0;

  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

/// The UTF-8 bytes of `codePoint`. Never fails.
constexpr Utf8Bytes Utf8Of(char32_t codePoint) {
  const auto c = static_cast<std::uint32_t>(codePoint);
  const auto byte = [](std::uint32_t value) { return static_cast<char>(value); };
  Utf8Bytes utf8;
  if (c < 0x80) {
    utf8.bytes = {byte(c)};
    utf8.size = 1;
  } else if (c < 0x800) {
    utf8.bytes = {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
    utf8.size = 2;
  } else if (c < 0x10000) {
    utf8.bytes = {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
    utf8.size = 3;
  } else {
    utf8.bytes = {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)),
                  byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
    utf8.size = 4;
  }
  return utf8;
}

}  // namespace veldrank

#endif  // VELDRANK_RENDER_CP437_H_
