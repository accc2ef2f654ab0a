#include "tests/fuzz/fuzz_run.h"

#include <vector>

#include "testing/game_builder.h"

namespace veldrank::fuzz {
namespace {

void AddSlot(std::string& config, bool on, std::string_view path) {
  config += on ? "TRUE\r\n" : "FALSE\r\n";
  config += path;
  config += "\r\n";
}

void AddScriptSlots(std::string& config) {
  for (int n = 1; n <= 7; ++n) {
    AddSlot(config, true, "RHP" + std::to_string(n) + ".RHP;/bull/SCRIPT" + std::to_string(n));
  }
}

}  // namespace

std::string EverythingEnabled(std::string_view software, std::string_view pages) {
  static const char* const kBases[] = {"TOP",     "ROMANTIC", "KNIGHTS", "MYSTICS", "THIEVES",
                                       "SLAYERS", "MARRIAGE", "SUPER",   "MONEY"};
  std::string config;
  for (const char* base : kBases) AddSlot(config, true, std::string("/bull/") + base);
  AddSlot(config, true, "/game");
  AddSlot(config, true, "/bull/WHERE");
  AddSlot(config, true, "/bull/IGMS");
  AddScriptSlots(config);
  AddSlot(config, false, software);
  AddSlot(config, true, pages);
  return config;
}

std::string ScriptsOnly() {
  std::string config;
  for (int slot = 0; slot < 9; ++slot) AddSlot(config, false, "- NOT USED -");
  AddSlot(config, false, "/game");
  AddSlot(config, false, "- NOT USED -");
  AddSlot(config, false, "- NOT USED -");
  AddScriptSlots(config);
  AddSlot(config, false, " - NOT USED - ");
  AddSlot(config, true, "HTML TRUE");
  return config;
}

std::string SmallPlayerFile() {
  std::vector<PlayerSpec> players(5);
  players[0].name = "`%Seth Able";
  players[0].gold = -5;
  players[0].bank = 2000000000;
  players[0].experience = 900;
  players[0].playerClass = 1;
  players[0].knightSkill = 45;
  players[0].marriedTo = 2;
  players[1].name = "X";
  players[1].marriedTo = 3;
  players[2].name = "Ann";
  players[2].gold = 2000000000;
  players[2].bank = 200000000;
  players[2].experience = 900;
  players[2].sex = 5;
  players[2].playerClass = 3;
  players[2].thiefSkill = 110;
  players[2].marriedTo = 0;
  players[3].name = "~X`1Grim";
  players[3].charm = -3;
  players[3].dead = 5;
  players[3].experience = -40;
  players[3].sex = 9;
  players[3].playerClass = 2;
  players[3].mysticSkill = -3;
  players[3].wins = 4;
  players[4].name = "Zed";
  players[4].defense = 20000;
  players[4].strength = 20000;
  players[4].online = 1;
  players[4].horse = 1;
  return EncodePlayerFile(players);
}

}  // namespace veldrank::fuzz
