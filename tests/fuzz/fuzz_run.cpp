#include "tests/fuzz/fuzz_run.h"

namespace veldrank::fuzz {

std::string EverythingEnabled(std::string_view software) {
  static const char* const kBases[] = {"TOP", "ROMANTIC", "KNIGHTS", "MYSTICS", "THIEVES",
                                       "SLAYERS", "MARRIAGE", "SUPER", "MONEY"};
  std::string config;
  auto slot = [&config](bool on, std::string_view path) {
    config += on ? "TRUE\r\n" : "FALSE\r\n";
    config += path;
    config += "\r\n";
  };
  for (const char* base : kBases) slot(true, std::string("/bull/") + base);
  slot(true, "/game");
  slot(true, "/bull/WHERE");
  slot(true, "/bull/IGMS");
  for (int n = 1; n <= 7; ++n) {
    slot(true, "RHP" + std::to_string(n) + ".RHP;/bull/SCRIPT" + std::to_string(n));
  }
  slot(false, software);
  slot(true, "HTML TRUE");
  return config;
}

}  // namespace veldrank::fuzz
