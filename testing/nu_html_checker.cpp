#include "testing/nu_html_checker.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "testing/temp_dir.h"

namespace veldrank::testing {
namespace {

// Where npm installs global packages: the usual folders, then the one that
// "npm root -g" names.
std::vector<std::string> GlobalPackageFolders() {
  std::vector<std::string> folders = {"/usr/local/lib/node_modules", "/usr/lib/node_modules"};
  if (const std::optional<std::string> npm = FindProgram("npm")) {
    const TempDir dir;
    const ChildRun run =
        RunChild({*npm, "root", "-g"}, dir / "root.txt", std::chrono::seconds(60), false);
    if (run.exitCode == 0 && !run.output.empty()) {
      folders.push_back(run.output.substr(0, run.output.find('\n')));
    }
  }
  return folders;
}

}  // namespace

std::optional<std::vector<std::string>> FindNuHtmlChecker(std::string* error) {
  std::string jar;
  if (const char* named = std::getenv("VELDRANK_VNU_JAR"); named != nullptr && *named != '\0') {
    if (!std::filesystem::is_regular_file(named)) {
      *error = std::string("VELDRANK_VNU_JAR names no file: ") + named;
      return std::nullopt;
    }
    jar = named;
  } else {
    for (const std::string& root : GlobalPackageFolders()) {
      const std::string candidate = root + "/vnu-jar/build/dist/vnu.jar";
      if (std::filesystem::is_regular_file(candidate)) {
        jar = candidate;
        break;
      }
    }
  }
  const std::optional<std::string> java = FindProgram("java");
  if (jar.empty() || !java) return std::nullopt;
  return std::vector<std::string>{*java, "-jar", jar};
}

ChildRun RunNuHtmlChecker(const std::vector<std::string>& checker,
                          const std::vector<std::string>& files, const std::string& outputPath) {
  std::vector<std::string> args = checker;
  args.insert(args.end(), {"--errors-only", "--format", "gnu"});
  args.insert(args.end(), files.begin(), files.end());
  return RunChild(args, outputPath, std::chrono::seconds(300), true);
}

}  // namespace veldrank::testing
