#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "windows_host.h"
#include "support/expected_console.h"
#include "tool_options.h"
#include "windows/console_file.h"
#include "windows/scratch_on_c.h"

namespace newsjuggle::testing {
namespace {

namespace fs = std::filesystem;

// A run or a wait that has not ended after this long has hung.
constexpr DWORD kHangLimitMilliseconds = 60'000;

// Whole runs of the built program in a scratch directory on C:, its console
// output going to a file, its display through the interpreter COMSPEC names
// (wine's own cmd.exe).
class WholeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = freshScratchOnC("njrun");
    programs = CreateJobObjectW(nullptr, nullptr);
  }
  void TearDown() override {
    CloseHandle(programs);
    fs::remove_all(scratch);
  }

  // Starts the program in the job of the programs the test started, so that
  // a hung one can be ended together with what it started.
  bool startInJob(const wchar_t* program, std::wstring commandLine, const fs::path& directory,
                  STARTUPINFOW& startup, PROCESS_INFORMATION& process) {
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        directory.c_str(), &startup, &process)) {
      return false;
    }
    AssignProcessToJobObject(programs, process.hProcess);
    ResumeThread(process.hThread);
    return true;
  }

  // Runs the program with this command line; returns its console output.
  std::string run(const std::wstring& commandLine) {
    HANDLE process = start(commandLine);
    return process == nullptr ? std::string() : finish(process);
  }

  // Starts the program with this command line, in the scratch directory or
  // the one given, its console going to consoleFile(); none when it could
  // not be started.
  HANDLE start(const std::wstring& commandLine, const fs::path& directory = {}) {
    PROCESS_INFORMATION process{};
    std::wstring program = programPath();
    bool started = false;
    {
      ConsoleToFile console(consoleFile());
      started = startInJob(program.c_str(), commandLine, directory.empty() ? scratch : directory, console.startup(),
                           process);
    }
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

  // Waits for the started program to end; returns its exit status. One
  // that has hung is ended with every program the test started, so that
  // none holds a directory or a file from what follows.
  DWORD statusAtEnd(HANDLE process) {
    if (WaitForSingleObject(process, kHangLimitMilliseconds) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the program hung";
      TerminateJobObject(programs, STILL_ACTIVE);
      WaitForSingleObject(process, kHangLimitMilliseconds);
    }
    DWORD status = STILL_ACTIVE;
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
    return status;
  }

  fs::path consoleFile() const { return scratch / "console.out"; }

  // What the check prints, whatever its exit status.
  std::string findingsOf(const std::wstring& commandLine) {
    HANDLE check = start(commandLine);
    if (check == nullptr) return "";
    statusAtEnd(check);
    return readFile(consoleFile());
  }

  // Types the line at the prompt of the interpreter COMSPEC names, in the
  // scratch directory or the one given, as an operator pastes a cure.
  void pasteIntoCmd(const std::string& line, const fs::path& directory = {}) {
    writeFile(scratch / "pasted.txt", line + "\r\n");
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE input = CreateFileW((scratch / "pasted.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, &inheritable,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE output = CreateFileW(consoleFile().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    wchar_t interpreter[MAX_PATH]{};
    GetEnvironmentVariableW(L"COMSPEC", interpreter, MAX_PATH);
    PROCESS_INFORMATION process{};
    bool started = startInJob(interpreter, L"cmd", directory.empty() ? scratch : directory, startup, process);
    CloseHandle(input);
    CloseHandle(output);
    ASSERT_TRUE(started) << "cmd.exe not started: " << GetLastError();
    CloseHandle(process.hThread);
    statusAtEnd(process.hProcess);
    fs::remove(scratch / "pasted.txt");
  }

  // The check's closing note on a rotation whose next run selects FIRST.
  std::string firstSelectedNote(const std::string& config, const std::string& ansi = "ANSI.TXT") const {
    return config + ": note: the next run selects FIRST and copies FIRST.MON over MONO.TXT and FIRST.ANS over " +
           ansi + "; names without a directory are looked up in " + scratch.string() + "\r\n";
  }

  // What the check finds on a rotation whose second entry has no news files.
  static std::string secondEntryMissing(const std::string& config) {
    return config +
           ":6: error: mono news file SECOND.MON of entry SECOND does not exist; make it, or name the file meant (no "
           "command is given, as which is meant is the operator's to know)\r\n" +
           config +
           ":6: error: ANSI news file SECOND.ANS of entry SECOND does not exist; make it, or name the file meant (no "
           "command is given, as which is meant is the operator's to know)\r\n";
  }

  void writeRotation(const std::string& mono, const std::string& ansi) {
    writeFile(scratch / "NEWS.CFG", ansi + "\r\n" + mono + "\r\n.ANS\r\n.MON\r\nFIRST\r\nSECOND\r\n");
    writeFile(scratch / "FIRST.MON", "first mono\r\n");
    writeFile(scratch / "FIRST.ANS", "\x1b[1;33mfirst \xdb\xb0 ansi\x1b[0m\r\n");
  }

  fs::path scratch;
  HANDLE programs = nullptr;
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
                "in the advice after the copies: keep such characters out of the name (no command is given, as "
                "the new name is the operator's to choose)\r\n" +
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
            "missing.cfg: error: the configuration does not exist; make it, or name the file meant (no command is "
            "given, as which is meant is the operator's to know)\r\n"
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
                          "after the copies; unset COMSPEC, or name a program that starts, where the run is started "
                          "(no command is given, as the environment a run starts in is not this shell's)\r\n" +
                          firstSelectedNote("news.cfg"));
  EXPECT_NE(console.find("Illegal function call in displayCurrentFiles"), std::string::npos) << console;
  EXPECT_EQ(readFile(scratch / "MONO.TXT"), "first mono\r\n");
}

// The tests' COM1, and AUX with it, is a device whose read waits for ever,
// as a serial port's does with nothing on the line (tests/wine_server.sh).
// cmd.exe's TYPE of it, or of the console, would hang the night with the
// directory's mutex held: the display hands it no device, and the check
// names each such target.
TEST_F(WholeRunTest, ATargetThatIsASerialPortOrTheConsoleHangsNoNightAndFailsTheCheck) {
  struct Case {
    std::string ansi;
    std::string finding;
    bool advised;
  };
  const Case cases[] = {
      {"AUX.ANS", "news.cfg:1: error: ANSI target AUX.ANS is refused: names a device the run cannot open; give it "
       "the name of a file (no command is given, as the new name is the operator's to choose)\r\n",
       true},
      {"COM1", "news.cfg:1: error: ANSI target COM1 is refused: names a device the run cannot open; give it "
       "the name of a file (no command is given, as the new name is the operator's to choose)\r\n",
       true},
      {"CON",
       "news.cfg:1: error: ANSI target CON is the console, not a file: a run from a console ends in the advice, and "
       "one whose output is redirected (as a scheduled .cmd file's is) writes the news there and into no file; name "
       "a file (no command is given, as its name is the operator's to choose)\r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi);
    writeRotation("MONO.TXT", c.ansi);
    fs::remove(scratch / "CURRENT.SCN");
    HANDLE check = start(L"newsjuggle --check news.cfg");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(statusAtEnd(check), 1u);
    EXPECT_EQ(readFile(consoleFile()), secondEntryMissing("news.cfg") + c.finding + firstSelectedNote("news.cfg", c.ansi));
    // The second night finds the directory free and moves on to SECOND.
    for (const std::string entry : {"FIRST", "SECOND"}) {
      SCOPED_TRACE(entry);
      std::string console = run(L"newsjuggle news.cfg");
      EXPECT_EQ(console.find(expected::advice(entry)) != std::string::npos, c.advised || entry == "SECOND")
          << console;
      EXPECT_NE(console.find(expected::ansiHeading(c.ansi) + "File not found\r\n" + expected::kRule),
                std::string::npos)
          << console;
    }
  }
}

// The first finding on CURRENT.SCN in the check's output; empty when there
// is none.
std::string stateFinding(const std::string& findings) {
  for (std::size_t at = 0; at < findings.size();) {
    std::size_t end = findings.find("\r\n", at);
    if (end == std::string::npos) end = findings.size();
    if (findings.compare(at, 13, "CURRENT.SCN: ") == 0) return findings.substr(at, end - at);
    at = end + 2;
  }
  return "";
}

// The command between the backquotes of a finding; none for a cure in words.
std::optional<std::string> pastedCommand(const std::string& finding) {
  std::size_t open = finding.find('`');
  if (open == std::string::npos) return std::nullopt;
  return finding.substr(open + 1, finding.find('`', open + 1) - open - 1);
}

// Each cure of CURRENT.SCN, pasted as printed at the prompt of the system's
// own cmd.exe, writes the name as the finding says, whatever the name holds;
// a name no command can write as it stands gets its cure in words.
TEST_F(WholeRunTest, EachStateCurePastedIntoCmdWritesTheNameAsItStands) {
  struct Case {
    std::string entry;
    std::string state;
    bool inWords;
  };
  const Case cases[] = {
      {"EVENTS", "EVENTS\n", false},
      {"EVENTS", "events\r\n", false},
      {"NEWS1", "NEWS1\n", false},
      {"A&B", "A&B\n", false},
      {"A^B", "A^B\n", false},
      {"A)B(C", "A)B(C\n", false},
      {"A|B<C>D", "A|B<C>D\n", false},
      {"MY NEWS", "MY NEWS\n", false},
      {"%OS%", "%OS%\n", true},
      {"%os%", "%OS%\r\n", true},
      {" LEAD", " LEAD\n", true},
      {"TRAIL ", "TRAIL \n", true},
      {"ON", "ON\n", true},
      {"off", "off\n", true},
      {"/?", "/?\n", true},
      {"SAY\"HI", "SAY\"HI\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.entry + "]");
    writeFile(scratch / "NEWS.CFG", "ANSI.TXT\r\nMONO.TXT\r\n.ANS\r\n.MON\r\n" + c.entry + "\r\n");
    writeFile(scratch / "CURRENT.SCN", c.state);
    std::string finding = stateFinding(findingsOf(L"newsjuggle --check news.cfg"));
    std::optional<std::string> command = pastedCommand(finding);
    if (c.inWords) {
      EXPECT_EQ(command, std::nullopt) << finding;
      EXPECT_NE(finding.find("no command of cmd.exe writes that name as it stands"), std::string::npos) << finding;
      EXPECT_NE(finding.find("[" + c.entry + "], the one line of CURRENT.SCN, ended in CR LF"), std::string::npos)
          << finding;
      continue;
    }
    ASSERT_TRUE(command) << finding;
    pasteIntoCmd(*command);
    EXPECT_EQ(readFile(scratch / "CURRENT.SCN"), c.entry + "\r\n") << *command;
    EXPECT_EQ(stateFinding(findingsOf(L"newsjuggle --check news.cfg")), "");
  }
  // A state that names no entry is emptied.
  writeRotation("MONO.TXT", "ANSI.TXT");
  writeFile(scratch / "CURRENT.SCN", "NOSUCH\r\n");
  std::optional<std::string> emptying = pastedCommand(stateFinding(findingsOf(L"newsjuggle --check news.cfg")));
  ASSERT_TRUE(emptying);
  pasteIntoCmd(*emptying);
  EXPECT_EQ(readFile(scratch / "CURRENT.SCN"), "");
}

// A batch file as COMSPEC is started as Microsoft documents it, through the
// system's own cmd.exe with /c: the check passes it, and the display runs it
// with the same arguments a program gets.
TEST_F(WholeRunTest, ABatchFileAsTheInterpreterShowsBothTargets) {
  writeRotation("MONO.TXT", "ANSI.TXT");
  writeFile(scratch / "SECOND.MON", "second mono\r\n");
  writeFile(scratch / "SECOND.ANS", "second ansi\r\n");
  fs::create_directories(scratch / "MY VIEW");
  writeFile(scratch / "MY VIEW" / "VIEW.CMD", "@echo off\r\necho VIEWED [%1] [%2] [%3]\r\ntype %3\r\n");
  wchar_t previous[MAX_PATH]{};
  DWORD kept = GetEnvironmentVariableW(L"COMSPEC", previous, MAX_PATH);
  SetEnvironmentVariableW(L"COMSPEC", (scratch / "MY VIEW" / "VIEW.CMD").wstring().c_str());
  std::string findings = findingsOf(L"newsjuggle --check news.cfg");
  std::string console = run(L"newsjuggle news.cfg");
  SetEnvironmentVariableW(L"COMSPEC", kept > 0 && kept < MAX_PATH ? previous : nullptr);
  EXPECT_EQ(findings, firstSelectedNote("news.cfg"));
  EXPECT_EQ(console, expected::kAppeal + expected::kBanner + expected::monoHeading("MONO.TXT") +
                         "VIEWED [/C] [TYPE] [\"MONO.TXT\"]\r\nfirst mono\r\n" + expected::ansiHeading("ANSI.TXT") +
                         "VIEWED [/C] [TYPE] [\"ANSI.TXT\"]\r\n\x1b[1;33mfirst \xdb\xb0 ansi\x1b[0m\r\n" +
                         expected::kRule);
}

// A file marked read-only: Windows lets no one write it, so the check names
// the attrib that clears the mark, which works pasted at cmd.exe's prompt.
TEST_F(WholeRunTest, AFileMarkedReadOnlyGetsTheAttribThatClearsTheMarkPastedIntoCmd) {
  writeRotation("MONO.TXT", "ANSI.TXT");
  writeFile(scratch / "SECOND.MON", "second mono\r\n");
  writeFile(scratch / "SECOND.ANS", "second ansi\r\n");
  struct Case {
    const char* file;
    std::string finding;
  };
  const Case cases[] = {
      {"ANSI.TXT", "news.cfg:1: error: ANSI target ANSI.TXT is marked read-only; `attrib -r ANSI.TXT` clears the mark"},
      {"CURRENT.SCN", "CURRENT.SCN: error: is marked read-only; `attrib -r CURRENT.SCN` clears the mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile(scratch / c.file, "");
    ASSERT_TRUE(SetFileAttributesW((scratch / c.file).c_str(), FILE_ATTRIBUTE_READONLY));
    std::string findings = findingsOf(L"newsjuggle --check news.cfg");
    EXPECT_TRUE(findings.starts_with(c.finding + "\r\n")) << findings;
    std::optional<std::string> cure = pastedCommand(findings);
    ASSERT_TRUE(cure) << findings;
    pasteIntoCmd(*cure);
    EXPECT_EQ(GetFileAttributesW((scratch / c.file).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(findingsOf(L"newsjuggle --check news.cfg"), firstSelectedNote("news.cfg"));
    fs::remove(scratch / c.file);
  }
  writeRotation("MONO.TXT", "N%OS%.ANS");
  writeFile(scratch / "N%OS%.ANS", "");
  ASSERT_TRUE(SetFileAttributesW((scratch / "N%OS%.ANS").c_str(), FILE_ATTRIBUTE_READONLY));
  std::string findings = findingsOf(L"newsjuggle --check news.cfg");
  SetFileAttributesW((scratch / "N%OS%.ANS").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_NE(findings.find("news.cfg:1: error: ANSI target N%OS%.ANS is marked read-only; cmd.exe reads the % in "
                          "N%OS%.ANS even within quotes, so no command names it as it stands: clear Read-only in its "
                          "Properties in Explorer\r\n"),
            std::string::npos)
      << findings;
}

// The check refuses as COMSPEC exactly the files the system will not start:
// each row is also started by the system itself, and the two must agree.
TEST_F(WholeRunTest, TheCheckRefusesAsTheInterpreterWhatTheSystemWillNotStart) {
  writeRotation("MONO.TXT", "ANSI.TXT");
  writeFile(scratch / "SECOND.MON", "second mono\r\n");
  writeFile(scratch / "SECOND.ANS", "second ansi\r\n");
  const std::string program = readFile(NEWSJUGGLE_PROGRAM);
  // A PE program's machine is the two bytes after the PE signature, which
  // the MS-DOS header's last field points at.
  std::size_t peAt = static_cast<unsigned char>(program[0x3c]) | static_cast<unsigned char>(program[0x3d]) << 8;
  std::string otherMachine = program;
  otherMachine[peAt + 4] = '\x64';  // IMAGE_FILE_MACHINE_ARM64, 0xAA64
  otherMachine[peAt + 5] = '\xaa';
  std::string dosAlone = "MZ" + std::string(0x3e, '\0') + "\xb8\x00\x4c\xcd\x21";  // mov ax,4c00h; int 21h
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"a program of this machine", program},
      {"a program of another machine", otherMachine},
      {"an MS-DOS program alone", dosAlone},
      {"a text", "echo hi\r\n"},
  };
  const fs::path viewer = scratch / "VIEW.EXE";
  wchar_t previous[MAX_PATH]{};
  DWORD kept = GetEnvironmentVariableW(L"COMSPEC", previous, MAX_PATH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(viewer, c.bytes);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    bool systemStarts = startInJob(viewer.c_str(), L"VIEW.EXE --version", scratch, startup, process);
    if (systemStarts) {
      CloseHandle(process.hThread);
      statusAtEnd(process.hProcess);
    }
    SetEnvironmentVariableW(L"COMSPEC", viewer.wstring().c_str());
    std::string findings = findingsOf(L"newsjuggle --check news.cfg");
    SetEnvironmentVariableW(L"COMSPEC", kept > 0 && kept < MAX_PATH ? previous : nullptr);
    bool checkRefuses = findings.find("COMSPEC: error: the display's command interpreter") != std::string::npos;
    EXPECT_EQ(checkRefuses, !systemStarts) << findings;
    EXPECT_EQ(systemStarts, &c == &cases[0]);
  }
}

// A CURRENT.SCN that is the configuration or a news file: the cure the
// check prints, pasted at cmd.exe's prompt, parts the two, and the next
// check finds nothing of it. A link on Windows is a hard link.
TEST_F(WholeRunTest, EachCureOfAStateFileThatIsAFileTheRotationReadsWorksPastedIntoCmd) {
  struct Case {
    const char* what;
    const char* linkedTo;  // none: the configuration is CURRENT.SCN by its own name
    const wchar_t* checked;
  };
  const Case cases[] = {
      {"the configuration by its own name", nullptr, L"newsjuggle --check CURRENT.SCN"},
      {"a link to the configuration", "NEWS.CFG", L"newsjuggle --check news.cfg"},
      {"a link to a news file", "FIRST.MON", L"newsjuggle --check news.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeRotation("MONO.TXT", "ANSI.TXT");
    writeFile(scratch / "SECOND.MON", "second mono\r\n");
    writeFile(scratch / "SECOND.ANS", "second ansi\r\n");
    if (c.linkedTo == nullptr) {
      fs::rename(scratch / "NEWS.CFG", scratch / "CURRENT.SCN");
    } else {
      ASSERT_TRUE(CreateHardLinkW((scratch / "CURRENT.SCN").c_str(), (scratch / c.linkedTo).c_str(), nullptr));
    }
    const std::string linked = c.linkedTo == nullptr ? "" : readFile(scratch / c.linkedTo);
    std::string findings = findingsOf(c.checked);
    ASSERT_TRUE(findings.starts_with("CURRENT.SCN: error: ")) << findings;
    std::optional<std::string> cure = pastedCommand(findings);
    ASSERT_TRUE(cure) << findings;
    pasteIntoCmd(*cure);
    EXPECT_FALSE(fs::exists(scratch / "CURRENT.SCN")) << *cure;
    if (c.linkedTo != nullptr) {
      EXPECT_EQ(readFile(scratch / c.linkedTo), linked) << *cure;
    }
    EXPECT_EQ(findingsOf(L"newsjuggle --check news.cfg"), firstSelectedNote("news.cfg")) << *cure;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) fs::remove(entry.path());
  }
  // cmd.exe reads a % even within quotes: no command names such a file.
  writeFile(scratch / "NEWS.CFG", "ANSI.TXT\r\nMONO.TXT\r\n.ANS\r\n.MON\r\nN%OS%\r\n");
  writeFile(scratch / "N%OS%.MON", "mono\r\n");
  writeFile(scratch / "N%OS%.ANS", "ansi\r\n");
  ASSERT_TRUE(CreateHardLinkW((scratch / "CURRENT.SCN").c_str(), (scratch / "N%OS%.MON").c_str(), nullptr));
  std::string finding = stateFinding(findingsOf(L"newsjuggle --check news.cfg"));
  EXPECT_EQ(pastedCommand(finding), std::nullopt) << finding;
  EXPECT_NE(finding.find("cmd.exe reads the % in N%OS%.MON even within quotes, so no command names it as it stands"),
            std::string::npos)
      << finding;
}

// A check in another directory than the configuration's names the one to
// start in, with the cd that takes cmd.exe there, from another drive too.
TEST_F(WholeRunTest, TheCdOfACheckStartedElsewhereTakesCmdToTheConfigurationsDirectory) {
  const fs::path news = scratch / "MY NEWS";
  fs::create_directories(news);
  writeFile(news / "NEWS.CFG", "ANSI.TXT\r\nMONO.TXT\r\n.ANS\r\n.MON\r\nFIRST\r\n");
  std::string findings = findingsOf(L"newsjuggle --check \"MY NEWS\\NEWS.CFG\"");
  std::size_t note = findings.find(": note: the configuration lies in");
  ASSERT_NE(note, std::string::npos) << findings;
  std::optional<std::string> cure = pastedCommand(findings.substr(note));
  ASSERT_TRUE(cure) << findings;
  pasteIntoCmd(*cure + "\r\ncd > \"" + (scratch / "where.txt").string() + "\"", L"Z:\\tmp");
  EXPECT_EQ(readFile(scratch / "where.txt"), news.string() + "\r\n") << *cure;
  fs::create_directories(scratch / "N%OS%");
  fs::copy_file(news / "NEWS.CFG", scratch / "N%OS%" / "NEWS.CFG");
  findings = findingsOf(L"newsjuggle --check N%OS%\\NEWS.CFG");
  note = findings.find(": note: the configuration lies in");
  ASSERT_NE(note, std::string::npos) << findings;
  EXPECT_EQ(pastedCommand(findings.substr(note)), std::nullopt) << findings;
  EXPECT_NE(findings.find("start in the configuration's directory and check NEWS.CFG again there (cmd.exe reads the "
                          "% in that directory's name even within quotes"),
            std::string::npos)
      << findings;
}

// The files of a directory, each by its name, with its bytes.
std::map<std::string, std::string> filesIn(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = readFile(entry.path());
  }
  return files;
}

// Which file of its volume a name leads to; none for a name that leads to
// no file.
using FileIndex = std::pair<DWORD, DWORD>;
std::optional<FileIndex> fileIndexOf(const fs::path& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  bool told = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!told) return std::nullopt;
  return FileIndex{information.nFileIndexHigh, information.nFileIndexLow};
}

// The errors and warnings among the check's findings, each a line.
std::vector<std::string> faultsAmong(const std::string& findings) {
  std::vector<std::string> faults;
  for (std::size_t at = 0; at < findings.size();) {
    std::size_t end = findings.find("\r\n", at);
    if (end == std::string::npos) end = findings.size();
    std::string line = findings.substr(at, end - at);
    if (line.find(": error: ") != std::string::npos || line.find(": warning: ") != std::string::npos) {
      faults.push_back(line);
    }
    at = end + 2;
  }
  return faults;
}

// Each cure that names a file of the operator's, pasted as printed at the
// prompt of the system's own cmd.exe, for each shape the name may take:
// it mends its trap, changes no other file, and the next check is clean.
// A name with a % gets its cure in words, as cmd.exe reads a % even within
// quotes. Cures that name only CURRENT.SCN (its attrib, its move to
// NEWS.CFG, its emptying) carry no shaped name, and the state cure's names
// have a test of their own.
TEST_F(WholeRunTest, EachCureOfANamedFilePastedIntoCmdMendsItsTrapForEachShapeOfTheName) {
  enum class Trap { StateLinkedToNews, StateLinkedToConfiguration, TargetMarkedReadOnly, TargetsOneFile };
  struct Cure {
    Trap trap;
    const char* what;
    const char* told;        // in the trap's finding
    const char* suffix;      // of the file whose name takes the shape
    bool removesState;       // the cure takes CURRENT.SCN away
  };
  const Cure cures[] = {
      {Trap::StateLinkedToNews, "CURRENT.SCN a link to a news file", "through a link or another spelling",
       ".MON", true},
      {Trap::StateLinkedToConfiguration, "CURRENT.SCN a link to the configuration",
       "through a link or another spelling", ".CFG", true},
      {Trap::TargetMarkedReadOnly, "the mono target marked read-only", "is marked read-only", ".TXT", false},
      {Trap::TargetsOneFile, "the mono target a link to the ANSI target", "one file", ".TXT", false},
  };
  // Windows names hold no double quote; attrib reads a word that begins
  // with a dash as attributes; cmd.exe reads & and ^ outside quotes, and a
  // % within them. Left out: another letter case, as Windows finds a name
  // in any, so no spelling of it in a cure can fail; and ( or ), which
  // cmd.exe reads only within a block of commands, which no cure is.
  const char* const shapes[] = {"NEWS", "MY NEWS", "O'NEWS", "-NEWS", "A&B", "A^B", "N%OS%"};
  for (const Cure& cure : cures) {
    for (const char* shape : shapes) {
      SCOPED_TRACE(std::string(cure.what) + ", named [" + shape + "]");
      for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove(entry.path());
      }
      const std::string name = shape;
      const bool shapedEntry = cure.trap == Trap::StateLinkedToNews;
      const bool shapedTarget = cure.trap == Trap::TargetMarkedReadOnly || cure.trap == Trap::TargetsOneFile;
      const std::string config = cure.trap == Trap::StateLinkedToConfiguration ? name + ".CFG" : "NEWS.CFG";
      const std::string entry = shapedEntry ? name : "FIRST";
      const std::string mono = shapedTarget ? name + ".TXT" : "MONO.TXT";
      writeFile(scratch / config, "ANSI.TXT\r\n" + mono + "\r\n.ANS\r\n.MON\r\n" + entry + "\r\nSECOND\r\n");
      for (const std::string& each : {entry, std::string("SECOND")}) {
        writeFile(scratch / (each + ".MON"), each + " mono\r\n");
        writeFile(scratch / (each + ".ANS"), each + " ansi\r\n");
      }
      const fs::path mended = scratch / (name + cure.suffix);
      switch (cure.trap) {
        case Trap::StateLinkedToNews:
        case Trap::StateLinkedToConfiguration:
          ASSERT_TRUE(CreateHardLinkW((scratch / "CURRENT.SCN").c_str(), mended.c_str(), nullptr));
          break;
        case Trap::TargetMarkedReadOnly:
          writeFile(mended, "old mono\r\n");
          ASSERT_TRUE(SetFileAttributesW(mended.c_str(), FILE_ATTRIBUTE_READONLY));
          break;
        case Trap::TargetsOneFile:
          writeFile(scratch / "ANSI.TXT", "old news\r\n");
          ASSERT_TRUE(CreateHardLinkW(mended.c_str(), (scratch / "ANSI.TXT").c_str(), nullptr));
          break;
      }
      const std::wstring check = L"newsjuggle --check \"" + fs::path(config).wstring() + L"\"";
      std::vector<std::string> faults = faultsAmong(findingsOf(check));
      SetFileAttributesW(mended.c_str(), FILE_ATTRIBUTE_NORMAL);
      std::vector<std::string> told;
      std::ranges::copy_if(faults, std::back_inserter(told),
                           [&](const std::string& line) { return line.find(cure.told) != std::string::npos; });
      ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(faults);
      std::optional<std::string> command = pastedCommand(told.front());
      if (name.find('%') != std::string::npos) {
        EXPECT_EQ(command, std::nullopt) << told.front();
        EXPECT_NE(told.front().find("cmd.exe reads the % in " + mended.filename().string() + " even within quotes"),
                  std::string::npos)
            << told.front();
        continue;
      }
      EXPECT_EQ(faults, told);
      ASSERT_TRUE(command) << told.front();
      if (cure.trap == Trap::TargetMarkedReadOnly) SetFileAttributesW(mended.c_str(), FILE_ATTRIBUTE_READONLY);
      std::map<std::string, std::string> left = filesIn(scratch);
      left.erase(fs::path(consoleFile()).filename().string());
      if (cure.removesState) left.erase("CURRENT.SCN");
      if (cure.trap == Trap::TargetsOneFile) left.erase(mended.filename().string());
      const std::optional<FileIndex> shared = fileIndexOf(mended);
      pasteIntoCmd(*command);
      std::map<std::string, std::string> after = filesIn(scratch);
      after.erase(fs::path(consoleFile()).filename().string());
      EXPECT_EQ(after, left) << *command;
      // Taking CURRENT.SCN away alone would part the two; the cure gives
      // the file it names a file of its own too.
      if (cure.removesState) {
        EXPECT_NE(fileIndexOf(mended), shared) << *command;
      }
      EXPECT_EQ(faultsAmong(findingsOf(check)), std::vector<std::string>()) << *command;
    }
  }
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
