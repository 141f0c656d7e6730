#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/posix_host.h"

namespace newsjuggle::fuzzing {

// A host whose file system lives in memory, so that a fuzz run touches no
// disk: files are kept by absolute host path, every directory is implied by
// the files below it, and the working directory is "/". The console and
// programs go nowhere. Everything else is the real host's.
class MemoryHost : public dos::PosixHost {
 public:
  MemoryHost() : PosixHost(nullptr) {}

  void putFile(const std::string& path, std::string bytes);
  // The bytes of a file, or nullptr when there is none.
  const std::string* file(const std::string& path) const;

  // The size asked of every read and given to every write, in order.
  const std::vector<std::size_t>& readSizes() const { return readSizes_; }
  const std::vector<std::size_t>& writeSizes() const { return writeSizes_; }

  dos::HostResult<int> openFile(const std::string& path, dos::HostAccess access, bool createWhenMissing) override;
  dos::HostResult<int> openStandardStream(dos::StandardStream stream) override;
  dos::HostResult<std::size_t> read(int handle, char* buffer, std::size_t size) override;
  dos::HostResult<std::size_t> write(int handle, const char* data, std::size_t size) override;
  int seek(int handle, off_t offset) override;
  int truncateToEmpty(int handle) override;
  int close(int handle) override;
  dos::HostResult<dos::FileIdentity> identify(int handle) override;
  dos::HostResult<dos::FileIdentity> identifyPath(const std::string& path) override;
  std::vector<std::string> directoryEntries(const std::string& path) override;
  std::optional<std::string> currentDirectory() override { return "/"; }
  int writeRefusal(const std::string& path) override;

  void writeConsole(std::string_view) override {}
  void clearScreen() override {}
  void waitForKeyPress() override {}
  int runProgram(const std::string&, const std::vector<std::string>&) override { return 0; }

  // One process, one run at a time, nothing to stop.
  dos::DirectoryLock lockCurrentDirectory(std::chrono::milliseconds) override { return dos::DirectoryLock::Taken; }
  void unlockCurrentDirectory() override {}
  void holdStopSignals() override {}
  void releaseStopSignals() override {}

 private:
  struct Handle {
    std::string path;  // empty for a device
    dos::HostAccess access = dos::HostAccess::ReadOnly;
    std::size_t position = 0;
    bool nullDevice = false;  // else a device is the console
  };
  struct Node {
    std::string bytes;
    ino_t inode = 0;
  };

  bool isDirectory(const std::string& path) const;
  Handle* handleFor(int handle);

  std::map<std::string, Node> files_;
  std::map<int, Handle> handles_;
  int nextHandle_ = 3;
  ino_t nextInode_ = 1;
  std::vector<std::size_t> readSizes_;
  std::vector<std::size_t> writeSizes_;
};

}  // namespace newsjuggle::fuzzing
