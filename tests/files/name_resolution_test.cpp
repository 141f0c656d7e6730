#include "name_resolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "support/fault_injecting_host.h"
#include "support/scratch_directory.h"
#include "support/scratch_files_test.h"
#include "testkit/raised_error.h"
#include "text_line_file.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

using testing::raisedBy;

const std::vector<std::string> kWorkingDirectory{"home", "bbs"};
constexpr char kInWorkingDirectory[] = "C:\\HOME\\BBS\\";

// Thirteen directories of eight letters: "C:\" and these make 120 characters.
std::string thirteenDirectories() {
  std::string path;
  for (int i = 0; i < 13; ++i) path += "AAAAAAAA\\";
  return path;
}

struct NameCase {
  const char* what;
  std::string name;
  std::variant<std::string, ErrorNumber> expected;  // the resolved name, or the error number
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

class ResolveName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ResolveName, GivesTheFullyQualifiedNameOrRefuses) {
  const NameCase& c = GetParam();
  if (const auto* resolved = std::get_if<std::string>(&c.expected)) {
    EXPECT_EQ(resolveName(c.name, kWorkingDirectory).dosName, *resolved);
  } else {
    EXPECT_EQ(raisedBy([&] { resolveName(c.name, kWorkingDirectory); }), std::get<ErrorNumber>(c.expected));
  }
}

std::string here(const std::string& rest) { return kInWorkingDirectory + rest; }

INSTANTIATE_TEST_SUITE_P(
    Names, ResolveName,
    ::testing::Values(
        NameCase{"relative", "NEWS.ANS", here("NEWS.ANS")},
        NameCase{"lower case folded", "news.ans", here("NEWS.ANS")},
        NameCase{"current drive, relative", "c:news.ans", here("NEWS.ANS")},
        NameCase{"the drive alone", "C:", "C:\\HOME\\BBS"},
        NameCase{"absolute", "\\news.ans", "C:\\NEWS.ANS"},
        NameCase{"absolute with drive", "C:\\DIR\\NEWS.ANS", "C:\\DIR\\NEWS.ANS"},
        NameCase{"slashes separate too", "c:/dir\\sub/x", "C:\\DIR\\SUB\\X"},
        NameCase{"dot dropped", ".\\SUB\\.\\X", here("SUB\\X")},
        NameCase{"dot dot removes a component", "SUB\\..\\X", here("X")},
        NameCase{"dot dot climbs the working directory", "..\\X", "C:\\HOME\\X"},
        NameCase{"dot dot up to the root", "..\\..\\X", "C:\\X"},
        NameCase{"dot dot above the root", "..\\..\\..\\X", ErrorNumber::BadFileName},
        NameCase{"dot dot above the root, absolute", "\\A\\..\\..\\X", ErrorNumber::BadFileName},
        NameCase{"three dots", "...", ErrorNumber::BadFileName},
        NameCase{"three dots as a directory", "SUB\\...\\X", ErrorNumber::BadFileName},
        NameCase{"leading dot", ".X", ErrorNumber::BadFileName},
        NameCase{"leading dot, long", "SUB\\.PROFILE", ErrorNumber::BadFileName},
        NameCase{"second dot", "A.B.C", ErrorNumber::BadFileName},
        NameCase{"eight characters are kept whole", "ABCDEFGH", here("ABCDEFGH")},
        NameCase{"a ninth character starts the extension", "ABCDEFGHI", here("ABCDEFGH.I")},
        NameCase{"ninth character starts the extension", "ABCDEFGHIJ", here("ABCDEFGH.IJ")},
        NameCase{"WEEKLYNEWS", "WEEKLYNEWS", here("WEEKLYNE.WS")},
        NameCase{"long dotless name keeps three", "ABCDEFGHIJKLMNOP", here("ABCDEFGH.IJK")},
        NameCase{"a dot after the ninth character", "WEEKLYNEWS.ANS", ErrorNumber::BadFileName},
        NameCase{"a dot right after eight", "ABCDEFGH.ANS", here("ABCDEFGH.ANS")},
        NameCase{"extension cut to three", "NEWS.ANSI", here("NEWS.ANS")},
        NameCase{"directories are shaped too", "LONGDIRECTORY\\x", here("LONGDIRE.CTO\\X")},
        NameCase{"trailing dot", "NEWS.", here("NEWS")},
        NameCase{"blanks and high bytes kept", "a b.c \x80", here("A B.C \x80")},
        NameCase{"other drive, relative", "D:NEWS", ErrorNumber::DeviceUnavailable},
        NameCase{"other drive, absolute", "a:\\NEWS", ErrorNumber::DeviceUnavailable},
        NameCase{"edge of the length limit", "\\" + thirteenDirectories() + "ABCDE.FGH",
                 "C:\\" + thirteenDirectories() + "ABCDE.FGH"},
        NameCase{"dropped extension letters do not count", "\\" + thirteenDirectories() + "ABCDE.FGHIJK",
                 "C:\\" + thirteenDirectories() + "ABCDE.FGH"},
        NameCase{"one past the limit", "\\" + thirteenDirectories() + "ABCDEF.GHI", ErrorNumber::BadFileName},
        NameCase{"one past the limit, relative", thirteenDirectories() + "ABCDEF.GHI", ErrorNumber::BadFileName},
        NameCase{"past the limit on the way, even if shorter after", "\\" + thirteenDirectories() + "ABCDEF.GHI\\..\\X",
                 ErrorNumber::BadFileName}),
    newsjuggle::testing::NamedByLabel());

class RefusedCharacter : public ::testing::TestWithParam<char> {};

TEST_P(RefusedCharacter, RaisesBadFileNameAnywhereInTheName) {
  const std::string c(1, GetParam());
  for (const std::string& name : {"NE" + c + "WS", "DIR\\NEWS.A" + c, c + "NEWS", "DI" + c + "R\\NEWS"}) {
    EXPECT_EQ(raisedBy([&] { resolveName(name, kWorkingDirectory); }), ErrorNumber::BadFileName)
        << "byte " << static_cast<int>(GetParam()) << " in " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Characters, RefusedCharacter,
                         ::testing::Values('"', '+', ',', ':', ';', '<', '=', '>', '[', ']', '|', '*', '?', '\x01',
                                           '\t', '\r', '\x1f'),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

TEST(ResolveNameEdge, ByteZeroIsAControlCharacter) {
  EXPECT_EQ(raisedBy([] { resolveName(std::string("NE\0WS", 5), kWorkingDirectory); }), ErrorNumber::BadFileName);
}

TEST(ResolveNameEdge, TheWorkingDirectoryNeverCountsNorIsChecked) {
  // Long, deep, lower case, and holding bytes that a name may not hold.
  std::vector<std::string> directory;
  std::size_t directoryLength = 0;
  for (int i = 0; i < 20; ++i) {
    directory.push_back("a rather long directory, name+" + std::to_string(i));
    directoryLength += directory.back().size() + 1;
  }
  ResolvedName resolved = resolveName(thirteenDirectories() + "ABCDE.FGH", directory);
  EXPECT_EQ(resolved.dosName.size(), directoryLength + 129);
  EXPECT_EQ(resolved.hostBase().size(), 20u);
  EXPECT_EQ(resolved.hostBase().front(), "a rather long directory, name+0");
  EXPECT_EQ(resolveName("..\\X", directory).hostBase().back(), "a rather long directory, name+18");
}

TEST(ResolveNameEdge, ComponentsKeepTheirSpellingAfterShaping) {
  ResolvedName resolved = resolveName("sub\\Dir.Long\\WeeklyNews", kWorkingDirectory);
  EXPECT_EQ(resolved.components, (std::vector<std::string>{"sub", "Dir.Lon", "WeeklyNe.ws"}));
  EXPECT_EQ(resolved.dosName, here("SUB\\DIR.LON\\WEEKLYNE.WS"));
}

struct DeviceCase {
  const char* name;
  DeviceName device;
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

class DeviceNames : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceNames, AreRecognisedInAnyDirectoryCaseAndExtension) {
  EXPECT_EQ(resolveName(GetParam().name, kWorkingDirectory).device, GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeviceNames,
    ::testing::Values(DeviceCase{"NUL", DeviceName::Null}, DeviceCase{"nul.txt", DeviceName::Null},
                      DeviceCase{"C:\\DIR\\Nul", DeviceName::Null}, DeviceCase{"CON", DeviceName::Console},
                      DeviceCase{"sub/con.ans", DeviceName::Console}, DeviceCase{"AUX", DeviceName::Unavailable},
                      DeviceCase{"prn.log", DeviceName::Unavailable}, DeviceCase{"COM3", DeviceName::Unavailable},
                      DeviceCase{"lpt2", DeviceName::Unavailable}, DeviceCase{"Kybd:", DeviceName::Unavailable},
                      DeviceCase{"PIPE:x", DeviceName::Unavailable}, DeviceCase{"CONS:", DeviceName::Unavailable},
                      DeviceCase{"NULL", DeviceName::None}, DeviceCase{"CONS", DeviceName::None},
                      DeviceCase{"COM5", DeviceName::None}, DeviceCase{"NUL\\X", DeviceName::None},
                      DeviceCase{"COM1:", DeviceName::Unavailable}, DeviceCase{"COM1X", DeviceName::None},
                      DeviceCase{"CONFIG.NUL", DeviceName::None}),
    newsjuggle::testing::NamedBySpelling());

// Without a working directory (the run's was deleted) a name that needs it
// is refused; it is never resolved from some other directory such as the
// root. Names that do not need it resolve as from anywhere.
TEST(ResolveNameWithoutWorkingDirectory, RefusesWhatNeedsItAndResolvesTheRest) {
  for (const char* relative : {"NEWS.ANS", "SUB\\NEWS.ANS", "..\\NEWS.ANS", "C:NEWS.ANS", "c:", "NUL", "AUX", "A|B"}) {
    EXPECT_EQ(raisedBy([&] { resolveName(relative, std::nullopt); }), ErrorNumber::DeviceUnavailable) << relative;
  }
  for (const char* absolute : {"\\BBS\\NEWS.ANS", "C:/bbs/news.ans", "\\DEV\\NULL", "\\A\\..\\B"}) {
    EXPECT_EQ(resolveName(absolute, std::nullopt).dosName, resolveName(absolute, kWorkingDirectory).dosName)
        << absolute;
  }
  EXPECT_EQ(resolveName("KYBD:", std::nullopt).device, DeviceName::Unavailable);
}

// --- Looking names up on disk

class NamesOnDisk : public testing::ScratchFilesTest {
 protected:
  std::string hostPath(const std::string& name) {
    return hostPathOf(host, resolveName(name, host));
  }
  std::vector<std::string> entriesOf(const std::filesystem::path& directory) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path() / directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(NamesOnDisk, EachComponentIsFoundInAnyLetterCase) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows host leaves finding a name in any letter case to the system";
#else
  scratch.write("Sub/Deeper/news.ans", "found\r\n");
  EXPECT_EQ(hostPath("SUB\\DEEPER\\NEWS.ANS"), (scratch.path() / "Sub/Deeper/news.ans").string());
  files.open("sub\\deeper\\News.Ans", 1, OpenMode::Input);
  EXPECT_EQ(files.readLine(1), "found");
#endif
}

TEST_F(NamesOnDisk, TheSpellingAsWrittenWinsThenTheFirstInByteOrder) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows host leaves finding a name in any letter case to the system";
#else
  scratch.write("news.ANS", "lower first");
  scratch.write("News.ans", "upper first");
  EXPECT_EQ(hostPath("news.ANS"), (scratch.path() / "news.ANS").string());
  EXPECT_EQ(hostPath("NEWS.ANS"), (scratch.path() / "News.ans").string());
  EXPECT_EQ(hostPath("nEWS.aNS"), (scratch.path() / "News.ans").string());

  // Also for a file opened past a directory found in another letter case.
  scratch.write("Sub/news.ANS", "lower first\r\n");
  scratch.write("Sub/News.ans", "upper first\r\n");
  files.open("sub\\news.ANS", 1, OpenMode::Input);
  EXPECT_EQ(files.readLine(1), "lower first");
#endif
}

TEST_F(NamesOnDisk, CreatedFilesTakeTheWrittenSpellingAfterShaping) {
  std::filesystem::create_directory(scratch.path() / "sub");
  for (const char* name : {"Fresh.Txt", "weeklynews", "SUB\\New.Ansi"}) {
    files.open(name, 2, OpenMode::Output);
    files.writeLine(2, name);
    files.close(2);
  }
  EXPECT_EQ(entriesOf("."), (std::vector<std::string>{"Fresh.Txt", "sub", "weeklyne.ws"}));
  EXPECT_EQ(entriesOf("sub"), std::vector<std::string>{"New.Ans"});
  EXPECT_EQ(scratch.read("sub/New.Ans"), "SUB\\New.Ansi\r\n");
}

TEST_F(NamesOnDisk, AnExistingFileInOtherCaseIsRewrittenNotDoubled) {
  scratch.write("current.ans", "old\r\n");
  files.open("CURRENT.ANS", 2, OpenMode::Output);
  files.writeLine(2, "new");
  files.close(2);
  EXPECT_EQ(entriesOf("."), std::vector<std::string>{"current.ans"});
  EXPECT_EQ(scratch.read("current.ans"), "new\r\n");
}

TEST_F(NamesOnDisk, ADeepWorkingDirectoryNeverMakesAnOpenFail) {
#ifdef _WIN32
  GTEST_SKIP() << "a working directory this deep is past the Windows path limit";
#else
  std::filesystem::path deep = scratch.path();
  for (int i = 0; i < 8; ++i) deep /= std::string(60, static_cast<char>('a' + i)) + ".directory";
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  const std::string atTheLimit = thirteenDirectories() + "ABCDE.FGH";
  std::filesystem::create_directories(deep / "AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/"
                                             "AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA");
  for (const std::string& name : {std::string("NEWS.TXT"), atTheLimit}) {
    files.open(name, 2, OpenMode::Output);
    files.writeLine(2, "deep");
    files.close(2);
    files.open(name, 1, OpenMode::Input);
    EXPECT_EQ(files.readLine(1), "deep") << name;
    files.close(1);
  }
#endif
}

}  // namespace
}  // namespace newsjuggle
