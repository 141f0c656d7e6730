#include "kept_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "support/scratch_files_test.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

// The run keeps NEWS.CFG, CURRENT.SCN and entry WEEKLY's news files
// WEEKLY.ASC (mono) and WEEKLY.ANS (ANSI); BBSNEWS.ASC is free to write.
class KeptFiles : public testing::ScratchFilesTest {
 protected:
  void SetUp() override {
    scratch.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
    scratch.write("CURRENT.SCN", "WEEKLY\r\n");
    scratch.write("WEEKLY.ASC", "mono\r\n");
    scratch.write("WEEKLY.ANS", "ansi\r\n");
    scratch.write("BBSNEWS.ASC", "old\r\n");
    // A hard link shares nothing with WEEKLY.ANS by name, so only the identity of the file on disk
    // can match the two. This call throws if the link cannot be made, so that case needs no flag.
    std::filesystem::create_hard_link(scratch.path() / "WEEKLY.ANS", scratch.path() / "HARD.LNK");
    // One flag stands for both links. The second is named in lower case on disk, while the test
    // case asks for it in capitals.
    symbolicLinks = scratch.symlink("NEWS.CFG", "SOFT.LNK") && scratch.symlink("WEEKLY.ASC", "weekly.txt");
    config.monoSuffix = ".ASC";
    config.ansiSuffix = ".ANS";
  }

  RotationConfig config;
  bool symbolicLinks = false;
};

// The plan of a night with this configuration, the entries in its slots.
NightPlan planOf(host::Host& host, const std::string& configPath, RotationConfig config,
                 std::initializer_list<std::string> entries) {
  // The configuration is a copy, so the caller's stays without entries. Each entry goes into the
  // slot numbered by the count before it is raised; the list must not be longer than the slots.
  for (const std::string& entry : entries) config.entries[static_cast<std::size_t>(config.entryCount++)] = entry;
  return planNight(host, configPath, config);
}

TEST_F(KeptFiles, AreTheConfigurationTheStateAndBothNewsFilesOfTheEntry) {
  config.ansiSuffix = "\\ANSI.ANS";
  NightPlan plan = planOf(host, "C:\\BBS\\NEWS.CFG", config, {"NEWS\\WEEKLY"});
  std::vector<KeptSighting> kept = keptFilesOf(plan, "NEWS\\WEEKLY");
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[0].role, KeptFile::Configuration);
  EXPECT_EQ(kept[0].file->written, "C:\\BBS\\NEWS.CFG");
  // The configuration as the run read it, before the wait for the lock.
  EXPECT_EQ(kept[1].role, KeptFile::Configuration);
  EXPECT_EQ(kept[1].file, &plan.configurationRead);
  EXPECT_EQ(kept[2].role, KeptFile::State);
  EXPECT_EQ(kept[2].file->written, "CURRENT.SCN");
  EXPECT_EQ(kept[3].role, KeptFile::MonoNews);
  EXPECT_EQ(kept[3].file->written, "NEWS\\WEEKLY.ASC");
  EXPECT_EQ(kept[4].role, KeptFile::AnsiNews);
  EXPECT_EQ(kept[4].file->written, "NEWS\\WEEKLY\\ANSI.ANS");
}

struct TargetCase {
  const char* what;
  std::string target;
  // No value means the target is none of the kept files.
  std::optional<KeptFile> kept;
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.what; }

class KeptFileTarget : public KeptFiles, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(KeptFileTarget, IsTheKeptFileItNames) {
  const TargetCase& c = GetParam();
  bool throughALink = c.target == "SOFT.LNK" || c.target == "WEEKLY.TXT";
  if (!symbolicLinks && throughALink) GTEST_SKIP() << "this system makes no symbolic links";
  NightPlan plan = planOf(host, "NEWS.CFG", config, {"WEEKLY"});
  std::vector<KeptSighting> kept = keptFilesOf(plan, "WEEKLY");
  const KeptSighting* found = keptFileTargetIs(sightName(host, c.target), kept);
  EXPECT_EQ(found ? std::optional(found->role) : std::nullopt, c.kept);
}

// The last five targets reach no file on disk: a missing file, two devices, a name with a refused
// character and an empty name. For these the answer is no kept file, not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptFileTarget,
    ::testing::Values(TargetCase{"the configuration", "NEWS.CFG", KeptFile::Configuration},
                      TargetCase{"the configuration in other letter case", "news.cfg", KeptFile::Configuration},
                      TargetCase{"the configuration through a symbolic link", "SOFT.LNK", KeptFile::Configuration},
                      TargetCase{"the state file by its full name", "C:.\\CURRENT.SCN", KeptFile::State},
                      TargetCase{"the entry's mono news file", "WEEKLY.ASC", KeptFile::MonoNews},
                      TargetCase{"the mono news file by a name on disk in lower case", "WEEKLY.TXT",
                                 KeptFile::MonoNews},
                      TargetCase{"the entry's ANSI news file", "WEEKLY.ANS", KeptFile::AnsiNews},
                      TargetCase{"the ANSI news file through a hard link", "HARD.LNK", KeptFile::AnsiNews},
                      TargetCase{"a file of its own", "BBSNEWS.ASC", std::nullopt},
                      TargetCase{"a missing file", "BBSNEWS.ANS", std::nullopt},
                      TargetCase{"the null device", "NUL", std::nullopt},
                      TargetCase{"the console", "CON", std::nullopt},
                      TargetCase{"a name that does not resolve", "BBS+NEWS.ASC", std::nullopt},
                      TargetCase{"an empty name", "", std::nullopt}),
    newsjuggle::testing::NamedByLabel());

// A state file not made yet is still kept, by its name.
TEST_F(KeptFiles, TheStateFileCountsBeforeItExists) {
  std::filesystem::remove(scratch.path() / "CURRENT.SCN");
  NightPlan plan = planOf(host, "NEWS.CFG", config, {"WEEKLY"});
  std::vector<KeptSighting> kept = keptFilesOf(plan, "WEEKLY");
  const KeptSighting* found = keptFileTargetIs(sightName(host, "current.scn"), kept);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->role, KeptFile::State);
}

}  // namespace
}  // namespace newsjuggle
