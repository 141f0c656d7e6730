#include "text_line_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos_string.h"
#include "support/fault_injecting_host.h"
#include "support/scratch_directory.h"
#include "support/scratch_files_test.h"
#include "testkit/raised_error.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

using namespace std::string_literals;
using testing::HostCall;
using testing::raisedBy;


class TextLineFileTest : public testing::ScratchFilesTest {
 protected:
  // Reads a whole file the way the configuration and the copies do: a line
  // for as long as atEnd answers false. Then the end must stay the end.
  std::vector<std::string> readAll(const std::string& name, int bufferSize = kDefaultBufferSize) {
    files.open(name, 1, OpenMode::Input, bufferSize);
    std::vector<std::string> lines;
    while (!files.atEnd(1)) lines.push_back(files.readLine(1));
    EXPECT_TRUE(files.atEnd(1));
    EXPECT_EQ(raisedBy([&] { files.readLine(1); }), ErrorNumber::InputPastEndOfFile);
    files.close(1);
    return lines;
  }

  std::vector<std::size_t> writeSizesSince(std::size_t start) const {
    const auto& sizes = host.writeSizes();
    return {sizes.begin() + static_cast<std::ptrdiff_t>(start), sizes.end()};
  }
};

// --- Reading lines

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

class LineRules : public TextLineFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRules, ReadWithAndWithoutTheEndTest) {
  const LineCase& c = GetParam();
  scratch.write("IN.TXT", c.bytes);
  EXPECT_EQ(readAll("IN.TXT"), c.lines);

  // A caller that knows how many lines to expect reads them without asking
  // atEnd; the put-back byte must then start the next line all the same.
  files.open("IN.TXT", 2, OpenMode::Input);
  std::vector<std::string> counted;
  for (std::size_t i = 0; i < c.lines.size(); ++i) counted.push_back(files.readLine(2));
  EXPECT_EQ(counted, c.lines);
  EXPECT_EQ(raisedBy([&] { files.readLine(2); }), ErrorNumber::InputPastEndOfFile);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, LineRules,
    ::testing::Values(
        LineCase{"empty file", "", {}},
        LineCase{"first byte 1Ah", "\x1a" "A\r\n", {}},
        LineCase{"CR LF endings", "A\r\nB\r\n", {"A", "B"}},
        LineCase{"lone CR ends a line", "A\rB", {"A", "B"}},
        LineCase{"CR CR gives an empty line", "A\r\rB\r", {"A", "", "B"}},
        LineCase{"last line without ending", "A\r\nB", {"A", "B"}},
        LineCase{"CR LF CR LF gives an extra empty line", "A\r\n\r\n", {"A", ""}},
        LineCase{"only a line ending", "\r\n", {""}},
        LineCase{"lone LF is kept in the line", "A\nB\n", {"A\nB\n"}},
        LineCase{"CR right after LF is kept", "A\n\rB\r\n", {"A\n\rB"}},
        LineCase{"CR after several LF is kept", "A\n\n\rB\r\n", {"A\n\n\rB"}},
        LineCase{"CR LF right after LF is kept", "A\n\r\nB\r\n", {"A\n\r\nB"}},
        LineCase{"a second CR after LF CR ends the line", "A\n\r\rB", {"A\n\r", "B"}},
        LineCase{"CR after LF then 00h ends the line", "A\n\0\rB"s, {"A\n", "B"}},
        LineCase{"00h dropped", "\0A\0B\0\r\n"s, {"AB"}},
        LineCase{"a line of 00h reads empty", "\0\0\r\nX"s, {"", "X"}},
        LineCase{"1Ah ends the file", "A\r\nB\r\n\x1a" "C\r\n", {"A", "B"}},
        LineCase{"1Ah mid-line ends the line", "AB\x1a" "CD\r\nE", {"AB"}},
        LineCase{"1Ah right after CR", "A\r\x1a" "B", {"A"}},
        LineCase{"blanks, commas, quotes, tabs and high bytes kept", "  a, \"b\" ,\t\x80\xff  \r\n",
                 {"  a, \"b\" ,\t\x80\xff  "}},
        LineCase{"line of 256 bytes", std::string(256, 'x') + "\r\n" + std::string(256, 'y'),
                 {std::string(256, 'x'), std::string(256, 'y')}},
        LineCase{"line of 1000 bytes", std::string(1000, 'z') + "\r\n", {std::string(1000, 'z')}}),
    newsjuggle::testing::NamedByLabel());

// Every cut of one file exercises the byte put back after CR, the LF after
// CR and the 1Ah mark at each possible buffer boundary.
TEST_F(TextLineFileTest, BufferSizeNeverChangesWhatIsRead) {
  const std::string content = "AB\r\nC\rD\n\rE\0F\r\n\r\nG\n\nH\r\r\nI\x1a" "J\r\n"s;
  scratch.write("WHOLE.TXT", content);
  EXPECT_EQ(readAll("WHOLE.TXT"),
            (std::vector<std::string>{"AB", "C", "D\n\rEF", "", "G\n\nH", "", "I"}));

  for (std::size_t cut = 0; cut <= content.size(); ++cut) {
    scratch.write("CUT.TXT", content.substr(0, cut));
    std::vector<std::string> whole = readAll("CUT.TXT", kMaxBufferSize);
    for (int bufferSize : {1, 2, 3, 512, 5000}) {
      std::size_t firstRead = host.readSizes().size();
      EXPECT_EQ(readAll("CUT.TXT", bufferSize), whole) << "cut " << cut << ", buffer " << bufferSize;
      for (std::size_t i = firstRead; i < host.readSizes().size(); ++i) {
        EXPECT_EQ(host.readSizes()[i], static_cast<std::size_t>(bufferSize)) << "cut " << cut;
      }
    }
  }
}

TEST_F(TextLineFileTest, LongestLineIsReadWholeAndOneMoreByteRaises5) {
  const std::size_t longest = kMaxStringLength - 1;
  for (int bufferSize : {kDefaultBufferSize, 5000}) {
    scratch.write("LONG.TXT", std::string(longest, 'L') + "\r\n" + std::string(longest, 'M'));
    EXPECT_EQ(readAll("LONG.TXT", bufferSize),
              (std::vector<std::string>{std::string(longest, 'L'), std::string(longest, 'M')}));

    scratch.write("LONG.TXT", std::string(longest + 1, 'L') + "\r\n");
    files.open("LONG.TXT", 1, OpenMode::Input, bufferSize);
    EXPECT_EQ(raisedBy([&] { files.readLine(1); }), ErrorNumber::IllegalFunctionCall) << "buffer " << bufferSize;
    files.close(1);
  }
}

// --- Writing lines

TEST_F(TextLineFileTest, WriteLineAddsCrLfAndTranslatesNothing) {
  const std::vector<std::string> lines{"A\tB", "", "\x1a", "\x80\xff", "x\r\ny", "\n", "\0"s};
  files.open("OUT.TXT", 2, OpenMode::Output);
  std::string expected;
  for (const std::string& line : lines) {
    files.writeLine(2, line);
    expected += line + "\r\n";
  }
  files.close(2);
  EXPECT_EQ(scratch.read("OUT.TXT"), expected);
}

// --- When the file is touched

TEST_F(TextLineFileTest, WrittenBytesLeaveInWholeBuffersAndTheCutWaitsForTheFirst) {
  scratch.write("OUT.TXT", "OLD CONTENT");
  files.open("OUT.TXT", 2, OpenMode::Output, 5);
  EXPECT_EQ(scratch.read("OUT.TXT"), "OLD CONTENT");

  files.writeLine(2, "AB");  // 4 bytes: the buffer is not full yet
  EXPECT_TRUE(host.writeSizes().empty());
  EXPECT_EQ(host.callCount(HostCall::Truncate), 0);
  EXPECT_EQ(scratch.read("OUT.TXT"), "OLD CONTENT");

  files.writeLine(2, "C");
  EXPECT_EQ(host.writeSizes(), std::vector<std::size_t>{5});
  EXPECT_EQ(scratch.read("OUT.TXT"), "AB\r\nC");

  files.writeLine(2, "DEFGHIJKLM");
  EXPECT_EQ(host.writeSizes(), (std::vector<std::size_t>{5, 5, 5}));
  files.close(2);
  EXPECT_EQ(host.writeSizes(), (std::vector<std::size_t>{5, 5, 5, 4}));
  EXPECT_EQ(host.callCount(HostCall::Truncate), 1);
  EXPECT_EQ(scratch.read("OUT.TXT"), "AB\r\nC\r\nDEFGHIJKLM\r\n");
}

TEST_F(TextLineFileTest, OutputOpenAndCloseLeaveAnExistingFileEmpty) {
  scratch.write("OUT.TXT", "OLD CONTENT");
  files.open("OUT.TXT", 2, OpenMode::Output);
  files.close(2);
  EXPECT_TRUE(scratch.exists("OUT.TXT"));
  EXPECT_EQ(scratch.read("OUT.TXT"), "");
}

// A file written goes to the file that stands under its name in any letter
// case (the first in byte order); only where there is none is one created,
// spelled as the name is.
struct WrittenSpellingCase {
  const char* what;
  OpenMode mode;
  std::vector<std::string> onDisk;
  std::map<std::string, std::string> after;
};

void PrintTo(const WrittenSpellingCase& c, std::ostream* out) { *out << c.what; }

class WrittenSpelling : public TextLineFileTest, public ::testing::WithParamInterface<WrittenSpellingCase> {};

TEST_P(WrittenSpelling, GoesToTheFileInAnyLetterCaseAndCreatesOnlyWhereThereIsNone) {
  const WrittenSpellingCase& c = GetParam();
#ifdef _WIN32
  if (c.onDisk.size() > 1) GTEST_SKIP() << "a Windows directory holds one file under all spellings of a name";
#endif
  for (const std::string& name : c.onDisk) scratch.write(name, "OLD\r\n");
  files.open("News.Txt", 2, c.mode);
  files.writeLine(2, "NEW");
  files.close(2);
  std::map<std::string, std::string> after;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    std::string name = entry.path().filename().string();
    after[name] = scratch.read(name);
  }
  EXPECT_EQ(after, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenSpelling,
    ::testing::Values(
        WrittenSpellingCase{"none there: created as spelled", OpenMode::Output, {}, {{"News.Txt", "NEW\r\n"}}},
        WrittenSpellingCase{"as spelled", OpenMode::Output, {"News.Txt"}, {{"News.Txt", "NEW\r\n"}}},
        WrittenSpellingCase{"in lower case", OpenMode::Output, {"news.txt"}, {{"news.txt", "NEW\r\n"}}},
        WrittenSpellingCase{"appended in upper case", OpenMode::Append, {"NEWS.TXT"}, {{"NEWS.TXT", "OLD\r\nNEW\r\n"}}},
        WrittenSpellingCase{"two other spellings: the first in byte order", OpenMode::Output, {"news.txt", "NEWS.TXT"},
                            {{"NEWS.TXT", "NEW\r\n"}, {"news.txt", "OLD\r\n"}}}),
    newsjuggle::testing::NamedByLabel());

struct AppendCase {
  const char* what;
  std::optional<std::string> before;  // none: the file is missing
  std::vector<std::string> lines;
  std::string after;
};

void PrintTo(const AppendCase& c, std::ostream* out) { *out << c.what; }

class AppendRules : public TextLineFileTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendRules, WritesFromTheMarkOrTheEndAndCutsNothing) {
  const AppendCase& c = GetParam();
  if (c.before) scratch.write("LOG.TXT", *c.before);
  files.open("LOG.TXT", 2, OpenMode::Append);
  for (const std::string& line : c.lines) files.writeLine(2, line);
  files.close(2);
  EXPECT_TRUE(scratch.exists("LOG.TXT"));
  EXPECT_EQ(scratch.read("LOG.TXT"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AppendRules,
    ::testing::Values(
        AppendCase{"missing file is created empty", std::nullopt, {}, ""},
        AppendCase{"missing file takes the line", std::nullopt, {"X"}, "X\r\n"},
        AppendCase{"open and close change nothing", "A\r\nB", {}, "A\r\nB"},
        AppendCase{"open and close keep a mark", "A\x1a" "B", {}, "A\x1a" "B"},
        AppendCase{"no mark: at the end", "A\r\n", {"X"}, "A\r\nX\r\n"},
        AppendCase{"mark at the end is overwritten", "A\r\n\x1a", {"X"}, "A\r\nX\r\n"},
        AppendCase{"mark mid-file: overwrite without cutting", "AB\x1a" "CDEFG", {"X"}, "ABX\r\nEFG"},
        AppendCase{"first of two marks", "A\x1a" "B\x1a" "C", {"X"}, "AX\r\nC"},
        AppendCase{"mark exactly 128 bytes before the end is found", "\x1a" + std::string(127, 'b'), {"X"},
                   "X\r\n" + std::string(125, 'b')},
        AppendCase{"mark 129 bytes before the end is not", "\x1a" + std::string(128, 'b'), {"X"},
                   "\x1a" + std::string(128, 'b') + "X\r\n"}),
    newsjuggle::testing::NamedByLabel());

// --- Devices

#ifndef _WIN32
// Puts a file in place of standard input or output for the lifetime of the
// object; the test must not assert while it is in place.
class RedirectedStream {
 public:
  RedirectedStream(int stream, const std::filesystem::path& file) : stream_(stream), saved_(::dup(stream)) {
    int fd = ::open(file.c_str(), stream == STDIN_FILENO ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC), 0644);
    ::dup2(fd, stream);
    ::close(fd);
  }
  ~RedirectedStream() { restore(); }
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, stream_);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int stream_;
  int saved_;
};
#endif

class NullDevice : public TextLineFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NullDevice, SwallowsWritesAndGivesNothingToRead) {
#ifdef _WIN32
  if (std::string_view(GetParam()).starts_with("/") || std::string_view(GetParam()).starts_with("\\DEV")) {
    GTEST_SKIP() << "the null device's POSIX name names nothing on Windows";
  }
#endif
  std::filesystem::create_directory(scratch.path() / "SUB");
  files.open(GetParam(), 2, OpenMode::Output);
  files.writeLine(2, "gone");
  files.close(2);
  files.open(GetParam(), 2, OpenMode::Append);
  files.close(2);
  files.open(GetParam(), 1, OpenMode::Input);
  EXPECT_TRUE(files.atEnd(1));
  files.close(1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1) << "only SUB exists";
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path() / "SUB"));
}

// A disk file spelled as the device, in any letter case, in the directory
// the name starts from or below it, is neither read nor written in its place.
TEST_P(NullDevice, LeavesADiskFileSpelledLikeItAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows makes no disk file spelled like a device";
#else
  const std::vector<std::string> spellings{"NUL", "nul", "Nul", "NUL.TXT", "Nul.Txt", "NUL.DAT", "nul.dat"};
  for (const std::string& spelling : spellings) {
    scratch.write(spelling, "disk\r\n");
    scratch.write("SUB/" + spelling, "disk\r\n");
  }
  files.open(GetParam(), 1, OpenMode::Input);
  EXPECT_TRUE(files.atEnd(1)) << "a disk file was read";
  files.close(1);
  for (OpenMode mode : {OpenMode::Output, OpenMode::Append}) {
    files.open(GetParam(), 2, mode);
    files.writeLine(2, "gone");
    files.close(2);
  }
  for (const std::string& spelling : spellings) {
    EXPECT_EQ(scratch.read(spelling), "disk\r\n") << spelling;
    EXPECT_EQ(scratch.read("SUB/" + spelling), "disk\r\n") << "SUB/" << spelling;
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Names, NullDevice,
                         ::testing::Values("NUL", "nul", "Nul.Txt", "SUB\\NUL", "sub/nul.dat", "C:\\NUL.DAT",
                                           "\\DEV\\NULL", "/dev/null"),
    newsjuggle::testing::NamedBySpelling());

TEST_F(TextLineFileTest, ConsoleIsWrittenAtOnceAndNeverGetsTheMark) {
#ifdef _WIN32
  GTEST_SKIP() << "standard streams are put in place here through POSIX descriptors";
#else
  scratch.write("IN.BIN", "AB\x1a" "C\r\nD");
  std::vector<std::string> lines;
  std::string whileOpen;
  {
    RedirectedStream input(STDIN_FILENO, scratch.path() / "IN.BIN");
    RedirectedStream output(STDOUT_FILENO, scratch.path() / "OUT.BIN");
    files.open("con", 1, OpenMode::Input, 5000);
    while (!files.atEnd(1)) lines.push_back(files.readLine(1));
    files.open("SUB\\CON.TXT", 2, OpenMode::Append, 5000);
    files.writeLine(2, "X\x1aY");
    whileOpen = scratch.read("OUT.BIN");
    files.writeLine(2, "Z");
    files.closeAll();
  }
  // On a device 1Ah is an ordinary byte when read.
  EXPECT_EQ(lines, (std::vector<std::string>{"AB\x1a" "C", "D"}));
  EXPECT_EQ(whileOpen, "XY\r\n");
  EXPECT_EQ(scratch.read("OUT.BIN"), "XY\r\nZ\r\n");
  EXPECT_FALSE(scratch.exists("SUB"));
#endif
}

TEST_F(TextLineFileTest, DeviceReachedByPathIsUnbuffered) {
#ifdef _WIN32
  GTEST_SKIP() << "\\DEV\\NULL names the null device on POSIX hosts only";
#else
  files.open("\\DEV\\NULL", 2, OpenMode::Output, 5000);
  files.writeLine(2, "A\x1a" "B");
  EXPECT_EQ(host.writeSizes(), std::vector<std::size_t>{4});
  files.writeLine(2, "");
  EXPECT_EQ(host.writeSizes(), (std::vector<std::size_t>{4, 2}));
  files.close(2);
  EXPECT_EQ(host.callCount(HostCall::Truncate), 0);
#endif
}

TEST_F(TextLineFileTest, ADeviceIsReadOneByteAtATime) {
#ifdef _WIN32
  GTEST_SKIP() << "standard streams are put in place here through POSIX descriptors";
#else
  scratch.write("IN.BIN", "AB\r\nC");
  std::vector<std::string> lines;
  {
    RedirectedStream input(STDIN_FILENO, scratch.path() / "IN.BIN");
    files.open("CON", 1, OpenMode::Input, 5000);
    while (!files.atEnd(1)) lines.push_back(files.readLine(1));
    files.close(1);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"AB", "C"}));
  ASSERT_GE(host.readSizes().size(), 5u);
  EXPECT_EQ(host.readSizes(), std::vector<std::size_t>(host.readSizes().size(), 1));
#endif
}

TEST_F(TextLineFileTest, AConsoleOfEndless00hBytesEndsAsALineTooLong) {
#ifdef _WIN32
  GTEST_SKIP() << "the endless device is the POSIX /dev/zero";
#else
  std::optional<bool> atEnd;
  std::optional<ErrorNumber> raised;
  {
    RedirectedStream input(STDIN_FILENO, "/dev/zero");
    files.open("CON", 1, OpenMode::Input);
    atEnd = files.atEnd(1);
    raised = raisedBy([&] { files.readLine(1); });
  }
  EXPECT_EQ(atEnd, false);
  EXPECT_EQ(raised, ErrorNumber::IllegalFunctionCall);
#endif
}

// What the host finds under a disk name decides how it is opened: the null
// device and the terminal are NUL and CON by another name; any other device
// is unavailable, and a FIFO or a socket is not a file. Names of devices
// (NUL, CON) are what they name, whatever the host finds behind them.
struct KindCase {
  const char* what;
  std::string name;
  host::FileKind kind;
  std::optional<ErrorNumber> expected;  // none: opened as a device
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.what; }

class FoundKinds : public TextLineFileTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FoundKinds, DecideHowADiskNameOpens) {
  const KindCase& c = GetParam();
  scratch.write("FILE.TXT", "kept\r\n");
  for (OpenMode mode : {OpenMode::Input, OpenMode::Output, OpenMode::Append}) {
    SCOPED_TRACE(static_cast<int>(mode));
    host.identifyAs({HostCall::Identify}, c.kind);  // the next open, of any file
    int closesBefore = host.callCount(HostCall::Close);
    if (c.expected) {
      EXPECT_EQ(raisedBy([&] { files.open(c.name, 1, mode); }), c.expected);
      EXPECT_FALSE(files.isOpen(1));
      EXPECT_EQ(host.callCount(HostCall::Close), closesBefore + 1) << "the handle is released";
    } else {
      files.open(c.name, 1, mode);
      if (mode != OpenMode::Input) {
        std::size_t writesBefore = host.writeSizes().size();
        files.writeLine(1, "X");
        EXPECT_EQ(host.writeSizes().size(), writesBefore + 1) << "a device is written at once";
      }
      files.close(1);
    }
  }
  EXPECT_EQ(host.callCount(HostCall::Truncate), 0);
  if (c.expected) {
    EXPECT_EQ(scratch.read("FILE.TXT"), "kept\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FoundKinds,
    ::testing::Values(KindCase{"a FIFO", "FILE.TXT", host::FileKind::NotAFile, ErrorNumber::PathFileAccessError},
                      KindCase{"another device", "FILE.TXT", host::FileKind::OtherDevice, ErrorNumber::DeviceUnavailable},
                      KindCase{"the null device", "FILE.TXT", host::FileKind::NullDevice, std::nullopt},
                      KindCase{"the terminal", "FILE.TXT", host::FileKind::Terminal, std::nullopt},
                      KindCase{"NUL whatever stands behind it", "NUL", host::FileKind::OtherDevice, std::nullopt}),
    newsjuggle::testing::NamedByLabel());

// Read only: a test must never risk writing to a disk device.
TEST_F(TextLineFileTest, ABlockDeviceReachedThroughAPathIsUnavailable) {
  if (!std::filesystem::is_block_file("/dev/loop0")) GTEST_SKIP() << "no /dev/loop0 on this machine";
  EXPECT_EQ(raisedBy([&] { files.open("\\dev\\loop0", 1, OpenMode::Input); }), ErrorNumber::DeviceUnavailable);
  EXPECT_EQ(host.callCount(HostCall::OpenFile), 1) << "refused for what it is, not because it cannot be opened";
  EXPECT_EQ(host.callCount(HostCall::Close), 1);
}

// A socket, and a FIFO that has no reader, refuse even to be opened for
// writing; they are still not files.
TEST_F(TextLineFileTest, ANameThatCannotBeOpenedAndIsNoFileRaises75) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and sockets in the file system are POSIX's";
#else
  ASSERT_EQ(::mkfifo((scratch.path() / "FIFO").c_str(), 0600), 0);
  host.fail({HostCall::OpenFile, "FIFO"}, host::Condition::UnknownUnit);
  EXPECT_EQ(raisedBy([&] { files.open("FIFO", 2, OpenMode::Output); }), ErrorNumber::PathFileAccessError);

  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = (scratch.path() / "SOCKET").string();
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  for (OpenMode mode : {OpenMode::Input, OpenMode::Output, OpenMode::Append}) {
    EXPECT_EQ(raisedBy([&] { files.open("socket", 2, mode); }), ErrorNumber::PathFileAccessError);
  }
  ::close(sock);
  EXPECT_FALSE(files.isOpen(2));
#endif
}

TEST_F(TextLineFileTest, WithoutACurrentDirectoryOnlyNamesThatNeedNoneOpen) {
#ifdef _WIN32
  GTEST_SKIP() << "\\DEV\\NULL names the null device on POSIX hosts only";
#else
  host.failFrom({HostCall::CurrentDirectory}, host::Condition::NoSuchFile);
  for (OpenMode mode : {OpenMode::Input, OpenMode::Output, OpenMode::Append}) {
    for (const char* name : {"CURRENT.SCN", "SUB\\NEWS.ANS", "C:NEWS.ANS", "NUL"}) {
      EXPECT_EQ(raisedBy([&] { files.open(name, 1, mode); }), ErrorNumber::DeviceUnavailable) << name;
    }
  }
  EXPECT_EQ(host.callCount(HostCall::OpenFile), 0) << "no other directory is tried";
  files.open("\\DEV\\NULL", 1, OpenMode::Output);
  files.close(1);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
#endif
}

class AbsentDevice : public TextLineFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AbsentDevice, Raises68) {
  for (OpenMode mode : {OpenMode::Input, OpenMode::Output, OpenMode::Append}) {
    EXPECT_EQ(raisedBy([&] { files.open(GetParam(), 1, mode); }), ErrorNumber::DeviceUnavailable);
    EXPECT_FALSE(files.isOpen(1));
  }
  EXPECT_EQ(host.callCount(HostCall::OpenFile), 0);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

INSTANTIATE_TEST_SUITE_P(Names, AbsentDevice,
                         ::testing::Values("AUX", "prn", "COM1", "com4.txt", "SUB\\LPT1", "LPT3", "C:\\AUX.DAT"),
    newsjuggle::testing::NamedBySpelling());

// Each of the nine reserved prefixes, a colon after its four letters.
INSTANTIATE_TEST_SUITE_P(ReservedPrefixes, AbsentDevice,
                         ::testing::Values("COM1:", "com2:", "LPT1:", "Lpt2:", "lpt3:", "KYBD:", "scrn:", "CONS:",
                                           "PIPE:ANYTHING"),
    newsjuggle::testing::NamedBySpelling());

// --- Open: the order of its checks and the failures of each step

struct OpenCheck {
  const char* what;
  std::string name;
  int fileNumber;
  int bufferSize;
  ErrorNumber expected;
};

void PrintTo(const OpenCheck& c, std::ostream* out) { *out << c.what; }

class OpenChecks : public TextLineFileTest, public ::testing::WithParamInterface<OpenCheck> {};

TEST_P(OpenChecks, RaiseInOrder) {
  const OpenCheck& c = GetParam();
  scratch.write("FILE.TXT", "kept\r\n");
  files.open("FILE.TXT", 3, OpenMode::Input);
  EXPECT_EQ(raisedBy([&] { files.open(c.name, c.fileNumber, OpenMode::Output, c.bufferSize); }), c.expected);
  EXPECT_EQ(scratch.read("FILE.TXT"), "kept\r\n");
  EXPECT_EQ(host.callCount(HostCall::OpenFile), 1) << "refused before the system is asked";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OpenChecks,
    ::testing::Values(OpenCheck{"empty name before the number", "", 0, 0, ErrorNumber::BadFileNameOrNumber},
                      OpenCheck{"name before the number", "WEEKLYNEWS.ANS", 0, 0, ErrorNumber::BadFileName},
                      OpenCheck{"drive before the number", "D:NEWS", 0, 0, ErrorNumber::DeviceUnavailable},
                      OpenCheck{"number 0", "NEW.TXT", 0, 0, ErrorNumber::BadFileNameOrNumber},
                      OpenCheck{"number 256", "NEW.TXT", 256, 512, ErrorNumber::BadFileNameOrNumber},
                      OpenCheck{"negative number", "NEW.TXT", -1, 512, ErrorNumber::BadFileNameOrNumber},
                      OpenCheck{"number in use before the buffer", "NEW.TXT", 3, 0, ErrorNumber::FileAlreadyOpen},
                      OpenCheck{"buffer 0 before the device", "KYBD:", 1, 0, ErrorNumber::IllegalFunctionCall},
                      OpenCheck{"negative buffer", "NEW.TXT", 255, -1, ErrorNumber::IllegalFunctionCall},
                      OpenCheck{"device before the open file", "AUX", 1, 512, ErrorNumber::DeviceUnavailable},
                      OpenCheck{"same name open for input", "file.txt", 1, 512, ErrorNumber::FileAlreadyOpen}),
    newsjuggle::testing::NamedByLabel());

TEST_F(TextLineFileTest, NumbersOneAndTwoHundredFiftyFiveAndTheLargestBufferAreAccepted) {
  scratch.write("FILE.TXT", "line\r\n");
  files.open("FILE.TXT", kLowestFileNumber, OpenMode::Input, 1);
  files.open("FILE.TXT", kHighestFileNumber, OpenMode::Input, kMaxBufferSize);
  EXPECT_EQ(files.readLine(kLowestFileNumber), "line");
  EXPECT_EQ(files.readLine(kHighestFileNumber), "line");
}

// The buffers that lines are read into and written from start on a page,
// of any size a file may be given, with many files open at once and with
// buffers that closed files gave back; each file has a buffer of its own.
TEST_F(TextLineFileTest, ReadsAndWritesThroughBuffersThatStartOnAPage) {
  constexpr std::uintptr_t kPage = 4096;
  const std::vector<int> sizes{1, kDefaultBufferSize, 5000, 8192, 8193, kMaxBufferSize};
  auto nameOf = [](const char* stem, std::size_t i) { return stem + std::to_string(i) + ".TXT"; };
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::string text;
    for (int line = 0; line < 300; ++line) text += "file " + std::to_string(i) + " line " + std::to_string(line) + "\r\n";
    scratch.write(nameOf("IN", i), text);
    expected.push_back(text);
  }
  for (int round = 0; round < 2; ++round) {
    const int first = round == 0 ? 1 : 100;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const int number = first + 2 * static_cast<int>(i);
      files.open(nameOf("IN", i), number, OpenMode::Input, sizes[i]);
      files.open(nameOf("OUT", i), number + 1, OpenMode::Output, sizes[i]);
    }
    // Line by line, each file in turn, so that every buffer is in use at once.
    for (bool more = true; more;) {
      more = false;
      for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int number = first + 2 * static_cast<int>(i);
        if (files.atEnd(number)) continue;
        files.writeLine(number + 1, files.readLine(number));
        more = true;
      }
    }
    files.closeAll();
    for (std::size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(scratch.read(nameOf("OUT", i)), expected[i]) << sizes[i];
  }
  ASSERT_FALSE(host.transferAddresses().empty());
  for (std::uintptr_t address : host.transferAddresses()) EXPECT_EQ(address % kPage, 0u);
}

// Refusals the file system really gives; what each injected host error
// raises is in the host error tests.
struct OpenFailure {
  const char* what;
  std::string name;
  OpenMode mode;
  ErrorNumber expected;
};

void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.what; }

class OpenFailures : public TextLineFileTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailures, RaiseTheirNumberAndLeaveTheNumberFree) {
  const OpenFailure& c = GetParam();
  scratch.write("FILE.TXT", "kept\r\n");
  std::filesystem::create_directory(scratch.path() / "DIR");

  EXPECT_EQ(raisedBy([&] { files.open(c.name, 1, c.mode); }), c.expected);
  EXPECT_FALSE(files.isOpen(1));
  EXPECT_EQ(scratch.read("FILE.TXT"), "kept\r\n");
  files.open("FILE.TXT", 1, OpenMode::Input);
  EXPECT_EQ(files.readLine(1), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, OpenFailures,
    ::testing::Values(
        OpenFailure{"input of a missing file", "MISSING.TXT", OpenMode::Input, ErrorNumber::FileNotFound},
        OpenFailure{"input in a missing directory", "NODIR\\X.TXT", OpenMode::Input, ErrorNumber::PathNotFound},
        OpenFailure{"output in a missing directory", "NODIR\\X.TXT", OpenMode::Output, ErrorNumber::PathNotFound},
        OpenFailure{"append in a missing directory", "NODIR\\X.TXT", OpenMode::Append, ErrorNumber::PathNotFound},
        OpenFailure{"input through a file", "FILE.TXT\\X", OpenMode::Input, ErrorNumber::PathNotFound},
        OpenFailure{"output through a file", "FILE.TXT\\X", OpenMode::Output, ErrorNumber::PathNotFound},
        OpenFailure{"append through a file", "FILE.TXT\\X", OpenMode::Append, ErrorNumber::PathNotFound},
        OpenFailure{"input of a directory", "DIR", OpenMode::Input, ErrorNumber::FileNotFound},
        OpenFailure{"output of a directory", "dir", OpenMode::Output, ErrorNumber::PathFileAccessError},
        OpenFailure{"append of a directory", "DIR", OpenMode::Append, ErrorNumber::PathFileAccessError}),
    newsjuggle::testing::NamedByLabel());

// Some hosts report a name under a file as a missing file; the file on the
// way still makes it a missing path.
TEST_F(TextLineFileTest, AMissingFileUnderAFileIsAMissingPath) {
  scratch.write("WEEKLY.ASC", "kept\r\n");
  host.failFrom({HostCall::OpenFile, "X"}, host::Condition::NoSuchFile);
  EXPECT_EQ(raisedBy([&] { files.open("WEEKLY.ASC\\X", 1, OpenMode::Input); }), ErrorNumber::PathNotFound);
  EXPECT_EQ(raisedBy([&] { files.open("X", 1, OpenMode::Input); }), ErrorNumber::FileNotFound);
}

#ifndef _WIN32
// A tmpfs mounted on a directory of the scratch directory, holding FILE.TXT,
// then made read-only; not ready where this process may not mount.
class ReadOnlyFileSystem {
 public:
  ReadOnlyFileSystem(const testing::ScratchDirectory& scratch, const std::string& directory)
      : at_(scratch.path() / directory) {
    std::filesystem::create_directory(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted_) return;
    scratch.write(std::filesystem::path(directory) / "FILE.TXT", "kept\r\n");
    ready_ = ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  ReadOnlyFileSystem(const ReadOnlyFileSystem&) = delete;
  ReadOnlyFileSystem& operator=(const ReadOnlyFileSystem&) = delete;
  bool ready() const { return ready_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
  bool ready_ = false;
};

TEST_F(TextLineFileTest, WritingOnAReadOnlyFileSystemRaises70) {
  ReadOnlyFileSystem disk(scratch, "RO");
  if (!disk.ready()) GTEST_SKIP() << "no file system can be mounted here";
  for (const char* name : {"RO\\FILE.TXT", "RO\\NEW.TXT"}) {
    for (OpenMode mode : {OpenMode::Output, OpenMode::Append}) {
      EXPECT_EQ(raisedBy([&] { files.open(name, 1, mode); }), ErrorNumber::PermissionDenied) << name;
      EXPECT_FALSE(files.isOpen(1));
    }
  }
  files.open("RO\\FILE.TXT", 1, OpenMode::Input);
  EXPECT_EQ(files.readLine(1), "kept");
}
#endif

struct LateOpenFailure {
  const char* what;
  OpenMode mode;
  HostCall call;
  host::Condition condition;
  ErrorNumber expected;
};

void PrintTo(const LateOpenFailure& c, std::ostream* out) { *out << c.what; }

class LateOpenFailures : public TextLineFileTest, public ::testing::WithParamInterface<LateOpenFailure> {};

TEST_P(LateOpenFailures, ReleaseTheHandleTheSystemGave) {
  const LateOpenFailure& c = GetParam();
  scratch.write("FILE.TXT", "A\x1a" "B");
  host.fail({c.call, "FILE.TXT"}, c.condition);
  EXPECT_EQ(raisedBy([&] { files.open("FILE.TXT", 1, c.mode); }), c.expected);
  EXPECT_FALSE(files.isOpen(1));
  EXPECT_EQ(host.callCount(HostCall::Close), 1);
  EXPECT_EQ(scratch.read("FILE.TXT"), "A\x1a" "B");
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LateOpenFailures,
    ::testing::Values(LateOpenFailure{"append scan read", OpenMode::Append, HostCall::Read, host::Condition::IoError, ErrorNumber::DeviceIoError},
                      LateOpenFailure{"append scan seek", OpenMode::Append, HostCall::Seek, host::Condition::IoError, ErrorNumber::DeviceIoError}),
    newsjuggle::testing::NamedByLabel());

TEST_F(TextLineFileTest, AppendToAWriteOnlyFileRaises75) {
  scratch.write("FILE.TXT", "kept\r\n");
  host.fail({HostCall::OpenFile, "FILE.TXT"}, host::Condition::AccessRefused);  // the read-write open of a write-only file
  EXPECT_EQ(raisedBy([&] { files.open("FILE.TXT", 2, OpenMode::Append); }), ErrorNumber::PathFileAccessError);
}

// A failed open carries what raised it, as the check reports it: the
// system's condition, the naming rule, or what stood under the name; and the
// name it failed on.
struct CauseCase {
  const char* what;
  std::string name;
  OpenMode mode;
  ErrorNumber number;
  std::string cause;  // as causeOf tells it
  std::string failedName;  // how the name the failure carries ends
};

void PrintTo(const CauseCase& c, std::ostream* out) { *out << c.what; }

std::string causeOf(const FailureCause& cause) {
  std::string told;
  if (cause.condition) told += "condition " + std::to_string(static_cast<int>(*cause.condition));
  if (cause.lookupRefused) told += " not looked up";
  if (cause.rule) told += "rule " + std::to_string(static_cast<int>(*cause.rule));
  if (cause.kind) told += "kind " + std::to_string(static_cast<int>(*cause.kind));
  return told;
}

std::string conditionCause(host::Condition condition) { return causeOf(FailureCause::ofCondition(condition)); }

class FailedOpens : public TextLineFileTest, public ::testing::WithParamInterface<CauseCase> {};

TEST_P(FailedOpens, CarryTheirCauseAndName) {
  const CauseCase& c = GetParam();
  scratch.write("OTHER.TXT", "kept\r\n");
  std::filesystem::create_directory(scratch.path() / "SUB");
  host.fail({HostCall::OpenFile, "REFUSED.TXT"}, host::Condition::AccessRefused);
  try {
    files.open(c.name, 1, c.mode);
    ADD_FAILURE() << "the open succeeded";
  } catch (const RunError& failure) {
    EXPECT_EQ(failure.number(), c.number);
    EXPECT_EQ(causeOf(failure.cause()), c.cause);
    EXPECT_TRUE(failure.name().ends_with(c.failedName)) << failure.name();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedOpens,
    ::testing::Values(
        CauseCase{"a missing file", "MISSING.TXT", OpenMode::Input, ErrorNumber::FileNotFound,
                  conditionCause(host::Condition::NoSuchFile), "\\MISSING.TXT"},
        CauseCase{"a file in a missing directory", "NODIR\\X.TXT", OpenMode::Input, ErrorNumber::PathNotFound,
                  conditionCause(host::Condition::NoSuchDirectory), "\\NODIR\\X.TXT"},
        CauseCase{"a file the system refuses", "REFUSED.TXT", OpenMode::Output, ErrorNumber::PathFileAccessError,
                  conditionCause(host::Condition::AccessRefused), "\\REFUSED.TXT"},
        CauseCase{"a name with a refused character", "A+B.TXT", OpenMode::Input, ErrorNumber::BadFileName,
                  causeOf(FailureCause::ofRule(NameRule::RefusedCharacter)), "A+B.TXT"},
        CauseCase{"a name that climbs above the root", "\\..\\X.TXT", OpenMode::Output, ErrorNumber::BadFileName,
                  causeOf(FailureCause::ofRule(NameRule::AboveRoot)), "X.TXT"},
        CauseCase{"a reserved device", "AUX", OpenMode::Output, ErrorNumber::DeviceUnavailable,
                  causeOf(FailureCause::ofRule(NameRule::ReservedDevice)), "AUX"}),
    newsjuggle::testing::NamedByLabel());

// --- The same file under a second name

class SecondName : public TextLineFileTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // A working directory whose every component fits eight-plus-three, so
  // that it can be spelled out in a name.
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the spellings name a directory below the POSIX /tmp";
#else
    std::string pattern = "/tmp/njXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    shortDirectory_ = pattern;
    std::filesystem::current_path(shortDirectory_);
    std::filesystem::create_directory("SUB");
    scratch.write(shortDirectory_ / "NEWS.TXT", "first\r\nsecond\r\n");
#endif
  }
  void TearDown() override {
    std::filesystem::current_path(scratch.path());
    if (!shortDirectory_.empty()) std::filesystem::remove_all(shortDirectory_);
  }
  std::string spelled(std::string name) const {
    const std::string leaf = shortDirectory_.filename().string();
    for (std::size_t at; (at = name.find('@')) != std::string::npos;) name.replace(at, 1, leaf);
    return name;
  }

  std::filesystem::path shortDirectory_;
};

TEST_P(SecondName, ForWritingIsRefusedAndBothStayUntouched) {
  files.open("NEWS.TXT", 1, OpenMode::Input);
  EXPECT_EQ(files.readLine(1), "first");
  int opensBefore = host.callCount(HostCall::OpenFile);
  for (OpenMode mode : {OpenMode::Output, OpenMode::Append}) {
    EXPECT_EQ(raisedBy([&] { files.open(spelled(GetParam()), 2, mode); }), ErrorNumber::FileAlreadyOpen);
    EXPECT_FALSE(files.isOpen(2));
  }
  EXPECT_EQ(host.callCount(HostCall::OpenFile), opensBefore) << "refused by name, before the system is asked";
  EXPECT_EQ(files.readLine(1), "second");
  files.closeAll();
  EXPECT_EQ(scratch.read(shortDirectory_ / "NEWS.TXT"), "first\r\nsecond\r\n");
}

INSTANTIATE_TEST_SUITE_P(Spellings, SecondName,
                         ::testing::Values("NEWS.TXT", "news.txt", "C:NEWS.TXT", "c:news.txt", ".\\NEWS.TXT",
                                           "SUB\\..\\News.Txt", "..\\@\\NEWS.TXT", "\\tmp\\@\\news.txt",
                                           "C:/TMP/@/NEWS.TXT"),
                         newsjuggle::testing::NamedBySpelling());

TEST_F(TextLineFileTest, LinksToAnOpenFileAreRefusedForWriting) {
#ifdef _WIN32
  GTEST_SKIP() << "this system makes no symbolic links";
#else
  scratch.write("NEWS.TXT", "kept\r\n");
  std::filesystem::create_hard_link(scratch.path() / "NEWS.TXT", scratch.path() / "HARD.TXT");
  std::filesystem::create_symlink("NEWS.TXT", scratch.path() / "SYM.TXT");
  for (OpenMode first : {OpenMode::Input, OpenMode::Output}) {
    files.open("NEWS.TXT", 1, first);
    for (const char* link : {"HARD.TXT", "sym.txt"}) {
      for (OpenMode mode : {OpenMode::Output, OpenMode::Append}) {
        EXPECT_EQ(raisedBy([&] { files.open(link, 2, mode); }), ErrorNumber::FileAlreadyOpen) << link;
        EXPECT_FALSE(files.isOpen(2));
      }
    }
    EXPECT_EQ(scratch.read("NEWS.TXT"), "kept\r\n");
    if (first == OpenMode::Input) {
      EXPECT_EQ(files.readLine(1), "kept");
    }
    files.closeAll();
    scratch.write("NEWS.TXT", "kept\r\n");
  }
#endif
}

TEST_F(TextLineFileTest, OneFileMayBeReadUnderSeveralNumbers) {
  scratch.write("NEWS.TXT", "A\r\nB\r\n");
  files.open("NEWS.TXT", 1, OpenMode::Input);
  files.open("news.txt", 2, OpenMode::Input);
  EXPECT_EQ(files.readLine(1), "A");
  EXPECT_EQ(files.readLine(2), "A");
  EXPECT_EQ(files.readLine(1), "B");
}

// --- Copying lines

// What a copy leaves and the transfers it made on the way.
struct CopyOutcome {
  std::string target;
  std::optional<ErrorNumber> raised;
  std::vector<std::size_t> readSizes;
  std::vector<std::size_t> writeSizes;
  int cuts = 0;
  bool operator==(const CopyOutcome&) const = default;
};

void PrintTo(const CopyOutcome& o, std::ostream* out) {
  *out << "target of " << o.target.size() << " bytes, raised " << (o.raised ? static_cast<int>(*o.raised) : 0)
       << ", " << o.readSizes.size() << " reads, " << o.writeSizes.size() << " writes, " << o.cuts << " cuts";
}

// Plain lines (CR LF ended) of every length up to 69, so that their endings
// fall at every offset of a 64-byte stretch and of each buffer.
std::string plainLines() {
  std::string lines;
  for (std::size_t length = 0; length < 70; ++length) {
    lines += std::string(length, static_cast<char>('a' + length % 26)) + "\r\n";
  }
  return lines;
}

// Plain lines, then lines that need the byte rules (00h, lone CRs, LF before
// CR, a CR LF after a lone LF, an empty line), then plain lines again, which
// stand a byte further on in the copy than in the source.
std::string mixedNews() {
  return plainLines() + "nul\0inside\r\nlone\rcarriage\rreturns\r\nfeed\n\r\nafter\r\n\r\n"s + plainLines() +
         "no ending";
}

class CopyLines : public TextLineFileTest {
 protected:
  enum class Way { LineByLine, Straight };

  // Copies SOURCE.TXT to the target through a host of its own, with the
  // call the target names failing (none without one).
  CopyOutcome copy(Way way, int bufferSize, const std::string& target,
                   std::optional<testing::FaultTarget> failing = std::nullopt) {
    scratch.write("TARGET.TXT", "yesterday\r\n");
    testing::FaultInjectingHost counted{real};
    if (failing) counted.fail(*failing, host::Condition::IoError);
    CopyOutcome outcome;
    {
      FileTable table{counted};
      outcome.raised = testing::raisedBy([&] {
        table.open("SOURCE.TXT", 1, OpenMode::Input, bufferSize);
        table.open(target, 2, OpenMode::Output, bufferSize);
        if (way == Way::Straight) {
          bool lineRead = false;
          table.copyLines(1, 2, lineRead);
        } else {
          while (!table.atEnd(1)) table.writeLine(2, table.readLine(1));
        }
        table.close(1);
        table.close(2);
      });
    }
    outcome.target = scratch.read("TARGET.TXT");
    outcome.readSizes = counted.readSizes();
    outcome.writeSizes = counted.writeSizes();
    outcome.cuts = counted.callCount(HostCall::Truncate);
    callsMade = counted.callsMade();
    return outcome;
  }

  // The calls the last copy made.
  std::vector<testing::FaultTarget> callsMade;
};

// A copy moves whole runs of plain lines from one buffer to the other; it
// must still write what reading each line and writing it back writes, in
// the same transfers, at every buffer size.
TEST_F(CopyLines, WritesWhatReadingAndWritingEachLineWritesAtEveryBufferSize) {
  for (const std::string& source : {mixedNews(), mixedNews() + "\r\n\x1a" "after the mark\r\n"}) {
    scratch.write("SOURCE.TXT", source);
    for (int bufferSize = 1; bufferSize <= 300; ++bufferSize) {
      for (const std::string target : {"TARGET.TXT", "NUL"}) {
        EXPECT_EQ(copy(Way::Straight, bufferSize, target), copy(Way::LineByLine, bufferSize, target))
            << "buffer " << bufferSize << ", target " << target;
      }
    }
  }
}

// The same under a failure of each read, write and cut in turn: the same
// number raised, the same bytes kept, the same transfers before it.
TEST_F(CopyLines, FailsWhereReadingAndWritingEachLineFails) {
  scratch.write("SOURCE.TXT", mixedNews());
  for (int bufferSize : {7, 64, 100, 512, 5000}) {
    copy(Way::LineByLine, bufferSize, "TARGET.TXT");
    for (const testing::FaultTarget& failing : std::vector(callsMade)) {
      if (failing.call != HostCall::Read && failing.call != HostCall::Write && failing.call != HostCall::Truncate) {
        continue;
      }
      CopyOutcome expected = copy(Way::LineByLine, bufferSize, "TARGET.TXT", failing);
      ASSERT_EQ(expected.raised, ErrorNumber::DeviceIoError);
      EXPECT_EQ(copy(Way::Straight, bufferSize, "TARGET.TXT", failing), expected)
          << "buffer " << bufferSize << ", call " << failing.occurrence << " of kind "
          << static_cast<int>(failing.call) << " on " << failing.file;
    }
  }
}

// A line too long to read stops both ways after the same lines.
TEST_F(CopyLines, StopsAtALineTooLongAfterTheLinesBeforeIt) {
  scratch.write("SOURCE.TXT", mixedNews() + "\r\n" + std::string(kMaxStringLength, 'L') + "\r\nlast\r\n");
  for (int bufferSize : {100, 5000, kMaxBufferSize}) {
    CopyOutcome straight = copy(Way::Straight, bufferSize, "TARGET.TXT");
    EXPECT_EQ(straight.raised, ErrorNumber::IllegalFunctionCall);
    EXPECT_EQ(straight, copy(Way::LineByLine, bufferSize, "TARGET.TXT")) << "buffer " << bufferSize;
  }
}

// What a copy hands a receiver, put together as the copy writes it: a line
// counts once it is whole.
struct WrittenAsCopied : LineReceiver {
  std::string written;
  std::string line;
  void plainLines(std::string_view lines) override { written += lines; }
  void lineBytes(std::string_view bytes) override { line += bytes; }
  void lineEnd() override {
    written += line + "\r\n";
    line.clear();
  }
};

// A copy to a receiver is the copy to a file, plain lines and all: what it
// hands over is what the file receives, up to the same failure.
TEST_F(CopyLines, HandsAReceiverWhatItWritesToAFile) {
  std::string tooLong = mixedNews() + "\r\n" + std::string(kMaxStringLength, 'L') + "\r\nlast\r\n";
  for (const std::string& source : {mixedNews(), mixedNews() + "\r\n\x1a" "after the mark\r\n", tooLong}) {
    scratch.write("SOURCE.TXT", source);
    for (int bufferSize : {1, 2, 3, 7, 64, 100, 299, 5000, kMaxBufferSize}) {
      CopyOutcome straight = copy(Way::Straight, bufferSize, "TARGET.TXT");
      WrittenAsCopied received;
      FileTable table{real};
      std::optional<ErrorNumber> raised = testing::raisedBy([&] {
        table.open("SOURCE.TXT", 1, OpenMode::Input, bufferSize);
        table.copyLines(1, received);
      });
      EXPECT_EQ(raised, straight.raised) << "buffer " << bufferSize;
      EXPECT_EQ(received.written, straight.target) << "buffer " << bufferSize;
    }
  }
}

// --- Failures while reading, writing and closing

TEST_F(TextLineFileTest, ClosingWithoutWritingSendsNeitherTheCutNorTheBuffer) {
  scratch.write("OUT.TXT", "OLD\r\n");
  files.open("OUT.TXT", 2, OpenMode::Output, 8);
  files.writeLine(2, "ABC");
  files.closeWithoutWriting(2);
  EXPECT_FALSE(files.isOpen(2));
  EXPECT_EQ(scratch.read("OUT.TXT"), "OLD\r\n");

  files.open("OUT.TXT", 2, OpenMode::Output, 8);
  files.writeLine(2, "ABCDEFGHIJ");
  files.closeWithoutWriting(2);
  EXPECT_EQ(scratch.read("OUT.TXT"), "ABCDEFGH") << "what was sent stays; what was pending is not sent";
}

TEST_F(TextLineFileTest, PartialDiskWriteRaises61AndClosesKeepingWhatReachedIt) {
  scratch.write("OUT.TXT", "OLD");
  files.open("OUT.TXT", 2, OpenMode::Output, 4);
  host.fail({HostCall::Write, "OUT.TXT"}, host::Condition::NoSpace, 3);
  EXPECT_EQ(raisedBy([&] { files.writeLine(2, "ABCDEF"); }), ErrorNumber::DiskFull);
  EXPECT_FALSE(files.isOpen(2));
  EXPECT_EQ(host.callCount(HostCall::Close), 1);
  EXPECT_EQ(scratch.read("OUT.TXT"), "ABC");
  files.close(2);
  files.open("OTHER.TXT", 2, OpenMode::Output);
}

TEST_F(TextLineFileTest, PartialDeviceWriteRaises57AndCloses) {
#ifdef _WIN32
  GTEST_SKIP() << "\\DEV\\NULL names the null device on POSIX hosts only";
#else
  files.open("\\DEV\\NULL", 2, OpenMode::Output);
  host.fail({HostCall::Write, host.nullDevicePath()}, host::Condition::NoSpace, 1);
  EXPECT_EQ(raisedBy([&] { files.writeLine(2, "AB"); }), ErrorNumber::DeviceIoError);
  EXPECT_FALSE(files.isOpen(2));
#endif
}

TEST_F(TextLineFileTest, FailedTransferLeavesTheFileOpen) {
  scratch.write("IN.TXT", "A\r\nB\r\n");
  files.open("IN.TXT", 1, OpenMode::Input);
  host.fail({HostCall::Read, "IN.TXT"}, host::Condition::IoError);
  EXPECT_EQ(raisedBy([&] { files.readLine(1); }), ErrorNumber::DeviceIoError);
  EXPECT_EQ(files.readLine(1), "A");

  files.open("OUT.TXT", 2, OpenMode::Output, 4);
  host.fail({HostCall::Write, "OUT.TXT"}, host::Condition::IoError);
  EXPECT_EQ(raisedBy([&] { files.writeLine(2, "ABCDEF"); }), ErrorNumber::DeviceIoError);
  EXPECT_TRUE(files.isOpen(2));
  files.close(2);
  EXPECT_EQ(scratch.read("OUT.TXT"), "ABCD") << "the buffer is kept; the rest of the failed line is not";
}

TEST_F(TextLineFileTest, BytesThatReachedTheFileBeforeAFailureAreNotSentAgain) {
  files.open("OUT.TXT", 2, OpenMode::Output, 4);
  host.fail({HostCall::Write, "OUT.TXT"}, host::Condition::IoError, 3);
  EXPECT_EQ(raisedBy([&] { files.writeLine(2, "ABCDEF"); }), ErrorNumber::DeviceIoError);
  EXPECT_EQ(scratch.read("OUT.TXT"), "ABC");
  files.close(2);
  EXPECT_EQ(scratch.read("OUT.TXT"), "ABCD");
}

struct CloseFailure {
  const char* what;
  OpenMode mode;
  HostCall call;
  host::Condition condition;
  ErrorNumber expected;
};

void PrintTo(const CloseFailure& c, std::ostream* out) { *out << c.what; }

class CloseFailures : public TextLineFileTest, public ::testing::WithParamInterface<CloseFailure> {};

TEST_P(CloseFailures, StillFreeTheNumber) {
  const CloseFailure& c = GetParam();
  scratch.write("FILE.TXT", "A\r\n");
  scratch.write("OTHER.TXT", "B\r\n");
  files.open("FILE.TXT", 1, c.mode);
  files.open("OTHER.TXT", 2, OpenMode::Input);
  if (c.mode != OpenMode::Input) files.writeLine(1, "X");
  host.fail({c.call, "FILE.TXT"}, c.condition);

  EXPECT_EQ(raisedBy([&] { files.closeAll(); }), c.expected);
  EXPECT_FALSE(files.isOpen(1));
  EXPECT_FALSE(files.isOpen(2)) << "closeAll goes on past a failure";
  EXPECT_EQ(host.callCount(HostCall::Close), 2);
  files.open("FILE.TXT", 1, OpenMode::Input);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CloseFailures,
    ::testing::Values(CloseFailure{"system close of an input file", OpenMode::Input, HostCall::Close, host::Condition::IoError, ErrorNumber::DeviceIoError},
                      CloseFailure{"cut at close", OpenMode::Output, HostCall::Truncate, host::Condition::IoError, ErrorNumber::DeviceIoError},
                      CloseFailure{"last send fills the disk", OpenMode::Output, HostCall::Write, host::Condition::NoSpace, ErrorNumber::DiskFull},
                      CloseFailure{"last send fails", OpenMode::Append, HostCall::Write, host::Condition::IoError, ErrorNumber::DeviceIoError},
                      CloseFailure{"system close of an output file", OpenMode::Output, HostCall::Close, host::Condition::AccessRefused, ErrorNumber::PathFileAccessError}),
    newsjuggle::testing::NamedByLabel());

TEST_F(TextLineFileTest, OperationsRefusedByNumberAndMode) {
  scratch.write("IN.TXT", "A\r\n");
  files.open("IN.TXT", 1, OpenMode::Input);
  files.open("OUT.TXT", 2, OpenMode::Output);
  files.open("LOG.TXT", 3, OpenMode::Append);

  EXPECT_EQ(raisedBy([&] { files.writeLine(1, "X"); }), ErrorNumber::BadFileMode);
  for (int number : {2, 3}) {
    EXPECT_EQ(raisedBy([&] { files.atEnd(number); }), ErrorNumber::BadFileMode);
    EXPECT_EQ(raisedBy([&] { files.readLine(number); }), ErrorNumber::InputPastEndOfFile);
  }
  files.close(1);
  for (int number : {1, 4, 0, 256}) {
    EXPECT_EQ(raisedBy([&] { files.readLine(number); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(raisedBy([&] { files.atEnd(number); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(raisedBy([&] { files.writeLine(number, "X"); }), ErrorNumber::BadFileNameOrNumber);
  }
  files.closeAll();
  EXPECT_EQ(scratch.read("OUT.TXT"), "");
  EXPECT_EQ(scratch.read("LOG.TXT"), "");
}

TEST_F(TextLineFileTest, ClosingWhatIsNotOpenDoesNothing) {
  EXPECT_NO_THROW(files.closeAll());
  for (int number : {1, 0, 255, 256, -1}) EXPECT_NO_THROW(files.close(number));
  files.open("FILE.TXT", 1, OpenMode::Output);
  files.close(1);
  EXPECT_NO_THROW(files.close(1));
  EXPECT_EQ(host.callCount(HostCall::Close), 1);
}

}  // namespace
}  // namespace newsjuggle
