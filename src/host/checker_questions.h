#pragma once

#include <cstdint>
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

// A lock that keeps a run from locking the state file now, and who holds it
// as far as the system says: a lock of an open file (as runs take) names no
// process.
struct LockInTheWay {
  std::optional<std::int64_t> process;
  // The user the process runs as; empty when no process is named.
  std::string user;
};

// The room a file may take where a copy writes it.
struct Room {
  // Where its file system is mounted, and what tells that file system apart.
  std::string fileSystem;
  std::uint64_t device = 0;
  // The bytes its file system has free for this user, in whole blocks.
  std::int64_t free = 0;
  std::int64_t blockSize = 1;
  // The bytes the file's blocks take now; 0 for a file not yet made.
  std::int64_t held = 0;
  // The largest file this process may write; none when it has no limit.
  std::optional<std::int64_t> fileSizeLimit;
};

// What the check asks the host about names without acting on them: what a
// write, a creation or a start would meet, who owns a file, who else may
// read or has locked one, the room a file may take, and what reaches a
// program as written.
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
  // The lock that stands in the way of the one every run takes on the state
  // file; none when nothing stands in the way, or the host cannot tell.
  virtual std::optional<LockInTheWay> lockInTheWay(const std::string& statePath) = 0;
  // Whether users who neither own the file nor are of its group may read it;
  // false on a host without such users.
  virtual bool othersMayRead(const std::string& path) = 0;
  // The room a file may take under the name (a missing one where it would
  // be made); none when the host cannot tell.
  virtual std::optional<Room> roomFor(const std::string& path) = 0;
  // Whether a symbolic link stands under the path itself.
  virtual bool isSymbolicLink(const std::string& path) = 0;
  // Whether the program could be started, asked without starting it, as
  // the system decides it: None when it could, else the condition starting
  // would meet. The host's runProgram starts nothing this refuses.
  virtual Condition startRefusal(const std::string& path) = 0;
  // Whether runProgram hands this command (its last argument) to the
  // program as written. A host whose interpreter rewrites some characters
  // even within quotes does not start a command that holds one.
  virtual bool handsOverAsWritten(const std::string& command) = 0;
  // Where this process runs as root, becomes the user who owns the file or
  // directory, when that is not root, with that user's groups, so that every
  // later question and look is answered as that user would meet it: that
  // user's name when it did; none when this process runs as another user, the
  // owner is root or has no name, or the system refuses.
  virtual std::optional<std::string> becomeOwnerOf(const std::string& path) = 0;
};

}  // namespace newsjuggle::host
