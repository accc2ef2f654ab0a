// Code page 437, the character set of the PC text screen and of the game's
// texts: the Unicode code point of each byte. Bytes 0-127 are taken as ASCII,
// or, for what the screen shows, the control codes as their screen glyphs.
#ifndef VELDRANK_RENDER_CP437_H_
#define VELDRANK_RENDER_CP437_H_

#include <string>

namespace veldrank {

/// The Unicode code point of the code page 437 character `byte`: the byte itself
/// for 0-127, the table's character for 128-255 (196, the box line, is 9472).
/// Never fails.
char32_t Cp437CodePoint(unsigned char byte);

/// The character that the PC's text screen shows for `byte`: Cp437CodePoint,
/// but each control code 1-31 and 127 as its glyph on the screen (1 is U+263A,
/// the smiling face; 127 is U+2302, the house) and 0 as a blank. Never fails.
char32_t Cp437ScreenGlyph(unsigned char byte);

/// The code point's UTF-8 bytes (one to four) appended to `out`. Never fails.
void AppendUtf8(char32_t codePoint, std::string* out);

}  // namespace veldrank

#endif  // VELDRANK_RENDER_CP437_H_
