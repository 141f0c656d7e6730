#pragma once

#include <signal.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "host.h"

namespace newsjuggle::host {

// The host services of a POSIX system.
class PosixHost : public Host {
 public:
  explicit PosixHost(char** environ);

  HostResult<OpenedFile> openFile(const std::string& path, HostAccess access, bool createWhenMissing) override;
  HostResult<OpenedFile> openStandardStream(StandardStream stream) override;
  HostResult<std::size_t> read(int handle, char* buffer, std::size_t size) override;
  HostResult<std::size_t> write(int handle, const char* data, std::size_t size) override;
  Condition seek(int handle, std::int64_t offset) override;
  Condition truncate(int handle, std::int64_t length) override;
  Condition close(int handle) override;
  HostResult<FileIdentity> identifyPath(const std::string& path) override;
  std::vector<std::string> directoryEntries(const std::string& path) override;
  Condition writeRefusal(const std::string& path) override;
  Condition creationRefusal(const std::string& path) override;
  std::optional<Ownership> ownershipOf(const std::string& path) override;
  std::string nullDevicePath() override;
  std::string childPath(const std::string& directory, const std::string& name) override;
  std::optional<char> currentDrive() override;
  std::optional<std::string> driveRoot(char drive) override;
  HostResult<std::vector<std::string>> currentDirectoryOfDrive(char drive) override;
  Condition enterDirectory(const std::string& path) override;

  bool writeConsole(std::string_view bytes) override;
  bool isTerminal(StandardStream stream) override;
  bool consoleTakesUtf8() override;
  void clearScreen() override;
  void waitForKeyPress() override;

  const std::vector<std::string>& environment() override;
  Condition startRefusal(const std::string& path) override;
  // Arguments reach a program as they are: no interpreter stands between.
  bool handsOverAsWritten(const std::string&) override { return true; }
  Condition runProgram(const std::string& path, const std::vector<std::string>& arguments) override;

  DirectoryLock lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override;
  void unlockCurrentDirectory() override;
  void holdStopSignals() override;
  void releaseStopSignals() override;

 private:
  bool mayWaitForInput(int handle) const;
  HostResult<OpenedFile> noteWhetherItWaits(HostResult<OpenedFile> opened);
  // The directory the run started in, as the names of its directories,
  // asked of the system once, or why it cannot be had.
  const HostResult<std::vector<std::string>>& startDirectory();
  void holdJobControlStops();
  void releaseJobControlStops();

  std::vector<std::string> environment_;
  std::optional<HostResult<std::vector<std::string>>> startDirectory_;
  // By handle: whether a read may wait for input, as from a terminal.
  std::vector<bool> waitsForInput_;
  int directoryLock_ = -1;
  sigset_t maskBeforeLocking_{};
  sigset_t maskBeforeHolding_{};
  bool holdingStopSignals_ = false;
};

}  // namespace newsjuggle::host
