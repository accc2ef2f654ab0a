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

// Writes one of everything the console can do.
void WriteSample(Console& console) {
  console.ClearScreen();
  console.SetForeground(10);
  console.Write("Vel");
  console.SetForeground(4);
  console.Write("dRank \xc4\xcd");
  console.EndLine();
  console.RestoreColours();
  console.Write("end");
  console.EndLine();
  console.Flush();
}

TEST(StreamConsoleTest, NotATerminalGetsTheTextAlone) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    std::unique_ptr<Console> console = MakeStreamConsole(file);
    WriteSample(*console);
  }
  std::rewind(file);
  std::string contents;
  for (int c; (c = std::fgetc(file)) != EOF;) contents += static_cast<char>(c);
  std::fclose(file);
  EXPECT_EQ(contents, "VeldRank \xc4\xcd\nend\n");
}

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
    WriteSample(*console);
    console->SetForeground(0);
    console->SetForeground(6);
    console->SetForeground(15);
    console->SetForeground(16);  // not a PC colour: nothing
    console->Flush();
  }
  std::fclose(stream);
  EXPECT_EQ(ReadAvailable(master),
            "\033[2J\033[H"
            "\033[1;25;32mVel\033[22;25;31mdRank \xc4\xcd\n"
            "\033[0mend\n"
            "\033[22;25;30m\033[22;25;33m\033[1;25;37m");
  close(master);
}

}  // namespace
}  // namespace veldrank
