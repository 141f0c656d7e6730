#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_check.h"
#include "support/case_names.h"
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


struct CauseCase {
  const char* what;
  host::Condition condition;
  std::string reason;  // what the check says of the news file, after its name
};

void PrintTo(const CauseCase& c, std::ostream* out) { *out << c.what; }

class CheckOfFailedOpens : public CheckOfHostAnswers, public ::testing::WithParamInterface<CauseCase> {};

// Each cause an open's failure carries gets its own reason in the check's
// finding on the file that failed to open.
TEST_P(CheckOfFailedOpens, TellsTheCauseTheFailureCarries) {
  const CauseCase& c = GetParam();
  host.fail({testing::HostCall::OpenFile, "WEEKLY.ASC"}, c.condition);
  EXPECT_EQ(checkConfiguration(host, "NEWS.CFG"), 1);
  EXPECT_EQ(host.console(),
            line("NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY" + c.reason) +
                note("the next run selects WEEKLY and copies WEEKLY.ASC over BBSNEWS.ASC and WEEKLY.ANS over "
                     "BBSNEWS.ANS"));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CheckOfFailedOpens,
    ::testing::Values(CauseCase{"no such file", host::Condition::NoSuchFile,
                                " does not exist; make it, or name the file meant (no command is given, as which is meant "
                                "is the operator's to know)"},
                      CauseCase{"no such directory", host::Condition::NoSuchDirectory,
                                ": its directory does not exist; make it, or name the directory meant (no command is "
                                "given, as which is meant is the operator's to know)"},
                      CauseCase{"a directory", host::Condition::IsDirectory,
                                " is a directory; name a file (no command is given, as removing the directory could lose "
                                "what it holds)"},
                      CauseCase{"access refused", host::Condition::AccessRefused,
                                " cannot be read (no read permission, or a FIFO); let the user this check runs as read it, "
                                "or name a file (no command is given, as the system does not tell which of the two it "
                                "is)"},
                      CauseCase{"a sharing violation", host::Condition::SharingViolation,
                                " cannot be read: Permission denied (no command is given, as the system tells no more of "
                                "the cause)"},
                      CauseCase{"a lock violation", host::Condition::LockViolation,
                                " cannot be read: Permission denied (no command is given, as the system tells no more of "
                                "the cause)"},
                      CauseCase{"a read-only disk", host::Condition::ReadOnly,
                                " cannot be read: Permission denied (no command is given, as the system tells no more of "
                                "the cause)"},
                      CauseCase{"no space", host::Condition::NoSpace,
                                " cannot be opened: the disk or the quota is full; free room on it (no command is given, "
                                "as what may go is the operator's to choose)"},
                      CauseCase{"no free handle", host::Condition::NoFreeHandle,
                                " cannot be opened: the system has no file handle free; check again once fewer "
                                "files are open (no command is given, as the system does not name what holds them)"},
                      CauseCase{"out of memory", host::Condition::OutOfMemory,
                                " cannot be opened: the system is out of memory; check again once memory is free (no "
                                "command is given, as what may end is the operator's to choose)"},
                      CauseCase{"an unknown unit", host::Condition::UnknownUnit,
                                " is a device, not a file; name a file (no command is given, as what uses the device is "
                                "the operator's to know)"},
                      CauseCase{"a drive not ready", host::Condition::NotReady,
                                " cannot be read: Disk not ready (no command is given, as the system tells no more of "
                                "the cause)"},
                      CauseCase{"an input or output error", host::Condition::IoError,
                                " cannot be read: Device I/O error (no command is given, as the system tells no more of "
                                "the cause)"},
                      CauseCase{"a path too long", host::Condition::NameTooLong,
                                ": its path is longer than the system takes; give it a shorter path (no command is "
                                "given, as the new path is the operator's to choose)"},
                      CauseCase{"another failure", host::Condition::Other,
                                " cannot be opened: the system refused the open (no command is given, as the system "
                                "tells no more of the cause)"}),
    testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle
