#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

namespace newsjuggle::host {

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
  bool handsOverAsWritten(const std::string& command) override;
  Condition runProgram(const std::string& path, const std::vector<std::string>& arguments) override;

  DirectoryLock lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override;
  void unlockCurrentDirectory() override;
  void holdStopSignals() override;
  void releaseStopSignals() override;

 private:
  // The directory the run started in; none when it cannot be had.
  std::optional<std::string> startDirectory();
  void* handleOf(int handle) const;
  int keepHandle(void* systemHandle);
  HostResult<FileIdentity> identify(int handle);
  // The system's handle kept, with what it is; released again when that
  // cannot be told.
  HostResult<OpenedFile> openedFileOf(void* systemHandle);

  std::vector<void*> handles_;
  std::vector<std::string> environment_;
  // The mutex named after the current directory, while this run owns it.
  void* directoryLock_ = nullptr;
  bool holdingStops_ = false;
};

// The command tail in a Windows command line: everything after the
// program's name, exactly as typed.
std::wstring commandTailOfLine(std::wstring_view commandLine);

// Text in the console's OEM code page, as DOS has it, from the system's
// UTF-16.
std::string oemFromWide(std::wstring_view wide);

}  // namespace newsjuggle::host
