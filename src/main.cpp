#include <memory>
#include <string>
#include <vector>

#include "config_check.h"
#include "run_sequence.h"
#include "system_host.h"
#include "tool_options.h"

int main(int argc, char** argv) {
  using newsjuggle::ToolRequest;
  const std::vector<std::string> arguments = newsjuggle::host::commandArgumentsOf(argc, argv);
  const newsjuggle::ToolCommand command = newsjuggle::toolCommandOf(arguments);
  const ToolRequest request = command.request;
  if (request == ToolRequest::OptionAfterName) {
    return newsjuggle::answerRequest(request, newsjuggle::host::binaryStandardError());
  }
  std::unique_ptr<newsjuggle::host::Host> host = newsjuggle::host::makeSystemHost();
  if (int refused = newsjuggle::enterStartDirectories(*host, command, newsjuggle::host::binaryStandardError())) {
    return refused;
  }
  if (request == ToolRequest::Help || request == ToolRequest::Version) {
    return newsjuggle::answerRequest(request, newsjuggle::host::binaryStandardOutput());
  }
  if (request == ToolRequest::Check) {
    return newsjuggle::checkConfiguration(*host, arguments[command.directoryArguments + 1]);
  }
  if (request == ToolRequest::CheckUsage) return newsjuggle::refuseCheckUsage(*host);
  return newsjuggle::runNewsJuggle(*host, newsjuggle::host::commandTailOf(argc, argv, command.directoryArguments));
}
