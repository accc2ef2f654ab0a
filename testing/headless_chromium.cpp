#include "testing/headless_chromium.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "testing/child_process.h"

namespace veldrank::testing {

std::optional<std::string> FindChromium(std::string* error) {
  if (const char* named = std::getenv("VELDRANK_CHROMIUM"); named != nullptr && *named != '\0') {
    std::optional<std::string> found = FindProgram(named);
    if (!found) *error = std::string("VELDRANK_CHROMIUM names no program: ") + named;
    return found;
  }
  for (const char* name : {"chromium", "chromium-browser"}) {
    if (std::optional<std::string> found = FindProgram(name)) return found;
  }
  return std::nullopt;
}

BrowserRun RunHeadlessChromium(const std::string& browser,
                               const std::vector<std::string>& extraArgs, const std::string& url,
                               const std::string& profileFolder, const std::string& outputPath,
                               std::chrono::seconds timeout) {
  std::vector<std::string> args = {browser,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profileFolder,
                                   "--allow-file-access-from-files",
                                   "--disable-web-security",
                                   "--virtual-time-budget=5000"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back(url);
  return RunChild(args, outputPath, timeout, false);
}

namespace {

// Undoes the escapes of the browser's DOM serializer in text content.
std::string UnescapeSerializedText(std::string_view serialized) {
  struct Entity {
    std::string_view name;
    std::string_view text;
  };
  static constexpr Entity kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}};
  std::string text;
  for (std::size_t i = 0; i < serialized.size();) {
    bool replaced = false;
    for (const Entity& entity : kEntities) {
      if (serialized.substr(i, entity.name.size()) == entity.name) {
        text += entity.text;
        i += entity.name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) text += serialized[i++];
  }
  return text;
}

}  // namespace

std::optional<std::string> ShownText(std::string_view dom) {
  constexpr std::string_view kOpen = "<pre id=\"shown\">";
  const std::size_t start = dom.find(kOpen);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = dom.find("</pre>", start);
  if (end == std::string_view::npos) return std::nullopt;
  return UnescapeSerializedText(dom.substr(start + kOpen.size(), end - start - kOpen.size()));
}

}  // namespace veldrank::testing
