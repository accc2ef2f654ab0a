// MARRIAGE LISTING: the couples among the players and the players married to
// Violet and to Tavelin. Written while the table is in file order with the
// deleted records, because the game's record numbers index it only then; a
// number that names no record held gives no row and is never used to read.
#include <algorithm>
#include <cstddef>
#include <random>
#include <string_view>
#include <vector>

#include "bulletins/bulletins.h"
#include "bulletins/frame.h"
#include "context/batch_context.h"
#include "context/config_table.h"
#include "gamedata/player_table.h"
#include "platform/clock.h"
#include "render/console_writer.h"

namespace veldrank {
namespace {

// The phrases between a couple's names. The generator is seeded anew from the
// time of day before every draw, so couples written within one reading of the
// clock share their phrase; a reading equal to the last one gives its phrase
// again without seeding a generator. The seed sequence spreads the four parts
// of the time over the seed; the generator is one of a single word, as only
// one number is ever drawn after each seeding (the 624 words of a Mersenne
// twister would cost more than the rest of the bulletin).
class CouplePhrases {
 public:
  explicit CouplePhrases(Clock& clock) : clock_(clock) {}

  std::string_view Next() {
    static constexpr std::string_view kPhrases[] = {
        "is married to",   "is the love slave of", "is the old ball and chain of",
        "is hitched with", "is the property of",   "belongs to",
    };
    const TimeOfDay time = clock_.LocalTimeOfDay();
    if (!last_.empty() && SameTime(time, lastTime_)) return last_;
    std::seed_seq seed{time.hours, time.minutes, time.seconds, time.hundredths};
    std::minstd_rand generator(seed);
    std::uniform_int_distribution<std::size_t> draw(0, std::size(kPhrases) - 1);
    lastTime_ = time;
    last_ = kPhrases[draw(generator)];
    return last_;
  }

 private:
  static bool SameTime(const TimeOfDay& a, const TimeOfDay& b) {
    return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds &&
           a.hundredths == b.hundredths;
  }

  Clock& clock_;
  TimeOfDay lastTime_;
  std::string_view last_;  // empty before the first draw
};

// The row of record i: the couple row when its spouse is a record in use with a
// higher number, else Tavelin's, else Violet's; empty when none applies.
ColourText MarriageRow(BatchContext& run, CouplePhrases& phrases, int i, int recordsInUse) {
  const OrderedEntries<PlayerRecord>& records = run.players.records;
  const PlayerRecord& record = records[static_cast<std::size_t>(i)];
  ColourText row;
  if (run.violetSpouse == i) {
    row = ColourText("  `2") + record.name() + " `0is the love slave of `#Violet`%.";
  }
  if (run.bardSpouse == i) {
    row = ColourText("  `2") + record.name() + " `0belongs to `%Tavelin`%.";
  }
  const int spouse = record.marriedTo();
  if (spouse > i && spouse < recordsInUse) {
    const std::string_view phrase = phrases.Next();
    row = ColourText("  `6") + record.name() + " `0" + phrase + " `!" +
          records[static_cast<std::size_t>(spouse)].name() + "`%.";
  }
  return row;
}

}  // namespace

void WriteMarriageListing(BatchContext& run) {
  WriteColourLine(run.console, "    `0Writing `$\"MARRIAGE LISTING\" `0bulletin `%...");
  const ConfigPath& base = run.config[kMarriageListingSlot].path;
  BulletinFiles files(run, base, "MARRIAGE LISTING");
  files.WriteHeader({
      .titleIndent = 17,
      .title = {"`%Legend of the Red Dragon - `#MARRIAGE LISTING",
                "Legend of the Red Dragon - MARRIAGE LISTING"},
      .columnHeads = {},
  });
  const int recordsInUse = static_cast<int>(RecordsInUse(run.players));
  bool found = false;
  CouplePhrases phrases(run.clock);
  for (int i = 0; i < recordsInUse; ++i) {
    const ColourText row = MarriageRow(run, phrases, i, recordsInUse);
    if (!row.empty()) {
      files.WriteRow(row);
      found = true;
    }
    files.PauseStep();
  }
  if (!found) {
    files.WriteLines(" ", " ");
    files.WriteLines("  `!Sad times, these.  No one has made this list.`%",
                     "   Sad times, these.  No one has made this list.");
  }
  files.Close();
}

}  // namespace veldrank
