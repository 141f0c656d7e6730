#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "windows/console_file.h"
#include "windows/scratch_on_c.h"

namespace newsjuggle::testing {
namespace {

namespace fs = std::filesystem;

// A check or a night that has not ended after this long has hung.
constexpr DWORD kHangLimitMilliseconds = 60'000;
// What the check says of an interpreter the night will not start.
constexpr std::string_view kNotStartable = "COMSPEC: error: the display's command interpreter ";
// What the night's console shows where its display failed.
constexpr std::string_view kDisplayFailed = "Illegal function call in displayCurrentFiles";
// What the program and each batch file below show before the file they are
// given.
constexpr const char* kProgramMark = "SHOWN BY THE PROGRAM";
constexpr const char* kBatchMark = "SHOWN BY THE BATCH FILE";

// The small program beside the tests, which shows kProgramMark and then the
// file it is given; the built program itself would wait for the lock the
// night holds.
std::string programOfThisMachine() {
  return readFile(SHOW_FILE_PROGRAM);
}

// That program with its PE header's machine made ARM64's (0xAA64): the two
// bytes after the PE signature, which the MS-DOS header's last field points
// at.
std::string programForArm64() {
  std::string program = programOfThisMachine();
  std::size_t peAt = static_cast<unsigned char>(program[0x3c]) | static_cast<unsigned char>(program[0x3d]) << 8;
  program[peAt + 4] = '\x64';
  program[peAt + 5] = '\xaa';
  return program;
}

// One form of file COMSPEC may name, and what the night's display shows
// before each file where the system starts it (none where it does not).
struct Form {
  const char* label;
  std::wstring name;  // in the news directory
  std::string bytes;  // none for a directory
  const char* shows;
};

const std::string kBatch = "@echo off\r\necho " + std::string(kBatchMark) + "\r\ntype %3\r\n";

std::vector<Form> forms() {
  return {
      {"ProgramOfThisMachine", L"VIEW.EXE", programOfThisMachine(), kProgramMark},
      {"ProgramOfThisMachineNamedAsText", L"VIEW.TXT", programOfThisMachine(), kProgramMark},
      {"ProgramOfAnotherMachine", L"VIEW.EXE", programForArm64(), nullptr},
      // An MS-DOS header and program with no PE header behind it.
      {"MsDosProgramAlone", L"VIEW.EXE", "MZ" + std::string(0x3e, '\0') + "\xb8\x00\x4c\xcd\x21", nullptr},
      {"OnlyBeginsWithMZ", L"VIEW.EXE", "MZ echo hi\r\n", nullptr},
      {"TextWithoutMZ", L"VIEW.EXE", "echo hi\r\n", nullptr},
      {"BatLowerCase", L"VIEW.bat", kBatch, kBatchMark},
      {"BatUpperCase", L"VIEW.BAT", kBatch, kBatchMark},
      {"CmdLowerCase", L"VIEW.cmd", kBatch, kBatchMark},
      {"CmdMixedCase", L"VIEW.Cmd", kBatch, kBatchMark},
      // cmd.exe reads a % in a batch file's name even within quotes.
      {"BatchNameWithPercent", L"VIEW%OS%.BAT", kBatch, nullptr},
      {"BatchNameWithQuote", L"VI\"EW.BAT", kBatch, nullptr},
      {"DirectoryNamedAsABatchFile", L"VIEW.BAT", "", nullptr},
  };
}

// Each form COMSPEC may name, given to `--check` and to one night in a news
// directory on C:: the check calls the interpreter not startable exactly
// when the night's display cannot start it, and where it starts, the
// display runs through it.
class InterpreterForms : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    scratch = freshScratchOnC("njform");
    writeFile(scratch / "NEWS.CFG", "ANSI.TXT\r\nMONO.TXT\r\n.ANS\r\n.MON\r\nFIRST\r\nSECOND\r\n");
    for (const char* entry : {"FIRST", "SECOND"}) {
      writeFile(scratch / (std::string(entry) + ".MON"), std::string(entry) + " mono\r\n");
      writeFile(scratch / (std::string(entry) + ".ANS"), std::string(entry) + " ansi\r\n");
    }
    DWORD length = GetEnvironmentVariableW(L"COMSPEC", previous, MAX_PATH);
    kept = length > 0 && length < MAX_PATH;
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"COMSPEC", kept ? previous : nullptr);
    fs::remove_all(scratch);
  }

  // Runs the built program in the news directory; returns its console.
  std::string consoleOf(std::wstring commandLine) {
    const fs::path console = scratch / "console.out";
    PROCESS_INFORMATION process{};
    std::wstring program = programPath();
    bool started = false;
    {
      ConsoleToFile handles(console);
      started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               scratch.c_str(), &handles.startup(), &process) != 0;
    }
    if (!started) {
      ADD_FAILURE() << "newsjuggle not started: " << GetLastError();
      return "";
    }
    CloseHandle(process.hThread);
    if (WaitForSingleObject(process.hProcess, kHangLimitMilliseconds) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "newsjuggle hung";
      TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hProcess);
    return readFile(console);
  }

  fs::path scratch;
  wchar_t previous[MAX_PATH]{};
  bool kept = false;
};

TEST_P(InterpreterForms, TheCheckAndTheNightAgree) {
  const Form& form = GetParam();
  const fs::path interpreter = scratch / form.name;
  if (form.bytes.empty()) {
    fs::create_directory(interpreter);
  } else {
    writeFile(interpreter, form.bytes);  // a name the system refuses is left unwritten
  }
  SetEnvironmentVariableW(L"COMSPEC", interpreter.c_str());
  std::string findings = consoleOf(L"newsjuggle --check news.cfg");
  std::string night = consoleOf(L"newsjuggle news.cfg");
  bool starts = form.shows != nullptr;
  EXPECT_EQ(findings.find(kNotStartable) != std::string::npos, !starts) << findings;
  EXPECT_EQ(night.find(kDisplayFailed) != std::string::npos, !starts) << night;
  if (starts) {
    EXPECT_NE(night.find(std::string(form.shows) + "\r\nFIRST mono\r\n"), std::string::npos) << night;
    EXPECT_NE(night.find(std::string(form.shows) + "\r\nFIRST ansi\r\n"), std::string::npos) << night;
  }
  // The copies are made before the display, whatever it does.
  EXPECT_EQ(readFile(scratch / "MONO.TXT"), "FIRST mono\r\n");
}

INSTANTIATE_TEST_SUITE_P(Windows, InterpreterForms, ::testing::ValuesIn(forms()),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace newsjuggle::testing
