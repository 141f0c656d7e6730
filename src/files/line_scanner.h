#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace newsjuggle {

// The bytes a line scan looks at one by one; every other byte is ordinary.
inline constexpr unsigned char kCarriageReturn = 0x0D;
inline constexpr unsigned char kLineFeed = 0x0A;
inline constexpr unsigned char kNulByte = 0x00;
// The byte that ends a text file for reading: nothing after it is read.
inline constexpr char kEndOfFileMark = 0x1A;
// The usual line ending, the one every line written gets.
inline constexpr std::string_view kLineEnding = "\r\n";

// How many bytes from the start are ordinary ones, none of CR, LF, 1Ah and
// 00h. Where the processor allows, sixty-four and then sixteen bytes at a
// time are tested, and only the candidates found are looked at one by one.
std::size_t ordinaryRunLength(const char* bytes, std::size_t size);

// Whether the buffer holds the usual line ending, CR LF, from `at` on.
inline bool isLineEndingAt(const char* bytes, std::size_t size, std::size_t at) {
  return size - at >= kLineEnding.size() && std::memcmp(bytes + at, kLineEnding.data(), kLineEnding.size()) == 0;
}

// How many bytes from the start are plain lines: ordinary bytes, each run
// ended by CR LF, all of it in the buffer. The vector search may stop
// sooner, at a control character below 1Ah: that line is then scanned on
// its own, which costs time, never a byte. A copy writes such lines exactly
// as they stand, endings included, so they are passed on in one piece. They
// lie within one buffer, so none of them can reach the longest line.
// ordinaryAfter is set to how many ordinary bytes follow them, so that the
// line they stop at is not searched a second time.
std::size_t plainLinesLength(const char* bytes, std::size_t size, std::size_t& ordinaryAfter);

}  // namespace newsjuggle
