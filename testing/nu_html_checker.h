// Tests only: the Nu Html Checker (vnu.jar, from the npm package vnu-jar, run
// by Java), for the tests that hold the pages to the HTML standard. POSIX only.
#ifndef VELDRANK_TESTING_NU_HTML_CHECKER_H_
#define VELDRANK_TESTING_NU_HTML_CHECKER_H_

#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace veldrank::testing {

/// The command that runs the checker: java on PATH with "-jar" and vnu.jar,
/// the one VELDRANK_VNU_JAR names or else the one of the npm package installed
/// globally (under /usr/local/lib/node_modules, /usr/lib/node_modules or the
/// folder "npm root -g" names).
/// Empty when either is missing; `*error` then says why when VELDRANK_VNU_JAR
/// names no file.
std::optional<std::vector<std::string>> FindNuHtmlChecker(std::string* error);

/// The skip message of a test that has no checker.
inline constexpr const char* kNoNuHtmlChecker =
    "no Nu Html Checker (tools/install-test-deps.sh installs Java and the npm package "
    "vnu-jar; VELDRANK_VNU_JAR may name vnu.jar)";

/// Checks `files` in one run, reporting errors only (warnings are not errors).
/// The output holds one line per error, naming its file; the exit code is 0 when
/// there is none.
ChildRun RunNuHtmlChecker(const std::vector<std::string>& checker,
                          const std::vector<std::string>& files, const std::string& outputPath);

}  // namespace veldrank::testing

#endif  // VELDRANK_TESTING_NU_HTML_CHECKER_H_
