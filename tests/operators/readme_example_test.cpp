// The configuration the README shows operators, taken from the README as it
// stands, must drive a real run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/scratch_directory.h"

namespace newsjuggle::testing {
namespace {

constexpr std::string_view kExampleMarker = "<!-- example configuration: NEWS.CFG -->";
constexpr std::string_view kFence = "```";
constexpr std::string_view kDosLineEnd = "\r\n";
const std::string kClosingRule = std::string(kDosLineEnd) + std::string(69, '=') + std::string(kDosLineEnd);

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of the fenced block that follows the marker.
std::vector<std::string> readmeExampleLines() {
  std::istringstream readme(fileText(NEWSJUGGLE_README));
  std::vector<std::string> lines;
  std::string line;
  bool afterMarker = false;
  bool inBlock = false;
  while (std::getline(readme, line)) {
    if (inBlock) {
      if (line.starts_with(kFence)) return lines;
      lines.push_back(line);
    } else if (afterMarker && line.starts_with(kFence)) {
      inBlock = true;
    } else if (line == kExampleMarker) {
      afterMarker = true;
    }
  }
  ADD_FAILURE() << "no example configuration block in the README";
  return {};
}

// As the README tells operators to save it: every line with CR LF.
std::string asDosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(kDosLineEnd);
  return text;
}

TEST(ReadmeExample, RunsAndSelectsTheFirstEntry) {
  std::vector<std::string> lines = readmeExampleLines();
  ASSERT_GE(lines.size(), 5u);
  const std::string& ansiTarget = lines[0];
  const std::string& monoTarget = lines[1];
  const std::string& ansiSuffix = lines[2];
  const std::string& monoSuffix = lines[3];
  ScratchDirectory scratch;
  scratch.write("NEWS.CFG", asDosText(lines));
  for (std::size_t i = 4; i < lines.size(); ++i) {
    scratch.write(lines[i] + ansiSuffix, "ansi news of " + lines[i] + "\r\n");
    scratch.write(lines[i] + monoSuffix, "mono news of " + lines[i] + "\r\n");
  }

  BinaryRun run = runBinary(newsjuggleBinary(), {{"NEWS.CFG"}, {}, scratch.path(), std::chrono::milliseconds(10000)});

  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.output.find(kClosingRule), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("SORRY THERE SEEMS TO BE AN ERROR"), std::string::npos) << run.output;
  const std::string& first = lines[4];
  EXPECT_EQ(scratch.read("CURRENT.SCN"), first + std::string(kDosLineEnd));
  EXPECT_EQ(scratch.read(ansiTarget), scratch.read(first + ansiSuffix));
  EXPECT_EQ(scratch.read(monoTarget), scratch.read(first + monoSuffix));
}

// The README's example and the bundled one are the same configuration, so
// what the demo shows is what the README describes.
TEST(ReadmeExample, IsTheBundledExample) {
  EXPECT_EQ(asDosText(readmeExampleLines()), fileText(NEWSJUGGLE_EXAMPLES "/NEWS.CFG"));
}

}  // namespace
}  // namespace newsjuggle::testing
