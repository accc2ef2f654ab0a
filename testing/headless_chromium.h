// Tests only: headless Chromium, for the tests that load a page in a real
// browser. POSIX only.
#ifndef VELDRANK_TESTING_HEADLESS_CHROMIUM_H_
#define VELDRANK_TESTING_HEADLESS_CHROMIUM_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/child_process.h"

namespace veldrank::testing {

/// The browser a test drives: the program VELDRANK_CHROMIUM names (a name with
/// a slash as it stands, any other looked up on PATH), else chromium or
/// chromium-browser on PATH. Empty when there is none; `*error` then says why
/// when VELDRANK_CHROMIUM names no program.
std::optional<std::string> FindChromium(std::string* error);

/// The skip message of a test that has no browser.
inline constexpr const char* kNoChromium =
    "no chromium is installed (tools/install-test-deps.sh installs it; "
    "VELDRANK_CHROMIUM may name the browser)";

/// What the browser printed, with --dump-dom the page's DOM after loading.
using BrowserRun = ChildRun;

/// Runs the browser headless on `url` with `extraArgs` (such as --dump-dom),
/// its profile in `profileFolder`, its output into `outputPath`, in a process
/// group of its own that is stopped whole after `timeout`. Pages may read files
/// beside them (--allow-file-access-from-files), and the browser gets five
/// seconds of virtual time to run their scripts.
BrowserRun RunHeadlessChromium(const std::string& browser,
                               const std::vector<std::string>& extraArgs, const std::string& url,
                               const std::string& profileFolder, const std::string& outputPath,
                               std::chrono::seconds timeout = std::chrono::seconds(60));

/// The text of the element `<pre id="shown">`, into which a test's harness page
/// copies what it found, in the DOM that --dump-dom printed, with the escapes
/// of the browser's serializer undone. Empty when the DOM holds no such element.
std::optional<std::string> ShownText(std::string_view dom);

}  // namespace veldrank::testing

#endif  // VELDRANK_TESTING_HEADLESS_CHROMIUM_H_
