#include "console.h"

#include <string>

namespace newsjuggle {

void printLine(host::Host& host, std::string_view text) {
  // The text and its ending in one write.
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  host.writeConsole(line);
}

}  // namespace newsjuggle
