#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/console.h"

namespace veldrank {
namespace {

// Reads what has arrived at the terminal's master side.
std::string ReadAvailable(int fd) {
  std::string out;
  char buffer[256];
  pollfd waiting{fd, POLLIN, 0};
  while (poll(&waiting, 1, 200) > 0) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

// A terminal gets what a console with escape sequences writes.
TEST(StreamConsoleTest, TerminalGetsColourAndClearSequences) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);  // no "\n" to "\r\n" translation on the way out
  tcsetattr(slave, TCSANOW, &raw);
  std::FILE* stream = fdopen(slave, "w");
  ASSERT_NE(stream, nullptr);
  {
    std::unique_ptr<Console> console = MakeStreamConsole(stream);
    console->ClearScreen();
    console->SetForeground(10);
    console->Write("Vel");
    console->EndLine();
    console->RestoreColours();
    console->Flush();
  }
  std::fclose(stream);
  EXPECT_EQ(ReadAvailable(master), "\033[2J\033[H\033[1;25;32mVel\n\033[0m");
  close(master);
}

}  // namespace
}  // namespace veldrank
