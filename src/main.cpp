#include <unistd.h>

#include <csignal>

#include "dos/command_tail.h"
#include "dos/posix_host.h"
#include "run_sequence.h"
#include "tool_options.h"

int main(int argc, char** argv) {
  const newsjuggle::ToolRequest request = newsjuggle::toolRequestOf(argc, argv);
  if (request != newsjuggle::ToolRequest::Run) return newsjuggle::answerRequest(request, stdout);
  // A console that went away must not end the run early.
  std::signal(SIGPIPE, SIG_IGN);
  newsjuggle::dos::PosixHost host(environ);
  return newsjuggle::runNewsJuggle(host, newsjuggle::dos::commandTailOf(argc, argv));
}
