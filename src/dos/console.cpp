/*
 * Sends text and line ending together in one writeConsole call.
 */
#include "dos/console.h"

#include <string>

namespace newsjuggle::dos {

void printLine(Host& host, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  host.writeConsole(line);
}

}  // namespace newsjuggle::dos
