#include "news_look.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/case_names.h"
#include "support/scratch_files_test.h"

namespace newsjuggle {
namespace {

using namespace std::string_literals;

// Box characters of code page 437 (C9h, CDh, BBh) as an editor saves them in
// UTF-8.
const std::string kBoxAsUtf8 = "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97";
const std::string kMark = "\xEF\xBB\xBF";

struct LookCase {
  const char* what;
  std::string news;
  std::int64_t copied;
  bool lineFeedsAlone;
  bool byteOrderMark;
  bool savedAsUtf8;
};

void PrintTo(const LookCase& c, std::ostream* out) { *out << c.what; }

class NewsLookOf : public testing::ScratchFilesTest, public ::testing::WithParamInterface<LookCase> {};

// What the look tells of a file must not hang on where the reads of the
// copy cut it: every buffer size from one byte on cuts the lines, the mark
// and each UTF-8 character at another place.
TEST_P(NewsLookOf, TellsTheFileAsTheCopyReadsItAtBufferSizesOneTo64AndAt5000) {
  const LookCase& c = GetParam();
  scratch.write("WEEKLY.ANS", c.news);
  for (int bufferSize = 1; bufferSize <= 5000; bufferSize += bufferSize < 64 ? 1 : 4936) {
    NewsLook look;
    files.open("WEEKLY.ANS", 1, OpenMode::Input, bufferSize);
    files.copyLines(1, look);
    files.close(1);
    EXPECT_EQ(look.copiedBytes(), c.copied) << "buffer " << bufferSize;
    EXPECT_EQ(look.lineFeedsAlone(), c.lineFeedsAlone) << "buffer " << bufferSize;
    EXPECT_EQ(look.byteOrderMark(), c.byteOrderMark) << "buffer " << bufferSize;
    EXPECT_EQ(look.savedAsUtf8(), c.savedAsUtf8) << "buffer " << bufferSize;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, NewsLookOf,
    ::testing::Values(
        LookCase{"art saved as UTF-8", "plain\r\n" + kBoxAsUtf8 + " " + kBoxAsUtf8 + "\r\n" + kBoxAsUtf8, 39, false,
                 false, true},
        LookCase{"art saved as UTF-8 after a byte-order mark", kMark + kBoxAsUtf8 + "\r\n", 14, false, true, true},
        LookCase{"a byte-order mark before ASCII", kMark + "WEEKLY\r\nNEWS\r\n", 17, false, true, false},
        LookCase{"a byte-order mark past the first line is none", "WEEKLY\r\n" + kMark + "\r\n", 13, false, false,
                 false},
        LookCase{"code page 437 bytes", "\xC9\xCD\xBB\r\n\xBA \xBA\r\n", 10, false, false, false},
        LookCase{"lines ended by a line feed alone, copied as one", "ONE\nTWO\n", 10, true, false, false},
        LookCase{"a 00h dropped and the end-of-file mark", "A\0B\r\n\x1a" "after\r\n"s, 4, false, false, false}),
    testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle
