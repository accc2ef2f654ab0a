// The shell's words are read as far as telling the last command needs: quotes
// and backslashes hold blanks and operators together, a `#` that starts a word
// starts a comment, and `<` or `>` start a redirection.
#include "setup/startup_batch_kind.h"

#include <cstddef>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/text_file.h"

namespace veldrank {

namespace {

// One word of a command, without its quotes, and whether it is a redirection.
struct Word {
  std::string text;
  bool redirection = false;
};

// A command: its words, and the operator that ended it ("" at the line's end).
struct Command {
  std::vector<Word> words;
  std::string endedBy;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The commands of one logical line, split at unquoted ; & && | ||.
class CommandSplitter {
 public:
  explicit CommandSplitter(std::string_view line) : line_(line) {}

  std::vector<Command> Split() {
    for (at_ = 0; at_ < line_.size(); ++at_) {
      const char c = line_[at_];
      if (c == '#' && !inWord_) break;
      if (c == '\\' && at_ + 1 < line_.size()) {
        Append(line_[++at_]);
      } else if (c == '\'' || c == '"') {
        AppendQuoted(c);
      } else if (IsBlank(c)) {
        EndWord();
      } else if (c == ';' || c == '&' || c == '|') {
        Operator(c);
      } else if (c == '<' || c == '>') {
        StartRedirection(c);
      } else {
        Append(c);
      }
    }
    EndWord();
    return std::move(commands_);
  }

 private:
  void Append(char c) {
    word_.text += c;
    inWord_ = true;
  }

  // The quoted text up to the closing quote (or the line's end), quotes left out.
  void AppendQuoted(char quote) {
    const std::size_t close = line_.find(quote, at_ + 1);
    const std::size_t end = close == std::string_view::npos ? line_.size() : close;
    word_.text += line_.substr(at_ + 1, end - at_ - 1);
    inWord_ = true;
    at_ = end;
  }

  void EndWord() {
    if (inWord_) commands_.back().words.push_back(word_);
    word_ = Word();
    inWord_ = false;
  }

  // ; & | and the doubled && ||; "&>" redirects both outputs, and ">&" and
  // ">|" belong to the redirection they follow.
  void Operator(char c) {
    const bool next = at_ + 1 < line_.size();
    if (c == '&' && next && line_[at_ + 1] == '>' && !inWord_) {
      word_.redirection = true;
      Append(c);
      return;
    }
    if (word_.redirection && (word_.text.ends_with('>') || word_.text.ends_with('<'))) {
      Append(c);
      return;
    }
    EndWord();
    std::string op(1, c);
    if (c != ';' && next && line_[at_ + 1] == c) op += line_[++at_];
    commands_.back().endedBy = op;
    commands_.emplace_back();
  }

  // Digits before the operator name the file descriptor it redirects; any
  // other word before it ends there.
  void StartRedirection(char c) {
    if (inWord_ && !word_.redirection &&
        word_.text.find_first_not_of("0123456789") != std::string::npos) {
      EndWord();
    }
    word_.redirection = true;
    Append(c);
  }

  std::string_view line_;
  std::size_t at_ = 0;
  std::vector<Command> commands_ = std::vector<Command>(1);
  Word word_;
  bool inWord_ = false;
};

// Whether a redirection word names its file itself ("2>&1", ">log") rather
// than leaving it to the next word ("> log").
bool HoldsItsTarget(const Word& word) {
  const std::size_t end = word.text.find_last_of("<>&|");
  return end != std::string::npos && end + 1 < word.text.size() &&
         !(word.text[end] == '&' && word.text.find_first_of("<>") > end);
}

// Whether the command is an exec that names a program to replace the shell.
bool ReplacesTheShell(const Command& command) {
  std::size_t i = 0;
  // Assignments before the command word (NAME=value) set its environment.
  while (i < command.words.size() && !command.words[i].redirection &&
         command.words[i].text.find('=') != std::string::npos &&
         command.words[i].text.find('=') > 0) {
    ++i;
  }
  if (i >= command.words.size() || command.words[i].text != "exec") return false;
  for (++i; i < command.words.size(); ++i) {
    const Word& word = command.words[i];
    if (!word.redirection) return true;
    if (!HoldsItsTarget(word)) ++i;
  }
  return false;
}

}  // namespace

bool IsDosBatchFile(std::string_view name, std::string_view contents) {
  if (AsciiUpperCased(name).ends_with(".BAT")) return true;
  const std::size_t end = contents.find_first_of("\r\n");
  if (end == std::string_view::npos || contents.substr(end, 2) != kDosLineEnd) return false;
  return !contents.starts_with("#!");
}

bool LastCommandIsExec(std::string_view script) {
  // The logical lines: a line that ends in a backslash goes on in the next.
  std::vector<std::string> lines;
  bool continued = false;
  for (const std::string& line : SplitTextLines(script)) {
    if (continued) {
      lines.back() += line;
    } else {
      lines.push_back(line);
    }
    continued = !lines.back().empty() && lines.back().back() == '\\';
    if (continued) lines.back().pop_back();
  }
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::vector<Command> commands = CommandSplitter(*line).Split();
    while (!commands.empty() && commands.back().words.empty() &&
           (commands.size() == 1 || commands[commands.size() - 2].endedBy == ";")) {
      commands.pop_back();
    }
    if (commands.empty()) continue;
    const Command& last = commands.back();
    // A command in the background or in a pipeline runs in a shell of its own.
    if (last.words.empty() || last.endedBy == "&" || last.endedBy == "|") return false;
    if (commands.size() >= 2 && commands[commands.size() - 2].endedBy == "|") return false;
    return ReplacesTheShell(last);
  }
  return false;
}

}  // namespace veldrank
