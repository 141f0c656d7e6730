// Runs the line scanner's searches over arbitrary bytes, at every start
// within the first sixty-four, and checks them against a byte-by-byte
// reading of the same rules: the vector search may stop sooner than it must,
// never later, and never passes a byte that needs a rule.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "line_scanner.h"
#include "property.h"

namespace newsjuggle::fuzzing {
namespace {

constexpr std::size_t kStartsTried = 64;

bool isSpecial(char byte) {
  auto value = static_cast<unsigned char>(byte);
  return value == kCarriageReturn || value == kLineFeed || value == kNulByte || byte == kEndOfFileMark;
}

std::size_t ordinaryBytesFrom(std::string_view bytes) {
  std::size_t length = 0;
  while (length < bytes.size() && !isSpecial(bytes[length])) ++length;
  return length;
}

// How many bytes from the start are whole plain lines, looked at one by
// one: ordinary bytes, then CR LF.
std::size_t plainLinesFrom(std::string_view bytes) {
  std::size_t length = 0;
  for (;;) {
    std::size_t run = ordinaryBytesFrom(bytes.substr(length));
    if (!isLineEndingAt(bytes.data(), bytes.size(), length + run)) return length;
    length += run + kLineEnding.size();
  }
}

// The bytes up to 1Ah, which the vector search looks at one by one.
bool isCandidate(char byte) { return static_cast<unsigned char>(byte) <= static_cast<unsigned char>(kEndOfFileMark); }

void checkFrom(std::string_view bytes) {
  require(ordinaryRunLength(bytes.data(), bytes.size()) == ordinaryBytesFrom(bytes),
          "the ordinary run ends at the first special byte");
  std::size_t ordinaryAfter = 0;
  std::size_t length = plainLinesLength(bytes.data(), bytes.size(), ordinaryAfter);
  require(length <= bytes.size() && plainLinesFrom(bytes.substr(0, length)) == length,
          "what is passed on in one piece is whole plain lines");
  std::string_view rest = bytes.substr(length);
  std::size_t ordinaryInRest = ordinaryBytesFrom(rest);
  require(ordinaryAfter <= ordinaryInRest, "no byte counted as ordinary after the plain lines needs a rule");
  // The search may stop sooner than it must, but only at a byte it looks at.
  bool stoppedWhereItMust = ordinaryAfter == ordinaryInRest && !isLineEndingAt(rest.data(), rest.size(), ordinaryInRest);
  require(stoppedWhereItMust || isCandidate(rest[ordinaryAfter]), "the search stops only at a byte it looks at");
}

}  // namespace
}  // namespace newsjuggle::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start < newsjuggle::fuzzing::kStartsTried && start <= bytes.size(); ++start) {
    newsjuggle::fuzzing::checkFrom(bytes.substr(start));
  }
  return 0;
}
