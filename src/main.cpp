#ifdef _WIN32
#include "dos/windows_host.h"
#include "run_sequence.h"

int main() {
  newsjuggle::dos::WindowsHost host;
  return newsjuggle::runNewsJuggle(host, host.commandTail());
}
#else
#include <unistd.h>

#include <csignal>

#include "config_check.h"
#include "dos/command_tail.h"
#include "dos/posix_host.h"
#include "run_sequence.h"
#include "tool_options.h"

int main(int argc, char** argv) {
  using newsjuggle::ToolRequest;
  const ToolRequest request = newsjuggle::toolRequestOf(argc, argv);
  if (request == ToolRequest::Help || request == ToolRequest::Version) {
    return newsjuggle::answerRequest(request, stdout);
  }
  // A console that went away must not end the run early.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit makes a write fail like a full disk, instead of ending
  // the run part way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  newsjuggle::dos::PosixHost host(environ);
  if (request == ToolRequest::Check) return newsjuggle::checkConfiguration(host, argv[2]);
  if (request == ToolRequest::CheckUsage) return newsjuggle::refuseCheckUsage(host);
  return newsjuggle::runNewsJuggle(host, newsjuggle::dos::commandTailOf(argc, argv));
}
#endif
