#include <unistd.h>

#include <csignal>
#include <string_view>

#include "config_check.h"
#include "dos/command_tail.h"
#include "dos/posix_host.h"
#include "run_sequence.h"

int main(int argc, char** argv) {
  // A console that went away must not end the run early.
  std::signal(SIGPIPE, SIG_IGN);
  newsjuggle::dos::PosixHost host(environ);
  if (argc >= 2 && std::string_view(argv[1]) == newsjuggle::kCheckOption) {
    return argc == 3 ? newsjuggle::checkConfiguration(host, argv[2]) : newsjuggle::refuseCheckUsage(host);
  }
  return newsjuggle::runNewsJuggle(host, newsjuggle::dos::commandTailOf(argc, argv));
}
