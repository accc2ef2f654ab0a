// Tests only: builds PLAYER.DAT record bytes field by field at the record layout's
// offsets, independently of PlayerRecord, so that its accessors can be checked.
#ifndef VELDRANK_GAMEDATA_TEST_RECORD_H_
#define VELDRANK_GAMEDATA_TEST_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gamedata/player_record.h"

namespace veldrank::testing {

class TestRecord {
 public:
  static constexpr std::size_t kSize = 236;

  /// Stores the low `width` bytes of `value`, least significant first.
  TestRecord& Number(std::size_t offset, std::size_t width, std::int64_t value) {
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < width; ++i) {
      bytes_[offset + i] = static_cast<char>(bits & 0xFFu);
      bits >>= 8;
    }
    return *this;
  }
  /// Stores a length byte (the text's length unless given) and the characters.
  TestRecord& Text(std::size_t offset, std::string_view text, int lengthByte = -1) {
    bytes_[offset] = static_cast<char>(lengthByte < 0 ? text.size() : lengthByte);
    for (std::size_t i = 0; i < text.size() && i < 20; ++i) bytes_[offset + 1 + i] = text[i];
    return *this;
  }
  TestRecord& Name(std::string_view name) { return Text(0, name); }
  TestRecord& Experience(std::int32_t value) { return Number(158, 4, value); }
  TestRecord& MarriedTo(std::int16_t value) { return Number(221, 2, value); }
  TestRecord& Gold(std::int32_t value) { return Number(109, 4, value); }
  TestRecord& Bank(std::int32_t value) { return Number(113, 4, value); }
  TestRecord& Sex(std::uint8_t value) { return Number(162, 1, value); }
  TestRecord& PlayerClass(std::uint8_t value) { return Number(179, 1, value); }
  /// A byte in a range the program does not read, to follow a record as it moves.
  TestRecord& Marker(std::uint8_t value) { return Number(233, 1, value); }

  const std::string& bytes() const { return bytes_; }
  PlayerRecord Record() const {
    PlayerRecord record;
    for (std::size_t i = 0; i < kSize; ++i) record.bytes[i] = static_cast<std::uint8_t>(bytes_[i]);
    return record;
  }

 private:
  std::string bytes_ = std::string(kSize, '\0');
};

}  // namespace veldrank::testing

#endif  // VELDRANK_GAMEDATA_TEST_RECORD_H_
