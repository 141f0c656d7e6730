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

void FaultInjectingHost::lookAs(const std::string& file, host::FileKind kind) { lookedAs_[fileNamed(file)] = kind; }

host::HostResult<host::FileIdentity> FaultInjectingHost::identifyPath(const std::string& path) {
  host::HostResult<host::FileIdentity> found = HostWrapper::identifyPath(path);
  auto kind = lookedAs_.find(fileNamed(path));
  if (kind == lookedAs_.end()) return found;
  found.value.kind = kind->second;
  found.error = host::Condition::None;
  return found;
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

void FaultInjectingHost::record(HostCall call, std::string path) { events_.push_back({call, std::move(path)}); }

// An open file whose calls are counted and can be made to fail as calls on
// the file it was opened on.
class FaultInjectingHost::FaultInjectingFile : public host::FileWrapper {
 public:
  FaultInjectingFile(FaultInjectingHost& host, std::unique_ptr<host::File> real, std::string path,
                     std::optional<host::FileKind> kind)
      : FileWrapper(std::move(real)), host_(host), path_(std::move(path)), identity_(FileWrapper::identity()) {
    if (kind) identity_.kind = *kind;
  }

  const host::FileIdentity& identity() const override { return identity_; }

  host::HostResult<std::size_t> read(char* buffer, std::size_t size) override {
    host_.readSizes_.push_back(size);
    host_.transferAddresses_.push_back(reinterpret_cast<std::uintptr_t>(buffer));
    if (const Fault* fault = host_.nextFault(HostCall::Read, path_)) return {0, fault->condition};
    return FileWrapper::read(buffer, size);
  }

  host::HostResult<std::size_t> write(const char* data, std::size_t size) override {
    host_.writeSizes_.push_back(size);
    host_.transferAddresses_.push_back(reinterpret_cast<std::uintptr_t>(data));
    if (const Fault* fault = host_.nextFault(HostCall::Write, path_)) {
      std::size_t through = std::min(fault->bytesThrough, size);
      host::HostResult<std::size_t> written = FileWrapper::write(data, through);
      return {written.value, fault->condition};
    }
    return FileWrapper::write(data, size);
  }

  host::Condition seek(std::int64_t offset) override {
    if (const Fault* fault = host_.nextFault(HostCall::Seek, path_)) return fault->condition;
    return FileWrapper::seek(offset);
  }

  host::Condition truncate(std::int64_t length) override {
    if (const Fault* fault = host_.nextFault(HostCall::Truncate, path_)) return fault->condition;
    return FileWrapper::truncate(length);
  }

  host::Condition close() override {
    host_.record(HostCall::Close);
    // The handle is released even when the close is made to fail.
    host::Condition error = FileWrapper::close();
    if (const Fault* fault = host_.nextFault(HostCall::Close, path_)) return fault->condition;
    return error;
  }

 private:
  FaultInjectingHost& host_;
  std::string path_;
  host::FileIdentity identity_;
};

host::HostResult<std::unique_ptr<host::File>> FaultInjectingHost::identified(
    host::HostResult<std::unique_ptr<host::File>> opened, const std::string& path) {
  if (!opened.ok()) return opened;
  std::optional<host::FileKind> kind;
  if (const Fault* fault = nextFault(HostCall::Identify, path)) {
    // The host releases the handle it cannot tell the kind of.
    if (!fault->kind) return {nullptr, fault->condition};
    kind = fault->kind;
  }
  return {std::make_unique<FaultInjectingFile>(*this, std::move(opened.value), path, kind), host::Condition::None};
}

host::HostResult<std::unique_ptr<host::File>> FaultInjectingHost::openFile(const std::string& path,
                                                                           host::HostAccess access,
                                                                           bool createWhenMissing) {
  record(HostCall::OpenFile, path);
  if (const Fault* fault = nextFault(HostCall::OpenFile, path)) return {nullptr, fault->condition};
  return identified(HostWrapper::openFile(path, access, createWhenMissing), path);
}

host::HostResult<std::unique_ptr<host::File>> FaultInjectingHost::openStandardStream(host::StandardStream stream) {
  if (const Fault* fault = nextFault(HostCall::OpenStandardStream)) return {nullptr, fault->condition};
  return identified(HostWrapper::openStandardStream(stream), "");
}

host::Condition FaultInjectingHost::RefusingQuestions::writeRefusal(const std::string& path) {
  auto refused = refusals_.find(path);
  return refused == refusals_.end() ? CheckerQuestionsWrapper::writeRefusal(path) : refused->second;
}

host::Condition FaultInjectingHost::RefusingQuestions::creationRefusal(const std::string& path) {
  auto refused = refusals_.find(path);
  return refused == refusals_.end() ? CheckerQuestionsWrapper::creationRefusal(path) : refused->second;
}

host::HostResult<host::DirectoryNames> FaultInjectingHost::currentDirectoryOfDrive(char drive) {
  if (const Fault* fault = nextFault(HostCall::CurrentDirectory)) return {nullptr, fault->condition};
  return HostWrapper::currentDirectoryOfDrive(drive);
}

host::Condition FaultInjectingHost::enterDirectory(const std::string& path) {
  if (const Fault* fault = nextFault(HostCall::EnterDirectory, path)) return fault->condition;
  return HostWrapper::enterDirectory(path);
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

host::Condition FaultInjectingHost::runProgram(const std::string& path, const std::vector<std::string>& arguments) {
  programRuns_.push_back({path, arguments});
  record(HostCall::RunProgram, path);
  if (const Fault* fault = nextFault(HostCall::RunProgram, path)) return fault->condition;
  return programStartError_;
}

// Lets go of nothing real: its going is recorded.
class FaultInjectingHost::HeldLock : public host::HeldLock {
 public:
  explicit HeldLock(FaultInjectingHost& host) : host_(host) {}
  ~HeldLock() override {
    ++host_.counts_[HostCall::UnlockDirectory];
    host_.record(HostCall::UnlockDirectory);
  }

 private:
  FaultInjectingHost& host_;
};

host::LockAttempt FaultInjectingHost::lockCurrentDirectory(const std::string& statePath,
                                                           std::chrono::milliseconds timeout) {
  ++counts_[HostCall::LockDirectory];
  record(HostCall::LockDirectory, statePath);
  lockTimeout_ = timeout;
  if (directoryLock_ != host::DirectoryLock::Taken) return {directoryLock_, nullptr};
  return {directoryLock_, std::make_unique<HeldLock>(*this)};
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
