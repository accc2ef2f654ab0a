// Texts of a fixed maximum length, held in the object itself with their length
// (no heap memory): whatever would make one longer is cut off silently.
// Characters are 8-bit bytes, kept unchanged.
#ifndef VELDRANK_BASE_BOUNDED_TEXT_H_
#define VELDRANK_BASE_BOUNDED_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace veldrank {

/// The copy of the part of a text that fits a bounded one, out of line: it is
/// rare, and a compiler that saw a copy of the room's size from a small text
/// would warn of a copy past that text's end, which the length rules out.
void CopyCut(char* to, const char* from, std::size_t count);

namespace bounded_text_internal {

// The first and the last kPart of `count` characters (at least kPart).
template <std::size_t kPart>
void CopyEnds(char* to, const char* from, std::size_t count) {
  std::memcpy(to, from, kPart);
  std::memcpy(to + count - kPart, from + count - kPart, kPart);
}

}  // namespace bounded_text_internal

/// Copies `count` characters, at most 32, by two moves of a fixed size that
/// overlap where they must (of 2, 4, 8 or 16 characters), and no call: for
/// the short texts (names, cells) that are written into a row in place.
inline void CopyUpTo32(char* to, const char* from, std::size_t count) {
  using bounded_text_internal::CopyEnds;
  if (count >= 16) {
    CopyEnds<16>(to, from, count);
  } else if (count >= 8) {
    CopyEnds<8>(to, from, count);
  } else if (count >= 4) {
    CopyEnds<4>(to, from, count);
  } else if (count >= 2) {
    CopyEnds<2>(to, from, count);
  } else if (count == 1) {
    *to = *from;
  }
}

template <std::size_t N>
class BoundedText {
  static_assert(N <= 0xFFFF, "the length is kept in 16 bits");

 public:
  static constexpr std::size_t kMaxLength = N;
  /// The size of the buffers that AppendShort takes.
  static constexpr std::size_t kShortCopy = 16;
  /// The longest room that a copy or an append of the text takes whole.
  static constexpr std::size_t kWholeCopy = 32;

  BoundedText() = default;
  // Implicit, so that any text can be given where a bounded one is wanted.
  BoundedText(std::string_view text) { *this += text; }                          // NOLINT
  BoundedText(const char* text) : BoundedText(std::string_view(text)) {}         // NOLINT
  BoundedText(const std::string& text) : BoundedText(std::string_view(text)) {}  // NOLINT
  template <std::size_t M>
  BoundedText(const BoundedText<M>& text) : BoundedText(text.view()) {}  // NOLINT
  // The characters are held in the object itself; a copy takes only those in
  // use, or for a short text (a name) its whole room, in moves of a fixed size.
  BoundedText(const BoundedText& other) noexcept : size_(other.size_) { CopyChars(other); }
  BoundedText& operator=(const BoundedText& other) noexcept {
    if (this != &other) {
      size_ = other.size_;
      CopyChars(other);
    }
    return *this;
  }
  ~BoundedText() = default;

  BoundedText& operator+=(std::string_view more) {
    // A text that fits is copied by its own size, which the compiler knows for
    // a literal, so that appending one takes a few moves and no call.
    if (more.size() <= N - size_) {
      // An empty text may have no characters at all (a null pointer), which
      // memcpy must not be given.
      if (!more.empty()) CopyIn(chars_ + size_, more.data(), more.size());
      size_ = static_cast<std::uint16_t>(size_ + more.size());
    } else {
      FillWith(more.data());
    }
    return *this;
  }
  /// A short bounded text (a name) with room behind this one is copied by its
  /// whole room, in moves of a fixed size and no call.
  template <std::size_t M>
  requires(M <= kWholeCopy) BoundedText& operator+=(const BoundedText<M>& more) {
    if (N - size_ >= M) {
      std::memcpy(chars_ + size_, more.chars_, M);
      size_ = static_cast<std::uint16_t>(size_ + more.size_);
      return *this;
    }
    return *this += more.view();
  }
  BoundedText& operator+=(char c) {
    if (size_ < N) chars_[size_++] = c;
    return *this;
  }
  /// Appends `count` copies of `c`, as many as fit.
  void append(std::size_t count, char c) {
    if (count > N - size_) count = N - size_;
    // A short fill (a cell's blanks) with the room behind it is written as
    // kShortFill characters, a size the compiler fills with a store or two
    // and no call; those past `count` are never read.
    if constexpr (N >= kShortFill) {
      if (count <= kShortFill && N - size_ >= kShortFill) {
        std::memset(chars_ + size_, c, kShortFill);
        size_ = static_cast<std::uint16_t>(size_ + count);
        return;
      }
    }
    std::memset(chars_ + size_, c, count);
    size_ = static_cast<std::uint16_t>(size_ + count);
  }
  /// Appends the first `count` characters of `chars` (at most kShortCopy), as
  /// many as fit. The whole buffer is readable, so that with room behind the
  /// text it is copied in one move of its fixed size, and no call.
  void AppendShort(const char (&chars)[kShortCopy], std::size_t count) {
    if (count > kShortCopy) count = kShortCopy;
    if constexpr (N >= kShortCopy) {
      if (N - size_ >= kShortCopy) {
        std::memcpy(chars_ + size_, chars, kShortCopy);
        size_ = static_cast<std::uint16_t>(size_ + count);
        return;
      }
    }
    *this += std::string_view(chars, count);
  }
  /// Appends the characters that `write(char* to)` puts at `to` and counts,
  /// given room for kMost of them, every one of which it may write: in place
  /// where the room behind the text takes kMost, else through a buffer, and
  /// then as much as fits.
  template <std::size_t kMost, typename Write>
  void AppendWritten(Write write) {
    if (N - size_ >= kMost) {
      const std::size_t count = write(chars_ + size_);
      size_ = static_cast<std::uint16_t>(size_ + count);
      return;
    }
    char buffer[kMost];
    const std::size_t count = write(buffer);
    *this += std::string_view(buffer, count);
  }
  /// Keeps the first `length` characters; a longer length changes nothing.
  void truncate(std::size_t length) {
    if (length < size_) size_ = static_cast<std::uint16_t>(length);
  }
  /// Empties the text; its room stays, for a text that is built again and again.
  void clear() { size_ = 0; }
  friend BoundedText operator+(BoundedText left, std::string_view right) {
    left += right;
    return left;
  }

  std::string str() const { return std::string(view()); }
  std::string_view view() const { return {chars_, size_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return chars_[i]; }

  friend bool operator==(const BoundedText& a, const BoundedText& b) {
    return a.view() == b.view();
  }
  // Any other text compares by its characters, without being cut first.
  template <typename T>
  requires(std::is_convertible_v<const T&, std::string_view> &&
           !std::is_same_v<T, BoundedText>) friend bool
  operator==(const BoundedText& a, const T& b) {
    return a.view() == std::string_view(b);
  }

 private:
  template <std::size_t>
  friend class BoundedText;

  static constexpr std::size_t kShortFill = 32;

  // A copy of `count` characters (at least 1). Up to 8 of them, as colour
  // codes and short cells are, take two moves of a fixed size that overlap
  // where they must, instead of a call.
  static void CopyIn(char* to, const char* from, std::size_t count) {
    if (count > 8) {
      std::memcpy(to, from, count);
    } else if (count >= 4) {
      bounded_text_internal::CopyEnds<4>(to, from, count);
    } else if (count >= 2) {
      bounded_text_internal::CopyEnds<2>(to, from, count);
    } else {
      *to = *from;
    }
  }

  void CopyChars(const BoundedText& other) {
    std::memcpy(chars_, other.chars_, N <= kWholeCopy ? N : size_);
  }

  // Copies as much of a longer text as the room left takes.
  void FillWith(const char* more) {
    CopyCut(chars_ + size_, more, N - size_);
    size_ = N;
  }

  std::uint16_t size_ = 0;
  // Only the first size_ characters are ever read.
  char chars_[N];  // NOLINT
};

/// Working texts and lines, colour texts among them.
using Text255 = BoundedText<255>;
/// A text that may hold colour codes; every screen and bulletin line is one.
using ColourText = BoundedText<255>;
/// A configuration slot's path.
using ConfigPath = BoundedText<100>;
/// Sex and class marks and the name of one player.
using DisplayName = BoundedText<28>;
/// A name as PLAYER.DAT stores it.
using GameName = BoundedText<20>;

}  // namespace veldrank

#endif  // VELDRANK_BASE_BOUNDED_TEXT_H_
