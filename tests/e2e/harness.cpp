#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "testing/game_builder.h"

#ifndef VELDRANK_PROGRAM_PATH
#error "VELDRANK_PROGRAM_PATH must name the built program"
#endif
#ifndef VELDRANK_SOURCE_DIR
#error "VELDRANK_SOURCE_DIR must name the source folder"
#endif

namespace veldrank::e2e {
namespace {

namespace fs = std::filesystem;

// A run that takes longer than this is stopped: it would otherwise hang the
// test binary (no run of a small game comes anywhere near it).
constexpr std::chrono::seconds kRunLimit{120};

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Reads both pipes to their ends; stops the child when the limit has passed.
void Drain(pid_t child, int outFd, int errFd, RunResult* result) {
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result->out, &result->err};
  int openPipes = 2;
  while (openPipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(child, SIGKILL);
      result->err +=
          "\n[harness: the run was stopped after " + std::to_string(kRunLimit.count()) + " s]\n";
      break;
    }
    const int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --openPipes;
      }
    }
  }
}

}  // namespace

std::string Fixture(std::string_view name) {
  return Sandbox::ReadFile(std::string(VELDRANK_SOURCE_DIR) + "/tests/fixtures/" +
                           std::string(name) + ".txt");
}

std::string ConfigText(const Slots& slots) {
  std::string text;
  for (const Slot& slot : slots) {
    text += slot.enabled ? "TRUE\r\n" : "FALSE\r\n";
    text += slot.path + "\r\n";
  }
  return text;
}

Slots DefaultSlots(std::string_view gameDirectory) {
  Slots slots;
  for (Slot& slot : slots) slot.path = "- NOT USED -";
  slots[9].path = gameDirectory;
  for (int i = 12; i <= 18; ++i) slots[static_cast<std::size_t>(i)].path = "- Not Used -";
  slots[19].path = " - NOT USED - ";
  slots[20].path = "HTML FALSE";
  return slots;
}

std::string PlainText(std::string_view colourText) {
  std::string plain;
  for (std::size_t i = 0; i < colourText.size(); ++i) {
    if (colourText[i] == '`') {
      ++i;
    } else {
      plain.push_back(colourText[i]);
    }
  }
  return plain;
}

std::vector<std::string> PlainLines(const std::vector<std::string>& colourTexts) {
  std::vector<std::string> lines;
  for (const std::string& text : colourTexts) lines.push_back(PlainText(text));
  return lines;
}

std::string DosForm(std::string_view hostPath) {
  std::string dos = "C:";
  for (char c : hostPath) dos.push_back(c == '/' ? '\\' : c);
  return dos;
}

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::vector<std::string> RunResult::Lines() const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

Sandbox::Sandbox() {
  for (const std::string& folder : {home(), game(), bulletins(), elsewhere()}) {
    MakeDirectory(folder);
  }
  if (symlink(VELDRANK_PROGRAM_PATH, program().c_str()) != 0) Fail("cannot link", program());
}

void Sandbox::WriteConfig(const Slots& slots) const { WriteFile(configPath(), ConfigText(slots)); }

void Sandbox::BuildGame(std::string_view description) const {
  veldrank::BuildGame(description, game());
}

RunResult Sandbox::Run(const std::vector<std::string>& args) const {
  // Everything the child needs is made before the fork.
  const std::string path = program();
  const std::string cwd = elsewhere();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int outPipe[2];
  int errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) Fail("cannot pipe", path);
  const pid_t child = fork();
  if (child < 0) Fail("cannot fork for", path);
  if (child == 0) {
    close(STDIN_FILENO);
    if (dup2(outPipe[1], STDOUT_FILENO) < 0 || dup2(errPipe[1], STDERR_FILENO) < 0 ||
        chdir(cwd.c_str()) != 0) {
      _exit(126);
    }
    execv(path.c_str(), argv.data());
    static constexpr char kExecFailed[] = "harness: exec failed\n";
    [[maybe_unused]] const ssize_t ignored =
        write(STDERR_FILENO, kExecFailed, sizeof kExecFailed - 1);
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult result;
  Drain(child, outPipe[0], errPipe[0], &result);
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Snapshot Sandbox::SnapshotOf(const std::string& folder) {
  Snapshot snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      snapshot[relative] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      snapshot[relative + "/"] = "";
    } else {
      snapshot[relative] = ReadFile(entry.path().string());
    }
  }
  return snapshot;
}

void Sandbox::WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) Fail("cannot write", path);
}

std::string Sandbox::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read", path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Sandbox::MakeDirectory(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) throw std::runtime_error("cannot make directory " + path + ": " + error.message());
}

Slots EverySlot(const Sandbox& box) {
  static const char* const kBases[] = {"TOP",     "ROMANTIC", "KNIGHTS",  "MYSTICS",
                                       "THIEVES", "SLAYERS",  "MARRIAGE", "SUPER",
                                       "MONEY",   nullptr,    "WHERE",    "IGMS"};
  Slots slots = DefaultSlots(box.game());
  for (int slot = 0; slot <= 11; ++slot) {
    if (kBases[slot] != nullptr) slots[slot] = {true, box.bulletins() + "/" + kBases[slot]};
  }
  slots[9].enabled = true;
  slots[12] = {true, "TOUGHEST.RHP;" + box.bulletins() + "/TOUGHEST"};
  slots[13] = {true, "ARMOURY.RHP;" + box.bulletins() + "/ARMOURY"};
  slots[14] = {true, "REALM.RHP;" + box.bulletins() + "/REALM"};
  slots[19].path = "RemoteAccess";
  slots[20] = {true, "HTML TRUE"};
  return slots;
}

void AddDemoGameAndScripts(const Sandbox& box) {
  box.BuildGame(Sandbox::ReadFile(std::string(VELDRANK_SOURCE_DIR) + "/demo/game.txt"));
  AddDemoScripts(box);
}

void AddDemoScripts(const Sandbox& box) {
  const std::string demo = std::string(VELDRANK_SOURCE_DIR) + "/demo/";
  for (const char* script : {"toughest.rhp", "armoury.rhp", "realm.rhp"}) {
    Sandbox::WriteFile(box.home() + "/" + UpperCased(script), Sandbox::ReadFile(demo + script));
  }
}

}  // namespace veldrank::e2e
