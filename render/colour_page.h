// The colour page of a bulletin: an HTML5 document that shows the .ANS file as
// a caller's ANSI terminal shows it, in the 16 colours of the VGA palette on
// black, as a block of 80 columns that fits a phone's width and stays crisp on
// a wide screen. It is made from the .ANS lines as the frame writes them (the
// .ASC lines are not used), holds no script and names no outside resource, so
// the one file is the whole page on any web server.
#ifndef VELDRANK_RENDER_COLOUR_PAGE_H_
#define VELDRANK_RENDER_COLOUR_PAGE_H_

#include <array>
#include <memory>
#include <string_view>

#include "render/html_page.h"

namespace veldrank {

/// The VGA text palette by PC colour number, as the page's CSS colours: 0-7
/// black, blue, green, cyan, red, magenta, brown, light grey; 8-15 the bright
/// forms, dark grey to white.
inline constexpr std::array<std::string_view, 16> kVgaPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

/// The colour page. Its opening is the doctype, <html lang="en">, the UTF-8
/// character set, the viewport, the title (escaped; the program's title when
/// the bulletin's is blank) and the style sheet; then a <pre> block holding
/// the .ANS file's lines as read back (ReadBackLines), one page line each:
/// - ESC "[" ... "m" sets the colours as a terminal does: 0 or nothing light
///   grey on black, 1 bright, 22 normal, 30-37 the text colour, 39 light grey,
///   40-47 the background, 49 black; other numbers are passed over. Any other
///   complete escape sequence is dropped; one that the line's end cuts short
///   is dropped whole; an ESC that begins no sequence is dropped alone. The
///   colours stay in force from line to line.
/// - Every other byte is its code page 437 character as the screen shows it
///   (Cp437ScreenGlyph) in UTF-8, with "&", "<" and ">" escaped.
/// - Each run of characters in one text and background colour within a line
///   is one <span>, of class "fN" (N the PC colour number of the text) and,
///   on a background other than black, "bN".
/// - Pause-code lines are left out; the colours they set stay in force.
std::unique_ptr<HtmlPage> MakeColourPage();

}  // namespace veldrank

#endif  // VELDRANK_RENDER_COLOUR_PAGE_H_
