#include "windows_host.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "windows_command_line.h"
#include "windows_conditions.h"
#include "host_errors.h"
#include "run_error.h"
#include "support/expected_console.h"
#include "testkit/raised_error.h"
#include "name_resolution.h"
#include "text_line_file.h"
#include "windows/scratch_on_c.h"

namespace newsjuggle::host {
namespace {

namespace fs = std::filesystem;
using enum ErrorNumber;
using testing::raisedBy;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first drive letter the system does not have.
char absentDrive() {
  DWORD drives = GetLogicalDrives();
  for (char drive = 'D'; drive <= 'Y'; ++drive) {
    if ((drives & (DWORD{1} << (drive - 'A'))) == 0) return drive;
  }
  return '\0';
}

// A scratch directory on C: (under wine, inside the prefix's drive_c), made
// the current directory for the test.
class WindowsHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = testing::freshScratchOnC("nj");
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(scratch.c_str());
  }
  void TearDown() override {
    SetCurrentDirectoryW(previous);
    fs::remove_all(scratch);
  }
  std::string scratchPath() const { return scratch.string(); }

  fs::path scratch;
  wchar_t previous[MAX_PATH]{};
  const std::unique_ptr<Host> systemHost = makeWindowsHost();
  Host& host = *systemHost;
};

TEST_F(WindowsHostTest, NamesResolveOnRealDrivesAgainstEachDrivesOwnCurrentDirectory) {
  // Z: is the root of the Linux file system under wine; its current
  // directory is kept where the system keeps every drive's own.
  ASSERT_TRUE(SetEnvironmentVariableW(L"=Z:", L"Z:\\tmp"));
  const std::string here = scratchPath();
  struct Case {
    const char* name;
    std::string hostPath;
    std::string dosName;
  };
  const Case cases[] = {
      {"news.ans", here + "\\news.ans", ""},
      {"sub\\LongerName", here + "\\sub\\LongerNa.me", ""},
      {"Z:news.ans", "Z:\\tmp\\news.ans", "Z:\\TMP\\NEWS.ANS"},
      {"z:..\\etc\\hosts", "Z:\\etc\\hosts", "Z:\\ETC\\HOSTS"},
      {"Z:\\DIR\\NEWS.ANS", "Z:\\DIR\\NEWS.ANS", "Z:\\DIR\\NEWS.ANS"},
      {"\\", "C:\\", "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResolvedName resolved = resolveName(c.name, host);
    EXPECT_EQ(hostPathOf(host, resolved), c.hostPath);
    if (!c.dosName.empty()) {
      EXPECT_EQ(resolved.dosName, c.dosName);
    }
  }
}

// A name without a drive, and one with only the drive, follow the entered
// directory; a refusal leaves the run where it was.
TEST_F(WindowsHostTest, EnteringADirectoryOnAnotherDriveMovesTheCurrentDriveAndItsDirectory) {
  writeFile(scratch / "NEWS.CFG", "");
  EXPECT_EQ(host.enterDirectory("Z:\\tmp"), Condition::None);
  EXPECT_EQ(host.currentDrive(), std::optional<char>('Z'));
  EXPECT_EQ(hostPathOf(host, resolveName("news.ans", host)), "Z:\\tmp\\news.ans");
  EXPECT_EQ(hostPathOf(host, resolveName("Z:news.ans", host)), "Z:\\tmp\\news.ans");
  EXPECT_EQ(host.enterDirectory(scratchPath()), Condition::None);
  EXPECT_EQ(host.currentDrive(), std::optional<char>('C'));
  EXPECT_EQ(hostPathOf(host, resolveName("news.ans", host)), scratchPath() + "\\news.ans");
  EXPECT_EQ(host.enterDirectory(scratchPath() + "\\MISSING"), Condition::NoSuchFile);
  EXPECT_EQ(host.enterDirectory(scratchPath() + "\\NEWS.CFG"), Condition::NoSuchDirectory);
  EXPECT_EQ(hostPathOf(host, resolveName("news.ans", host)), scratchPath() + "\\news.ans");
}

// The arguments of the tail left after skipping some are the system's own
// split of the whole tail, less those skipped.
TEST(WindowsCommandTail, TheRestAfterSkippedArgumentsSplitsAsTheSystemSplitsTheWhole) {
  auto split = [](const std::wstring& tail) {
    std::wstring line = L"newsjuggle" + tail;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> split(arguments + 1, arguments + count);
    LocalFree(arguments);
    return split;
  };
  const std::wstring tails[] = {
      L" -C C:\\BBS\\NEWS news.cfg",
      L" -C \"C:\\My BBS\\NEWS\" news.cfg",
      L"\t--directory=\"C:\\My BBS\"\t-C x \"news.cfg",
      L" -C a\\\"b c d",
      L" -C a\\\\\"b c\" d e",
      L" -C \"a\"\"b c\" d e",
      L" -C \"a\"\"\"b c\" d e",
      L" -C a\"\"\"\"b c\" d e",
      L" -C \"\" x y",
      L" -C \\\\server\\share\\ x",
  };
  for (const std::wstring& tail : tails) {
    std::vector<std::wstring> whole = split(tail);
    for (std::size_t skipped = 0; skipped <= whole.size(); ++skipped) {
      std::vector<std::wstring> rest(whole.begin() + static_cast<std::ptrdiff_t>(skipped), whole.end());
      EXPECT_EQ(split(tailAfterArguments(tail, skipped)), rest) << fs::path(tail).string() << " less " << skipped;
    }
  }
}

TEST_F(WindowsHostTest, ALongCurrentDirectoryIsKeptAndDoesNotCountAgainstTheNameLimit) {
  // Longer than a resolved name may be, shorter than the system's limit.
  fs::path deep = scratch / std::string(60, 'd') / std::string(60, 'e');
  fs::create_directories(deep);
  ASSERT_TRUE(SetCurrentDirectoryW(deep.c_str()));
  ResolvedName resolved = resolveName("NEWS.ANS", host);
  EXPECT_EQ(hostPathOf(host, resolved), deep.string() + "\\NEWS.ANS");
}

TEST_F(WindowsHostTest, ADriveTheSystemDoesNotHaveIsUnavailable) {
  char drive = absentDrive();
  ASSERT_NE(drive, '\0');
  for (std::string name : {std::string(1, drive) + ":NEWS.ANS", std::string(1, drive) + ":\\NEWS.ANS"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(raisedBy([&] { resolveName(name, host); }), DeviceUnavailable);
  }
}

TEST_F(WindowsHostTest, ASecondNameForAFileOpenForWritingIsRefused) {
  writeFile(scratch / "NEWS.ANS", "old\r\n");
  ASSERT_TRUE(CreateHardLinkW((scratch / "LINK.ANS").c_str(), (scratch / "NEWS.ANS").c_str(), nullptr));
  writeFile(scratch / "OTHER.ANS", "other\r\n");
  for (const char* secondName : {"LINK.ANS", "news.ans"}) {
    SCOPED_TRACE(secondName);
    FileTable files(host);
    files.open("NEWS.ANS", 1, OpenMode::Input);
    EXPECT_EQ(raisedBy([&] { files.open(secondName, 2, OpenMode::Output); }), FileAlreadyOpen);
    files.open("OTHER.ANS", 2, OpenMode::Output);
    files.closeAll();
  }
  EXPECT_EQ(readFile(scratch / "NEWS.ANS"), "old\r\n");
}

TEST_F(WindowsHostTest, TheNullDeviceAndTheConsoleAreTheSystemsOwn) {
  FileTable files(host);
  files.open("NUL", 1, OpenMode::Output);
  files.writeLine(1, "swallowed");
  files.closeAll();
  files.open("nul.txt", 1, OpenMode::Input);
  EXPECT_TRUE(files.atEnd(1));
  files.closeAll();
  EXPECT_FALSE(fs::exists(scratch / "NUL"));
  EXPECT_FALSE(fs::exists(scratch / "nul.txt"));
}

TEST_F(WindowsHostTest, NamesAreToldApartByWhatTheSystemHasUnderThem) {
  writeFile(scratch / "NEWS.ANS", "news\r\n");
  fs::create_directory(scratch / "SUB");
  // A pipe the test serves, reached under its own name.
  const wchar_t* pipeName = L"\\\\.\\pipe\\newsjuggle-kind-test";
  HANDLE pipe = CreateNamedPipeW(pipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  struct Case {
    std::string path;
    FileKind kind;
  };
  const Case cases[] = {
      {(scratch / "NEWS.ANS").string(), FileKind::RegularFile},
      {(scratch / "SUB").string(), FileKind::Directory},
      {"NUL", FileKind::NullDevice},
      {fs::path(pipeName).string(), FileKind::NotAFile},
  };
  for (const Case& c : cases) {
    HostResult<FileIdentity> found = host.identifyPath(c.path);
    ASSERT_TRUE(found.ok()) << c.path << " " << static_cast<int>(found.error);
    EXPECT_EQ(found.value.kind, c.kind) << c.path;
  }
  CloseHandle(pipe);
}

TEST_F(WindowsHostTest, AWriteIsRefusedAsItWouldBeWithoutWriting) {
  writeFile(scratch / "OPEN.TXT", "kept\r\n");
  writeFile(scratch / "LOCKED.TXT", "kept\r\n");
  // Held open by another that lets nobody write it.
  HANDLE locked = CreateFileW((scratch / "LOCKED.TXT").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  struct Case {
    fs::path path;
    Condition refusal;
  };
  const Case cases[] = {
      {scratch / "OPEN.TXT", Condition::None},
      {scratch, Condition::None},
      {scratch / "LOCKED.TXT", Condition::SharingViolation},
      {scratch / "MISSING.TXT", Condition::NoSuchFile},
      {scratch / "NODIR" / "MISSING.TXT", Condition::NoSuchDirectory},
  };
  for (const Case& c : cases) EXPECT_EQ(host.checkerQuestions().writeRefusal(c.path.string()), c.refusal) << c.path;
  EXPECT_EQ(readFile(scratch / "OPEN.TXT"), "kept\r\n");
  CloseHandle(locked);
}

// What another run would get for the current directory's lock: it runs on
// a thread of its own, since a mutex is its owning thread's.
DirectoryLock lockFromAnotherRun(std::chrono::milliseconds timeout) {
  DirectoryLock answer = DirectoryLock::Unavailable;
  std::thread([&] {
    // The lock, if taken, is let go as the other run ends.
    answer = makeWindowsHost()->lockCurrentDirectory("CURRENT.SCN", timeout).outcome;
  }).join();
  return answer;
}

TEST_F(WindowsHostTest, TheDirectoryLockIsHeldByOneRunAtATime) {
  LockAttempt lock = host.lockCurrentDirectory("CURRENT.SCN", std::chrono::milliseconds(0));
  ASSERT_EQ(lock.outcome, DirectoryLock::Taken);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(lockFromAnotherRun(std::chrono::milliseconds(50)), DirectoryLock::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(50)) << "gave up before the time-out";
  // Another directory has a lock of its own.
  fs::create_directory(scratch / "SUB");
  SetCurrentDirectoryW((scratch / "SUB").c_str());
  EXPECT_EQ(lockFromAnotherRun(std::chrono::milliseconds(0)), DirectoryLock::Taken);
  SetCurrentDirectoryW(scratch.c_str());
  lock.held.reset();
  EXPECT_EQ(lockFromAnotherRun(std::chrono::milliseconds(0)), DirectoryLock::Taken);
}

// A holder that lets go within the time-out lets the waiting run in.
TEST_F(WindowsHostTest, TheDirectoryLockIsTakenWhenTheHolderLetsGoWithinTheTimeOut) {
  HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(taken, nullptr);
  bool held = false;
  std::thread holder([&] {
    LockAttempt lock = makeWindowsHost()->lockCurrentDirectory("CURRENT.SCN", std::chrono::milliseconds(0));
    held = lock.outcome == DirectoryLock::Taken;
    SetEvent(taken);
    // Holds the lock for a moment after the waiting run's first try.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  });
  ASSERT_EQ(WaitForSingleObject(taken, 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(held);
  EXPECT_EQ(host.lockCurrentDirectory("CURRENT.SCN", std::chrono::seconds(60)).outcome, DirectoryLock::Taken);
  holder.join();
  CloseHandle(taken);
}

TEST(WindowsErrorCodes, SystemRefusalsBecomeTheRunsErrorNumbers) {
  struct Case {
    DWORD systemError;
    FileOperation operation;
    ErrorNumber expected;
  };
  using Op = FileOperation;
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, Op::OpenInput, FileNotFound},
      {ERROR_PATH_NOT_FOUND, Op::OpenInput, PathNotFound},
      {ERROR_PATH_NOT_FOUND, Op::OpenOutput, PathNotFound},
      {ERROR_ACCESS_DENIED, Op::OpenOutput, PathFileAccessError},
      {ERROR_SHARING_VIOLATION, Op::OpenInput, PermissionDenied},
      {ERROR_LOCK_VIOLATION, Op::DiskTransfer, PermissionDenied},
      {ERROR_TOO_MANY_OPEN_FILES, Op::OpenOutput, TooManyFiles},
      {ERROR_DISK_FULL, Op::DiskTransfer, DiskFull},
      {ERROR_HANDLE_DISK_FULL, Op::Close, DiskFull},
      {ERROR_WRITE_PROTECT, Op::OpenOutput, PermissionDenied},
      {ERROR_NOT_READY, Op::OpenInput, DiskNotReady},
      {ERROR_NOT_READY, Op::DeviceTransfer, DeviceTimeout},
      {ERROR_INVALID_DRIVE, Op::OpenInput, DeviceUnavailable},
      {ERROR_NOT_ENOUGH_MEMORY, Op::StartProgram, OutOfMemory},
      {ERROR_FILE_NOT_FOUND, Op::StartProgram, IllegalFunctionCall},
      {ERROR_CRC, Op::DiskTransfer, DeviceIoError},
      {ERROR_INVALID_FUNCTION, Op::OpenOutput, TooManyFiles},
      {ERROR_FILENAME_EXCED_RANGE, Op::OpenInput, PathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemError);
    EXPECT_EQ(errorNumberFor(conditionOfSystemError(c.systemError), c.operation), c.expected);
  }
  EXPECT_TRUE(isPartialWrite(conditionOfSystemError(ERROR_DISK_FULL)));
}

TEST_F(WindowsHostTest, OpensThatTheSystemRefusesRaiseTheirNumbers) {
  fs::create_directories(scratch / "DIR");
  FileTable files(host);
  EXPECT_EQ(raisedBy([&] { files.open("MISSING.TXT", 1, OpenMode::Input); }), FileNotFound);
  EXPECT_EQ(raisedBy([&] { files.open("NODIR\\NEWS.ANS", 1, OpenMode::Input); }), PathNotFound);
  EXPECT_EQ(raisedBy([&] { files.open("NODIR\\NEWS.ANS", 2, OpenMode::Output); }), PathNotFound);
  EXPECT_EQ(raisedBy([&] { files.open("DIR", 1, OpenMode::Input); }), FileNotFound);
  EXPECT_EQ(raisedBy([&] { files.open("DIR", 2, OpenMode::Output); }), PathFileAccessError);
}

}  // namespace
}  // namespace newsjuggle::host
