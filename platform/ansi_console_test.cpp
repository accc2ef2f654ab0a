#include "platform/ansi_console.h"

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/console.h"

namespace veldrank {
namespace {

// Writes one of everything the console can do, and colours at both ends of
// the palette and past it.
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
  console.SetForeground(0);
  console.SetForeground(6);
  console.SetForeground(15);
  console.SetForeground(16);  // not a PC colour: nothing
  console.SetForeground(-1);
  console.Flush();
}

// What the console makes of the sample on a file.
std::string Written(std::unique_ptr<Console> (*make)(std::FILE*)) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "<no temporary file>";
  {
    std::unique_ptr<Console> console = make(file);
    WriteSample(*console);
  }
  std::rewind(file);
  std::string contents;
  for (int c; (c = std::fgetc(file)) != EOF;) contents += static_cast<char>(c);
  std::fclose(file);
  return contents;
}

std::unique_ptr<Console> WithEscapes(std::FILE* file) {
  return std::make_unique<AnsiStreamConsole>(file, true);
}

TEST(AnsiStreamConsoleTest, ColoursAndClearingAsEscapeSequences) {
  EXPECT_EQ(Written(WithEscapes),
            "\033[2J\033[H"
            "\033[1;25;32mVel\033[22;25;31mdRank \xc4\xcd\n"
            "\033[0mend\n"
            "\033[22;25;30m\033[22;25;33m\033[1;25;37m");
}

// A file is no terminal and no console: the program's console on it writes
// the text alone, on every system.
TEST(AnsiStreamConsoleTest, OnAFileTheSystemsConsoleWritesTheTextAlone) {
  EXPECT_EQ(Written(MakeStreamConsole), "VeldRank \xc4\xcd\nend\n");
}

}  // namespace
}  // namespace veldrank
