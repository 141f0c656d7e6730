#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host.h"

namespace newsjuggle::host {

// A host that hands every call to another. A double derives from it and
// overrides only the calls it changes.
class HostWrapper : public Host {
 public:
  explicit HostWrapper(Host& target) : target_(target) {}

  HostResult<std::unique_ptr<File>> openFile(const std::string& path, HostAccess access,
                                             bool createWhenMissing) override {
    return target_.openFile(path, access, createWhenMissing);
  }
  HostResult<std::unique_ptr<File>> openStandardStream(StandardStream stream) override {
    return target_.openStandardStream(stream);
  }
  HostResult<FileIdentity> identifyPath(const std::string& path) override { return target_.identifyPath(path); }
  std::vector<std::string> directoryEntries(const std::string& path) override {
    return target_.directoryEntries(path);
  }
  CheckerQuestions& checkerQuestions() override { return target_.checkerQuestions(); }

  std::string nullDevicePath() override { return target_.nullDevicePath(); }
  void appendChild(std::string& path, std::string_view name) override {
    target_.appendChild(path, name);
  }
  std::optional<char> currentDrive() override { return target_.currentDrive(); }
  std::optional<std::string> driveRoot(char drive) override { return target_.driveRoot(drive); }
  HostResult<DirectoryNames> currentDirectoryOfDrive(char drive) override {
    return target_.currentDirectoryOfDrive(drive);
  }
  Condition enterDirectory(const std::string& path) override { return target_.enterDirectory(path); }

  bool writeConsole(std::string_view bytes) override { return target_.writeConsole(bytes); }
  bool isTerminal(StandardStream stream) override { return target_.isTerminal(stream); }
  bool consoleTakesUtf8() override { return target_.consoleTakesUtf8(); }
  void clearScreen() override { target_.clearScreen(); }
  void waitForKeyPress() override { target_.waitForKeyPress(); }

  const std::vector<std::string>& environment() override { return target_.environment(); }
  Condition runProgram(const std::string& path, const std::vector<std::string>& arguments) override {
    return target_.runProgram(path, arguments);
  }

  LockAttempt lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override {
    return target_.lockCurrentDirectory(statePath, timeout);
  }
  void holdStopSignals() override { target_.holdStopSignals(); }
  void releaseStopSignals() override { target_.releaseStopSignals(); }

 private:
  Host& target_;
};

// An open file that hands every call to the file it owns.
class FileWrapper : public File {
 public:
  explicit FileWrapper(std::unique_ptr<File> target) : target_(std::move(target)) {}

  const FileIdentity& identity() const override { return target_->identity(); }
  HostResult<std::size_t> read(char* buffer, std::size_t size) override { return target_->read(buffer, size); }
  HostResult<std::size_t> write(const char* data, std::size_t size) override { return target_->write(data, size); }
  Condition seek(std::int64_t offset) override { return target_->seek(offset); }
  Condition truncate(std::int64_t length) override { return target_->truncate(length); }
  Condition close() override { return target_->close(); }

 private:
  std::unique_ptr<File> target_;
};

// The check's questions, each handed to another host's answers.
class CheckerQuestionsWrapper : public CheckerQuestions {
 public:
  explicit CheckerQuestionsWrapper(CheckerQuestions& target) : target_(target) {}

  Condition writeRefusal(const std::string& path) override { return target_.writeRefusal(path); }
  Condition creationRefusal(const std::string& path) override { return target_.creationRefusal(path); }
  std::optional<Ownership> ownershipOf(const std::string& path) override { return target_.ownershipOf(path); }
  std::optional<LockInTheWay> lockInTheWay(const std::string& statePath) override {
    return target_.lockInTheWay(statePath);
  }
  bool othersMayRead(const std::string& path) override { return target_.othersMayRead(path); }
  std::optional<Room> roomFor(const std::string& path) override { return target_.roomFor(path); }
  bool isSymbolicLink(const std::string& path) override { return target_.isSymbolicLink(path); }
  Condition startRefusal(const std::string& path) override { return target_.startRefusal(path); }
  bool handsOverAsWritten(const std::string& command) override { return target_.handsOverAsWritten(command); }
  std::optional<std::string> becomeOwnerOf(const std::string& path) override { return target_.becomeOwnerOf(path); }

 private:
  CheckerQuestions& target_;
};

}  // namespace newsjuggle::host
