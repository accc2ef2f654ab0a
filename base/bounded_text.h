// Texts of a fixed maximum length, stored with their length: whatever would make
// one longer is cut off silently. Characters are 8-bit bytes, kept unchanged.
#ifndef VELDRANK_BASE_BOUNDED_TEXT_H_
#define VELDRANK_BASE_BOUNDED_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace veldrank {

template <std::size_t N>
class BoundedText {
 public:
  static constexpr std::size_t kMaxLength = N;

  BoundedText() = default;
  // Implicit, so that any text can be given where a bounded one is wanted.
  BoundedText(std::string_view text) : text_(text.substr(0, N)) {}               // NOLINT
  BoundedText(const char* text) : BoundedText(std::string_view(text)) {}         // NOLINT
  BoundedText(const std::string& text) : BoundedText(std::string_view(text)) {}  // NOLINT
  template <std::size_t M>
  BoundedText(const BoundedText<M>& text) : BoundedText(text.view()) {}  // NOLINT

  BoundedText& operator+=(std::string_view more) {
    if (text_.size() < N) text_.append(more.substr(0, N - text_.size()));
    return *this;
  }
  BoundedText& operator+=(char c) {
    if (text_.size() < N) text_.push_back(c);
    return *this;
  }
  /// Appends `count` copies of `c`, as many as fit.
  void append(std::size_t count, char c) {
    if (text_.size() < N) text_.append(count < N - text_.size() ? count : N - text_.size(), c);
  }
  /// Keeps the first `length` characters; a longer length changes nothing.
  void truncate(std::size_t length) {
    if (length < text_.size()) text_.resize(length);
  }
  /// Empties the text; its room stays, for a text that is built again and again.
  void clear() { text_.clear(); }
  friend BoundedText operator+(BoundedText left, std::string_view right) {
    left += right;
    return left;
  }

  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  char operator[](std::size_t i) const { return text_[i]; }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.text_ == b.text_; }
  // Any other text compares by its characters, without being cut first.
  template <typename T>
  requires(std::is_convertible_v<const T&, std::string_view> &&
           !std::is_same_v<T, BoundedText>) friend bool
  operator==(const BoundedText& a, const T& b) {
    return a.view() == std::string_view(b);
  }

 private:
  std::string text_;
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
