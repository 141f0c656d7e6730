#include "support/elf_headers.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <utility>

namespace newsjuggle::testing {

std::string ownElfHeader() {
  std::ifstream self("/proc/self/exe", std::ios::binary);
  std::string header(64, '\0');
  self.read(header.data(), static_cast<std::streamsize>(header.size()));
  return header;
}

namespace {

void putTwoBytes(std::string& header, std::size_t at, std::uint16_t value, bool bigEndian) {
  header[at + (bigEndian ? 1 : 0)] = static_cast<char>(value & 0xff);
  header[at + (bigEndian ? 0 : 1)] = static_cast<char>(value >> 8);
}

}  // namespace

std::string otherMachinesHeader() {
  constexpr std::uint16_t kX8664 = 62;
  constexpr std::uint16_t kAarch64 = 183;
  std::string header = ownElfHeader();
  bool bigEndian = header[5] == 2;
  std::uint16_t own = static_cast<std::uint16_t>(static_cast<unsigned char>(header[bigEndian ? 19 : 18]) |
                                                 static_cast<unsigned char>(header[bigEndian ? 18 : 19]) << 8);
  putTwoBytes(header, 18, own == kAarch64 ? kX8664 : kAarch64, bigEndian);
  return header;
}

std::string otherByteOrderHeader() {
  std::string header = ownElfHeader();
  header[5] = header[5] == 1 ? 2 : 1;
  for (std::size_t at : {16, 18}) std::swap(header[at], header[at + 1]);
  std::size_t headerSizesAt = header[4] == 2 ? 52 : 40;
  for (std::size_t at = headerSizesAt; at < headerSizesAt + 12; at += 2) std::swap(header[at], header[at + 1]);
  return header;
}

std::string objectFileHeader() {
  std::string header = ownElfHeader();
  putTwoBytes(header, 16, 1, header[5] == 2);
  return header;
}

}  // namespace newsjuggle::testing
