// Whole-program tests: a sandbox of home (a link to the built program and its
// VELDRANK.CFG), game, bulletin and current folders; the program runs there with
// standard input closed, and every file under the sandbox can be compared.
#ifndef VELDRANK_TESTS_E2E_HARNESS_H_
#define VELDRANK_TESTS_E2E_HARNESS_H_

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "testing/temp_dir.h"

namespace veldrank::e2e {

/// One configuration slot: its flag line and its path line.
struct Slot {
  bool enabled = false;
  std::string path;
};
using Slots = std::array<Slot, 21>;

/// The game description (testing/game_builder.h) of a shared fixture,
/// tests/fixtures/NAME.txt. The Windows build is checked over the same games.
std::string Fixture(std::string_view name);

/// VELDRANK.CFG for the slots: 42 lines, each ended by CR LF.
std::string ConfigText(const Slots& slots);

/// Slots as setup leaves them with nothing switched on: every flag FALSE, the
/// bulletins "- NOT USED -", the game directory in slot 9, the scripts
/// "- Not Used -", slot 19 " - NOT USED - " and slot 20 "HTML FALSE".
Slots DefaultSlots(std::string_view gameDirectory);

/// A colour text as the plain screen shows it: every backtick is removed with
/// the character after it (a last backtick alone).
std::string PlainText(std::string_view colourText);

/// PlainText of each colour text.
std::vector<std::string> PlainLines(const std::vector<std::string>& colourTexts);

/// The path with every "/" turned into "\" and "C:" in front: the DOS form
/// that names the same host path.
std::string DosForm(std::string_view hostPath);

/// The text with a-z raised and every other byte as it is, as SETUP stores a
/// typed path.
std::string UpperCased(std::string_view text);

struct RunResult {
  /// The exit code; -1 when the program ended by a signal or was stopped.
  int exitCode = -1;
  std::string out;
  std::string err;

  /// Standard output split into lines at "\n" (a last piece without one counts).
  std::vector<std::string> Lines() const;
};

/// Every entry under a folder by its path relative to the folder: a file maps
/// to its bytes, a directory (key ending in "/") to "", a symbolic link to
/// "-> " and its target.
using Snapshot = std::map<std::string, std::string>;

class Sandbox {
 public:
  /// Makes home/ with the link "veldrank" to the built program, game/,
  /// bulletins/ and elsewhere/ (the current directory of every run).
  Sandbox();

  const std::string& root() const { return dir_.path(); }
  std::string home() const { return dir_ / "home"; }
  std::string game() const { return dir_ / "game"; }
  std::string bulletins() const { return dir_ / "bulletins"; }
  std::string elsewhere() const { return dir_ / "elsewhere"; }
  /// The link by which the program is started.
  std::string program() const { return home() + "/veldrank"; }
  std::string configPath() const { return home() + "/VELDRANK.CFG"; }

  /// Writes VELDRANK.CFG into the home folder.
  void WriteConfig(const Slots& slots) const;
  /// Builds the game that the description describes into game/.
  void BuildGame(std::string_view description) const;

  /// Runs the program from elsewhere/ with the arguments after argv[0].
  RunResult Run(const std::vector<std::string>& args = {}) const;

  /// Every entry under the sandbox.
  Snapshot TakeSnapshot() const { return SnapshotOf(root()); }
  /// Every entry under a folder given by its absolute path.
  static Snapshot SnapshotOf(const std::string& folder);

  /// Writes a file with exactly these bytes. Throws std::runtime_error on failure.
  static void WriteFile(const std::string& path, std::string_view bytes);
  /// A file's exact bytes. Throws std::runtime_error when it cannot be read.
  static std::string ReadFile(const std::string& path);
  /// Makes a directory and any missing parents.
  static void MakeDirectory(const std::string& path);

 private:
  TempDir dir_;
};

/// Every built-in bulletin, the demo's three scripts (TOUGHEST, ARMOURY,
/// REALM), pause codes and pages, all written into the sandbox's bulletins/.
Slots EverySlot(const Sandbox& box);

/// The demo game in the sandbox's game folder and its three RHP scripts in the
/// home folder, under the names the configuration of EverySlot gives them.
void AddDemoGameAndScripts(const Sandbox& box);

/// The demo's three RHP scripts in the home folder, as AddDemoGameAndScripts
/// puts them, for another game.
void AddDemoScripts(const Sandbox& box);

}  // namespace veldrank::e2e

#endif  // VELDRANK_TESTS_E2E_HARNESS_H_
