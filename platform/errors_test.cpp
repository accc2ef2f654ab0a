/*
 * Builds a stop from ENOENT and checks that its code is 2 and its line joins number, operation,
 * path and system text.
 */
#include "platform/errors.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace veldrank {
namespace {

TEST(RuntimeErrorTest, LineNamesNumberOperationPathAndSystemText) {
  RunStop error(ENOENT, "creating lock file", "/bbs/bull/TOP.ANX");
  EXPECT_EQ(error.code(), 2);
  EXPECT_EQ(error.line(),
            "Runtime error 2 creating lock file /bbs/bull/TOP.ANX: No such file or directory");
}

}  // namespace
}  // namespace veldrank
