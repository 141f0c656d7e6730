#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker_questions.h"
#include "condition.h"

namespace newsjuggle::host {

// The names of a directory's directories from the root down, shared by all
// who keep them.
using DirectoryNames = std::shared_ptr<const std::vector<std::string>>;

// What a host call gives back: a value, or the condition that refused it.
template <class T>
struct HostResult {
  T value{};
  Condition error = Condition::None;
  bool ok() const { return error == Condition::None; }
};

enum class HostAccess { ReadOnly, WriteOnly, ReadWrite };

enum class StandardStream { Input, Output };

// How taking the current directory's lock went.
enum class DirectoryLock {
  Taken,
  // Another holder kept it for the whole time-out.
  Busy,
  // The file system has no locks; the run goes on without.
  Unavailable,
  // The lock could not be taken for any other reason; the run must not go
  // on without it.
  Refused,
};

// What a name or an open file turned out to be on the host.
enum class FileKind {
  RegularFile,
  Directory,
  NullDevice,   // the host's null device, whatever it is called
  Terminal,     // the run's controlling terminal
  OtherDevice,  // any other character or block device
  NotAFile,     // a FIFO, a socket: nothing a run can read or write as a file
};

// Where a file made under a name would stand: the directory the system's
// own walk of the name reaches, every link on the way followed as an open
// that creates the file follows them, told by its device and inode, and the
// last name in it.
struct MadePlace {
  std::uint64_t directoryDevice = 0;
  std::uint64_t directoryInode = 0;
  std::string name;
  // The name looked at is itself the place, no link leading there.
  bool byItsOwnName = false;
};

// Device and inode together tell one file from another; each is as wide as
// any system's own numbers for them.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  FileKind kind = FileKind::RegularFile;
  std::int64_t size = 0;
  // For a name under which nothing stands: where a file made under it would
  // stand; none where no file could be made, or the host cannot tell.
  std::optional<MadePlace> madeAt;
};

// An open file on the host. It owns the system's handle, which close()
// releases, or at the latest its destructor. No call but the destructor is
// made after close().
class File {
 public:
  File() = default;
  virtual ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // What the host found when it opened the file.
  virtual const FileIdentity& identity() const = 0;
  // While stop signals are held, a read that waits for input (from the
  // console, a terminal, any device) still ends at a stop signal: Stopped.
  virtual HostResult<std::size_t> read(char* buffer, std::size_t size) = 0;
  // Writes all bytes, or stops at the first refusal: the value is then how
  // many bytes reached the file, and the error says why it stopped.
  virtual HostResult<std::size_t> write(const char* data, std::size_t size) = 0;
  virtual Condition seek(std::int64_t offset) = 0;
  // Cuts the file to the length, which is no more than it holds, and leaves
  // the file position where it was.
  virtual Condition truncate(std::int64_t length) = 0;
  // The handle is released even when the system reports a failure.
  virtual Condition close() = 0;
};

// The current directory's lock while it is held: let go when the object
// goes, so that the next run can come in.
class HeldLock {
 public:
  HeldLock() = default;
  virtual ~HeldLock() = default;
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
};

// How taking the lock went, and the lock itself when it was taken.
struct LockAttempt {
  DirectoryLock outcome = DirectoryLock::Refused;
  std::unique_ptr<HeldLock> held;
};

// Everything the utility needs from the system it runs on: the file
// services, the console and the starting of programs. The run never calls
// the system any other way, so a test can put a fault-injecting double in
// its place.
class Host {
 public:
  virtual ~Host() = default;

  // --- File services.
  // Opening never waits: not for a FIFO's other end, nor for a device. What
  // the file turns out to be is told under any name, the controlling
  // terminal included; a file whose kind cannot be told is not given.
  virtual HostResult<std::unique_ptr<File>> openFile(const std::string& path, HostAccess access,
                                                     bool createWhenMissing) = 0;
  // A new handle on standard input or standard output (the CON device).
  virtual HostResult<std::unique_ptr<File>> openStandardStream(StandardStream stream) = 0;
  // Looks at the name without opening it, so the controlling terminal is
  // told apart only under its own name. Nothing found under it is
  // NoSuchFile, where a link that leads nowhere tells where it leads.
  virtual HostResult<FileIdentity> identifyPath(const std::string& path) = 0;
  // The names in a directory, for looking up a name in another letter case;
  // empty when the directory cannot be listed.
  virtual std::vector<std::string> directoryEntries(const std::string& path) = 0;
  // The questions about names that only the check asks.
  virtual CheckerQuestions& checkerQuestions() = 0;

  // --- How the host spells and finds names. A host without real drives has
  // the one drive C:, whose root is the root of its file system.
  // The host path of the null device.
  virtual std::string nullDevicePath() = 0;
  // Turns the host path of a directory into the path of the entry with this
  // name in it.
  virtual void appendChild(std::string& path, std::string_view name) = 0;
  // The drive ('A' to 'Z') the run started on; none when the host cannot
  // give it.
  virtual std::optional<char> currentDrive() = 0;
  // The host path of the drive's root directory; none when the host has no
  // such drive.
  virtual std::optional<std::string> driveRoot(char drive) = 0;
  // The drive's own current directory, as the names of its directories from
  // the root down, or why the host cannot give it: NameTooLong for a path
  // longer than it returns, another condition when the directory was
  // deleted or the drive is gone.
  virtual HostResult<DirectoryNames> currentDirectoryOfDrive(char drive) = 0;
  // Makes the directory the one the program runs in, as if it had been
  // started there: the current drive and its current directory follow, and
  // so do the programs the run starts. None once there, else why not.
  virtual Condition enterDirectory(const std::string& path) = 0;

  // --- Console.
  // False when not every byte reached standard output.
  virtual bool writeConsole(std::string_view bytes) = 0;
  virtual bool isTerminal(StandardStream stream) = 0;
  // True when standard output is a terminal that expects UTF-8 (its locale's
  // character set), so text in other code pages must be translated for it.
  virtual bool consoleTakesUtf8() = 0;
  virtual void clearScreen() = 0;
  // Discards keys typed ahead, then waits for one key press, not echoed.
  virtual void waitForKeyPress() = 0;

  // --- Programs and environment.
  virtual const std::vector<std::string>& environment() = 0;
  // Starts the program with the arguments and a copy of the environment,
  // sharing the console, and waits for it to end. Returns None once it has
  // run, or the condition that kept it from starting. It starts nothing the
  // host's start rule (CheckerQuestions::startRefusal) refuses.
  virtual Condition runProgram(const std::string& path, const std::vector<std::string>& arguments) = 0;

  // --- Sharing the host with other runs and with whoever stops a run.
  // Takes the exclusive lock that every run in the current directory takes,
  // waiting up to the time-out while another run, or any other lock in the
  // way, holds it. statePath is the host path of the directory's state file:
  // a host may lock that file, making it empty, with no access for others,
  // when missing, as the run itself would next; the run rewrites it in
  // place, so such a lock holds across the rewrite. The lock needs nothing
  // the run does not need to rewrite the state file (a directory that may be
  // searched and written but not listed will do), leaves no other file
  // behind and is never passed on to a program the run starts. Only a
  // process that may rewrite the state file can hold it; one that may only
  // read it can keep a run waiting, never let it in unlocked. While it is
  // held a job-control stop of the run waits until it is let go.
  virtual LockAttempt lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) = 0;
  // From holding to releasing, a stop signal (terminate, interrupt, hang-up,
  // quit) waits; on release, one that came ends the process as it would
  // have at once.
  virtual void holdStopSignals() = 0;
  virtual void releaseStopSignals() = 0;
};

}  // namespace newsjuggle::host
