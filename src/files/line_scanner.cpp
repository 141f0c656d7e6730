#include "line_scanner.h"

namespace newsjuggle {

std::size_t plainLinesLength(const char* bytes, std::size_t size, std::size_t& ordinaryAfter) {
  std::size_t end = 0;
  for (;;) {
    std::size_t ending = end + ordinaryRunLength(bytes + end);
    if (!isLineEndingAt(bytes, size, ending)) {
      ordinaryAfter = ending - end;
      return end;
    }
    end = ending + kLineEnding.size();
  }
}

}  // namespace newsjuggle
