#include "system_host.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "posix_host.h"

namespace newsjuggle::host {

std::unique_ptr<Host> makeSystemHost() {
  // A console that went away must not end the run early.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit makes a write fail like a full disk, instead of ending
  // the run part way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  return makePosixHost(environ);
}

std::string commandTailOf(int argc, const char* const* argv, std::size_t skipped) {
  std::string tail;
  for (std::size_t i = skipped + 1; i < static_cast<std::size_t>(std::max(argc, 0)); ++i) {
    if (i > skipped + 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::vector<std::string> commandArgumentsOf(int argc, const char* const* argv) {
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

std::FILE* binaryStandardOutput() { return stdout; }

std::FILE* binaryStandardError() { return stderr; }

}  // namespace newsjuggle::host
