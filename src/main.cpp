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

#include "dos/command_tail.h"
#include "dos/posix_host.h"
#include "run_sequence.h"

int main(int argc, char** argv) {
  // A console that went away must not end the run early.
  std::signal(SIGPIPE, SIG_IGN);
  newsjuggle::dos::PosixHost host(environ);
  return newsjuggle::runNewsJuggle(host, newsjuggle::dos::commandTailOf(argc, argv));
}
#endif
