// Texts between the program's bytes and the UTF-16 of the Windows calls. Paths
// and typed lines are bytes in the OEM code page, as a DOS program had them, so
// that the game's own texts and the console's agree with the names on disk.
#ifndef VELDRANK_PLATFORM_WINDOWS_TEXT_H_
#define VELDRANK_PLATFORM_WINDOWS_TEXT_H_

#include <string>
#include <string_view>

namespace veldrank {

/// The bytes, read in the code page, as UTF-16. Every byte of a single-byte
/// code page has its character, so nothing is lost.
std::wstring WideFromBytes(std::string_view bytes, unsigned codePage);

/// The UTF-16 text as bytes in the code page; a character the code page lacks
/// becomes its best fit or "?".
std::string BytesFromWide(std::wstring_view text, unsigned codePage);

/// The system's OEM code page (the console's and DOS's, 437 or 850 in the west).
unsigned OemCodePage();

}  // namespace veldrank

#endif  // VELDRANK_PLATFORM_WINDOWS_TEXT_H_
