#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace newsjuggle::testing {

// The path of the newsjuggle program under test.
std::filesystem::path newsjuggleBinary();

struct BinaryRun {
  std::string output;  // standard output and standard error, as written
  int exitStatus = -1;  // -1 when it did not exit normally
  bool timedOut = false;
};

struct BinaryRunOptions {
  std::vector<std::string> arguments;
  // The whole environment of the program.
  std::vector<std::string> environment;
  std::filesystem::path workingDirectory;
  std::chrono::milliseconds timeout{10000};
};

// Runs a program in a session of its own (so it has no controlling terminal),
// with standard input from /dev/null and standard output and error captured
// through a pipe; kills it when it outlives the timeout.
BinaryRun runBinary(const std::filesystem::path& program, const BinaryRunOptions& options);

}  // namespace newsjuggle::testing
