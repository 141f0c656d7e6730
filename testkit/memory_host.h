#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host.h"

namespace newsjuggle::fuzzing {

// A host whose file system lives in memory, so that a fuzz run touches no
// disk: files are kept by absolute host path in POSIX spelling, every
// directory is implied by the files below it, and the working directory is
// "/" on the one drive C:. The console and programs go nowhere, no stream is
// a terminal, and the environment is empty. It asks the system nothing.
class MemoryHost : public host::Host, private host::CheckerQuestions {
 public:
  void putFile(const std::string& path, std::string bytes);
  // The bytes of a file, or nullptr when there is none.
  const std::string* file(const std::string& path) const;

  // The size asked of every read and given to every write, in order.
  const std::vector<std::size_t>& readSizes() const { return readSizes_; }
  const std::vector<std::size_t>& writeSizes() const { return writeSizes_; }

  host::HostResult<std::unique_ptr<host::File>> openFile(const std::string& path, host::HostAccess access,
                                                         bool createWhenMissing) override;
  host::HostResult<std::unique_ptr<host::File>> openStandardStream(host::StandardStream stream) override;
  host::HostResult<host::FileIdentity> identifyPath(const std::string& path) override;
  std::vector<std::string> directoryEntries(const std::string& path) override;
  host::CheckerQuestions& checkerQuestions() override { return *this; }

  std::string nullDevicePath() override;
  void appendChild(std::string& path, std::string_view name) override;
  std::optional<char> currentDrive() override { return 'C'; }
  std::optional<std::string> driveRoot(char drive) override;
  host::HostResult<host::DirectoryNames> currentDirectoryOfDrive(char drive) override;
  // The working directory stays the root.
  host::Condition enterDirectory(const std::string&) override { return host::Condition::NoSuchDirectory; }

  bool writeConsole(std::string_view) override { return true; }
  bool isTerminal(host::StandardStream) override { return false; }
  bool consoleTakesUtf8() override { return false; }
  void clearScreen() override {}
  void waitForKeyPress() override {}

  const std::vector<std::string>& environment() override { return environment_; }
  host::Condition runProgram(const std::string&, const std::vector<std::string>&) override {
    return host::Condition::None;
  }

  // One process, one run at a time, nothing to stop.
  host::LockAttempt lockCurrentDirectory(const std::string&, std::chrono::milliseconds) override {
    return {host::DirectoryLock::Taken, std::make_unique<host::HeldLock>()};
  }
  void holdStopSignals() override {}
  void releaseStopSignals() override {}

 private:
  class MemoryFile;
  struct Node {
    std::string bytes;
    std::uint64_t inode = 0;
  };

  // Every file may be written and created where its directory is; every
  // program starts and is handed its command as written; no file has an
  // owner to name (so the check stays the user it is), nor a lock, nor
  // readers, nor a limit of room.
  host::Condition writeRefusal(const std::string& path) override;
  host::Condition creationRefusal(const std::string& path) override;
  std::optional<host::Ownership> ownershipOf(const std::string&) override { return std::nullopt; }
  std::optional<host::LockInTheWay> lockInTheWay(const std::string&) override { return std::nullopt; }
  bool othersMayRead(const std::string&) override { return false; }
  std::optional<host::Room> roomFor(const std::string&) override { return std::nullopt; }
  bool isSymbolicLink(const std::string&) override { return false; }
  host::Condition startRefusal(const std::string&) override { return host::Condition::None; }
  bool handsOverAsWritten(const std::string&) override { return true; }
  std::optional<std::string> becomeOwnerOf(const std::string&) override { return std::nullopt; }

  bool isDirectory(const std::string& path) const;

  std::map<std::string, Node> files_;
  std::uint64_t nextInode_ = 1;
  std::vector<std::size_t> readSizes_;
  std::vector<std::size_t> writeSizes_;
  std::vector<std::string> environment_;
};

}  // namespace newsjuggle::fuzzing
