#include "render/colour.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/text.h"
#include "platform/text_file.h"
#include "render/html_page.h"
#include "render/row_marks.h"

namespace veldrank {
namespace {

constexpr char kBacktick = '`';
constexpr char kTilde = '~';

// Both renderings look at no more than a text's 255 characters.
constexpr std::string_view FirstOfText(std::string_view text) {
  return text.substr(0, Text255::kMaxLength);
}

// For each byte, 1 + its entry's index in ColourCodeTable; 0 for a byte that is no code.
constexpr std::array<std::uint8_t, 256> MakeCodeIndex() {
  std::array<std::uint8_t, 256> index{};
  for (std::size_t i = 0; i < ColourCodeTable.size(); ++i) {
    index[static_cast<unsigned char>(ColourCodeTable[i].code)] = static_cast<std::uint8_t>(i + 1);
  }
  return index;
}
constexpr std::array<std::uint8_t, 256> kCodeIndex = MakeCodeIndex();

constexpr const ColourCode* FindColourCode(char code) {
  const std::uint8_t entry = kCodeIndex[static_cast<unsigned char>(code)];
  return entry == 0 ? nullptr : &ColourCodeTable[entry - 1];
}

constexpr char HexDigit(int value) { return char(value < 10 ? '0' + value : 'A' + value - 10); }

constexpr bool TableIsConsistent() {
  for (const ColourCode& entry : ColourCodeTable) {
    if (entry.ansi.size() != 7 || entry.ansi[0] != '\033' || entry.ansi[1] != '[' ||
        entry.ansi[2] != (entry.colour < 8 ? '0' : '1') || entry.ansi.substr(3, 2) != ";3" ||
        entry.ansi[6] != 'm') {
      return false;
    }
    if (entry.tildeForm.size() != 4 || entry.tildeForm.substr(0, 3) != "~C0" ||
        entry.tildeForm[3] != HexDigit(entry.colour)) {
      return false;
    }
  }
  return true;
}
static_assert(TableIsConsistent());

// Characters a tilde sequence takes away, the tilde included, by the letter after it.
constexpr std::size_t TildeSequenceLength(char letter) {
  switch (AsciiUpper(letter)) {
    case 'B':
    case 'F':
      return 3;
    case 'C':
    case 'X':
    case 'Y':
      return 4;
    case 'W':
    case 'Z':
      return 2;
    default:
      return 1;
  }
}

// The first step of the plain rendering, made on the stack: no text of it is
// longer than 255 characters, though a tilde form may be written past the end
// before it is cut.
class TildeText {
 public:
  explicit TildeText(std::string_view text);
  std::string_view view() const { return {chars_.data(), size_}; }

 private:
  std::array<char, Text255::kMaxLength + 4> chars_;
  std::size_t size_ = 0;
};

TildeText::TildeText(std::string_view text) {
  text = FirstOfText(text);
  // The text's own characters from `pos` to `end` are still to come; the result
  // and they together never pass 255 characters.
  std::size_t pos = 0;
  std::size_t end = text.size();
  while (pos < end) {
    std::size_t backtick = text.find(kBacktick, pos);
    if (backtick == std::string_view::npos || backtick > end) backtick = end;
    text.copy(chars_.data() + size_, backtick - pos, pos);
    size_ += backtick - pos;
    pos = backtick;
    if (pos == end) break;
    if (pos + 1 == end) break;  // a trailing backtick is removed
    const char code = AsciiUpper(text[pos + 1]);
    if (const ColourCode* entry = FindColourCode(code)) {
      entry->tildeForm.copy(chars_.data() + size_, entry->tildeForm.size());
      size_ += entry->tildeForm.size();
      pos += 2;
      // The longer form pushes the end of the text out; what passes 255 is lost,
      // at last the form itself.
      if (size_ >= Text255::kMaxLength) {
        size_ = Text255::kMaxLength;
        end = pos;
      } else if (size_ + (end - pos) > Text255::kMaxLength) {
        end = pos + (Text255::kMaxLength - size_);
      }
    } else if (code == 'B') {
      pos += 2;
    } else {
      // The character after the backtick stays and is looked at again.
      pos += 1;
    }
  }
}

// Calls keep() with each run of characters that the tilde sequences leave.
template <typename Keep>
void ForEachKeptRun(std::string_view text, Keep keep) {
  text = FirstOfText(text);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t tilde = text.find(kTilde, pos);
    if (tilde == std::string_view::npos) {
      keep(text.substr(pos));
      return;
    }
    if (tilde > pos) keep(text.substr(pos, tilde - pos));
    const char letter = tilde + 1 < text.size() ? text[tilde + 1] : '\0';
    pos = tilde + TildeSequenceLength(letter);
  }
}

// The bytes that end a run of characters the plain rendering copies as they are.
constexpr std::array<bool, 256> MakePlainRunEnds() {
  std::array<bool, 256> ends{};
  ends[static_cast<unsigned char>(kBacktick)] = true;
  ends[static_cast<unsigned char>(kTilde)] = true;
  return ends;
}
constexpr std::array<bool, 256> kPlainRunEnds = MakePlainRunEnds();

// Copies the characters of the text from `pos` up to the first one `ends`
// holds, or to the end, to each of `to` (none: only counts), and gives their
// number. Each of `to` must have room for the rest of the text. Eight at a time are copied whole,
// then counted up to the first that ends the run (a count the compiler
// unrolls into eight looks); what was copied past it is written over next.
template <typename... To>
std::size_t CopyRun(const std::array<bool, 256>& ends, std::string_view text, std::size_t pos,
                    To*... to) {
  constexpr std::size_t kChunk = 8;
  const char* const chars = text.data();
  const std::size_t size = text.size();
  std::size_t end = pos;
  while (size - end >= kChunk) {
    (std::memcpy(to + (end - pos), chars + end, kChunk), ...);
    std::size_t run = 0;
    while (run < kChunk && !ends[static_cast<unsigned char>(chars[end + run])]) ++run;
    end += run;
    if (run < kChunk) return end - pos;
  }
  while (end < size && !ends[static_cast<unsigned char>(chars[end])]) {
    ((to[end - pos] = chars[end]), ...);
    ++end;
  }
  return end - pos;
}

// Whether a text of at most 255 characters is its own plain rendering: it
// holds no backtick and no tilde (as most names do). Only looks.
bool IsOwnPlainRendering(std::string_view text) {
  return CopyRun(kPlainRunEnds, text, 0) == text.size();
}

// The plain rendering, made on the stack.
class PlainText {
 public:
  explicit PlainText(std::string_view text);
  std::string_view view() const { return {chars_.data(), size_}; }

 private:
  bool DropCodes(std::string_view text);

  std::array<char, Text255::kMaxLength> chars_;
  std::size_t size_ = 0;
};

PlainText::PlainText(std::string_view text) {
  text = FirstOfText(text);
  if (DropCodes(text)) return;
  size_ = 0;
  ForEachKeptRun(TildeText(text).view(), [this](std::string_view run) {
    run.copy(chars_.data() + size_, run.size());
    size_ += run.size();
  });
}

// The short way for a text without tildes: each tilde form would be removed
// whole, so the codes simply go. False when the text holds a tilde, or when a
// tilde form would have reached past 255 characters, where the cut then falls
// matters. The runs between backticks are copied by CopyRun, sizes kept in
// locals (see RowRenderings::MakeByMarks).
bool PlainText::DropCodes(std::string_view text) {
  const char* const chars = text.data();
  const std::size_t size = text.size();
  char* const plain = chars_.data();
  std::size_t plainSize = 0;
  std::size_t codes = 0;
  std::size_t pos = 0;
  while (pos < size) {
    const std::size_t run = CopyRun(kPlainRunEnds, text, pos, plain + plainSize);
    plainSize += run;
    pos += run;
    if (pos == size) break;
    const char c = chars[pos];
    if (c == kTilde) return false;
    if (pos + 1 == size) break;  // a trailing backtick is removed
    const char code = AsciiUpper(chars[pos + 1]);
    if (FindColourCode(code) != nullptr) {
      ++codes;
      pos += 2;
    } else if (code == 'B') {
      pos += 2;
    } else {
      // The character after the backtick stays and is looked at again.
      pos += 1;
    }
  }
  size_ = plainSize;
  return size + 2 * codes <= Text255::kMaxLength;
}

// Every code's ANSI sequence has the same length.
constexpr std::size_t kSequenceLength = ColourCodeTable[0].ansi.size();

// For each byte, the ANSI sequence of the code it selects and a NUL; all NULs
// for a byte that is no code.
using AnsiSequence = std::array<char, kSequenceLength + 1>;
constexpr std::array<AnsiSequence, 256> MakeAnsiSequences() {
  std::array<AnsiSequence, 256> sequences{};
  for (const ColourCode& entry : ColourCodeTable) {
    AnsiSequence& sequence = sequences[static_cast<unsigned char>(entry.code)];
    for (std::size_t i = 0; i < kSequenceLength; ++i) sequence[i] = entry.ansi[i];
  }
  return sequences;
}
constexpr std::array<AnsiSequence, 256> kAnsiSequences = MakeAnsiSequences();

// Copies `size` characters to both places 16 at a time: up to 15 bytes past
// the end of each are read and written over, which the buffers here have room
// for.
void CopyBlocks(char* to, char* alsoTo, const char* from, std::size_t size) {
  for (std::size_t at = 0; at < size; at += 16) {
    char block[16];
    std::memcpy(block, from + at, sizeof block);
    std::memcpy(to + at, block, sizeof block);
    std::memcpy(alsoTo + at, block, sizeof block);
  }
}

}  // namespace

std::optional<int> ColourNumberOf(char code) {
  const ColourCode* entry = FindColourCode(code);
  if (entry == nullptr) return std::nullopt;
  return entry->colour;
}

void AppendAnsi(std::string_view text, std::string* out) {
  text = FirstOfText(text);
  // Made on the stack, then appended at once; a sequence may be written past 255
  // before the cut.
  std::array<char, Text255::kMaxLength + ColourCodeTable[0].ansi.size()> chars;
  std::size_t size = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t backtick = text.find(kBacktick, pos);
    if (backtick == std::string_view::npos) backtick = text.size();
    // Each step adds at most 255 characters in all, and the text's own
    // characters never take the result past 255.
    const std::size_t room = Text255::kMaxLength - size;
    const std::size_t run = backtick - pos < room ? backtick - pos : room;
    text.copy(chars.data() + size, run, pos);
    size += run;
    if (backtick == text.size()) break;
    if (backtick + 1 < text.size()) {
      if (const ColourCode* entry = FindColourCode(text[backtick + 1])) {
        entry->ansi.copy(chars.data() + size, entry->ansi.size());
        size += entry->ansi.size();
      }
    }
    // The character after a backtick is never output itself.
    pos = backtick + 2;
    if (size >= Text255::kMaxLength) break;
  }
  // What does not fit is lost, even inside an escape sequence.
  out->append(chars.data(), size < Text255::kMaxLength ? size : Text255::kMaxLength);
}

ColourText RenderAnsi(std::string_view text) {
  std::string result;
  result.reserve(Text255::kMaxLength + ColourCodeTable[0].ansi.size());
  AppendAnsi(text, &result);
  return ColourText(result);
}

Text255 ToTildeCodes(std::string_view text) { return Text255(TildeText(text).view()); }

Text255 StripTildeCodes(std::string_view text) {
  Text255 result;
  ForEachKeptRun(text, [&result](std::string_view run) { result += run; });
  return result;
}

void AppendPlain(std::string_view text, std::string* out) { out->append(PlainText(text).view()); }

void AppendPlain(std::string_view text, Text255* out) {
  text = FirstOfText(text);
  if (IsOwnPlainRendering(text)) {
    *out += text;
    return;
  }
  *out += PlainText(text).view();
}

// The buffers' room: the blocks read past the text's end and written past
// each line's, the longest line and its end.
static_assert(RowRenderings::kBlockSlack >= 16);
static_assert(RowRenderings::kLongestAnsi >=
              Text255::kMaxLength / 2 * kSequenceLength + 1 + kDosLineEnd.size());

namespace {

// What the character after a backtick gives the one pass.
enum class AfterBacktick {
  kCode,       // a code: its sequence in the ANSI line ("B" or "b": nothing)
  kPlainOnly,  // any other: in the plain line alone
  kReadApart,  // a backtick or a tilde, which the two renderings read apart
};

AfterBacktick TakeAfterBacktick(char next, char* ansi, std::size_t* ansiSize, char* plain,
                                std::size_t* plainSize, std::size_t* codes) {
  if (const AnsiSequence& sequence = kAnsiSequences[static_cast<unsigned char>(next)];
      sequence[0] != '\0') {
    // Copied with the byte of room behind it: one move of 8 bytes.
    std::memcpy(ansi + *ansiSize, sequence.data(), sequence.size());
    *ansiSize += kSequenceLength;
    ++*codes;
    return AfterBacktick::kCode;
  }
  // The plain rendering looks at these again; the ANSI one skips them.
  if (next == kBacktick || next == kTilde) return AfterBacktick::kReadApart;
  if (AsciiUpper(next) == 'B') return AfterBacktick::kCode;
  // The ANSI rendering drops the pair, the plain one the backtick alone.
  plain[(*plainSize)++] = next;
  return AfterBacktick::kPlainOnly;
}

}  // namespace

std::size_t RowRenderings::CopyText(std::string_view text) {
  const std::size_t size = text.size();
  if (size != 0) std::memcpy(this->text(), text.data(), size);
  std::memset(this->text() + size, ' ', kBlockSlack);
  // A backtick at the end is removed, as is one before "B": the one pass
  // reads this "B" after it and needs no test of its own.
  this->text()[size] = 'B';
  return size;
}

// The ANSI rendering is cut at 255 as AppendAnsi cuts it; each line ends.
void RowRenderings::EndLines(std::size_t ansiSize, std::size_t plainSize, bool escaped) {
  if (ansiSize > Text255::kMaxLength) ansiSize = Text255::kMaxLength;
  std::memcpy(ansi() + ansiSize, kDosLineEnd.data(), kDosLineEnd.size());
  std::memcpy(plain() + plainSize, kDosLineEnd.data(), kDosLineEnd.size());
  ansiLine_ = {ansi(), ansiSize + kDosLineEnd.size()};
  plainLine_ = {plain(), plainSize + kDosLineEnd.size()};
  escaped_ = escaped;
}

// The backticks are found for the whole text first (MarkRow); the runs between
// them go to both renderings whole.
bool RowRenderings::MakeByMarks(std::string_view text) {
  const std::size_t size = CopyText(text);
  const char* const chars = this->text();
  const RowMarks marks = MarkRow(chars, size);
  // A tilde sequence is the plain rendering's own pass.
  if (marks.tilde) return false;
  // Sizes and places in locals: a store of a character may alias any member,
  // which would make the compiler reload them for every character.
  char* const ansi = this->ansi();
  char* const plain = this->plain();
  std::size_t ansiSize = 0;
  std::size_t plainSize = 0;
  std::size_t codes = 0;
  std::size_t pos = 0;
  const std::size_t words = (size + 63) / 64;
  for (std::size_t word = 0; word < words; ++word) {
    for (std::uint64_t bits = marks.backticks[word]; bits != 0; bits &= bits - 1) {
      const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      // The characters up to the backtick go to both as they are.
      CopyBlocks(ansi + ansiSize, plain + plainSize, chars + pos, at - pos);
      ansiSize += at - pos;
      plainSize += at - pos;
      pos = at + 2;
      if (at + 1 == size) break;  // a trailing backtick is removed
      if (TakeAfterBacktick(chars[at + 1], ansi, &ansiSize, plain, &plainSize, &codes) ==
          AfterBacktick::kReadApart) {
        return false;
      }
    }
  }
  if (pos < size) {
    CopyBlocks(ansi + ansiSize, plain + plainSize, chars + pos, size - pos);
    ansiSize += size - pos;
    plainSize += size - pos;
  }
  // Where a code's tilde form would have reached past 255 the plain cut matters.
  if (size + 2 * codes > Text255::kMaxLength) return false;
  // Every character of the text but the backticks and the codes and B's after
  // them, none of which a page escapes, is in the plain rendering.
  EndLines(ansiSize, plainSize, marks.escaped);
  return true;
}

#if defined(__SSE2__)
namespace {

// Copies `count` characters, fewer than 16, in at most two moves of a fixed
// size that overlap where they must, instead of a call.
void CopyShort(char* to, const char* from, std::size_t count) {
  if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + count - 2, from + count - 2, 2);
  } else if (count == 1) {
    *to = *from;
  }
}

// The text copied to `to` as it is screened, whole blocks of 16 straight
// from the text, and its last 16 characters in one move (a shorter text in
// moves of its own); then an end mark (a backtick) and blanks behind it. The
// last block screened holds the rest of the text and the end mark. `to` has
// room for the text and RowRenderings::kBlockSlack bytes more; the marks and
// the walk read 16 bytes at any place up to the end mark.
void CopyAndScreen(std::string_view text, char* to, BlockScreen* screen) {
  const std::size_t size = text.size();
  const char* const from = text.data();
  const std::size_t whole = size / 16 * 16;
  for (std::size_t at = 0; at != whole; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), block);
    screen->Add(block);
  }
  if (size >= 16) {
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else {
    CopyShort(to, from, size);
  }
  std::memset(to + size, ' ', RowRenderings::kBlockSlack);
  to[size] = kBacktick;
  screen->Add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to + whole)));
}

}  // namespace

// The same, with the looking for backticks and the copying in one walk: each
// step takes the 16 bytes from where it stands, writes them to both renderings
// and keeps those up to the first backtick among them. Tildes and escaped
// bytes are looked for first, as the text is copied: quickly, and byte by
// byte only for a row with a byte outside the common range.
bool RowRenderings::MakeByBlocks(std::string_view text) {
  const std::size_t size = text.size();
  BlockScreen screen;
  char* const chars = this->text();
  CopyAndScreen(text, chars, &screen);
  bool escaped = screen.markup();
  if (!screen.inRange()) {
    BlockMarks marks;
    for (std::size_t at = 0; at < size; at += 16) {
      marks.Add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at)));
    }
    // A tilde sequence is the plain rendering's own pass.
    if (marks.tilde()) return false;
    escaped = marks.escaped();
  }
  // The place in the text as a pointer in a local, and each line's place as
  // its distance from it, which a pair of the text takes 2 from and a code's
  // sequence adds 7 to: a store of a character may alias any member, which
  // would make the compiler reload members for every character.
  char* from = chars;
  const char* const end = chars + size;
  std::ptrdiff_t toAnsi = ansi() - chars;
  std::ptrdiff_t toPlain = plain() - chars;
  const __m128i backtick = _mm_set1_epi8(kBacktick);
  // Backticks whose next character only the plain line keeps.
  std::size_t plainOnly = 0;
  // The end mark is always among the next 16 bytes or further on, so the walk
  // stops at a backtick only, and tells the end there: a code needs no test of
  // the end at all.
  for (;;) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(from + toAnsi), block);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(from + toPlain), block);
    const auto backticks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, backtick)));
    if (backticks == 0) {
      from += 16;
      continue;
    }
    from += static_cast<unsigned>(std::countr_zero(backticks)) + 2u;
    const auto next = static_cast<unsigned char>(from[-1]);
    std::uint64_t sequence;
    std::memcpy(&sequence, kAnsiSequences[next].data(), sizeof sequence);
    if (sequence != 0) [[likely]] {
      // Written with the byte of room behind it: one store of 8 bytes, where
      // the backtick would have gone.
      std::memcpy(from + toAnsi - 2, &sequence, sizeof sequence);
      toAnsi += static_cast<std::ptrdiff_t>(kSequenceLength) - 2;
      toPlain -= 2;
      continue;
    }
    toAnsi -= 2;
    toPlain -= 2;
    // The end mark, or a backtick at the end of the text, which the
    // renderings remove, before the end mark.
    if (from > end) break;
    // The plain rendering looks at these again; the ANSI one skips them.
    if (next == kBacktick || next == kTilde) return false;
    // The ANSI rendering drops the pair, the plain one the backtick alone.
    if (AsciiUpper(static_cast<char>(next)) != 'B') {
      from[toPlain++] = static_cast<char>(next);
      ++plainOnly;
    }
  }
  const auto ansiSize = static_cast<std::size_t>(from + toAnsi - ansi());
  const auto plainSize = static_cast<std::size_t>(from + toPlain - plain());
  // The ANSI line holds each character kept, and 7 for each code; the plain
  // line the characters kept and the plain-only ones: these sevens are codes.
  const std::size_t codeSevens = ansiSize + plainOnly - plainSize;
  // Where a code's tilde form would have reached past 255 the plain cut
  // matters (size + 2 * codes > 255, without the division).
  if (2 * codeSevens > kSequenceLength * (Text255::kMaxLength - size)) return false;
  // Every character of the text but the backticks and the codes and B's after
  // them, none of which a page escapes, is in the plain rendering.
  EndLines(ansiSize, plainSize, escaped);
  return true;
}
#endif

bool RowRenderings::MakeInOnePass(std::string_view text) {
#if defined(__SSE2__)
  return MakeByBlocks(text);
#else
  return MakeByMarks(text);
#endif
}

bool RowRenderings::MakeByMarksForTesting(std::string_view text) {
  text = FirstOfText(text);
  if (MakeByMarks(text)) return !escaped_;
  return MakeTwoPasses(text);
}

bool RowRenderings::Make(std::string_view text) {
  text = FirstOfText(text);
  if (MakeInOnePass(text)) return !escaped_;
  return MakeTwoPasses(text);
}

bool RowRenderings::MakeTwoPasses(std::string_view text) {
  ansiText_.clear();
  AppendAnsi(text, &ansiText_);
  ansiText_ += kDosLineEnd;
  plainText_.clear();
  AppendPlain(text, &plainText_);
  plainText_ += kDosLineEnd;
  ansiLine_ = ansiText_;
  plainLine_ = plainText_;
  return false;
}

bool AppendAnsiAndPlain(std::string_view text, std::string* ansi, std::string* plain) {
  RowRenderings both;
  const bool asItStands = both.Make(text);
  ansi->append(both.ansiLine().substr(0, both.ansiLine().size() - kDosLineEnd.size()));
  plain->append(both.plainLine().substr(0, both.plainLine().size() - kDosLineEnd.size()));
  return asItStands;
}

Text255 RenderPlain(std::string_view text) { return Text255(PlainText(text).view()); }

}  // namespace veldrank
