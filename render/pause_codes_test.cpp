/*
 * Compares both lines PauseCodeLinesFor gives for each name it knows, byte for byte, and checks
 * that other texts give no lines.
 */
#include "render/pause_codes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veldrank {
namespace {

TEST(PauseCodeLinesForTest, GivesTheLinesOfEachKnownSoftware) {
  struct Case {
    std::string software;
    std::string ansi;
    std::string plain;
  } cases[] = {
      {"Ezycom", "\033[0;32mPress a Key...\033[1;37m\x01", "Press a Key...\x01"},
      {"Renegade", "%PA", "%PA"},
      {"Wildcat!", "@Pause@", "@Pause@"},
      {"RemoteAccess", "\033[0;32m<MoRE>\033[1;37m\x01", "<MoRE>\x01"},
  };
  for (const Case& c : cases) {
    const std::optional<PauseCodeLines> lines = PauseCodeLinesFor(c.software);
    // ASSERT, not EXPECT: the checks below read through the optional, which must not happen when
    // it is empty.
    ASSERT_TRUE(lines.has_value()) << c.software;
    EXPECT_EQ(lines->ansi, c.ansi) << c.software;
    EXPECT_EQ(lines->plain, c.plain) << c.software;
  }
}

TEST(PauseCodeLinesForTest, GivesNothingForAnyOtherText) {
  // Near misses of known names: other letter case, a character short, a blank before or after.
  for (const char* software : {"renegade", "RENEGADE", "- NOT USED -", " - NOT USED - ", "",
                               "Wildcat", "Ezycom ", " RemoteAccess"}) {
    EXPECT_EQ(PauseCodeLinesFor(software), std::nullopt) << '"' << software << '"';
  }
}

}  // namespace
}  // namespace veldrank
