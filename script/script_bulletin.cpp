#include "script/script_bulletin.h"

#include <string>
#include <vector>

#include "bulletins/frame.h"
#include "context/batch_context.h"
#include "gamedata/player_table.h"
#include "render/colour.h"
#include "render/console_writer.h"
#include "render/format.h"
#include "script/columns.h"
#include "script/rhp_reader.h"
#include "script/sort_keys.h"

namespace veldrank {

void WriteScriptBulletin(BatchContext& run, const RhpScriptSettings& settings) {
  const Text255& listName = settings.listName;
  WriteColourLine(run.console, ColourText("    `0Writing `$") + listName + " `0bulletin `%... ");
  const Text255 base = AfterSemicolon(run.config[settings.slot].path);
  BulletinFiles files(run, base, listName);
  // The title is centred by the list name's length alone; a long name gets no indent.
  const std::vector<const Column*> columns = KnownColumns(settings.columns);
  const ColourText columnHeader = ColumnHeaderLine(columns);
  files.WriteHeader({
      .titleIndent = (50 - static_cast<int>(listName.size())) / 2,
      .title = {"`%Legend of the Red Dragon - " + settings.listColour.str() + listName.str(),
                "Legend of the Red Dragon - " + listName.str()},
      .columnHeads = {{columnHeader.str(), RenderPlain(columnHeader).str()}},
  });

  // Ordered by the values as the records hold them now: gold is cleared only
  // afterwards, row by row, so a negative gold in hand still sorts below 0.
  PlayerTable& table = run.players;
  const SortKey& key = *settings.sortBy;
  OrderByKey(table, [&key](const PlayerRecord& record) { return SortValue(key, record); });

  const int recordsInUse = static_cast<int>(RecordsInUse(table));
  ColourText row;
  for (int n = 0; n < recordsInUse; ++n) {
    BuildScriptRow(table, n, columns, &row);
    files.WriteRow(row);
    files.PauseStep();
  }
  files.Close();
}

}  // namespace veldrank
