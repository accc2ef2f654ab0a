// A plain page, loaded by a real browser (headless Chromium): the text it shows
// must be the plain file's text as code page 437 characters.
// Skipped when no Chromium is installed; VELDRANK_CHROMIUM may name the browser.
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "render/cp437.h"
#include "render/html_page.h"
#include "testing/temp_dir.h"

namespace veldrank {
namespace {

constexpr auto kBrowserTimeout = std::chrono::seconds(60);

bool IsExecutableFile(const std::string& path) {
  return access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path);
}

// The program as the shell would find it: a name with a slash as it stands,
// any other name looked up on PATH.
std::optional<std::string> FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return IsExecutableFile(name) ? std::optional(name) : std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    if (folder.empty()) folder = ".";
    if (const std::string candidate = folder + "/" + name; IsExecutableFile(candidate)) {
      return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) AppendUtf8(Cp437CodePoint(static_cast<unsigned char>(c)), &text);
  return text;
}

// Undoes the escapes of the browser's DOM serializer in text content.
std::string Unescape(std::string_view serialized) {
  struct Entity {
    std::string_view name;
    std::string_view text;
  };
  static constexpr Entity kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}};
  std::string text;
  for (std::size_t i = 0; i < serialized.size();) {
    bool replaced = false;
    for (const Entity& entity : kEntities) {
      if (serialized.substr(i, entity.name.size()) == entity.name) {
        text += entity.text;
        i += entity.name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) text += serialized[i++];
  }
  return text;
}

struct BrowserRun {
  bool finished = false;
  int exitCode = -1;
  std::string dom;
};

// Runs the browser with its output into `domPath`, in a process group of its own
// so that it and its helpers can be stopped together after the timeout.
BrowserRun RunBrowser(const std::vector<std::string>& args, const std::string& domPath) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int out = open(domPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDWR);
    if (out < 0 || null < 0) _exit(127);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  BrowserRun run;
  if (pid < 0) return run;
  setpgid(pid, pid);  // also here, so the group exists before any kill below

  const auto deadline = std::chrono::steady_clock::now() + kBrowserTimeout;
  int status = 0;
  while (true) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      run.finished = true;
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(-pid, SIGKILL);  // helpers that outlived the browser itself

  std::ifstream in(domPath, std::ios::binary);
  run.dom.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

TEST(HtmlPageBrowserTest, BrowserShowsThePlainFilesCharacters) {
  std::string browser;
  if (const char* named = std::getenv("VELDRANK_CHROMIUM"); named != nullptr && *named != '\0') {
    const std::optional<std::string> found = FindProgram(named);
    ASSERT_TRUE(found.has_value()) << "VELDRANK_CHROMIUM names no program: " << named;
    browser = *found;
  } else {
    for (const char* name : {"chromium", "chromium-browser"}) {
      if (const std::optional<std::string> found = FindProgram(name)) {
        browser = *found;
        break;
      }
    }
  }
  if (browser.empty()) {
    GTEST_SKIP() << "no chromium is installed (tools/install-test-deps.sh installs it; "
                    "VELDRANK_CHROMIUM may name the browser)";
  }

  TempDir dir;
  const std::vector<std::string> plainLines = {
      " ",
      "    NAME & TITLE <of> the \"best\"",
      "\xDA\xC4\xC4\xC4\xBF",
      "\xB3 Caf\x82 \xE1 \xB3",
      "\xB0\xB1\xB2\xDB \xDB\xB2\xB1\xB0",
      "A<B&C > x",
      "<MoRE>",
  };
  std::unique_ptr<HtmlPage> page = MakePlainPage();
  std::string bytes;
  page->AppendOpening("BROWSER TEST", &bytes);
  for (const std::string& line : plainLines) page->AppendPlainLine(line, &bytes);
  page->AppendClosing(&bytes);
  std::ofstream(dir / "page.htm", std::ios::binary) << bytes;

  // The harness copies the text of the page's <pre> into its own DOM, which the
  // browser then prints.
  std::ofstream(dir / "harness.html", std::ios::binary)
      << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
         "<pre id=\"shown\">not loaded</pre>"
         "<iframe src=\"page.htm\" onload=\"document.getElementById('shown').textContent = "
         "'[' + this.contentDocument.getElementsByTagName('pre')[0].textContent + ']';\">"
         "</iframe></body></html>";

  std::vector<std::string> args = {browser,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + (dir / "profile"),
                                   "--allow-file-access-from-files",
                                   "--disable-web-security",
                                   "--virtual-time-budget=5000",
                                   "--dump-dom"};
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("file://" + (dir / "harness.html"));

  const BrowserRun run = RunBrowser(args, dir / "dom.html");
  ASSERT_TRUE(run.finished) << "the browser did not end within 60 s";
  ASSERT_EQ(run.exitCode, 0) << run.dom;

  const std::string open = "<pre id=\"shown\">";
  const std::size_t start = run.dom.find(open);
  ASSERT_NE(start, std::string::npos) << run.dom;
  const std::size_t end = run.dom.find("</pre>", start);
  ASSERT_NE(end, std::string::npos) << run.dom;
  const std::string shown =
      Unescape(std::string_view(run.dom).substr(start + open.size(), end - start - open.size()));

  // The parser drops the line end right after <PRE> and turns CR LF into LF.
  std::string expected = "[";
  for (const std::string& line : plainLines) expected += Cp437ToUtf8(line) + "\n";
  expected += "]";
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace veldrank
