#include "console.h"

#include <string>

namespace newsjuggle {

void printLine(host::Host& host, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  host.writeConsole(line);
}

}  // namespace newsjuggle
