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

}  // namespace
}  // namespace newsjuggle::host
