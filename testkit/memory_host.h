#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "posix_host.h"

namespace newsjuggle::fuzzing {

// A host whose file system lives in memory, so that a fuzz run touches no
// disk: files are kept by absolute host path, every directory is implied by
// the files below it, and the working directory is "/". The console and
// programs go nowhere. Everything else is the real host's.
class MemoryHost : public host::PosixHost {
 public:
  MemoryHost() : PosixHost(nullptr) {}

  void putFile(const std::string& path, std::string bytes);
  // The bytes of a file, or nullptr when there is none.
  const std::string* file(const std::string& path) const;

  // The size asked of every read and given to every write, in order.
  const std::vector<std::size_t>& readSizes() const { return readSizes_; }
  const std::vector<std::size_t>& writeSizes() const { return writeSizes_; }

  host::HostResult<host::OpenedFile> openFile(const std::string& path, host::HostAccess access,
                                              bool createWhenMissing) override;
  host::HostResult<host::OpenedFile> openStandardStream(host::StandardStream stream) override;
  host::HostResult<std::size_t> read(int handle, char* buffer, std::size_t size) override;
  host::HostResult<std::size_t> write(int handle, const char* data, std::size_t size) override;
  host::Condition seek(int handle, std::int64_t offset) override;
  host::Condition truncate(int handle, std::int64_t length) override;
  host::Condition close(int handle) override;
  host::HostResult<host::FileIdentity> identifyPath(const std::string& path) override;
  std::vector<std::string> directoryEntries(const std::string& path) override;
  // The working directory is the root.
  host::HostResult<std::vector<std::string>> currentDirectoryOfDrive(char drive) override {
    if (!driveRoot(drive)) return {{}, host::Condition::UnknownUnit};
    return {};
  }
  host::Condition writeRefusal(const std::string& path) override;
  // The working directory stays the root, and the real one is never changed.
  host::Condition enterDirectory(const std::string&) override { return host::Condition::NoSuchDirectory; }

  bool writeConsole(std::string_view) override { return true; }
  void clearScreen() override {}
  void waitForKeyPress() override {}
  host::Condition runProgram(const std::string&, const std::vector<std::string>&) override {
    return host::Condition::None;
  }

  // One process, one run at a time, nothing to stop.
  host::DirectoryLock lockCurrentDirectory(const std::string&, std::chrono::milliseconds) override {
    return host::DirectoryLock::Taken;
  }
  void unlockCurrentDirectory() override {}
  void holdStopSignals() override {}
  void releaseStopSignals() override {}

 private:
  struct Handle {
    std::string path;  // empty for a device
    host::HostAccess access = host::HostAccess::ReadOnly;
    std::size_t position = 0;
    bool nullDevice = false;  // else a device is the console
  };
  struct Node {
    std::string bytes;
    std::uint64_t inode = 0;
  };

  bool isDirectory(const std::string& path) const;
  Handle* handleFor(int handle);
  // What an open handle is.
  host::FileIdentity identityOfHandle(int handle);

  std::map<std::string, Node> files_;
  std::map<int, Handle> handles_;
  int nextHandle_ = 3;
  std::uint64_t nextInode_ = 1;
  std::vector<std::size_t> readSizes_;
  std::vector<std::size_t> writeSizes_;
};

}  // namespace newsjuggle::fuzzing
