/*
 * Checks the conversion of CP437 bytes to UTF-8 from three sides: chosen characters against their
 * exact bytes, the whole high half for well-formed and distinct results, and plain ASCII and
 * escape sequences for passing through unchanged. The tests share no state and can run in any
 * order.
 */
#include "dos/cp437.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

namespace newsjuggle::dos {
namespace {

struct KnownCharacter {
  unsigned char byte;
  std::string utf8;
  const char* shown;  // the character's name, for the test's name
};

// Lets GoogleTest show the character's name for a failed case instead of the raw content of the
// struct.
void PrintTo(const KnownCharacter& known, std::ostream* out) { *out << known.shown; }

class Cp437KnownCharacters : public ::testing::TestWithParam<KnownCharacter> {};

TEST_P(Cp437KnownCharacters, ByteBecomesItsCharacter) {
  const KnownCharacter& known = GetParam();
  EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(known.byte))), known.utf8);
}

// The ends of the high half, and characters from each kind of drawing the
// ANSI news uses.
INSTANTIATE_TEST_SUITE_P(HighHalf, Cp437KnownCharacters,
                         ::testing::Values(KnownCharacter{0x80, "\xC3\x87", "C cedilla"},
                                           KnownCharacter{0x9E, "\xE2\x82\xA7", "peseta sign"},
                                           KnownCharacter{0xB0, "\xE2\x96\x91", "light shade"},
                                           KnownCharacter{0xBA, "\xE2\x95\x91", "double vertical"},
                                           KnownCharacter{0xC9, "\xE2\x95\x94", "double down and right"},
                                           KnownCharacter{0xCD, "\xE2\x95\x90", "double horizontal"},
                                           KnownCharacter{0xDB, "\xE2\x96\x88", "full block"},
                                           KnownCharacter{0xE1, "\xC3\x9F", "sharp s"},
                                           KnownCharacter{0xE6, "\xC2\xB5", "micro sign"},
                                           KnownCharacter{0xFE, "\xE2\x96\xA0", "black square"},
                                           KnownCharacter{0xFF, "\xC2\xA0", "no-break space"}));

TEST(Cp437, EveryHighByteIsADistinctNonAsciiCharacter) {
  std::set<std::string> characters;
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // not end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string utf8 = cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    // Stops the test at once on a short result, as the next check reads the first byte.
    ASSERT_GE(utf8.size(), 2u) << std::hex << byte;
    // A lead byte of a multi-byte sequence, then continuation bytes only.
    EXPECT_GE(static_cast<unsigned char>(utf8[0]), 0xC2) << std::hex << byte;
    for (std::size_t i = 1; i < utf8.size(); ++i) {
      EXPECT_EQ(static_cast<unsigned char>(utf8[i]) & 0xC0, 0x80) << std::hex << byte;
    }
    characters.insert(utf8);
  }
  // The set drops duplicates, so two bytes sharing one character would leave fewer than 128.
  EXPECT_EQ(characters.size(), 128u);
}

TEST(Cp437, BytesBelow80hPassUnchanged) {
  std::string ascii;
  // Starts at the zero byte, which std::string carries like any other.
  for (int byte = 0x00; byte < 0x80; ++byte) ascii += static_cast<char>(byte);
  EXPECT_EQ(cp437ToUtf8(ascii), ascii);
}

TEST(Cp437, EscapeSequencesAroundDrawingStayIntact) {
  // Only C9, CD and BB change, from one byte to three each; the escape codes and line end around
  // them stay as they are.
  EXPECT_EQ(cp437ToUtf8("\x1b[1;36m\xC9\xCD\xBB\x1b[0m\r\n"),
            "\x1b[1;36m\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\x1b[0m\r\n");
}

}  // namespace
}  // namespace newsjuggle::dos
