// A console for tests: keeps the finished lines as plain text and every piece
// of text with the colour it was written in.
#ifndef VELDRANK_TESTING_RECORDING_CONSOLE_H_
#define VELDRANK_TESTING_RECORDING_CONSOLE_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace veldrank {

class RecordingConsole : public Console {
 public:
  struct Piece {
    int colour;
    std::string text;  // "\n" for a line end
    bool operator==(const Piece&) const = default;
  };

  void Write(std::string_view text) override {
    if (text.empty()) return;
    pieces.push_back({colour, std::string(text)});
    current += text;
  }
  void SetForeground(int c) override { colour = c; }
  void EndLine() override {
    pieces.push_back({colour, "\n"});
    lines.push_back(current);
    current.clear();
  }
  void ClearScreen() override { ++clears; }
  void RestoreColours() override {
    ++restores;
    colour = kStartColour;
  }
  void Flush() override {}

  static constexpr int kStartColour = 7;
  int colour = kStartColour;
  std::vector<std::string> lines;  // finished lines
  std::string current;             // the unfinished line
  std::vector<Piece> pieces;
  int clears = 0;
  int restores = 0;
};

}  // namespace veldrank

#endif  // VELDRANK_TESTING_RECORDING_CONSOLE_H_
