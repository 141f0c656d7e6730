#include "testkit/reference_lines.h"

namespace newsjuggle::fuzzing {

std::vector<std::string> referenceLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    bool afterLineFeed = false;
    bool ended = false;
    while (i < bytes.size() && !ended) {
      char c = bytes[i++];
      if (c == '\r' && !afterLineFeed) {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        ended = true;
      } else {
        if (c != '\0') line += c;
        afterLineFeed = c == '\n';
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string referenceWritten(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace newsjuggle::fuzzing
