#include "cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace newsjuggle::host {
namespace {

// Code page 437's published table for bytes 80h to FFh, sixteen to a line.
// The last character is the no-break space.
constexpr char kHighHalf[] =
    "ÇüéâäàåçêëèïîìÄÅ"
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "áíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩"
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

TEST(Cp437, TheWholeHighHalfIsThePublishedTable) {
  std::string highBytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) highBytes += static_cast<char>(byte);
  EXPECT_EQ(cp437ToUtf8(highBytes), kHighHalf);
}

TEST(Cp437, BytesBelow80hPassUnchanged) {
  std::string ascii;
  for (int byte = 0x00; byte < 0x80; ++byte) ascii += static_cast<char>(byte);
  EXPECT_EQ(cp437ToUtf8(ascii), ascii);
}

TEST(Cp437, EscapeSequencesAroundDrawingStayIntact) {
  EXPECT_EQ(cp437ToUtf8("\x1b[1;36m\xC9\xCD\xBB\x1b[0m\r\n"),
            "\x1b[1;36m\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\x1b[0m\r\n");
}

bool foundIn(std::initializer_list<std::string_view> pieces) {
  Cp437AsUtf8 reading;
  for (std::string_view piece : pieces) reading.read(piece);
  return reading.found();
}

// Art drawn in code page 437 and saved by an editor as UTF-8 is told apart
// from the art itself, from plain ASCII and from UTF-8 that code page 437
// cannot hold.
TEST(Cp437AsUtf8, FindsDrawnCharactersSavedAsUtf8AndNotArtAsDrawnOrOtherText) {
  std::string highBytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) highBytes += static_cast<char>(byte);
  EXPECT_TRUE(foundIn({kHighHalf})) << "the whole high half, as UTF-8";
  EXPECT_TRUE(foundIn({"\x1b[1;36m", "\xE2\x95\x94\xE2\x95\x90", "plain"})) << "a line of drawing among others";
  EXPECT_FALSE(foundIn({highBytes})) << "the art as drawn";
  EXPECT_FALSE(foundIn({"\x1b[0mplain text\x7F"})) << "ASCII alone";
  EXPECT_FALSE(foundIn({"\xE2\x95\x94", "\xC9\xCD"})) << "one line of art as drawn";
  EXPECT_FALSE(foundIn({"\xE2\x82\xAC"})) << "the euro sign, which code page 437 does not draw";
  EXPECT_FALSE(foundIn({"\xE0\x83\x87"})) << "\u00C7 written in three bytes";
  EXPECT_FALSE(foundIn({"\xE2\x95"})) << "a character cut short";
}

}  // namespace
}  // namespace newsjuggle::host
