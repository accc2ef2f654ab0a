// Cost of one whole batch run on a full game: 151 player records, all eleven
// built-in bulletins, seven script bulletins, pause codes and HTML pages. The run
// is measured in the process and as the real program started through a link, and
// beside it a plain copy of the files the run writes, for comparison.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/configuration.h"
#include "app/run.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "testing/game_builder.h"
#include "testing/null_console.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

// Small deterministic generator, so that every run of the benchmark sees the same game.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed) {}
  /// A value from 0 to bound - 1 (bound at least 1).
  std::uint32_t Roll(std::uint32_t bound) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state_ >> 32) % bound;
  }
  /// A value from low to high, both included.
  std::int32_t Between(std::int32_t low, std::int32_t high) {
    const std::uint32_t span = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + Roll(span + 1u));
  }

 private:
  std::uint64_t state_;
};

constexpr int kPlayers = 151;
constexpr int kVioletSpouse = 17;
constexpr int kBardSpouse = 25;

constexpr std::string_view kFirstNames[] = {
    "Seth",  "Grendel", "Ashe",  "Morgana", "Borin", "Kira",   "Tarn",   "Elwen",
    "Rook",  "Mira",    "Hob",   "Aldric",  "Brynn", "Cedric", "Dagny",  "Eamon",
    "Freya", "Gideon",  "Halla", "Ivor",    "Jorun", "Kestra", "Lothar", "Maelis",
    "Nerys", "Osric",   "Petra", "Quill",   "Runa",  "Sigurd", "Thora",  "Ulric",
    "Vesna", "Wystan",  "Xara",  "Yorick",  "Zelda"};
constexpr std::string_view kTitles[] = {" the Bold", " Blackwood", " of Ash", "",
                                        " Ironhand", " the Grey",  " Swift",  ""};
constexpr std::string_view kColours[] = {"", "`%", "`0", "`5", "`!", "`@", "`9", "`#", "`2"};
constexpr std::string_view kWeapons[] = {"Stick",       "Dagger",        "Short Sword",
                                         "Axe",         "Bastard Sword", "Huge Axe",
                                         "Death Sword", "Able's Sword",  "Wan's Weapon"};
constexpr std::string_view kArmours[] = {"Coat",         "Leather Vest",   "Chain Mail",
                                         "Plate Armour", "Dragon Armour",  "Able's Armour",
                                         "Robes",        "Mystical Armour"};

template <typename T, std::size_t N>
T Pick(const T (&items)[N], std::uint32_t i) {
  return items[i % N];
}

// Player i, its values drawn from `dice`: every 29th from the 11th a deleted
// record, the others of every class and sex, living and dead, in the fields, at
// the inn and online, rich, in debt and beyond the 32-bit sum.
PlayerSpec BenchmarkPlayer(int i, Dice& dice) {
  PlayerSpec p;
  const std::uint32_t u = static_cast<std::uint32_t>(i);
  if (i % 29 == 11) {
    p.name = "X";
    p.experience = dice.Between(0, 5000);
    return p;
  }
  std::string name = std::string(Pick(kColours, u * 7u)) + std::string(Pick(kFirstNames, u)) +
                     std::string(Pick(kTitles, u / 5u));
  if (i >= 37) name += " " + std::to_string(i);
  p.name = name.substr(0, 20);
  p.sex = (i % 3 == 1) ? 5 : 0;
  p.playerClass = static_cast<std::uint8_t>(i % 4);
  p.level = static_cast<std::int16_t>(1 + dice.Roll(12));
  p.experience = i % 13 == 0 ? dice.Between(0, 2100000000) : dice.Between(0, 4000000);
  p.hitMax = static_cast<std::int16_t>(20 + dice.Roll(1200));
  p.hitPoints = static_cast<std::int16_t>(dice.Roll(static_cast<std::uint32_t>(p.hitMax) + 1));
  p.weaponNumber = static_cast<std::int16_t>(dice.Roll(15));
  p.weaponName = std::string(Pick(kWeapons, dice.Roll(64)));
  p.armourNumber = static_cast<std::int16_t>(dice.Roll(15));
  p.armourName = std::string(Pick(kArmours, dice.Roll(64)));
  p.strength = static_cast<std::int16_t>(dice.Roll(2000));
  p.defense = static_cast<std::int16_t>(dice.Roll(2000));
  p.charm = static_cast<std::int16_t>(dice.Roll(200));
  p.gems = static_cast<std::int16_t>(dice.Roll(50));
  p.forestFights = static_cast<std::int16_t>(dice.Roll(20));
  p.humanFights = static_cast<std::int16_t>(dice.Roll(4));
  p.kids = static_cast<std::int16_t>(dice.Roll(4));
  p.lays = static_cast<std::int16_t>(dice.Roll(40));
  p.wins = static_cast<std::int16_t>(dice.Roll(8));
  p.kills = static_cast<std::int16_t>(dice.Roll(30));
  p.lastTime = static_cast<std::uint16_t>(14000u + dice.Roll(300));
  p.gold = dice.Between(0, 250000);
  p.bank = dice.Between(0, 3000000);
  if (i % 17 == 5) p.gold = -dice.Between(1, 900);
  if (i % 23 == 9) p.bank = -dice.Between(1, 50000);
  if (i % 31 == 7) {
    p.gold = 2000000000;
    p.bank = 2000000000;
  }
  p.knightSkill = static_cast<std::int8_t>(dice.Between(-3, 127));
  p.mysticSkill = static_cast<std::int8_t>(dice.Roll(128));
  p.thiefSkill = static_cast<std::int8_t>(dice.Roll(128));
  p.dead = i % 7 == 3 ? 5 : 0;
  p.inInn = i % 5 == 2 ? 5 : 0;
  p.online = i % 11 == 4 ? 1 : 0;
  p.heardBard = i % 4 == 1 ? 5 : 0;
  p.horse = i % 6 == 0 ? 1 : 0;
  p.weird = i % 19 == 0 ? 5 : 0;
  p.spirits = i % 10 == 3 ? 1 : 0;
  return p;
}

// The players of the benchmark's game, with couples among them, a few deleted
// records, and Violet's and Tavelin's spouses.
std::vector<PlayerSpec> BenchmarkPlayers() {
  Dice dice(20240611u);
  std::vector<PlayerSpec> players;
  players.reserve(kPlayers);
  for (int i = 0; i < kPlayers; ++i) players.push_back(BenchmarkPlayer(i, dice));
  // Couples, each naming the other.
  for (int i = 0; i + 1 < kPlayers; i += 9) {
    PlayerSpec& a = players[static_cast<std::size_t>(i)];
    PlayerSpec& b = players[static_cast<std::size_t>(i) + 1];
    if (a.name == "X" || b.name == "X") continue;
    a.marriedTo = static_cast<std::int16_t>(i + 1);
    b.marriedTo = static_cast<std::int16_t>(i);
  }
  return players;
}

// The game folder's files: the players, both spouse files, note files for some
// players (one line or two) and the list of installed modules.
GameFiles BenchmarkGameFiles() {
  GameFiles files;
  files["PLAYER.DAT"] = EncodePlayerFile(BenchmarkPlayers());
  files["MARRAGE.DAT"] = EncodeTextFile({.lines = {std::to_string(kVioletSpouse)}});
  files["MARBARD.DAT"] = EncodeTextFile({.lines = {std::to_string(kBardSpouse)}});
  for (int i = 2; i < kPlayers; i += 8) {
    TextFileSpec note{.lines = {"visiting the `#Dark Cloak Tavern"}};
    if (i % 3 == 0) {
      note = {.lines = {"`2is hunting in the `!Dark Forest`%.", "Back before dawn."},
              .lineEnd = LineEnd::kLf};
    }
    files["out." + std::to_string(i)] = EncodeTextFile(note);
  }
  TextFileSpec igms{.lines = {"; LORD in-game modules, maintained by the sysop"}};
  constexpr std::string_view kModules[] = {
      "`2Barak's House",   "`#The Fairy Garden", "`!Castle `%Coldrake", "`@Red Dragon Inn",
      "`0Hunting Grounds", "`5Seer's Tower",     "`9Docks of Wharfton", "`$Gambler's Den"};
  int number = 0;
  for (std::string_view module : kModules) {
    igms.lines.push_back("IGM\\MODULE" + std::to_string(++number) + ".EXE");
    if (number % 3 == 0) igms.lines.push_back("; (moved in last spring)");
    igms.lines.push_back(std::string(module));
  }
  files["3RDPARTY.DAT"] = EncodeTextFile(igms);
  return files;
}

// Seven accepted scripts, each with its own sort key, columns and version.
struct ScriptFile {
  std::string_view base;
  std::string_view text;
};
constexpr ScriptFile kScripts[] = {
    {"STRONG",
     "@;@@PROGRAM@ VELDRANK\r\n@;@@VERSION@ 2.30\r\n@LISTNAME@ Strongest Players\r\n"
     "@LISTCOLOR@ `!\r\n@SORTBY@ STRENGTH\r\n@COLUMNS@ NAME,STRENGTH,DEFENSE,LEVEL\r\n"},
    {"WEALTH",
     "@;@@PROGRAM@ VELDRANK\r\n@;@@VERSION@ 2.2\r\n@LISTNAME@ `$Wealth `%of the Realm\r\n"
     "@LISTCOLOR@ `$\r\n@SORTBY@ ALLGOLD\r\n@COLUMNS@ NAME,GOLD,BANK,ALLGOLD\r\n"},
    {"RECENT",
     "@;@@PROGRAM@ VELDRANK\r\n@;@@VERSION@ 1.8\r\n@LISTNAME@ Last Seen\r\n"
     "@LISTCOLOR@ `#\r\n@SORTBY@ LASTTIME\r\n@COLUMNS@ NAME,LASTTIME,ONLINE,STATUS,INN\r\n"},
    {"FIGHTERS",
     "@;@@PROGRAM@ VELDRANK\r\n@;@@VERSION@ 1.7b\r\n@LISTNAME@ Fighters\r\n"
     "@LISTCOLOR@ `@\r\n@SORTBY@ KILLS\r\n@COLUMNS@ NAME,KILLS,WINS,HUMAN,FOREST\r\n"},
    {"CHARMERS",
     "@;@@PROGRAM@ VELDRANK\r\n@;@@VERSION@ 1.7a\r\n@LISTNAME@ The Charmers\r\n"
     "@LISTCOLOR@ `5\r\n@SORTBY@ charm\r\n@COLUMNS@ name,gender,charm,lays,kids\r\n"},
    {"ARMOURY",
     "; what everyone carries\r\n@;@@PROGRAM@ VELDRANK\r\n@;@@VERSION@ 1.7\r\n"
     "@LISTNAME@ The Armoury\r\n@LISTCOLOR@ `9\r\n@SORTBY@ WEAPNUM\r\n"
     "@COLUMNS@ NAME,WEAPON,WEAPNUM,ARMOUR,ARMORNUM\r\n@IF@ LEVEL > 3\r\n"},
    {"VETERANS",
     "@;@@PROGRAM@ VELDRANK\r\n@;@@VERSION@ 1.6\r\n@LISTNAME@ `%Veterans\r\n"
     "@LISTCOLOR@ `0\r\n@SORTBY@ EXPERIENCE\r\n"
     "@COLUMNS@ NAME,CLASS,MASTERED,EXPERIENCE,GEMS,HORSE,BARDSONG,SPIRITS,WEIRD\r\n"},
};

// Base names of the built-in bulletins by slot; slot 9 is the game folder.
constexpr std::pair<int, std::string_view> kBuiltInBulletins[] = {
    {0, "RANKINGS"}, {1, "ROMANTIC"}, {2, "KNIGHTS"},  {3, "MYSTICS"},
    {4, "THIEVES"},  {5, "SLAYERS"},  {6, "MARRIAGE"}, {7, "SUPER"},
    {8, "MONEY"},    {10, "WHERE"},   {11, "IGMS"}};
// Eighteen bulletins, each with its .ANS, .ASC and .htm file.
constexpr std::size_t kOutputFileCount = 3 * (std::size(kBuiltInBulletins) + std::size(kScripts));

void WriteBytes(const std::string& path, std::string_view bytes) {
  WriteGameFiles({{std::filesystem::path(path).filename().string(), std::string(bytes)}},
                 std::filesystem::path(path).parent_path().string());
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folders of one installation: game/, home/ (VELDRANK.CFG, the scripts and
// a link to the built program), bulletins/, and elsewhere/ as the current
// directory of a started program.
class BenchmarkInstallation {
 public:
  static constexpr std::string_view kUnrelated = "unrelated";

  /// `pages`: slot 20's text, "HTML TRUE" for the plain pages, "HTML COLOUR"
  /// for the colour pages.
  explicit BenchmarkInstallation(std::string_view pages = "HTML TRUE") {
    for (const char* folder : {"game", "home", "bulletins", "elsewhere", "copies", "reference"}) {
      std::filesystem::create_directory(dir_ / folder);
    }
    WriteGameFiles(BenchmarkGameFiles(), game());
    std::string config;
    auto addSlot = [&config](bool enabled, std::string_view path) {
      config += enabled ? "TRUE\r\n" : "FALSE\r\n";
      config += path;
      config += "\r\n";
    };
    std::string paths[kConfigSlotCount];
    bool flags[kConfigSlotCount] = {};
    for (const auto& [slot, base] : kBuiltInBulletins) {
      flags[slot] = true;
      paths[slot] = bulletins() + "/" + std::string(base);
    }
    flags[kPauseCodesSlot] = true;
    paths[kGameDirectorySlot] = game() + "/";
    int slot = kFirstScriptSlot;
    for (const ScriptFile& script : kScripts) {
      const std::string file = std::string(script.base) + ".RHP";
      WriteBytes(home() + "/" + file, script.text);
      flags[slot] = true;
      paths[slot] = file + ";" + bulletins() + "/" + std::string(script.base);
      ++slot;
    }
    paths[kBbsSoftwareSlot] = "Renegade";
    flags[kHtmlSlot] = true;
    paths[kHtmlSlot] = pages;
    for (int i = 0; i < kConfigSlotCount; ++i) addSlot(flags[i], paths[i]);
    WriteBytes(home() + "/VELDRANK.CFG", config);
  }

  std::string game() const { return dir_ / "game"; }
  std::string home() const { return dir_ / "home"; }
  std::string bulletins() const { return dir_ / "bulletins"; }
  std::string elsewhere() const { return dir_ / "elsewhere"; }
  std::string copies() const { return dir_ / "copies"; }
  /// The 54 files of a run, the source of the reference copies.
  std::string reference() const { return dir_ / "reference"; }
  std::string fresh() const { return dir_ / "fresh"; }
  /// The path by which the program is started: a link in the home folder.
  std::string program() const { return home() + "/veldrank"; }

  /// Links the built program into the home folder. Returns false when it is not built.
  bool LinkProgram() const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(VELDRANK_PROGRAM_PATH, error)) return false;
    std::filesystem::remove(program(), error);
    std::filesystem::create_symlink(VELDRANK_PROGRAM_PATH, program(), error);
    return !error;
  }

  /// Adds `count` unrelated files to the game folder and as many to the
  /// bulletin folder, as a board's other doors and bulletins put there.
  void AddUnrelatedFiles(int count) const {
    for (const std::string& folder : {game(), bulletins()}) {
      for (int i = 0; i < count; ++i) {
        const std::string path =
            folder + "/" + std::string(kUnrelated) + std::to_string(i) + ".TXT";
        close(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
      }
    }
  }

  /// The regular files that the run writes in bulletins/, by name.
  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(bulletins())) {
      std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && !name.starts_with(kUnrelated)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  /// Total size of the files in bulletins/.
  std::uintmax_t OutputBytes() const {
    std::uintmax_t total = 0;
    for (const std::string& name : OutputFiles()) {
      total += std::filesystem::file_size(bulletins() + "/" + name);
    }
    return total;
  }

 private:
  TempDir dir_;
};

// One batch run in this process, as main() makes it: fresh file system, clock,
// run state; the screen discarded. Returns the exit code.
int RunOnce(const BenchmarkInstallation& installation) {
  std::unique_ptr<FileSystem> fs = MakeHostFileSystem();
  std::unique_ptr<Clock> clock = MakeSystemClock();
  NullConsole console;
  const ProgramEnvironment program{*fs,
                                   *clock,
                                   console,
                                   nullptr,
                                   ProgramDirectory(installation.program()),
                                   ProgramFileName(installation.program())};
  return RunProgram(program, {});
}

// Checks that a run has written every bulletin; a rejected script or a failed
// bulletin would make the figures meaningless.
bool CheckOutput(benchmark::State& state, const BenchmarkInstallation& installation) {
  const std::size_t count = installation.OutputFiles().size();
  if (count == kOutputFileCount) return true;
  const std::string message =
      "the run wrote " + std::to_string(count) + " files, not " + std::to_string(kOutputFileCount);
  state.SkipWithError(message.c_str());
  return false;
}

// Marks the benchmark skipped (with `why`, unless an error is set already);
// the loop is still run through, as the framework wants.
void Skip(benchmark::State& state, const char* why) {
  if (!state.error_occurred()) state.SkipWithError(why);
  for (auto _ : state) {
  }
}

void BM_WholeBatchRun(benchmark::State& state) {
  BenchmarkInstallation installation;
  if (RunOnce(installation) != 0 || !CheckOutput(state, installation)) {
    Skip(state, "the batch run failed");
    return;
  }
  for (auto _ : state) {
    if (RunOnce(installation) != 0) {
      state.SkipWithError("the batch run failed");
      break;
    }
  }
  state.counters["files"] = static_cast<double>(installation.OutputFiles().size());
  state.counters["bytes"] = static_cast<double>(installation.OutputBytes());
}
BENCHMARK(BM_WholeBatchRun)->UseRealTime()->Unit(benchmark::kMillisecond);

// Copies a file with read() and write() through a 64 KiB buffer. Returns false on a failure.
bool CopyFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  static char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    if (write(out, buffer, static_cast<std::size_t>(got)) != got) {
      ok = false;
      break;
    }
  }
  close(in);
  return close(out) == 0 && ok;
}

// The files of one batch run copied one by one into another folder: the same
// count and sizes as the run writes, without reading the game or building a line.
void BM_CopyOutputFiles(benchmark::State& state) {
  BenchmarkInstallation installation;
  if (RunOnce(installation) != 0 || !CheckOutput(state, installation)) {
    Skip(state, "the batch run failed");
    return;
  }
  const std::vector<std::string> names = installation.OutputFiles();
  const std::string from = installation.bulletins() + "/";
  const std::string to = installation.copies() + "/";
  for (auto _ : state) {
    for (const std::string& name : names) {
      if (!CopyFile(from + name, to + name)) {
        state.SkipWithError("a copy failed");
        break;
      }
    }
  }
  state.counters["files"] = static_cast<double>(names.size());
  state.counters["bytes"] = static_cast<double>(installation.OutputBytes());
}
BENCHMARK(BM_CopyOutputFiles)->UseRealTime()->Unit(benchmark::kMillisecond);

// Starts `path` with `argv` in elsewhere/, standard input and output on
// /dev/null, and waits for it. Returns its exit code; -1 when it could not be
// started or ended by a signal.
int Spawn(const BenchmarkInstallation& installation, const std::string& path,
          const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, installation.elsewhere().c_str());
  pid_t child = 0;
  const int error = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr char kTimeProgram[] = "/usr/bin/time";

// The program's peak resident set in MiB, as /usr/bin/time reports it for one
// run; -1 when that tool is missing or fails. A child of this process would carry
// this process's own pages into its peak (Linux keeps the larger figure across
// exec), so the figure comes from a small parent, as a shell would start it.
double PeakMiB(const BenchmarkInstallation& installation, const std::vector<std::string>& args) {
  if (access(kTimeProgram, X_OK) != 0) return -1;
  const std::string report = installation.copies() + "/time.txt";
  std::vector<std::string> timeArgs = {kTimeProgram, "-f",   "%M",
                                       "-o",         report, installation.program()};
  timeArgs.insert(timeArgs.end(), args.begin(), args.end());
  if (Spawn(installation, kTimeProgram, timeArgs) != 0) return -1;
  std::ifstream in(report);
  long kib = -1;
  if (!(in >> kib)) return -1;
  std::filesystem::remove(report);
  return static_cast<double>(kib) / 1024.0;
}

// The real program, started through its link as a BBS event starts it: wall
// time per run, and its peak resident set. Argument 0 is the batch run; 1 is the
// usage screen (HELP), the floor that any run of the program costs.
void BM_ProgramRun(benchmark::State& state) {
  BenchmarkInstallation installation;
  if (!installation.LinkProgram()) {
    Skip(state, "the program is not built: build the veldrank target first");
    return;
  }
  std::vector<std::string> args;
  if (state.range(0) == 1) args.push_back("HELP");
  std::vector<std::string> argv = {installation.program()};
  argv.insert(argv.end(), args.begin(), args.end());
  for (auto _ : state) {
    if (Spawn(installation, installation.program(), argv) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  if (state.error_occurred()) return;
  if (state.range(0) == 0 && !CheckOutput(state, installation)) return;
  const double peak = PeakMiB(installation, args);
  if (peak < 0) {
    state.SetLabel("peak memory not measured: no /usr/bin/time");
  } else {
    state.counters["peak_MiB"] = peak;
  }
}
BENCHMARK(BM_ProgramRun)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr char kCopyProgram[] = "/bin/cp";

std::chrono::nanoseconds Elapsed(std::chrono::steady_clock::time_point since) {
  return std::chrono::steady_clock::now() - since;
}

// User and system time of the children waited for so far.
std::chrono::nanoseconds ChildrenCpuTime() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto of = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

double Milliseconds(std::chrono::nanoseconds total, std::int64_t count) {
  return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(count);
}

// The plan for required_ops, the floor: what the lock convention and whole
// replacement cost by themselves, with the locks the run takes together in one
// group. Every file the run reads (VELDRANK.CFG, the game's files, the scripts,
// the note files) read under its lock; each bulletin's files (.ANS, .ASC, the
// page) replaced together under their locks by the bytes the run wrote, which
// go into one file so that the floor reads them at once.
std::string WriteRequiredOperationsPlan(const BenchmarkInstallation& installation) {
  std::string plan;
  auto read = [&plan](const std::string& path) { plan += "G\nR\t" + path + "\n"; };
  read(installation.home() + "/VELDRANK.CFG");
  for (const char* file : {"PLAYER.DAT", "MARRAGE.DAT", "MARBARD.DAT", "3RDPARTY.DAT"}) {
    read(installation.game() + "/" + file);
  }
  for (const ScriptFile& script : kScripts) {
    read(installation.home() + "/" + std::string(script.base) + ".RHP");
  }
  for (const auto& entry : std::filesystem::directory_iterator(installation.game())) {
    if (entry.path().filename().string().starts_with("out.")) read(entry.path().string());
  }
  std::string bytes;
  std::string group;
  for (const std::string& name : installation.OutputFiles()) {
    const std::string base = name.substr(0, name.rfind('.'));
    if (base != group) plan += "G\n";
    group = base;
    const std::string content = ReadBytes(installation.reference() + "/" + name);
    plan += "W\t" + std::to_string(bytes.size()) + "\t" + std::to_string(content.size()) + "\t" +
            installation.bulletins() + "/" + name + "\n";
    bytes += content;
  }
  const std::string bytesPath = installation.copies() + "/required_ops.bytes";
  WriteBytes(bytesPath, bytes);
  const std::string path = installation.copies() + "/required_ops.plan";
  WriteBytes(path, "B\t" + bytesPath + "\n" + plan);
  return path;
}

// Whether every file in bulletins/ holds the bytes of its reference copy, the
// run's own: the floor wrote what the run writes.
bool SameAsReference(const BenchmarkInstallation& installation) {
  for (const std::string& name : installation.OutputFiles()) {
    if (ReadBytes(installation.bulletins() + "/" + name) !=
        ReadBytes(installation.reference() + "/" + name)) {
      return false;
    }
  }
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program's batch run and the floor (required_ops, started as the program
// is), measured in turn in each iteration, beside `cp -r` replacing the same
// files and a copy into an empty folder. Argument: unrelated files added to the
// game folder and to the bulletin folder. The time is the program's; the
// counters give each figure per run, and the run's cost against the floor as
// the median of each iteration's own ratio, so that a slow moment of the
// machine weighs on one ratio only.
void BM_RunAgainstCopy(benchmark::State& state) {
  BenchmarkInstallation installation;
  if (!installation.LinkProgram()) {
    Skip(state, "the program is not built: build the veldrank target first");
    return;
  }
  installation.AddUnrelatedFiles(static_cast<int>(state.range(0)));
  const std::vector<std::string> run = {installation.program()};
  if (Spawn(installation, installation.program(), run) != 0 || !CheckOutput(state, installation)) {
    Skip(state, "the batch run failed");
    return;
  }
  for (const std::string& name : installation.OutputFiles()) {
    std::filesystem::copy_file(installation.bulletins() + "/" + name,
                               installation.reference() + "/" + name);
  }
  const std::vector<std::string> copy = {kCopyProgram, "-r", installation.reference() + "/.",
                                         installation.copies()};
  const std::vector<std::string> fresh = {kCopyProgram, "-r", installation.reference(),
                                          installation.fresh()};
  Spawn(installation, kCopyProgram, copy);  // the copies exist: each copy replaces them
  const std::vector<std::string> floor = {VELDRANK_REQUIRED_OPS_PATH,
                                          WriteRequiredOperationsPlan(installation)};
  std::chrono::nanoseconds runTime{0}, runCpuTime{0}, copyTime{0}, freshTime{0}, floorTime{0};
  std::vector<double> perFloor;
  for (auto _ : state) {
    const std::chrono::nanoseconds cpuBefore = ChildrenCpuTime();
    auto start = std::chrono::steady_clock::now();
    const int runCode = Spawn(installation, installation.program(), run);
    const std::chrono::nanoseconds thisRun = Elapsed(start);
    runTime += thisRun;
    runCpuTime += ChildrenCpuTime() - cpuBefore;
    start = std::chrono::steady_clock::now();
    const int floorCode = Spawn(installation, floor[0], floor);
    const std::chrono::nanoseconds thisFloor = Elapsed(start);
    floorTime += thisFloor;
    perFloor.push_back(std::chrono::duration<double>(thisRun) /
                       std::chrono::duration<double>(thisFloor));
    start = std::chrono::steady_clock::now();
    const int copyCode = Spawn(installation, kCopyProgram, copy);
    copyTime += Elapsed(start);
    start = std::chrono::steady_clock::now();
    const int freshCode = Spawn(installation, kCopyProgram, fresh);
    freshTime += Elapsed(start);
    std::filesystem::remove_all(installation.fresh());
    if (runCode != 0 || copyCode != 0 || freshCode != 0 || floorCode != 0) {
      state.SkipWithError("a run, the floor or a copy failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(thisRun).count());
  }
  if (state.error_occurred() || state.iterations() == 0) return;
  if (Spawn(installation, floor[0], floor) != 0 || !SameAsReference(installation)) {
    state.SkipWithError("the floor did not write the run's bytes");
    return;
  }
  const std::int64_t n = static_cast<std::int64_t>(state.iterations());
  state.counters["run_ms"] = Milliseconds(runTime, n);
  state.counters["run_cpu_ms"] = Milliseconds(runCpuTime, n);
  state.counters["floor_ms"] = Milliseconds(floorTime, n);
  state.counters["cp_replacing_ms"] = Milliseconds(copyTime, n);
  state.counters["cp_fresh_ms"] = Milliseconds(freshTime, n);
  state.counters["run_per_floor"] = Median(perFloor);
  const double peak = PeakMiB(installation, {});
  if (peak >= 0) state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_RunAgainstCopy)->Arg(0)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Total size of the pages in bulletins/.
std::uintmax_t PageBytes(const BenchmarkInstallation& installation) {
  std::uintmax_t total = 0;
  for (const std::string& name : installation.OutputFiles()) {
    if (name.ends_with(".htm"))
      total += std::filesystem::file_size(installation.bulletins() + "/" + name);
  }
  return total;
}

// The same batch run with colour pages and with plain pages, two installations
// started in turn in each iteration, so that both meet the same state of the
// machine. The time is the colour run's; the counters give both runs' wall and
// CPU time, their ratios (the goal: colour at most 1.1 times plain), the
// pages' bytes and each run's peak memory (the goal: under 8 MiB).
void BM_ColourPagesAgainstPlainPages(benchmark::State& state) {
  BenchmarkInstallation plain("HTML TRUE");
  BenchmarkInstallation colour("HTML COLOUR");
  if (!plain.LinkProgram() || !colour.LinkProgram()) {
    Skip(state, "the program is not built: build the veldrank target first");
    return;
  }
  for (const BenchmarkInstallation* installation : {&plain, &colour}) {
    if (Spawn(*installation, installation->program(), {installation->program()}) != 0 ||
        !CheckOutput(state, *installation)) {
      Skip(state, "the batch run failed");
      return;
    }
  }
  std::ifstream page(colour.bulletins() + "/RANKINGS.htm");
  std::string firstLine;
  if (!std::getline(page, firstLine) || firstLine != "<!DOCTYPE html>\r") {
    Skip(state, "the colour installation wrote no colour page");
    return;
  }
  std::chrono::nanoseconds plainTime{0}, plainCpu{0}, colourTime{0}, colourCpu{0};
  auto timeRun = [](const BenchmarkInstallation& installation, std::chrono::nanoseconds* wall,
                    std::chrono::nanoseconds* cpu) {
    const std::chrono::nanoseconds cpuBefore = ChildrenCpuTime();
    const auto start = std::chrono::steady_clock::now();
    const int code = Spawn(installation, installation.program(), {installation.program()});
    const std::chrono::nanoseconds elapsed = Elapsed(start);
    *wall += elapsed;
    *cpu += ChildrenCpuTime() - cpuBefore;
    return code == 0 ? elapsed : std::chrono::nanoseconds(-1);
  };
  for (auto _ : state) {
    const bool plainOk = timeRun(plain, &plainTime, &plainCpu).count() >= 0;
    const std::chrono::nanoseconds thisColour = timeRun(colour, &colourTime, &colourCpu);
    if (!plainOk || thisColour.count() < 0) {
      state.SkipWithError("a run failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(thisColour).count());
  }
  if (state.error_occurred() || state.iterations() == 0) return;
  const std::int64_t n = static_cast<std::int64_t>(state.iterations());
  state.counters["plain_ms"] = Milliseconds(plainTime, n);
  state.counters["colour_ms"] = Milliseconds(colourTime, n);
  state.counters["plain_cpu_ms"] = Milliseconds(plainCpu, n);
  state.counters["colour_cpu_ms"] = Milliseconds(colourCpu, n);
  state.counters["colour_per_plain"] =
      std::chrono::duration<double>(colourTime) / std::chrono::duration<double>(plainTime);
  state.counters["colour_per_plain_cpu"] =
      std::chrono::duration<double>(colourCpu) / std::chrono::duration<double>(plainCpu);
  state.counters["plain_page_bytes"] = static_cast<double>(PageBytes(plain));
  state.counters["colour_page_bytes"] = static_cast<double>(PageBytes(colour));
  const double plainPeak = PeakMiB(plain, {});
  const double colourPeak = PeakMiB(colour, {});
  if (plainPeak >= 0 && colourPeak >= 0) {
    state.counters["plain_peak_MiB"] = plainPeak;
    state.counters["colour_peak_MiB"] = colourPeak;
  }
}
BENCHMARK(BM_ColourPagesAgainstPlainPages)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldrank
