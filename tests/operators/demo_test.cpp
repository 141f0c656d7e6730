// The demo as an operator starts it from a UTF-8 terminal: the utility runs
// on that terminal itself, so the example's art shows as drawn, and only a
// scratch copy of the example is written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "cp437.h"
#include "e2e/terminal_session.h"
#include "support/document_blocks.h"

namespace newsjuggle::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(Demo, ShowsTheFirstEntrysArtAsDrawnOnTheTerminalItWasStartedFrom) {
  TerminalSessionOptions options;
  options.arguments = {"--build", NEWSJUGGLE_BUILD_DIR, "--target", "demo"};
  options.environment = {"PATH=/usr/bin:/bin", "TERM=xterm", "LANG=C.UTF-8"};
  options.workingDirectory = NEWSJUGGLE_BUILD_DIR;
  TerminalSession session(NEWSJUGGLE_CMAKE, options);
  // A build that has nothing left to compile; the time marks a hang.
  ASSERT_EQ(session.finish(120s), std::optional<int>(0)) << session.shown();

  const fs::path example(NEWSJUGGLE_EXAMPLES);
  std::string art = cp437ToUtf8(fileText(example / "WEEKLY.ANS"));
  EXPECT_NE(session.shown().find(art), std::string::npos) << session.shown();
  EXPECT_EQ(fileText(fs::path(NEWSJUGGLE_BUILD_DIR) / "demo" / "CURRENT.SCN"), "WEEKLY\r\n");
  EXPECT_FALSE(fs::exists(example / "CURRENT.SCN"));
}

}  // namespace
}  // namespace newsjuggle::testing
