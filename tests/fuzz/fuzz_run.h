// Shared pieces of the fuzz targets: the configuration and the players of a
// batch run over a game held in memory.
#ifndef VELDRANK_TESTS_FUZZ_FUZZ_RUN_H_
#define VELDRANK_TESTS_FUZZ_FUZZ_RUN_H_

#include <string>
#include <string_view>

#include "testing/null_console.h"

namespace veldrank::fuzz {

using NullConsole = veldrank::NullConsole;

/// A configuration that enables every bulletin (base paths in /bull), with the
/// game in /game, pause codes of `software`, HTML pages of slot 20's text
/// `pages`, and the script slots 12 to 18 naming RHP1.RHP to RHP7.RHP in /home.
std::string EverythingEnabled(std::string_view software, std::string_view pages = "HTML TRUE");

/// A configuration with only the seven script slots enabled.
std::string ScriptsOnly();

/// PLAYER.DAT of a few players of every class and sex, one of them deleted,
/// with couples and skills, gold and bank of every sign.
std::string SmallPlayerFile();

}  // namespace veldrank::fuzz

#endif  // VELDRANK_TESTS_FUZZ_FUZZ_RUN_H_
