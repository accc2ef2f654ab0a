// The words a script may order its bulletin by: each names a player field and
// how it widens to a signed 32-bit sort value (signed fields with their sign,
// the unsigned last-played day without). ALLGOLD is gold plus bank, wrapping.
#ifndef VELDRANK_SCRIPT_SORT_KEYS_H_
#define VELDRANK_SCRIPT_SORT_KEYS_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "gamedata/player_record.h"

namespace veldrank {

struct SortKey {
  std::string_view word;
  NumberField field;
  /// A second field added to the first in 32-bit two's-complement arithmetic.
  std::optional<NumberField> plus;
};

/// The entry whose word equals `word` exactly (case-sensitive); nullptr when
/// there is none, as for the column words that are no sort key (NAME, ...).
const SortKey* FindSortKey(std::string_view word);

/// The record's sort value under `key`. Never fails.
inline std::int32_t SortValue(const SortKey& key, const PlayerRecord& record) {
  std::uint32_t value = static_cast<std::uint32_t>(record.ReadNumber(key.field));
  if (key.plus) value += static_cast<std::uint32_t>(record.ReadNumber(*key.plus));
  return static_cast<std::int32_t>(value);
}

}  // namespace veldrank

#endif  // VELDRANK_SCRIPT_SORT_KEYS_H_
