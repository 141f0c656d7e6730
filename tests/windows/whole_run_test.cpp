#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "host.h"
#include "windows_host.h"
#include "support/expected_console.h"
#include "tool_options.h"
#include "windows/scratch_on_c.h"

namespace newsjuggle::testing {
namespace {

namespace fs = std::filesystem;

// A run or a wait that has not ended after this long has hung.
constexpr DWORD kHangLimitMilliseconds = 60'000;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The built program, as the Windows path of the Linux file wine sees on Z:.
std::wstring programPath() {
  std::wstring path = L"Z:" + fs::path(NEWSJUGGLE_PROGRAM).wstring();
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// Whole runs of the built program in a scratch directory on C:, its console
// output going to a file, its display through the interpreter COMSPEC names
// (wine's own cmd.exe).
class WholeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = freshScratchOnC("njrun");
  }
  void TearDown() override { fs::remove_all(scratch); }

  // Runs the program with this command line; returns its console output.
  std::string run(const std::wstring& commandLine) {
    HANDLE process = start(commandLine);
    return process == nullptr ? std::string() : finish(process);
  }

  // Starts the program with this command line, in the scratch directory or
  // the one given, its console going to consoleFile(); none when it could
  // not be started.
  HANDLE start(const std::wstring& commandLine, const fs::path& directory = {}) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE console = CreateFileW(consoleFile().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = console;
    startup.hStdError = console;
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    std::wstring program = programPath();
    bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  (directory.empty() ? scratch : directory).c_str(), &startup, &process);
    CloseHandle(console);
    CloseHandle(input);
    if (!started) {
      ADD_FAILURE() << "program not started: " << GetLastError();
      return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
  }

  // Waits for the started program to end with status 0; returns its
  // console output.
  std::string finish(HANDLE process) {
    EXPECT_EQ(statusAtEnd(process), 0u);
    return readFile(consoleFile());
  }

  // Waits for the started program to end; returns its exit status.
  DWORD statusAtEnd(HANDLE process) {
    EXPECT_EQ(WaitForSingleObject(process, kHangLimitMilliseconds), WAIT_OBJECT_0);
    DWORD status = STILL_ACTIVE;
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
    return status;
  }

  fs::path consoleFile() const { return scratch / "console.out"; }

  // The check's closing note on a rotation whose next run selects FIRST.
  std::string firstSelectedNote(const std::string& config, const std::string& ansi = "ANSI.TXT") const {
    return config + ": note: the next run selects FIRST and copies FIRST.MON over MONO.TXT and FIRST.ANS over " +
           ansi + "; names without a directory are looked up in " + scratch.string() + "\r\n";
  }

  // What the check finds on a rotation whose second entry has no news files.
  static std::string secondEntryMissing(const std::string& config) {
    return config + ":6: error: mono news file SECOND.MON of entry SECOND does not exist\r\n" + config +
           ":6: error: ANSI news file SECOND.ANS of entry SECOND does not exist\r\n";
  }

  void writeRotation(const std::string& mono, const std::string& ansi) {
    writeFile(scratch / "NEWS.CFG", ansi + "\r\n" + mono + "\r\n.ANS\r\n.MON\r\nFIRST\r\nSECOND\r\n");
    writeFile(scratch / "FIRST.MON", "first mono\r\n");
    writeFile(scratch / "FIRST.ANS", "\x1b[1;33mfirst \xdb\xb0 ansi\x1b[0m\r\n");
  }

  fs::path scratch;
};

TEST_F(WholeRunTest, ARunShowsBothTargetsThroughTheSystemsTypeByteForByte) {
  writeRotation("MONO.TXT", "ANSI.TXT");
  std::string console = run(L"newsjuggle   news.cfg");
  std::string expectedConsole = expected::kAppeal + expected::kBanner + expected::monoHeading("MONO.TXT") +
                                "first mono\r\n" + expected::ansiHeading("ANSI.TXT") +
                                "\x1b[1;33mfirst \xdb\xb0 ansi\x1b[0m\r\n" + expected::kRule;
  EXPECT_EQ(console, expectedConsole);
  EXPECT_EQ(readFile(scratch / "CURRENT.SCN"), "FIRST\r\n");
  EXPECT_EQ(readFile(scratch / "MONO.TXT"), "first mono\r\n");
}

TEST_F(WholeRunTest, TheParameterIsTheCommandLineAfterTheProgramsNameAsTyped) {
  writeRotation("MONO.TXT", "ANSI.TXT");
  struct Case {
    const wchar_t* commandLine;
    bool findsConfiguration;
  };
  // Only the rest after the name counts: a quoted program name may hold
  // blanks, and a tab is not skipped before the parameter.
  const Case cases[] = {
      {L"\"C:\\Program Files\\newsjuggle.exe\" news.cfg", true},
      {L"newsjuggle.exe \"news.cfg", false},
      {L"newsjuggle.exe \tnews.cfg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fs::path(c.commandLine).string());
    std::string console = run(c.commandLine);
    EXPECT_EQ(console.find(expected::advice("")) == std::string::npos, c.findsConfiguration) << console;
  }
  std::string console = run(L"newsjuggle.exe    ");
  EXPECT_EQ(console, expected::kAppeal + "SORRY, PARAMETER REQUIRED IS NAME OF CONFIG FILE.\r\n");
}

TEST_F(WholeRunTest, ATargetNameIsTypedAsOneNameAndStartsNoOtherCommand) {
  const std::string ansi = "ANSI.TXT&ECHO INJECTED>PWNED.TXT";
  writeRotation("MONO.TXT", ansi);
  writeFile(scratch / "ANSI.TXT", "old ansi\r\n");
  std::string console = run(L"newsjuggle news.cfg");
  EXPECT_EQ(console.find("INJECTED\r\n"), std::string::npos) << console;
  EXPECT_EQ(console.find("old ansi"), std::string::npos) << console;
  EXPECT_FALSE(fs::exists(scratch / "PWNED.TXT"));
  // Wine's cmd.exe, which the system names as ComSpec, complains about the
  // whole name.
  EXPECT_NE(console.find("Failed to open '" + ansi + "'\r\n"), std::string::npos) << console;
}

// cmd.exe would show NWINDOWS_NT.ANS for the name N%OS%.ANS, quoted or not:
// the name is copied to, but not handed over.
TEST_F(WholeRunTest, ATargetNameThatTheInterpreterWouldRewriteIsNotHandedOverAndTheCheckSaysSo) {
  const std::string ansi = "N%OS%.ANS";
  writeRotation("MONO.TXT", ansi);
  writeFile(scratch / "NWINDOWS_NT.ANS", "another file\r\n");
  HANDLE check = start(L"newsjuggle --check news.cfg");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(statusAtEnd(check), 1u);
  EXPECT_EQ(readFile(consoleFile()),
            secondEntryMissing("news.cfg") +
                "news.cfg:1: error: ANSI target N%OS%.ANS: the display's command interpreter would change a "
                "character of it even within double quotes (a % or \"), so the display refuses it and the run ends "
                "in the advice after the copies: keep such characters out of the name\r\n" +
                firstSelectedNote("news.cfg", ansi));
  std::string console = run(L"newsjuggle news.cfg");
  EXPECT_EQ(console.find("another file"), std::string::npos) << console;
  EXPECT_NE(console.find(expected::advice("FIRST")), std::string::npos) << console;
  EXPECT_EQ(readFile(scratch / ansi), "\x1b[1;33mfirst \xdb\xb0 ansi\x1b[0m\r\n");
}

TEST_F(WholeRunTest, TheOptionsAnswerAsOnLinuxWithTheirBytesUnchanged) {
  EXPECT_EQ(run(L"newsjuggle --help"), usageText());
  EXPECT_EQ(run(L"newsjuggle /?"), usageText());
  EXPECT_EQ(run(L"newsjuggle --version"), versionLine());
  writeRotation("MONO.TXT", "ANSI.TXT");
  writeFile(scratch / "SECOND.MON", "second mono\r\n");
  writeFile(scratch / "SECOND.ANS", "second ansi\r\n");
  std::string findings = run(L"newsjuggle --check news.cfg");
  EXPECT_EQ(findings, firstSelectedNote("news.cfg"));
  // Each finding ends in CR LF, as the other tools of Windows end a line.
  ASSERT_TRUE(findings.ends_with("\r\n")) << findings;
  for (std::size_t lineFeed = findings.find('\n'); lineFeed != std::string::npos;
       lineFeed = findings.find('\n', lineFeed + 1)) {
    EXPECT_EQ(findings[lineFeed - 1], '\r') << findings;
  }
  EXPECT_FALSE(fs::exists(scratch / "CURRENT.SCN"));
  HANDLE process = start(L"newsjuggle --check missing.cfg");
  ASSERT_NE(process, nullptr);
  EXPECT_NE(statusAtEnd(process), 0u);
  EXPECT_EQ(readFile(consoleFile()),
            "missing.cfg: error: the configuration does not exist\r\n"
            "missing.cfg: note: the next run ends in the advice before it selects an entry; names without a "
            "directory are looked up in " +
                scratch.string() + "\r\n");
}

// The command line is read in the console's OEM code page for the check as
// for the run, so a name with a letter above 7Fh is one file for both.
TEST_F(WholeRunTest, TheCheckFindsTheConfigurationTheRunFinds) {
  writeRotation("MONO.TXT", "ANSI.TXT");
  writeFile(scratch / "SECOND.MON", "second mono\r\n");
  writeFile(scratch / "SECOND.ANS", "second ansi\r\n");
  fs::rename(scratch / "NEWS.CFG", scratch / L"N\u00C9WS.CFG");
  std::string findings = run(L"newsjuggle --check N\u00C9WS.CFG");
  // The name as the console's OEM code page spells it: \x90 is É there.
  EXPECT_EQ(findings, firstSelectedNote("N\x90WS.CFG"));
  std::string console = run(L"newsjuggle N\u00C9WS.CFG");
  EXPECT_EQ(console.find(expected::advice("")), std::string::npos) << console;
  EXPECT_EQ(readFile(scratch / "CURRENT.SCN"), "FIRST\r\n");
}

// A name followed by an option is refused with the ways to call the
// program, /? among the options, and touches nothing.
TEST_F(WholeRunTest, AnOptionAfterTheNameIsNoRun) {
  writeRotation("MONO.TXT", "ANSI.TXT");
  for (const wchar_t* commandLine : {L"newsjuggle news.cfg --check", L"newsjuggle news.cfg /?"}) {
    SCOPED_TRACE(fs::path(commandLine).string());
    HANDLE process = start(commandLine);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(statusAtEnd(process), 2u);
    EXPECT_EQ(readFile(consoleFile()), optionAfterNameText());
    EXPECT_FALSE(fs::exists(scratch / "CURRENT.SCN"));
  }
}

// Started on Z:, a run and a check named a directory on C: with -C work
// there as if started there: the names, CURRENT.SCN and the interpreter
// that shows the targets. A blank in the directory is quoted as Windows
// programs quote it, and the name after it is read as typed.
TEST_F(WholeRunTest, ARunAndACheckStartInADriveQualifiedDirectoryOnAnotherDrive) {
  const fs::path news = scratch / "MY NEWS";
  fs::create_directories(news);
  writeFile(news / "NEWS.CFG", "ANSI.TXT\r\nMONO.TXT\r\n.ANS\r\n.MON\r\nFIRST\r\n");
  writeFile(news / "FIRST.MON", "first mono\r\n");
  writeFile(news / "FIRST.ANS", "first ansi\r\n");
  const fs::path elsewhere = L"Z:\\tmp\\njstart" + std::to_wstring(GetCurrentProcessId());
  fs::create_directories(elsewhere);
  const std::wstring quoted = L"\"" + news.wstring() + L"\"";

  HANDLE check = start(L"newsjuggle --directory=" + quoted + L" --check news.cfg", elsewhere);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(statusAtEnd(check), 0u) << readFile(consoleFile());
  HANDLE process = start(L"newsjuggle -C " + quoted + L"   news.cfg", elsewhere);
  ASSERT_NE(process, nullptr);
  std::string console = finish(process);
  EXPECT_EQ(console, expected::kAppeal + expected::kBanner + expected::monoHeading("MONO.TXT") + "first mono\r\n" +
                         expected::ansiHeading("ANSI.TXT") + "first ansi\r\n" + expected::kRule);
  EXPECT_EQ(readFile(news / "CURRENT.SCN"), "FIRST\r\n");
  HANDLE missing = start(L"newsjuggle -C C:\\NOSUCH\\NEWS news.cfg", elsewhere);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(statusAtEnd(missing), 2u);
  EXPECT_TRUE(readFile(consoleFile()).starts_with("newsjuggle: cannot start in C:\\NOSUCH\\NEWS: there is no such "
                                                  "directory."))
      << readFile(consoleFile());
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "a file was written where the program started";
  fs::remove_all(elsewhere);
}

// The configuration as the state file, by its own name or in other letter
// case: the check says so, and the run gives the advice and leaves it whole.
TEST_F(WholeRunTest, AStateFileThatIsTheConfigurationIsRefusedAndTheCheckSaysSo) {
  for (const wchar_t* name : {L"CURRENT.SCN", L"current.scn"}) {
    SCOPED_TRACE(fs::path(name).string());
    writeRotation("MONO.TXT", "ANSI.TXT");
    fs::rename(scratch / "NEWS.CFG", scratch / "CURRENT.SCN");
    const std::string configuration = readFile(scratch / "CURRENT.SCN");
    HANDLE check = start(std::wstring(L"newsjuggle --check ") + name);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(statusAtEnd(check), 1u);
    std::string findings = readFile(consoleFile());
    EXPECT_TRUE(findings.starts_with("CURRENT.SCN: error: is the configuration " + fs::path(name).string() + " itself"))
        << findings;
    std::string console = run(std::wstring(L"newsjuggle ") + name);
    EXPECT_NE(console.find(expected::advice("")), std::string::npos) << console;
    EXPECT_EQ(readFile(scratch / "CURRENT.SCN"), configuration);
    EXPECT_FALSE(fs::exists(scratch / "MONO.TXT"));
  }
}

// A COMSPEC that names a file that is no program: the check says so, and the
// run's display fails after the copies.
TEST_F(WholeRunTest, AnInterpreterThatIsNoProgramFailsTheCheckAndTheDisplay) {
  writeRotation("MONO.TXT", "ANSI.TXT");
  writeFile(scratch / "VIEW.EXE", "echo hi\r\n");
  wchar_t previous[MAX_PATH]{};
  DWORD kept = GetEnvironmentVariableW(L"COMSPEC", previous, MAX_PATH);
  SetEnvironmentVariableW(L"COMSPEC", (scratch / "VIEW.EXE").wstring().c_str());
  HANDLE check = start(L"newsjuggle --check news.cfg");
  std::string findings = check == nullptr ? "" : (statusAtEnd(check), readFile(consoleFile()));
  std::string console = run(L"newsjuggle news.cfg");
  SetEnvironmentVariableW(L"COMSPEC", kept > 0 && kept < MAX_PATH ? previous : nullptr);
  EXPECT_EQ(findings, secondEntryMissing("news.cfg") + "COMSPEC: error: the display's command interpreter " +
                          (scratch / "VIEW.EXE").string() +
                          " cannot be started (is not a program this system can start); the run ends in the advice "
                          "after the copies\r\n" +
                          firstSelectedNote("news.cfg"));
  EXPECT_NE(console.find("Illegal function call in displayCurrentFiles"), std::string::npos) << console;
  EXPECT_EQ(readFile(scratch / "MONO.TXT"), "first mono\r\n");
}

// Waits until the file holds the text; false when it never does.
bool waitForText(const fs::path& path, const std::string& text) {
  for (DWORD waited = 0; waited < kHangLimitMilliseconds; waited += 10) {
    if (readFile(path).find(text) != std::string::npos) return true;
    Sleep(10);
  }
  return false;
}

TEST_F(WholeRunTest, ARunWaitsWhileAnotherHoldsItsDirectory) {
  writeRotation("MONO.TXT", "ANSI.TXT");
  writeFile(scratch / "SECOND.MON", "second mono\r\n");
  wchar_t previous[MAX_PATH]{};
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(scratch.c_str());
  host::LockAttempt holder =
      host::makeWindowsHost()->lockCurrentDirectory("CURRENT.SCN", std::chrono::milliseconds(0));
  ASSERT_EQ(holder.outcome, host::DirectoryLock::Taken);
  SetCurrentDirectoryW(previous);

  HANDLE process = start(L"newsjuggle news.cfg");
  ASSERT_NE(process, nullptr);
  // The banner comes just before the configuration is read and the lock
  // taken; a run that did not wait would have read the state by the time it
  // is seen.
  EXPECT_TRUE(waitForText(consoleFile(), expected::kBanner));
  writeFile(scratch / "CURRENT.SCN", "FIRST\r\n");
  holder.held.reset();
  finish(process);
  EXPECT_EQ(readFile(scratch / "CURRENT.SCN"), "SECOND\r\n");
  EXPECT_EQ(readFile(scratch / "MONO.TXT"), "second mono\r\n");
}

}  // namespace
}  // namespace newsjuggle::testing
