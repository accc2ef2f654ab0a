// Reading and writing files on the host directly, and through a FileSystem,
// for the tests of the host's file systems.
#ifndef VELDRANK_TESTING_HOST_FILES_FOR_TESTS_H_
#define VELDRANK_TESTING_HOST_FILES_FOR_TESTS_H_

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace veldrank {

inline void WriteHostFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

/// The whole file as `fs` reads it; "<not opened>" (and a failed expectation)
/// when it cannot be opened.
inline std::string ReadThrough(FileSystem& fs, std::string_view path) {
  int error = -1;
  std::unique_ptr<InputFile> file = fs.OpenForReading(path, &error);
  EXPECT_EQ(error, 0) << path;
  if (!file) return "<not opened>";
  std::string contents;
  EXPECT_EQ(file->Read(1 << 20, &contents), 0);
  return contents;
}

}  // namespace veldrank

#endif  // VELDRANK_TESTING_HOST_FILES_FOR_TESTS_H_
