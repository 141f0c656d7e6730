#include "cp437.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace newsjuggle {
namespace {

constexpr unsigned char kFirstHighByte = 0x80;

// The Unicode characters of bytes 80h to FFh, in byte order.
constexpr std::array<char16_t, 128> kHighHalf{
    // 80h: accented letters
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 90h: accented letters and currency signs
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // A0h: accented letters and punctuation
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // B0h: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // C0h: box drawing
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // D0h: box drawing and blocks
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h: Greek letters and mathematical signs
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // F0h: mathematical signs, the square and the no-break space
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Every character of the table lies below 10000h: two or three bytes.
void appendUtf8(std::string& out, char16_t character) {
  if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
  } else {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (character & 0x3F));
}

constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuation = 0x80;

bool isContinuation(unsigned char byte) { return (byte & kContinuationMask) == kContinuation; }

bool drawnByCp437(char32_t character) {
  return std::find(kHighHalf.begin(), kHighHalf.end(), character) != kHighHalf.end();
}

// The character of the two or three bytes of UTF-8 at the start, with how
// many bytes it takes; none when they are no such character, or one written
// longer than it needs (which the table's characters never are).
std::optional<std::pair<char32_t, std::size_t>> utf8CharacterAt(std::string_view bytes) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  if (bytes.size() >= 2 && byte(0) >= 0xC2 && byte(0) <= 0xDF && isContinuation(byte(1))) {
    return std::pair{static_cast<char32_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F)), std::size_t{2}};
  }
  if (bytes.size() >= 3 && (byte(0) & 0xF0) == 0xE0 && isContinuation(byte(1)) && isContinuation(byte(2))) {
    auto character = static_cast<char32_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
    if (character >= 0x800) return std::pair{character, std::size_t{3}};
  }
  return std::nullopt;
}

}  // namespace

void Cp437AsUtf8::read(std::string_view piece) {
  for (std::size_t at = 0; at < piece.size() && !otherwise_;) {
    if (static_cast<unsigned char>(piece[at]) < kFirstHighByte) {
      ++at;
      continue;
    }
    std::optional<std::pair<char32_t, std::size_t>> character = utf8CharacterAt(piece.substr(at));
    if (!character || !drawnByCp437(character->first)) {
      otherwise_ = true;
      return;
    }
    drawn_ = true;
    at += character->second;
  }
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstHighByte) {
      out += c;
    } else {
      appendUtf8(out, kHighHalf[byte - kFirstHighByte]);
    }
  }
  return out;
}

}  // namespace newsjuggle
