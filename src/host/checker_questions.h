#pragma once

#include <optional>
#include <string>

#include "condition.h"

namespace newsjuggle::host {

// Who owns a file, and as whom this process asks: each as the system names
// the user (a number where it has no name for it).
struct Ownership {
  std::string owner;
  std::string asker;
};

// What the check asks the host about names without acting on them: what a
// write, a creation or a start would meet, who owns a file, and what reaches
// a program as written.
class CheckerQuestions {
 public:
  virtual ~CheckerQuestions() = default;

  // Whether the file or directory may be written, asked without writing:
  // None when it may, else the condition that writing would meet.
  virtual Condition writeRefusal(const std::string& path) = 0;
  // Whether a missing file could be created under the name, asked without
  // creating it: where the name is a link, at the place the link leads to.
  // None when it could, NoSuchDirectory when that place's directory is
  // missing or the links go round, else the condition creating would meet.
  virtual Condition creationRefusal(const std::string& path) = 0;
  // Who owns the file; none when the host keeps no owners it can name.
  virtual std::optional<Ownership> ownershipOf(const std::string& path) = 0;
  // Whether the program could be started, asked without starting it, as
  // the system decides it: None when it could, else the condition starting
  // would meet. The host's runProgram starts nothing this refuses.
  virtual Condition startRefusal(const std::string& path) = 0;
  // Whether runProgram hands this command (its last argument) to the
  // program as written. A host whose interpreter rewrites some characters
  // even within quotes does not start a command that holds one.
  virtual bool handsOverAsWritten(const std::string& command) = 0;
};

}  // namespace newsjuggle::host
