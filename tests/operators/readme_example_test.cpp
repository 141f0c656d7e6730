// The configuration the README shows operators, taken from the README as it
// stands, must drive a real run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/document_blocks.h"
#include "support/scratch_directory.h"

namespace newsjuggle::testing {
namespace {

constexpr std::string_view kExampleMarker = "<!-- example configuration: NEWS.CFG -->";
constexpr std::string_view kDosLineEnd = "\r\n";
const std::string kClosingRule = std::string(kDosLineEnd) + std::string(69, '=') + std::string(kDosLineEnd);

std::vector<std::string> readmeBlock(std::string_view marker) { return fencedBlockAfter(NEWSJUGGLE_README, marker); }

std::vector<std::string> readmeExampleLines() { return readmeBlock(kExampleMarker); }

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

std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The program as a shell command line names it: behind its emulator in a
// cross build.
std::string programCommand() {
  std::string command;
  for (const std::string& word : commandLine(newsjuggleBinary(), {})) command += (command.empty() ? "'" : " '") + word + "'";
  return command;
}

BinaryRun shell(const std::string& command, const std::filesystem::path& in) {
  return runBinary("/bin/sh", {{"-c", command}, {"PATH=/usr/bin:/bin"}, in, std::chrono::milliseconds(10000)});
}

constexpr std::string_view kBoardRoot = "/srv/bbs";

// On a machine that has neither the board's user nor its directories, step
// 0 makes what steps 1 to 4 and the cron line need: the cron line's user is
// the one step 0 makes, and its night, run as cron runs it, finds the news
// directory, rotates the example and appends the date and the night to its
// log. The directories are made below a scratch root, owned by the test's
// own user.
TEST(ReadmeLinuxQuickStart, StepZeroMakesWhatTheCronNightNeeds) {
  std::vector<std::string> stepZero = readmeBlock("<!-- Linux: step 0 -->");
  std::vector<std::string> cron = readmeBlock("<!-- Linux: cron line -->");
  ASSERT_EQ(stepZero.size(), 2u);
  ASSERT_EQ(cron.size(), 1u);
  std::vector<std::string> useradd = wordsOf(stepZero[0]);
  std::vector<std::string> install = wordsOf(stepZero[1]);
  std::vector<std::string> cronFields = wordsOf(cron[0]);
  ASSERT_GE(useradd.size(), 3u);
  ASSERT_GE(cronFields.size(), 7u);
  EXPECT_EQ(useradd.front(), "useradd");
  EXPECT_NE(std::find(useradd.begin(), useradd.end(), "--system"), useradd.end());
  const std::string& user = useradd.back();
  EXPECT_EQ(cronFields[5], user) << "the cron line runs as another user than step 0 makes";
  ASSERT_EQ(std::vector<std::string>(install.begin(), install.begin() + 6),
            (std::vector<std::string>{"install", "-d", "-o", user, "-g", user}));

  ScratchDirectory scratch;
  std::string root = scratch.path().string();
  std::string owner = "-o " + std::to_string(::geteuid()) + " -g " + std::to_string(::getegid());
  std::string madeDirectories = replacedAll(replacedAll(stepZero[1], "-o " + user + " -g " + user, owner),
                                            kBoardRoot, root + std::string(kBoardRoot));
  BinaryRun made = shell(madeDirectories, scratch.path());
  ASSERT_EQ(made.exitStatus, 0) << madeDirectories << ":\n" << made.output;

  std::string stepOne;
  for (const std::string& line : readmeBlock("<!-- Linux: step 1 -->")) {
    std::string asUser = replacedAll(line, "runuser -u " + user + " -- ", "");
    stepOne += replacedAll(replacedAll(asUser, "/usr/share/doc/newsjuggle/examples", NEWSJUGGLE_EXAMPLES), kBoardRoot,
                           root + std::string(kBoardRoot)) + "\n";
  }
  BinaryRun copied = shell(stepOne, scratch.path());
  ASSERT_EQ(copied.exitStatus, 0) << stepOne << ":\n" << copied.output;

  std::string night = cron[0].substr(cron[0].find(cronFields[6], cron[0].find(" " + user + " ")));
  night = replacedAll(replacedAll(night, "/usr/bin/newsjuggle", programCommand()), kBoardRoot,
                      root + std::string(kBoardRoot));
  BinaryRun ran = shell(night, "/");
  EXPECT_EQ(ran.exitStatus, 0) << night << ":\n" << ran.output;
  std::string log;
  for (const std::string& word : cronFields) {
    if (word.starts_with(">>")) log = word.substr(2);
  }
  ASSERT_TRUE(log.starts_with(kBoardRoot)) << "the cron line's log is not below " << kBoardRoot;
  std::string logged = fileText(root + log);
  EXPECT_NE(logged.find("JUGGLING NEWS FILES"), std::string::npos) << logged;
  EXPECT_TRUE(logged.find(" 20") < logged.find('\n')) << "no date before the night: " << logged;
  EXPECT_EQ(fileText(root + std::string(kBoardRoot) + "/news/CURRENT.SCN"), "WEEKLY" + std::string(kDosLineEnd));
}

// The removal takes away, before the package, what the quick start made
// outside it: the timer first, then the service's drop-in and the cron
// line, which its commands remove (run here below a scratch root).
TEST(ReadmeLinuxQuickStart, RemovalTakesAwayTheTimerTheDropInAndTheCronLineBeforeThePackage) {
  std::vector<std::string> removal = readmeBlock("<!-- Linux: removal -->");
  ASSERT_GE(removal.size(), 4u);
  EXPECT_TRUE(removal.front().starts_with("systemctl disable --now newsjuggle@")) << removal.front();
  EXPECT_TRUE(removal.front().ends_with(".timer")) << removal.front();
  EXPECT_EQ(removal.back(), "apt-get purge newsjuggle");
  if (::access("/usr/bin/systemd-escape", X_OK) != 0) GTEST_SKIP() << "systemd-escape is not installed";

  ScratchDirectory scratch;
  std::string etc = scratch.path().string() + "/etc/";
  BinaryRun dropIn = shell("echo \"newsjuggle@$(systemd-escape --path /srv/bbs/news).service.d\"", "/");
  std::string dropInName = dropIn.output.substr(0, dropIn.output.find('\n'));
  scratch.write("etc/systemd/system/" + dropInName + "/override.conf", "[Service]\nUser=bbs\nGroup=bbs\n");
  scratch.write("etc/cron.d/newsjuggle", readmeBlock("<!-- Linux: cron line -->").front() + "\n");
  for (const std::string& line : removal) {
    if (!line.starts_with("rm ")) continue;
    BinaryRun removed = shell(replacedAll(line, "/etc/", etc), "/");
    EXPECT_EQ(removed.exitStatus, 0) << line << ":\n" << removed.output;
  }
  EXPECT_FALSE(scratch.exists("etc/systemd/system/" + dropInName)) << "the drop-in is left";
  EXPECT_FALSE(scratch.exists("etc/cron.d/newsjuggle")) << "the cron line is left";
}

}  // namespace
}  // namespace newsjuggle::testing
