#include "line_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace newsjuggle {
namespace {

// Past two 64-byte chunks, so that every way through the search is taken.
constexpr std::size_t kLongestText = 150;

TEST(OrdinaryRunLength, EndsAtTheFirstOfCrLfEofMarkAndNulWhereverItStands) {
  const char stoppers[] = {'\r', '\n', kEndOfFileMark, '\0'};
  // Bytes below 1Ah that are ordinary all the same, and the first byte above.
  const char ordinary[] = {'\x01', '\t', '\x19', '\x1B', 'A', '\xFF'};
  for (char stopper : stoppers) {
    for (std::size_t at = 0; at < kLongestText; ++at) {
      std::string text;
      for (std::size_t i = 0; i < kLongestText; ++i) text += ordinary[i % std::size(ordinary)];
      text[at] = stopper;
      EXPECT_EQ(ordinaryRunLength(text.data(), text.size()), at) << int{stopper} << " at " << at;
    }
  }
  const std::string plain(kLongestText, '\x19');
  for (std::size_t size = 0; size <= kLongestText; ++size) EXPECT_EQ(ordinaryRunLength(plain.data(), size), size);
}

struct PlainLinesCase {
  std::string_view label;
  std::string bytes;
  std::size_t plainLength;
  std::size_t ordinaryAfter;
};

TEST(PlainLinesLength, TakesTheLinesEndedByCrLfAndCountsTheOrdinaryBytesAfter) {
  const std::string line63 = std::string(61, 'a') + "\r\n";
  const std::string line64 = std::string(62, 'b') + "\r\n";
  const PlainLinesCase cases[] = {
      {"nothing", "", 0, 0},
      {"one line", "NEWS\r\n", 6, 0},
      {"a line and the start of another", "NEWS\r\nTOD", 6, 3},
      {"a lone carriage return", "NEWS\rX\r\n", 0, 4},
      {"a lone line feed", "AB\r\nNEWS\n\r\n", 4, 4},
      {"a carriage return at the end", "AB\r\nCD\r", 4, 2},
      {"a NUL", "AB\r\nC\0D\r\n", 4, 1},
      {"an end-of-file mark", "AB\r\n\x1A", 4, 0},
      {"lines across two chunks", line63 + "c\r\n" + line64 + "d", line63.size() + 3 + line64.size(), 1},
      {"an ending across two chunks", std::string(63, 'c') + "\r\n" + std::string(100, 'd') + "\r\ne", 167, 1},
      {"whole chunks of lines", line64 + line64 + "\r", 2 * line64.size(), 0},
      {"a lone carriage return at a chunk's end", std::string(61, 'e') + "\r\n\rY", 63, 0},
  };
  for (const PlainLinesCase& c : cases) {
    std::size_t ordinaryAfter = 99;
    EXPECT_EQ(plainLinesLength(c.bytes.data(), c.bytes.size(), ordinaryAfter), c.plainLength) << c.label;
    EXPECT_EQ(ordinaryAfter, c.ordinaryAfter) << c.label;
  }
}

}  // namespace
}  // namespace newsjuggle
