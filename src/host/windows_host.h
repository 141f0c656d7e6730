#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/host.h"

namespace newsjuggle::dos {

// The host services of Windows, on the wide (UTF-16) system calls. Names,
// the command line and the environment are handed to the run in the
// console's OEM code page, as DOS has them, and converted to UTF-16 only at
// the system call.
class WindowsHost : public Host {
 public:
  WindowsHost();
  ~WindowsHost() override;
  WindowsHost(const WindowsHost&) = delete;
  WindowsHost& operator=(const WindowsHost&) = delete;

  // The command line after the program's name, exactly as typed.
  std::string commandTail();

  HostResult<int> openFile(const std::string& path, HostAccess access, bool createWhenMissing) override;
  HostResult<int> openStandardStream(StandardStream stream) override;
  HostResult<std::size_t> read(int handle, char* buffer, std::size_t size) override;
  HostResult<std::size_t> write(int handle, const char* data, std::size_t size) override;
  int seek(int handle, off_t offset) override;
  int truncateToEmpty(int handle) override;
  int close(int handle) override;
  HostResult<FileIdentity> identify(int handle) override;
  HostResult<FileIdentity> identifyPath(const std::string& path) override;
  std::vector<std::string> directoryEntries(const std::string& path) override;
  std::optional<std::string> currentDirectory() override;
  int writeRefusal(const std::string& path) override;
  bool hasRealDrives() override;
  std::optional<std::string> currentDirectoryOfDrive(char drive) override;

  void writeConsole(std::string_view bytes) override;
  bool isTerminal(StandardStream stream) override;
  bool consoleTakesUtf8() override;
  void clearScreen() override;
  void waitForKeyPress() override;

  const std::vector<std::string>& environment() override;
  int runProgram(const std::string& path, const std::vector<std::string>& arguments) override;

  DirectoryLock lockCurrentDirectory(std::chrono::milliseconds timeout) override;
  void unlockCurrentDirectory() override;
  void holdStopSignals() override;
  void releaseStopSignals() override;

 private:
  void* handleOf(int handle) const;
  int keepHandle(void* systemHandle);
  dev_t internedIdentity(std::uint32_t volume, std::uint64_t fileIndex);

  std::vector<void*> handles_;
  std::vector<std::string> environment_;
  // Same-file identity as one small number per file seen (see identify).
  std::map<std::pair<std::uint32_t, std::uint64_t>, dev_t> identities_;
  // The mutex named after the current directory, while this run owns it.
  void* directoryLock_ = nullptr;
  bool holdingStops_ = false;
};

// The host error code (an errno value) for a Windows system error code.
int hostErrorFor(unsigned long systemError);

}  // namespace newsjuggle::dos
