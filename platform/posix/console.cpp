// The console on a stdio stream. On a terminal, colours and clearing are ANSI/VT
// escape sequences; on anything else (a log file, a pipe) only the text and "\n"
// line ends are written, so that logs stay readable.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/ansi_console.h"
#include "platform/console.h"

namespace veldrank {

std::unique_ptr<Console> MakeStreamConsole(std::FILE* stream) {
  const int fd = fileno(stream);
  return std::make_unique<AnsiStreamConsole>(stream, fd >= 0 && isatty(fd) == 1);
}

}  // namespace veldrank
