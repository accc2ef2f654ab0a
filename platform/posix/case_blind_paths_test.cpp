#include "platform/posix/case_blind_paths.h"

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/dos_path.h"
#include "platform/posix/host_calls.h"
#include "testing/host_files_for_tests.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

// The host path of a DOS text whose parts all exist as given: the drive left
// out, backslashes made slashes, empty parts dropped, a root and a final
// separator kept. Touches no disk.
TEST(CaseBlindPathsTest, AsGivenMapsTheTextAndDropsEmptyParts) {
  const struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"", ""},
      {"C:", ""},
      {"C:\\GAME\\PLAYER.DAT", "/GAME/PLAYER.DAT"},
      {"GAME\\PLAYER.DAT", "GAME/PLAYER.DAT"},
      {"\\\\GAME\\\\\\PLAYER.DAT", "/GAME/PLAYER.DAT"},
      {"/srv//bbs/", "/srv/bbs/"},
      {"/", "/"},
      {"//", "/"},
      {"a/", "a/"},
      {"./a/../b", "./a/../b"},
  };
  for (const Case& c : cases) EXPECT_EQ(CaseBlindPaths::AsGiven(c.dos), c.host) << c.dos;
}

// The same over random texts of separators, letters, drives and full stops,
// of every length up to past the widths a compiler's loop takes at a time:
// the text mapped, then every run of separators made one.
TEST(CaseBlindPathsTest, AsGivenMakesEveryRunOfSeparatorsOne) {
  constexpr std::string_view kBytes = "\\/aZ.:C";
  std::mt19937 pick(2026);
  std::string reused;
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 70)(pick);
    for (std::size_t i = 0; i < length; ++i) {
      text += kBytes[std::uniform_int_distribution<std::size_t>(0, kBytes.size() - 1)(pick)];
    }
    std::string expected;
    for (const char c : WithoutDrive(text)) {
      const char mapped = c == '\\' ? '/' : c;
      if (mapped != '/' || !expected.ends_with('/')) expected += mapped;
    }
    EXPECT_EQ(CaseBlindPaths::AsGiven(text), expected) << text;
    CaseBlindPaths::AsGiven(text, &reused);
    EXPECT_EQ(reused, expected) << text;
  }
}

// A host path and one more part, with one separator between them.
std::string Joined(const std::string& base, std::string_view part) {
  if (base.empty() || base.ends_with('/')) return base + std::string(part);
  return base + "/" + std::string(part);
}

// The first entry of the folder in byte order that matches `part` case-blind.
std::optional<std::string> FirstMatch(const std::string& folder, std::string_view part) {
  std::optional<std::string> best;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (EqualIgnoringAsciiCase(name, part) && (!best || name < *best)) best = name;
  }
  return best;
}

// The lookup taken part by part, with nothing left out: each part as given
// when it is there so, else the first of its folder's entries in byte order
// that matches it case-blind; once one is found in no case, it and every part
// after it as given. "." and ".." are kept as they stand.
std::string PartByPart(std::string_view mapped, bool* found) {
  std::string resolved = mapped.starts_with('/') ? "/" : "";
  *found = true;
  for (std::size_t start = 0; start <= mapped.size();) {
    std::size_t end = mapped.find('/', start);
    if (end == std::string_view::npos) end = mapped.size();
    const std::string_view part = mapped.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string candidate = Joined(resolved, part);
    struct stat info;
    if (*found && part != "." && part != ".." && lstat(candidate.c_str(), &info) != 0) {
      const std::optional<std::string> match = FirstMatch(resolved.empty() ? "." : resolved, part);
      *found = match.has_value();
      if (match) candidate = Joined(resolved, *match);
    }
    resolved = std::move(candidate);
  }
  if (mapped.ends_with('/') && !resolved.ends_with('/')) resolved += '/';
  return resolved;
}

// A path below `base` of one to four parts of the test's tree or not in it,
// each letter in either case, after separators of either kind and in runs,
// now and then with a final one.
std::string RandomPath(const std::string& base, std::mt19937& pick) {
  constexpr std::string_view kParts[] = {"game", "data",    "player.dat", "x.ans", "notes.txt",
                                         "link", "new.anx", ".",          ".."};
  constexpr std::string_view kSeparators[] = {"/", "\\", "//", "\\/"};
  auto below = [&pick](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(pick);
  };
  std::string path = base;
  const std::size_t parts = 1 + below(4);
  for (std::size_t i = 0; i < parts; ++i) {
    path += kSeparators[below(std::size(kSeparators))];
    for (const char c : kParts[below(std::size(kParts))]) {
      const bool upper = below(2) == 0 && c >= 'a' && c <= 'z';
      path += upper ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  if (below(4) == 0) path += kSeparators[below(std::size(kSeparators))];
  return path;
}

// The lookup tests the whole path as given before it splits it, and leaves out
// the tests a caller has just made: over paths of every shape (letter cases,
// separators of either kind and in runs, a final one, dot parts, missing parts,
// a file where a folder should be, a link, two folders differing in case only)
// it must find what the part-by-part lookup finds, and the lstat it hands back
// is that of the path found without its final separator.
TEST(CaseBlindPathsTest, ResolvesEveryPathAsPartByPart) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Game/data");
  std::filesystem::create_directories(dir / "GAME/Data");
  WriteHostFile(dir / "Game/data/player.dat", "x");
  WriteHostFile(dir / "Game/data/PLAYER.dat", "x");
  WriteHostFile(dir / "GAME/Data/x.ANS", "x");
  WriteHostFile(dir / "notes.txt", "x");
  std::filesystem::create_directory_symlink("data", dir / "Game/link");
  HostCalls calls;
  CaseBlindPaths names(calls);

  std::mt19937 pick(26);
  for (int round = 0; round < 3000; ++round) {
    const std::string path = RandomPath(dir.path(), pick);
    bool expectedFound = false;
    const std::string expected = PartByPart(CaseBlindPaths::AsGiven(path), &expectedFound);
    std::string named = expected;
    if (named.size() > 1 && named.ends_with('/')) named.pop_back();
    for (const bool missingAsGiven : {false, true}) {
      bool found = false;
      std::optional<struct stat> info;
      EXPECT_EQ(names.Resolve(path, &found, missingAsGiven, &info), expected) << path;
      EXPECT_EQ(found, expectedFound) << path;
      struct stat there;
      if (info) {
        ASSERT_EQ(lstat(named.c_str(), &there), 0) << path;
        EXPECT_EQ(info->st_ino, there.st_ino) << path;
      }
    }
  }
}

}  // namespace
}  // namespace veldrank
