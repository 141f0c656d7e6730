/*
 * Checks the line by line copy of a news file onto its target: the bytes written, the sizes of the
 * reads and writes, and what the target holds after a failure. The source is open as file 1 and
 * the target as file 2 while a copy runs. A host double sits below the files, counts calls and can
 * make a chosen one fail. After a failed copy the tests call closeAll before they read the target,
 * because closing can still write buffered lines. The later fixtures copy both news files of an
 * entry and fill a real small disk.
 */
#include "news_copy.h"

#ifndef _WIN32
#include <sys/mount.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/fault_injecting_host.h"
#include "testkit/raised_error.h"
#include "support/scratch_directory.h"
#include "support/scratch_files_test.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

using testing::HostCall;

const std::string kOldTarget = "OLD NEWS\r\n";

// Numbered lines of 50 bytes each, CR LF included.
std::string numberedLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    // Pads the line to 48 characters, which the ending brings to 50, so 100 lines fill one buffer
    // of 5,000 bytes. The number in each line makes a lost, repeated or misplaced buffer show up.
    line.resize(48, '.');
    lines += line + "\r\n";
  }
  return lines;
}

class CopyNewsFile : public testing::ScratchFilesTest {};

struct CopyCase {
  const char* what;
  // Literals are split after \x1a where the next letter is also a hexadecimal digit, since the
  // escape would take it in. Sources holding 00h are given a length, because a plain literal would
  // end at the first such byte.
  std::string source;
  std::string target;
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.what; }

class CopyNewsFileBytes : public CopyNewsFile, public ::testing::WithParamInterface<CopyCase> {};

// A carriage return ends a line, and a line feed right after it belongs to the ending. A line feed
// elsewhere is ordinary text, and a carriage return right after such a line feed is text as well.
// Thus A, LF, B, LF is one line and gains CR LF behind its last line feed.
TEST_P(CopyNewsFileBytes, WritesEachLineReadWithCarriageReturnAndLineFeed) {
  const CopyCase& c = GetParam();
  scratch.write("WEEKLY.ASC", c.source);
  // The target already holds other text, so every case also shows that nothing of it survives,
  // even when the source is empty.
  scratch.write("BBSNEWS.ASC", kOldTarget);
  copyNewsFile(files, "WEEKLY.ASC", "BBSNEWS.ASC");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), c.target);
  EXPECT_EQ(scratch.read("WEEKLY.ASC"), c.source);
  EXPECT_FALSE(files.isOpen(1));
  EXPECT_FALSE(files.isOpen(2));
}

// The last three cases put a line ending at the edge of the 5,000 byte buffer. With 4,998
// characters CR LF fills it exactly. With 4,999 the carriage return is its last byte and the line
// feed comes with the next read. With 4,997 the first line leaves one byte free, which takes the
// carriage return of the empty line, again parting it from its line feed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyNewsFileBytes,
    ::testing::Values(
        CopyCase{"an empty source empties the target", "", ""},
        CopyCase{"a source that begins with an end-of-file mark", "\x1a" "A\r\n", ""},
        CopyCase{"lines ending in CR LF are copied as they are", "A\r\nB\r\n", "A\r\nB\r\n"},
        CopyCase{"a last line gains its ending", "A\r\nB", "A\r\nB\r\n"},
        CopyCase{"a lone carriage return becomes CR LF", "A\rB\r", "A\r\nB\r\n"},
        CopyCase{"a lone carriage return before a last line without one", "A\rB", "A\r\nB\r\n"},
        CopyCase{"line feeds only make one line", "A\nB\n", "A\nB\n\r\n"},
        CopyCase{"a carriage return after a line feed is kept", "A\n\rB\r\n", "A\n\rB\r\n"},
        CopyCase{"00h bytes vanish", std::string("A\0B\r\n\0\r\n", 7), "AB\r\n\r\n"},
        CopyCase{"a last line of 00h bytes only is still a line", std::string("A\0B\r\n\0", 6), "AB\r\n\r\n"},
        CopyCase{"nothing from the first end-of-file mark on", "A\r\nB\x1a" "C\r\nD\x1a\r\n", "A\r\nB\r\n"},
        CopyCase{"empty lines are kept", "\r\n\r\nA\r\n\r\n", "\r\n\r\nA\r\n\r\n"},
        CopyCase{"escapes, tabs and bytes 80h to FFh pass unchanged", "\x1b[1;33m\t\xb0\xb1\xdb\xff\x80 x \r\n",
                 "\x1b[1;33m\t\xb0\xb1\xdb\xff\x80 x \r\n"},
        CopyCase{"the longest line is copied whole", std::string(32766, 'x') + "\r\n", std::string(32766, 'x') + "\r\n"},
        CopyCase{"lines across several buffers", numberedLines(400), numberedLines(400)},
        CopyCase{"a source of exactly one buffer", std::string(4998, 'x') + "\r\n", std::string(4998, 'x') + "\r\n"},
        CopyCase{"a source one byte past one buffer", std::string(4999, 'x') + "\r\n", std::string(4999, 'x') + "\r\n"},
        CopyCase{"an empty line with one byte of the buffer left", std::string(4997, 'x') + "\r\n\r\nB\r\n",
                 std::string(4997, 'x') + "\r\n\r\nB\r\n"}),
    newsjuggle::testing::NamedByLabel());

TEST_F(CopyNewsFile, AMissingSourceLeavesTheTargetUntouched) {
  scratch.write("BBSNEWS.ASC", kOldTarget);
  EXPECT_EQ(testing::raisedBy([&] { copyNewsFile(files, "WEEKLY.ASC", "BBSNEWS.ASC"); }), ErrorNumber::FileNotFound);
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), kOldTarget);
  // A target that does not exist yet must not be created either. Both halves need the source to be
  // opened before the target is touched.
  EXPECT_EQ(testing::raisedBy([&] { copyNewsFile(files, "WEEKLY.ASC", "NEW.ASC"); }), ErrorNumber::FileNotFound);
  EXPECT_FALSE(scratch.exists("NEW.ASC"));
}

struct SameFileCase {
  const char* what;
  // False where the system cannot make the target.
  std::function<bool(const testing::ScratchDirectory&)> makeTarget;
  // The name handed to the copy, in DOS form; it may differ from the name on disk in letter case.
  const char* target;
};

void PrintTo(const SameFileCase& c, std::ostream* out) { *out << c.what; }

class CopyNewsFileOntoItsSource : public CopyNewsFile, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(CopyNewsFileOntoItsSource, IsRefusedAndLeavesBothFilesUntouched) {
  const SameFileCase& c = GetParam();
  const std::string source = "WEEKLY NEWS\r\n";
  scratch.write("WEEKLY.ASC", source);
  // The source is written before this call because the links are made to it.
  if (!c.makeTarget(scratch)) GTEST_SKIP() << "this system makes no symbolic links";
  // The source is still open when the target is opened, and the two are matched as files, not as
  // spellings: the links have names of their own.
  EXPECT_EQ(testing::raisedBy([&] { copyNewsFile(files, "WEEKLY.ASC", c.target); }), ErrorNumber::FileAlreadyOpen);
  files.closeAll();
  EXPECT_EQ(scratch.read("WEEKLY.ASC"), source);
}

// The first three cases spell the source's own name differently and have nothing to make, so their
// functions just return true.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyNewsFileOntoItsSource,
    ::testing::Values(
        SameFileCase{"the same name in lower case", [](const auto&) { return true; }, "weekly.asc"},
        SameFileCase{"the same name through the current directory", [](const auto&) { return true; }, ".\\WEEKLY.ASC"},
        SameFileCase{"the same name with the drive", [](const auto&) { return true; }, "c:WEEKLY.ASC"},
        SameFileCase{"a hard link",
                     [](const testing::ScratchDirectory& s) {
                       // Throws if it cannot make the link, so a failure here is reported and not
                       // mistaken for a system without symbolic links.
                       std::filesystem::create_hard_link(s.path() / "WEEKLY.ASC", s.path() / "OTHER.ASC");
                       return true;
                     },
                     "OTHER.ASC"},
        SameFileCase{"a symbolic link",
                     [](const testing::ScratchDirectory& s) {
                       return s.symlink(s.path() / "WEEKLY.ASC", "OTHER.ASC");
                     },
                     "OTHER.ASC"}),
    newsjuggle::testing::NamedByLabel());

TEST_F(CopyNewsFile, APartialWriteIsADiskFullThatKeepsWhatReachedTheTarget) {
  const std::string source = numberedLines(300);  // 15,000 bytes: three full buffers
  scratch.write("WEEKLY.ASC", source);
  scratch.write("BBSNEWS.ASC", kOldTarget);
  // The second write to the target stops after 1,234 bytes. With the full first buffer of 5,000
  // before it, the target ends up with 6,234 bytes, cut in the middle of a line.
  host.fail({HostCall::Write, "BBSNEWS.ASC", 2}, host::Condition::NoSpace, 1234);
  EXPECT_EQ(testing::raisedBy([&] { copyNewsFile(files, "WEEKLY.ASC", "BBSNEWS.ASC"); }), ErrorNumber::DiskFull);
  EXPECT_FALSE(files.isOpen(2)) << "the failed write closes the target";
  EXPECT_TRUE(files.isOpen(1)) << "the source stays open for the error report to close";
  files.closeAll();
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), source.substr(0, kNewsBufferSize + 1234));
}

TEST_F(CopyNewsFile, ALineTooLongKeepsTheLinesBeforeIt) {
  // The long line is one byte over the longest that can be copied, 32,766 bytes.
  scratch.write("WEEKLY.ASC", "A\r\nB\r\n" + std::string(32767, 'x') + "\r\nC\r\n");
  scratch.write("BBSNEWS.ASC", kOldTarget);
  EXPECT_EQ(testing::raisedBy([&] { copyNewsFile(files, "WEEKLY.ASC", "BBSNEWS.ASC"); }),
            ErrorNumber::IllegalFunctionCall);
  // The two short lines come to 6 bytes, far less than a buffer, and still have to be in the
  // target once everything is closed.
  files.closeAll();
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "A\r\nB\r\n");
}

// A line is written only once it is wholly read: the bytes read before the
// failure, though they would fit the target's buffer (the dropped 00h bytes
// leave it room), do not reach it.
TEST_F(CopyNewsFile, AReadErrorWithinALineKeepsOnlyTheLinesBeforeIt) {
  // The first refill ends inside the long line; the second fails.
  scratch.write("WEEKLY.ASC", std::string(kNewsBufferSize / 2, '\0') + "A\r\n" + std::string(3000, 'x') + "\r\nB\r\n");
  scratch.write("BBSNEWS.ASC", kOldTarget);
  // The first read brings 2,500 bytes of 00h, the line A with its ending and 2,497 of the 3,000 x
  // characters. The other 503 would come with the read that fails here.
  host.fail({HostCall::Read, "WEEKLY.ASC", 2}, host::Condition::IoError);
  EXPECT_EQ(testing::raisedBy([&] { copyNewsFile(files, "WEEKLY.ASC", "BBSNEWS.ASC"); }), ErrorNumber::DeviceIoError);
  files.closeAll();
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "A\r\n");
}

// The board keeps yesterday's news rather than an emptied target when the
// copy fails before its first line was written; the error report's close
// must not cut the target either.
struct EarlyFailureCase {
  const char* what;
  std::string source;
  int failingRead;  // which read of the source fails; 0: none
  ErrorNumber expected;
};

void PrintTo(const EarlyFailureCase& c, std::ostream* out) { *out << c.what; }

class CopyNewsFileFailingEarly : public CopyNewsFile, public ::testing::WithParamInterface<EarlyFailureCase> {};

TEST_P(CopyNewsFileFailingEarly, LeavesTheTargetByteForByteAsItWas) {
  const EarlyFailureCase& c = GetParam();
  // The missing ending is deliberate: a target that was read and written again by lines would gain
  // CR LF and no longer compare equal.
  const std::string oldTarget = "OLD NEWS\r\nwithout an ending";
  scratch.write("WEEKLY.ASC", c.source);
  scratch.write("BBSNEWS.ASC", oldTarget);
  // Reads are counted from 1, which leaves 0 free to mean that none fails.
  if (c.failingRead != 0) host.fail({HostCall::Read, "WEEKLY.ASC", c.failingRead}, host::Condition::IoError);
  EXPECT_EQ(testing::raisedBy([&] { copyNewsFile(files, "WEEKLY.ASC", "BBSNEWS.ASC"); }), c.expected);
  EXPECT_FALSE(files.isOpen(2));
  files.closeAll();
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), oldTarget);
  // The content alone would not show a target that was cut and then filled again; the count of
  // calls does.
  EXPECT_EQ(host.callCount(HostCall::Truncate), 0);
}

// Appends whole lines of 26 bytes until the size is reached, so the result can be a little longer:
// 33 * 1,024 = 33,792 asked for gives 1,300 lines, 33,800 bytes. Without a carriage return it all
// counts as one line, past the limit.
std::string lineFeedsOnly(std::size_t bytes) {
  std::string news;
  while (news.size() < bytes) news += "news with line feeds only\n";
  return news;
}

// In the last case the line of 6,000 characters needs two reads; the first brings 5,000 of them,
// and the second fails before the line is complete.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyNewsFileFailingEarly,
    ::testing::Values(
        EarlyFailureCase{"a first line of 32,767 bytes", std::string(32767, 'x') + "\r\nB\r\n", 0,
                         ErrorNumber::IllegalFunctionCall},
        EarlyFailureCase{"a news file over 32 KB with line feeds only", lineFeedsOnly(33 * 1024), 0,
                         ErrorNumber::IllegalFunctionCall},
        EarlyFailureCase{"a read error on the first read", "A\r\nB\r\n", 1, ErrorNumber::DeviceIoError},
        EarlyFailureCase{"a read error within the first line", std::string(6000, 'x') + "\r\n", 2,
                         ErrorNumber::DeviceIoError}),
    newsjuggle::testing::NamedByLabel());

TEST_F(CopyNewsFile, ReadsAndWritesWholeBuffers) {
  const std::string source = numberedLines(247);  // 12,350 bytes
  scratch.write("WEEKLY.ASC", source);
  copyNewsFile(files, "WEEKLY.ASC", "BBSNEWS.ASC");
  ASSERT_EQ(scratch.read("BBSNEWS.ASC"), source);
  // The sizes recorded are those asked for, not those received: the third read brings only 2,350
  // bytes but counts as a whole buffer.
  EXPECT_EQ(host.readSizes(), std::vector<std::size_t>(4, kNewsBufferSize)) << "three refills and the one finding the end";
  // Lines gather until the buffer is full, and the rest, 12,350 - 10,000 = 2,350 bytes, is written
  // at the end.
  EXPECT_EQ(host.writeSizes(), (std::vector<std::size_t>{5000, 5000, 2350}));
}

class CopyEntryNewsFiles : public CopyNewsFile {
 protected:
  RotationConfig config;
  void SetUp() override {
    config.currentMonoFile = "BBSNEWS.ASC";
    config.currentAnsiFile = "BBSNEWS.ANS";
    config.monoSuffix = ".ASC";
    config.ansiSuffix = ".ANS";
    // The two targets start with different text, so a test can tell which of them was replaced.
    scratch.write("BBSNEWS.ASC", "OLD MONO\r\n");
    scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
  }
};

TEST_F(CopyEntryNewsFiles, CopiesMonoThenAnsi) {
  scratch.write("WEEKLY.ASC", "MONO\r\n");
  scratch.write("WEEKLY.ANS", "\x1b[1mANSI\r\n");
  copyEntryNewsFiles(files, config, "WEEKLY");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "MONO\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "\x1b[1mANSI\r\n");
}

// No WEEKLY.ANS is made here. The mono copy is complete before the ANSI source is found missing,
// and it is not taken back.
TEST_F(CopyEntryNewsFiles, AnAnsiFailureLeavesTheMonoTargetNew) {
  scratch.write("WEEKLY.ASC", "MONO\r\n");
  EXPECT_EQ(testing::raisedBy([&] { copyEntryNewsFiles(files, config, "WEEKLY"); }), ErrorNumber::FileNotFound);
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "MONO\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "OLD ANSI\r\n");
}

TEST_F(CopyEntryNewsFiles, TheSuffixIsJoinedWithoutASeparator) {
  scratch.write("SUB/WEEKLY .ASC", "MONO\r\n");  // an entry with a directory and a trailing blank
  scratch.write("SUB/WEEKLY .ANS", "ANSI\r\n");
  // The blank at the end of the entry stays in front of the suffix, so the names opened are those
  // of the files written above.
  copyEntryNewsFiles(files, config, "SUB\\WEEKLY ");
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "MONO\r\n");
  EXPECT_EQ(scratch.read("BBSNEWS.ANS"), "ANSI\r\n");
}

// WEEKLYNEWS alone would be shaped to WEEKLYNE.WS, but with the suffix joined on it has ten
// characters before a written dot, which the rules refuse. The error comes before the mono target
// is changed.
TEST_F(CopyEntryNewsFiles, AnEntryAndSuffixThatBreakTheNameRulesIsABadFileName) {
  EXPECT_EQ(testing::raisedBy([&] { copyEntryNewsFiles(files, config, "WEEKLYNEWS"); }), ErrorNumber::BadFileName);
  EXPECT_EQ(scratch.read("BBSNEWS.ASC"), "OLD MONO\r\n");
}

// A real file system that fills: a small tmpfs mounted in the scratch
// directory, where the system permits it.
class CopyNewsFileOntoAFullDisk : public CopyNewsFile {
 protected:
  static constexpr const char* kMountPoint = "SMALL";
  // A tmpfs hands out space in whole pages. This size is four pages of 4 KB, so on such a system
  // one file can fill the disk to its last byte.
  static constexpr std::size_t kDiskBytes = 16 * 1024;
  // TearDown also runs after a skipped SetUp, so it must know whether there is anything to
  // unmount.
  bool mounted = false;

#ifdef _WIN32
  void SetUp() override { GTEST_SKIP() << "Windows mounts no tmpfs; disk full is covered through the host double"; }
#else
  void SetUp() override {
    std::filesystem::create_directory(scratch.path() / kMountPoint);
    std::string options = "size=" + std::to_string(kDiskBytes);
    std::string target = (scratch.path() / kMountPoint).string();
    // Mounting usually needs administrator rights, so a refusal skips the test and does not fail
    // it.
    if (::mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                   << "); disk full is covered through the host double";
    }
    mounted = true;
  }
  void TearDown() override {
    // Detaching works even if a file on the mount is still open, as after a test that stopped
    // early. The mount has to go before its directory can be removed.
    if (mounted) ::umount2((scratch.path() / kMountPoint).c_str(), MNT_DETACH);
  }
#endif
};

TEST_F(CopyNewsFileOntoAFullDisk, RaisesDiskFullAndKeepsWhatFitted) {
  const std::string source = numberedLines(800);  // 40,000 bytes
  scratch.write("WEEKLY.ASC", source);
  EXPECT_EQ(testing::raisedBy([&] { copyNewsFile(files, "WEEKLY.ASC", "SMALL\\BBSNEWS.ASC"); }),
            ErrorNumber::DiskFull);
  EXPECT_FALSE(files.isOpen(2));
  files.closeAll();
  std::string kept = scratch.read("SMALL/BBSNEWS.ASC");
  // Three writes of 5,000 bytes fit and the fourth gets only 1,384 bytes in, which makes 16,384.
  // The part of a write that fitted is kept.
  EXPECT_EQ(kept.size(), kDiskBytes);
  EXPECT_EQ(kept, source.substr(0, kept.size()));
  EXPECT_EQ(scratch.read("WEEKLY.ASC"), source);
}

}  // namespace
}  // namespace newsjuggle
