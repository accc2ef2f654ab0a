// Code page 437, the character set of the PC text screen and of the game's
// texts: the Unicode code point of each byte. Bytes 0-127 are taken as ASCII.
#ifndef VELDRANK_RENDER_CP437_H_
#define VELDRANK_RENDER_CP437_H_

namespace veldrank {

/// The Unicode code point of the code page 437 character `byte`: the byte itself
/// for 0-127, the table's character for 128-255 (196, the box line, is 9472).
/// Never fails.
char32_t Cp437CodePoint(unsigned char byte);

}  // namespace veldrank

#endif  // VELDRANK_RENDER_CP437_H_
