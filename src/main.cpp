#include <memory>

#include "config_check.h"
#include "host/system_host.h"
#include "run_sequence.h"
#include "tool_options.h"

int main(int argc, char** argv) {
  using newsjuggle::ToolRequest;
  const ToolRequest request = newsjuggle::toolRequestOf(argc, argv);
  if (request == ToolRequest::Help || request == ToolRequest::Version) {
    return newsjuggle::answerRequest(request, newsjuggle::host::binaryStandardOutput());
  }
  std::unique_ptr<newsjuggle::host::Host> host = newsjuggle::host::makeSystemHost();
  if (request == ToolRequest::Check) return newsjuggle::checkConfiguration(*host, argv[2]);
  if (request == ToolRequest::CheckUsage) return newsjuggle::refuseCheckUsage(*host);
  return newsjuggle::runNewsJuggle(*host, newsjuggle::host::commandTailOf(argc, argv));
}
