#include "gamedata/player_record.h"

#include <algorithm>
#include <string_view>

namespace veldrank {

namespace {

constexpr std::size_t kTextLength = 20;

bool InsideRecord(NumberField field) {
  return field.width >= 1 && field.width <= 4 && field.offset <= kPlayerRecordSize &&
         field.width <= kPlayerRecordSize - field.offset;
}

}  // namespace

std::int32_t PlayerRecord::ReadNumber(NumberField field) const {
  if (!InsideRecord(field)) return 0;
  std::uint32_t value = 0;
  for (std::uint8_t i = field.width; i > 0; --i) {
    value = (value << 8) | bytes[field.offset + i - 1];
  }
  const unsigned bits = 8u * field.width;
  if (field.isSigned && bits < 32 && (value >> (bits - 1)) != 0) value |= ~0u << bits;
  return static_cast<std::int32_t>(value);
}

std::string_view PlayerRecord::ReadText(std::size_t offset) const {
  if (offset > kPlayerRecordSize - 1 - kTextLength) return {};
  const std::size_t length = std::min<std::size_t>(bytes[offset], kTextLength);
  return {reinterpret_cast<const char*>(bytes.data() + offset + 1), length};
}

bool PlayerRecord::IsDeleted() const { return name() == "X"; }

void PlayerRecord::WriteNumber(NumberField field, std::int32_t value) {
  if (!InsideRecord(field)) return;
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  for (std::uint8_t i = 0; i < field.width; ++i) {
    bytes[field.offset + i] = static_cast<std::uint8_t>(bits & 0xFFu);
    bits >>= 8;
  }
}

}  // namespace veldrank
