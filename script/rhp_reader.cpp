#include "script/rhp_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "render/colour.h"
#include "render/format.h"
#include "script/sort_keys.h"

namespace veldrank {
namespace {

enum class ValueForm {
  kUpperCased,
  kAsWritten,
  kWithoutColourCodes,
  /// Upper-cased, then a comma appended to close the last word.
  kUpperCasedList,
};

struct Directive {
  /// Matched against the upper-cased line's start, closing blank included.
  std::string_view keyword;
  /// Where the value starts in the line, counted from 0.
  std::size_t valueOffset;
  ValueForm form;
  Text255 RhpScriptSettings::*field;
};

// The condition's value keeps the keyword's own blank as its first character.
constexpr std::array<Directive, 7> kDirectives = {{
    {"@;@@PROGRAM@ ", 13, ValueForm::kUpperCased, &RhpScriptSettings::programName},
    {"@;@@VERSION@ ", 13, ValueForm::kUpperCased, &RhpScriptSettings::version},
    {"@LISTNAME@ ", 11, ValueForm::kWithoutColourCodes, &RhpScriptSettings::listName},
    {"@LISTCOLOR@ ", 12, ValueForm::kAsWritten, &RhpScriptSettings::listColour},
    {"@SORTBY@ ", 9, ValueForm::kUpperCased, &RhpScriptSettings::sortKey},
    {"@COLUMNS@ ", 10, ValueForm::kUpperCasedList, &RhpScriptSettings::columns},
    {"@IF@ ", 4, ValueForm::kAsWritten, &RhpScriptSettings::condition},
}};

constexpr std::array<std::string_view, 7> kAcceptedVersions = {"2.30", "2.2", "1.8", "1.7b",
                                                               "1.7a", "1.7", "1.6"};

Text255 DirectiveValue(const Directive& directive, const Text255& line, const Text255& upper) {
  const std::string_view written = line.view().substr(directive.valueOffset);
  const std::string_view upperCased = upper.view().substr(directive.valueOffset);
  switch (directive.form) {
    case ValueForm::kUpperCased:
      return upperCased;
    case ValueForm::kAsWritten:
      return written;
    case ValueForm::kWithoutColourCodes:
      return RenderPlain(written);
    case ValueForm::kUpperCasedList:
      return Text255(upperCased) + ",";
  }
  return Text255();
}

bool IsAcceptedVersion(const Text255& version) {
  return std::any_of(
      kAcceptedVersions.begin(), kAcceptedVersions.end(),
      [&version](std::string_view accepted) { return UpperCase(accepted) == UpperCase(version); });
}

}  // namespace

RhpScriptSettings ParseRhpScript(const std::vector<std::string>& lines, std::uint8_t slot) {
  RhpScriptSettings settings;
  settings.slot = slot;
  for (const std::string& text : lines) {
    const Text255 line = text;
    const Text255 upper = UpperCase(line);
    for (const Directive& directive : kDirectives) {
      if (upper.view().starts_with(directive.keyword)) {
        settings.*directive.field = DirectiveValue(directive, line, upper);
      }
    }
  }
  if (!settings.sortKey.empty()) settings.sortBy = FindSortKey(settings.sortKey);
  return settings;
}

bool IsAccepted(const RhpScriptSettings& settings) {
  return settings.sortBy != nullptr && settings.programName == "VELDRANK" &&
         IsAcceptedVersion(settings.version) && !settings.listName.empty() &&
         !settings.listColour.empty() && !settings.columns.empty();
}

}  // namespace veldrank
