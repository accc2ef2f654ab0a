// The least a batch run must do at the file system, as a program of its own
// for the whole-run benchmark to start beside the real one: the lock
// convention (the lock made exclusively, then removed) around every file read
// and written, and every file written whole (the old file's attributes read,
// the new content written beside it and renamed over it). With --lock-tests
// each lock is first tested for in any letter case, as the program's file
// system tests it; without, that test is left out, since its cost depends on
// how it is made. Nothing is parsed or rendered: the bytes written are those
// of reference copies.
//
// Usage: required_ops PLAN [--lock-tests], where each line of PLAN is "R", a tab and a path
// (a file read under its lock), or "W", a tab, a reference file, a tab and a
// target (the target replaced by the bytes of the reference under the
// target's lock). Exit code 0, or 1 on the first failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace {

// `lockTests`: the host's file system when locks are tested for first; null
// otherwise.
bool MakeLock(veldrank::FileSystem* lockTests, const std::string& lock) {
  if (lockTests != nullptr && lockTests->CanRead(lock)) return false;  // no one else runs here
  const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return fd >= 0 && close(fd) == 0;
}

std::string LockOf(const std::string& path) { return path.substr(0, path.size() - 1) + "X"; }

bool ReadUnderLock(veldrank::FileSystem* lockTests, const std::string& path) {
  const std::string lock = LockOf(path);
  if (!MakeLock(lockTests, lock)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[64 * 1024];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
  }
  close(fd);
  return got == 0 && unlink(lock.c_str()) == 0;
}

bool ReplaceUnderLock(veldrank::FileSystem* lockTests, const std::string& reference,
                      const std::string& target) {
  std::string bytes;
  {
    std::ifstream in(reference, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return false;
  }
  const std::string lock = LockOf(target);
  if (!MakeLock(lockTests, lock)) return false;
  struct stat old;
  const mode_t mode = lstat(target.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0666;
  const std::string temporary = target + ".$$$";
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (close(fd) != 0 || !written) return false;
  return rename(temporary.c_str(), target.c_str()) == 0 && unlink(lock.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool lockTests = argc == 3 && std::string_view(argv[2]) == "--lock-tests";
  if (argc != 2 && !lockTests) {
    std::fputs("usage: required_ops PLAN [--lock-tests]\n", stderr);
    return 2;
  }
  std::unique_ptr<veldrank::FileSystem> fs;
  if (lockTests) fs = veldrank::MakeHostFileSystem();
  std::ifstream plan(argv[1]);
  std::string line;
  while (std::getline(plan, line)) {
    // Fields apart by tabs, so that a path may hold blanks.
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    bool ok = false;
    if (line.starts_with("R\t")) {
      ok = ReadUnderLock(fs.get(), line.substr(first + 1));
    } else if (line.starts_with("W\t") && second != std::string::npos) {
      ok = ReplaceUnderLock(fs.get(), line.substr(first + 1, second - first - 1),
                            line.substr(second + 1));
    }
    if (!ok) {
      std::fprintf(stderr, "required_ops: %s failed: %s\n", line.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
