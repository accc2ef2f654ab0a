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

// One word of a command, without its quotes, and what ended the command it
// ends, when it is the last of one.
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
std::vector<Command> CommandsOf(std::string_view line) {
  std::vector<Command> commands(1);
  Word word;
  bool inWord = false;
  const auto endWord = [&] {
    if (inWord) commands.back().words.push_back(word);
    word = Word();
    inWord = false;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\' && i + 1 < line.size()) {
      word.text += line[++i];
      inWord = true;
    } else if (c == '\'' || c == '"') {
      const std::size_t close = line.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? line.size() : close;
      word.text += line.substr(i + 1, end - i - 1);
      inWord = true;
      i = end;
    } else if (IsBlank(c)) {
      endWord();
    } else if (c == '#' && !inWord) {
      break;
    } else if (c == ';' || c == '&' || c == '|') {
      // "&>" and "&>>" redirect both outputs; ">&" and ">|" belong to a redirection.
      if (c == '&' && i + 1 < line.size() && line[i + 1] == '>' && !inWord) {
        word.text += c;
        word.redirection = true;
        inWord = true;
        continue;
      }
      if (word.redirection && !word.text.empty() &&
          (word.text.back() == '>' || word.text.back() == '<')) {
        word.text += c;
        continue;
      }
      endWord();
      std::string op(1, c);
      if (c != ';' && i + 1 < line.size() && line[i + 1] == c) op += line[++i];
      commands.back().endedBy = op;
      commands.emplace_back();
    } else if (c == '<' || c == '>') {
      // Digits before the operator name the file descriptor it redirects.
      if (inWord && !word.redirection &&
          word.text.find_first_not_of("0123456789") != std::string::npos) {
        endWord();
      }
      word.text += c;
      word.redirection = true;
      inWord = true;
    } else {
      word.text += c;
      inWord = true;
    }
  }
  endWord();
  return commands;
}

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
    std::vector<Command> commands = CommandsOf(*line);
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
