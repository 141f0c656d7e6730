#pragma once

#include "host.h"

namespace newsjuggle::host {

// A host that hands every call on to another: a double derives from it and
// changes only the calls it is about.
class HostWrapper : public Host {
 public:
  explicit HostWrapper(Host& target) : target_(target) {}

  HostResult<OpenedFile> openFile(const std::string& path, HostAccess access, bool createWhenMissing) override {
    return target_.openFile(path, access, createWhenMissing);
  }
  HostResult<OpenedFile> openStandardStream(StandardStream stream) override {
    return target_.openStandardStream(stream);
  }
  HostResult<std::size_t> read(int handle, char* buffer, std::size_t size) override {
    return target_.read(handle, buffer, size);
  }
  HostResult<std::size_t> write(int handle, const char* data, std::size_t size) override {
    return target_.write(handle, data, size);
  }
  Condition seek(int handle, std::int64_t offset) override { return target_.seek(handle, offset); }
  Condition truncate(int handle, std::int64_t length) override { return target_.truncate(handle, length); }
  Condition close(int handle) override { return target_.close(handle); }
  HostResult<FileIdentity> identifyPath(const std::string& path) override { return target_.identifyPath(path); }
  std::vector<std::string> directoryEntries(const std::string& path) override {
    return target_.directoryEntries(path);
  }
  Condition writeRefusal(const std::string& path) override { return target_.writeRefusal(path); }
  Condition creationRefusal(const std::string& path) override { return target_.creationRefusal(path); }
  std::optional<Ownership> ownershipOf(const std::string& path) override { return target_.ownershipOf(path); }
  std::string nullDevicePath() override { return target_.nullDevicePath(); }
  std::string childPath(const std::string& directory, const std::string& name) override {
    return target_.childPath(directory, name);
  }
  std::optional<char> currentDrive() override { return target_.currentDrive(); }
  std::optional<std::string> driveRoot(char drive) override { return target_.driveRoot(drive); }
  HostResult<std::vector<std::string>> currentDirectoryOfDrive(char drive) override {
    return target_.currentDirectoryOfDrive(drive);
  }
  Condition enterDirectory(const std::string& path) override { return target_.enterDirectory(path); }
  bool writeConsole(std::string_view bytes) override { return target_.writeConsole(bytes); }
  bool isTerminal(StandardStream stream) override { return target_.isTerminal(stream); }
  bool consoleTakesUtf8() override { return target_.consoleTakesUtf8(); }
  void clearScreen() override { target_.clearScreen(); }
  void waitForKeyPress() override { target_.waitForKeyPress(); }
  const std::vector<std::string>& environment() override { return target_.environment(); }
  Condition startRefusal(const std::string& path) override { return target_.startRefusal(path); }
  Condition runProgram(const std::string& path, const std::vector<std::string>& arguments) override {
    return target_.runProgram(path, arguments);
  }
  bool handsOverAsWritten(const std::string& command) override { return target_.handsOverAsWritten(command); }
  DirectoryLock lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override {
    return target_.lockCurrentDirectory(statePath, timeout);
  }
  void unlockCurrentDirectory() override { target_.unlockCurrentDirectory(); }
  void holdStopSignals() override { target_.holdStopSignals(); }
  void releaseStopSignals() override { target_.releaseStopSignals(); }

 protected:
  Host& target() { return target_; }

 private:
  Host& target_;
};

}  // namespace newsjuggle::host
