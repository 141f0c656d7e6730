#include "support/fault_injecting_host.h"

#include <algorithm>
#include <new>

#include "dos_string.h"

namespace newsjuggle::testing {
namespace {

// The last component of a host path, in upper case: the file a target names.
std::string fileNamed(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return upperCased(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

void FaultInjectingHost::fail(FaultTarget target, host::Condition condition, std::size_t bytesThrough) {
  target.file = fileNamed(target.file);
  faults_.push_back({std::move(target), condition, bytesThrough, false, std::nullopt});
}

void FaultInjectingHost::failFrom(FaultTarget target, host::Condition condition, std::size_t bytesThrough) {
  target.file = fileNamed(target.file);
  faults_.push_back({std::move(target), condition, bytesThrough, true, std::nullopt});
}

void FaultInjectingHost::exhaustMemoryFrom(FaultTarget target) {
  target.file = fileNamed(target.file);
  faults_.push_back({std::move(target), host::Condition::None, 0, true, std::nullopt, true});
}

void FaultInjectingHost::identifyAs(FaultTarget target, host::FileKind kind) {
  target.file = fileNamed(target.file);
  faults_.push_back({std::move(target), host::Condition::None, 0, false, kind});
}

int FaultInjectingHost::callCount(HostCall call) const {
  auto found = counts_.find(call);
  return found == counts_.end() ? 0 : found->second;
}

const FaultInjectingHost::Fault* FaultInjectingHost::nextFault(HostCall call, const std::string& path) {
  ++counts_[call];
  std::string file = fileNamed(path);
  int earlier = static_cast<int>(std::count_if(callsMade_.begin(), callsMade_.end(), [&](const FaultTarget& made) {
    return made.call == call && made.file == file;
  }));
  callsMade_.push_back({call, file, earlier + 1});
  const Fault* applies = nullptr;
  for (Fault& fault : faults_) {
    if (fault.target.call != call) continue;
    if (fault.hit) {
      if (fault.persists && applies == nullptr) applies = &fault;
      continue;
    }
    if (!fault.target.file.empty() && fault.target.file != file) continue;
    if (++fault.seen == fault.target.occurrence) {
      fault.hit = true;
      if (applies == nullptr) applies = &fault;
    }
  }
  if (applies != nullptr && applies->exhaustsMemory) throw std::bad_alloc();
  return applies;
}

std::string FaultInjectingHost::fileOf(int handle) const {
  auto opened = openedPaths_.find(handle);
  return opened == openedPaths_.end() ? "" : opened->second;
}

void FaultInjectingHost::record(HostCall call, std::string path) { events_.push_back({call, std::move(path)}); }

host::HostResult<host::OpenedFile> FaultInjectingHost::identified(host::HostResult<host::OpenedFile> opened,
                                                                  const std::string& path) {
  if (!opened.ok()) return opened;
  if (const Fault* fault = nextFault(HostCall::Identify, path)) {
    if (fault->kind) {
      opened.value.identity.kind = *fault->kind;
    } else {
      // The host releases the handle it cannot tell the kind of.
      real_.close(opened.value.handle);
      return {{}, fault->condition};
    }
  }
  openedPaths_[opened.value.handle] = path;
  return opened;
}

host::HostResult<host::OpenedFile> FaultInjectingHost::openFile(const std::string& path, host::HostAccess access,
                                                                bool createWhenMissing) {
  record(HostCall::OpenFile, path);
  if (const Fault* fault = nextFault(HostCall::OpenFile, path)) return {{}, fault->condition};
  return identified(real_.openFile(path, access, createWhenMissing), path);
}

host::HostResult<host::OpenedFile> FaultInjectingHost::openStandardStream(host::StandardStream stream) {
  if (const Fault* fault = nextFault(HostCall::OpenStandardStream)) return {{}, fault->condition};
  return identified(real_.openStandardStream(stream), "");
}

host::HostResult<std::size_t> FaultInjectingHost::read(int handle, char* buffer, std::size_t size) {
  readSizes_.push_back(size);
  if (const Fault* fault = nextFault(HostCall::Read, fileOf(handle))) return {0, fault->condition};
  return real_.read(handle, buffer, size);
}

host::HostResult<std::size_t> FaultInjectingHost::write(int handle, const char* data, std::size_t size) {
  writeSizes_.push_back(size);
  if (const Fault* fault = nextFault(HostCall::Write, fileOf(handle))) {
    std::size_t through = std::min(fault->bytesThrough, size);
    host::HostResult<std::size_t> written = real_.write(handle, data, through);
    return {written.value, fault->condition};
  }
  return real_.write(handle, data, size);
}

host::Condition FaultInjectingHost::seek(int handle, std::int64_t offset) {
  if (const Fault* fault = nextFault(HostCall::Seek, fileOf(handle))) return fault->condition;
  return real_.seek(handle, offset);
}

host::Condition FaultInjectingHost::truncate(int handle, std::int64_t length) {
  if (const Fault* fault = nextFault(HostCall::Truncate, fileOf(handle))) return fault->condition;
  return real_.truncate(handle, length);
}

host::Condition FaultInjectingHost::close(int handle) {
  record(HostCall::Close);
  // The handle is released even when the close is made to fail.
  host::Condition error = real_.close(handle);
  std::string path = fileOf(handle);
  openedPaths_.erase(handle);
  if (const Fault* fault = nextFault(HostCall::Close, path)) return fault->condition;
  return error;
}

host::HostResult<host::FileIdentity> FaultInjectingHost::identifyPath(const std::string& path) {
  return real_.identifyPath(path);
}

std::vector<std::string> FaultInjectingHost::directoryEntries(const std::string& path) {
  return real_.directoryEntries(path);
}

host::Condition FaultInjectingHost::writeRefusal(const std::string& path) {
  auto refused = writeRefusals_.find(path);
  return refused == writeRefusals_.end() ? real_.writeRefusal(path) : refused->second;
}

host::Condition FaultInjectingHost::creationRefusal(const std::string& path) {
  auto refused = writeRefusals_.find(path);
  return refused == writeRefusals_.end() ? real_.creationRefusal(path) : refused->second;
}

std::optional<host::Ownership> FaultInjectingHost::ownershipOf(const std::string& path) {
  return real_.ownershipOf(path);
}

std::string FaultInjectingHost::nullDevicePath() { return real_.nullDevicePath(); }

std::string FaultInjectingHost::childPath(const std::string& directory, const std::string& name) {
  return real_.childPath(directory, name);
}

std::optional<char> FaultInjectingHost::currentDrive() { return real_.currentDrive(); }

std::optional<std::string> FaultInjectingHost::driveRoot(char drive) { return real_.driveRoot(drive); }

host::HostResult<std::vector<std::string>> FaultInjectingHost::currentDirectoryOfDrive(char drive) {
  if (const Fault* fault = nextFault(HostCall::CurrentDirectory)) return {{}, fault->condition};
  return real_.currentDirectoryOfDrive(drive);
}

host::Condition FaultInjectingHost::enterDirectory(const std::string& path) {
  if (const Fault* fault = nextFault(HostCall::EnterDirectory, path)) return fault->condition;
  return real_.enterDirectory(path);
}

bool FaultInjectingHost::writeConsole(std::string_view bytes) {
  console_.append(bytes);
  return true;
}

bool FaultInjectingHost::isTerminal(host::StandardStream stream) {
  return stream == host::StandardStream::Input ? inputIsTerminal_ : outputIsTerminal_;
}

void FaultInjectingHost::clearScreen() { ++screenClears_; }

void FaultInjectingHost::waitForKeyPress() {
  ++keyWaits_;
  record(HostCall::WaitForKey);
}

host::Condition FaultInjectingHost::startRefusal(const std::string& path) { return real_.startRefusal(path); }

bool FaultInjectingHost::handsOverAsWritten(const std::string& command) { return real_.handsOverAsWritten(command); }

host::Condition FaultInjectingHost::runProgram(const std::string& path, const std::vector<std::string>& arguments) {
  programRuns_.push_back({path, arguments});
  record(HostCall::RunProgram, path);
  if (const Fault* fault = nextFault(HostCall::RunProgram, path)) return fault->condition;
  return programStartError_;
}

host::DirectoryLock FaultInjectingHost::lockCurrentDirectory(const std::string& statePath,
                                                             std::chrono::milliseconds timeout) {
  ++counts_[HostCall::LockDirectory];
  record(HostCall::LockDirectory, statePath);
  lockTimeout_ = timeout;
  return directoryLock_;
}

void FaultInjectingHost::unlockCurrentDirectory() {
  ++counts_[HostCall::UnlockDirectory];
  record(HostCall::UnlockDirectory);
}

void FaultInjectingHost::holdStopSignals() {
  ++counts_[HostCall::HoldStopSignals];
  record(HostCall::HoldStopSignals);
}

void FaultInjectingHost::releaseStopSignals() {
  ++counts_[HostCall::ReleaseStopSignals];
  record(HostCall::ReleaseStopSignals);
}

}  // namespace newsjuggle::testing
