/*
 * Bounds every access to the record's 236 bytes: a text or number that would run past them reads
 * as empty or isn't written.
 */
#include "gamedata/player_record.h"

#include <algorithm>
#include <string_view>

namespace veldrank {

namespace {

constexpr std::size_t kTextLength = 20;

}  // namespace

std::string_view PlayerRecord::ReadText(std::size_t offset) const {
  // Offset 215 is the last accepted: its 20 characters end at byte 235.
  if (offset > kPlayerRecordSize - 1 - kTextLength) return {};
  const std::size_t length = std::min<std::size_t>(bytes[offset], kTextLength);
  return {reinterpret_cast<const char*>(bytes.data() + offset + 1), length};
}

bool PlayerRecord::IsDeleted() const { return name() == "X"; }

void PlayerRecord::WriteNumber(NumberField field, std::int32_t value) {
  if (!field.InsideRecord()) return;
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  for (std::uint8_t i = 0; i < field.width; ++i) {
    bytes[field.offset + i] = static_cast<std::uint8_t>(bits & 0xFFu);
    bits >>= 8;
  }
}

}  // namespace veldrank
