#include <unistd.h>

#include <csignal>

#include "dos/command_tail.h"
#include "dos/posix_host.h"
#include "run_sequence.h"

int main(int argc, char** argv) {
  // A console that went away must not end the run early.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit makes a write fail like a full disk, instead of ending
  // the run part way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  newsjuggle::dos::PosixHost host(environ);
  return newsjuggle::runNewsJuggle(host, newsjuggle::dos::commandTailOf(argc, argv));
}
