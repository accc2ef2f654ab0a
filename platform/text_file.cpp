#include "platform/text_file.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace veldrank {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kReadPiece = 16 * 1024;

// Marks the zero bytes of `word` with their high bits. The lowest mark is
// always a zero byte; marks above a zero byte may be false.
constexpr std::uint64_t kByteOnes = 0x0101010101010101;
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kByteOnes) & ~word & (kByteOnes * 0x80);
}

// The first CR, LF or Ctrl-Z at or after `from`; npos when there is none.
// Eight bytes at a time where the host's byte order lets the lowest mark be
// the first byte, then byte by byte for the rest.
std::size_t FindLineEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    for (; text.size() - i >= kWord; i += kWord) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, kWord);
      const std::uint64_t marks = ZeroBytes(word ^ (kByteOnes * '\r')) |
                                  ZeroBytes(word ^ (kByteOnes * '\n')) |
                                  ZeroBytes(word ^ (kByteOnes * kCtrlZ));
      if (marks != 0) return i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    }
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == kCtrlZ) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view contents) {
  if (const std::size_t end = contents.find(kCtrlZ); end != std::string_view::npos) {
    contents = contents.substr(0, end);
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < contents.size()) {
    const std::size_t end = contents.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(contents.substr(start));
      break;
    }
    lines.emplace_back(contents.substr(start, end - start));
    start = end + 1;
    if (contents[end] == '\r' && start < contents.size() && contents[start] == '\n') ++start;
  }
  return lines;
}

TextLineReader::TextLineReader(InputFile& file, std::size_t byteLimit, std::size_t lineLimit)
    : file_(file), bytesLeft_(byteLimit), lineLimit_(lineLimit) {}

int TextLineReader::Peek() {
  if (next_ == buffer_.size()) {
    if (ended_ || bytesLeft_ == 0) return -1;
    buffer_.clear();
    next_ = 0;
    const std::size_t want = bytesLeft_ < kReadPiece ? bytesLeft_ : kReadPiece;
    error_ = file_.Read(want, &buffer_);
    if (error_ != 0 || buffer_.empty()) {
      buffer_.clear();
      ended_ = true;
      return -1;
    }
    bytesLeft_ -= buffer_.size() < bytesLeft_ ? buffer_.size() : bytesLeft_;
  }
  const char c = buffer_[next_];
  if (c == kCtrlZ) {
    ended_ = true;
    buffer_.clear();
    next_ = 0;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

bool TextLineReader::Next(std::string* line) {
  line->clear();
  if (Peek() < 0) return false;
  // Whole runs of the line's characters at a time, up to a line end or Ctrl-Z.
  while (Peek() >= 0) {
    const std::size_t end = FindLineEnd(buffer_, next_);
    const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
    if (line->size() < lineLimit_) {
      const std::size_t room = lineLimit_ - line->size();
      line->append(buffer_, next_, stop - next_ < room ? stop - next_ : room);
    }
    next_ = stop;
    if (end == std::string::npos) continue;  // the line goes on in the next piece
    const int c = Peek();
    if (c < 0) return true;  // a Ctrl-Z ends the text and the line
    ++next_;
    if (c == '\r' && Peek() == '\n') ++next_;
    return true;
  }
  return true;
}

int ReadTextLines(InputFile& file, std::size_t byteLimit, std::vector<std::string>* lines) {
  TextLineReader reader(file, byteLimit, byteLimit);
  lines->clear();
  std::string line;
  while (reader.Next(&line)) lines->push_back(line);
  return reader.error();
}

}  // namespace veldrank
