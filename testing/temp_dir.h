// A fresh, empty directory for a test, removed with everything in it at the end.
#ifndef VELDRANK_TESTING_TEMP_DIR_H_
#define VELDRANK_TESTING_TEMP_DIR_H_

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace veldrank {

class TempDir {
 public:
  /// Makes "veldrank-" and a random name in the system's temporary folder;
  /// create_directory fails on a name that exists, so the folder is new.
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937 pick(seed());
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = "veldrank-";
      for (int i = 0; i < 8; ++i) name += kLetters[letter(pick)];
      std::error_code error;
      const std::filesystem::path candidate = base / name;
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate.string();
        return;
      }
      if (error) throw std::runtime_error("cannot make a temporary folder: " + error.message());
    }
    throw std::runtime_error("cannot make a temporary folder: every name taken");
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The directory, without a trailing separator.
  const std::string& path() const { return path_; }
  /// A path inside the directory.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_TEMP_DIR_H_
