#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_check.h"
#include "support/scratch_files_test.h"

namespace newsjuggle {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr std::string_view kLineEnd = "\r\n";
#else
constexpr std::string_view kLineEnd = "\n";
#endif

// The check on answers that only some systems give, made by the
// fault-injecting host on every system.
class CheckOfHostAnswers : public testing::ScratchFilesTest {
 protected:
  void SetUp() override {
    scratch.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
    for (const char* name : {"WEEKLY.ASC", "WEEKLY.ANS", "BBSNEWS.ASC", "BBSNEWS.ANS", "CURRENT.SCN"}) {
      scratch.write(name, "WEEKLY\r\n");
    }
    // Nothing but the owner reads the state, as a run makes it.
    fs::permissions("CURRENT.SCN", fs::perms::owner_read | fs::perms::owner_write);
  }

  static std::string hostPath(const std::string& name) { return (fs::current_path() / name).string(); }

  static std::string line(const std::string& text) { return text + std::string(kLineEnd); }

  static std::string note(const std::string& what) {
    return line("NEWS.CFG: note: " + what + "; names without a directory are looked up in " +
                fs::current_path().string());
  }
};

// Windows lets no one write a file marked read-only, whatever their rights,
// so the cure is to clear the mark.
TEST_F(CheckOfHostAnswers, AFileMarkedReadOnlyGetsTheAttribThatClearsTheMark) {
  host.refuseWriting(hostPath("BBSNEWS.ANS"), host::Condition::ReadOnlyFile);
  EXPECT_EQ(checkConfiguration(host, "NEWS.CFG"), 1);
  EXPECT_EQ(host.console(),
            line("NEWS.CFG:1: error: ANSI target BBSNEWS.ANS is marked read-only; `attrib -r BBSNEWS.ANS` clears the "
                 "mark") +
                note("the next run selects WEEKLY and copies WEEKLY.ASC over BBSNEWS.ASC and WEEKLY.ANS over "
                     "BBSNEWS.ANS"));

  testing::FaultInjectingHost again{real};
  again.refuseWriting(hostPath("CURRENT.SCN"), host::Condition::ReadOnlyFile);
  EXPECT_EQ(checkConfiguration(again, "NEWS.CFG"), 1);
  EXPECT_EQ(again.console(),
            line("CURRENT.SCN: error: is marked read-only; `attrib -r CURRENT.SCN` clears the mark") +
                note("the next run ends in the advice before it selects an entry"));
}

}  // namespace
}  // namespace newsjuggle
