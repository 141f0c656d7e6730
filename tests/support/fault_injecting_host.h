#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host_wrapper.h"

namespace newsjuggle::testing {

// The host calls a test can count and make fail.
enum class HostCall {
  OpenFile,
  OpenStandardStream,
  Read,
  Write,
  Seek,
  Truncate,
  Close,
  // An open's look at what it opened, after the system gave the handle.
  Identify,
  CurrentDirectory,
  EnterDirectory,
  RunProgram,
  LockDirectory,
  UnlockDirectory,
  HoldStopSignals,
  ReleaseStopSignals,
  WaitForKey,
};

// What a fault hits: a kind of call on one file, the occurrence-th such
// call from the fault's planting on. The file is named by its last
// component, in any letter case ("CURRENT.SCN"); the calls on an open file
// (read, write, seek, truncate, close, the look at what an open gave) are on
// the file it was opened as, a program's start on the program, the
// entering of a directory on the directory. No file names any file, and the
// calls that have none.
struct FaultTarget {
  HostCall call;
  std::string file = {};
  int occurrence = 1;
};

// One call in the order the run made it; the path for OpenFile.
struct HostEvent {
  HostCall call;
  std::string path;
};

// A host for tests: files go to the real file system (so a test works on real
// files in a scratch directory), while the console is captured, the terminal
// and environment are whatever the test says, and any call can be made to
// fail. A fault on Write can let some bytes through first, as a disk that
// fills does. What it changes nothing in goes to the real host; the lock is
// not really taken, and its letting go is recorded.
class FaultInjectingHost : public host::HostWrapper {
 public:
  explicit FaultInjectingHost(host::Host& real)
      : HostWrapper(real), checkerQuestions_(real.checkerQuestions(), writeRefusals_) {}

  // The call the target names fails for the condition. For Write, the first
  // bytesThrough bytes of that call reach the file; a failing
  // CurrentDirectory answers that there is none, for the condition
  // (NameTooLong for a path too long, any other for a deleted directory).
  void fail(FaultTarget target, host::Condition condition, std::size_t bytesThrough = 0);
  // The call the target names and every later call of its kind, on any
  // file, fail (a disk that stays full); for Write, each lets its first
  // bytesThrough bytes through.
  void failFrom(FaultTarget target, host::Condition condition, std::size_t bytesThrough = 0);
  // The call the target names, and every later call of its kind on any
  // file, throw std::bad_alloc, as an allocation made inside them would.
  void exhaustMemoryFrom(FaultTarget target);
  // The open the target names (an Identify target) answers this kind instead
  // of what the handle is, as if a FIFO or a device stood under the name.
  void identifyAs(FaultTarget target, host::FileKind kind);
  // A look at a name whose last component is the file's, in any letter case
  // (identifyPath, which opens nothing), finds this kind, as if a device or
  // a FIFO stood under it.
  void lookAs(const std::string& file, host::FileKind kind);
  // Every call made that a fault can hit, each as the target that names
  // it, in order: a sweep plants a fault at each in turn.
  const std::vector<FaultTarget>& callsMade() const { return callsMade_; }
  int callCount(HostCall call) const;
  // Asked whether this host path may be written, the host answers the condition,
  // as it would for a read-only file or directory (which root could write).
  void refuseWriting(const std::string& path, host::Condition condition) { writeRefusals_[path] = condition; }

  // Sizes asked of read and given to write, per call on an open file, in order.
  const std::vector<std::size_t>& readSizes() const { return readSizes_; }
  const std::vector<std::size_t>& writeSizes() const { return writeSizes_; }
  // Where each read put its bytes and each write took them from, per call
  // on an open file, in order.
  const std::vector<std::uintptr_t>& transferAddresses() const { return transferAddresses_; }

  const std::string& console() const { return console_; }
  int screenClears() const { return screenClears_; }
  int keyWaits() const { return keyWaits_; }
  void setTerminal(bool input, bool output) {
    inputIsTerminal_ = input;
    outputIsTerminal_ = output;
  }
  void setConsoleTakesUtf8(bool takes) { consoleTakesUtf8_ = takes; }
  void setEnvironment(std::vector<std::string> environment) { environment_ = std::move(environment); }
  // Programs are not started: each call is recorded, and answers this condition.
  void setProgramStartError(host::Condition condition) { programStartError_ = condition; }
  struct ProgramRun {
    std::string path;
    std::vector<std::string> arguments;
  };
  const std::vector<ProgramRun>& programRuns() const { return programRuns_; }
  // The calls that open, close, start programs, lock, hold and wait for a
  // key, in order.
  const std::vector<HostEvent>& events() const { return events_; }
  // How the directory's lock is answered; the lock is not really taken.
  void setDirectoryLock(host::DirectoryLock answer) { directoryLock_ = answer; }
  std::chrono::milliseconds lockTimeout() const { return lockTimeout_; }

  host::HostResult<std::unique_ptr<host::File>> openFile(const std::string& path, host::HostAccess access,
                                                         bool createWhenMissing) override;
  host::HostResult<std::unique_ptr<host::File>> openStandardStream(host::StandardStream stream) override;
  host::HostResult<host::FileIdentity> identifyPath(const std::string& path) override;
  host::CheckerQuestions& checkerQuestions() override { return checkerQuestions_; }
  host::HostResult<host::DirectoryNames> currentDirectoryOfDrive(char drive) override;
  host::Condition enterDirectory(const std::string& path) override;

  bool writeConsole(std::string_view bytes) override;
  bool isTerminal(host::StandardStream stream) override;
  bool consoleTakesUtf8() override { return consoleTakesUtf8_; }
  void clearScreen() override;
  void waitForKeyPress() override;

  const std::vector<std::string>& environment() override { return environment_; }
  host::Condition runProgram(const std::string& path, const std::vector<std::string>& arguments) override;

  host::LockAttempt lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override;
  void holdStopSignals() override;
  void releaseStopSignals() override;

 private:
  struct Fault {
    FaultTarget target;
    host::Condition condition = host::Condition::None;
    std::size_t bytesThrough = 0;
    bool persists = false;
    std::optional<host::FileKind> kind;
    bool exhaustsMemory = false;
    int seen = 0;
    bool hit = false;
  };
  class FaultInjectingFile;
  class HeldLock;
  // The real host's answers, but for the paths a test refuses writing.
  class RefusingQuestions : public host::CheckerQuestionsWrapper {
   public:
    RefusingQuestions(host::CheckerQuestions& real, const std::map<std::string, host::Condition>& refusals)
        : CheckerQuestionsWrapper(real), refusals_(refusals) {}
    host::Condition writeRefusal(const std::string& path) override;
    host::Condition creationRefusal(const std::string& path) override;

   private:
    const std::map<std::string, host::Condition>& refusals_;
  };

  // Counts the call on the file (a host path, or none); returns the fault
  // that applies to it, if any, or throws the one that exhausts memory.
  const Fault* nextFault(HostCall call, const std::string& path = "");
  void record(HostCall call, std::string path = "");
  // The open as the real host answered it, with the faults and kinds set
  // for the look at what was opened; the calls on the file it gives can be
  // made to fail as calls on the path (none for a stream).
  host::HostResult<std::unique_ptr<host::File>> identified(host::HostResult<std::unique_ptr<host::File>> opened,
                                                           const std::string& path);

  std::vector<Fault> faults_;
  std::vector<FaultTarget> callsMade_;
  std::map<HostCall, int> counts_;
  std::map<std::string, host::Condition> writeRefusals_;
  std::map<std::string, host::FileKind> lookedAs_;
  RefusingQuestions checkerQuestions_;
  std::vector<std::size_t> readSizes_;
  std::vector<std::size_t> writeSizes_;
  std::vector<std::uintptr_t> transferAddresses_;
  std::string console_;
  int screenClears_ = 0;
  int keyWaits_ = 0;
  bool inputIsTerminal_ = false;
  bool outputIsTerminal_ = false;
  bool consoleTakesUtf8_ = false;
  std::vector<std::string> environment_;
  host::Condition programStartError_ = host::Condition::None;
  std::vector<ProgramRun> programRuns_;
  std::vector<HostEvent> events_;
  host::DirectoryLock directoryLock_ = host::DirectoryLock::Taken;
  std::chrono::milliseconds lockTimeout_{0};
};

}  // namespace newsjuggle::testing
