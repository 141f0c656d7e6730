#pragma once

namespace newsjuggle::host {

// Why the system refused a call, in terms every host can give. Each host
// turns its own codes into these in one table of its own.
enum class Condition {
  None,  // the call succeeded
  NoSuchFile,
  NoSuchDirectory,  // a directory on the way is missing or is no directory
  IsDirectory,      // a directory where a file was wanted
  AccessRefused,
  SharingViolation,  // the file is in use in a way that excludes this use
  LockViolation,     // a locked region stands in the way
  ReadOnly,          // a write-protected disk or a read-only file system
  // A file marked read-only (the DOS attribute), which no one may write while
  // the mark stays; only the check's questions answer it.
  ReadOnlyFile,
  NoSpace,           // the disk, the quota or the file's size limit is full
  NoFreeHandle,
  OutOfMemory,
  UnknownUnit,  // a device or drive the system does not know
  NotReady,     // a drive without its medium, a device that is not ready
  IoError,
  NameTooLong,  // a path longer than the system takes
  // A stop signal came while the call waited for input with stop signals
  // held; the signal ends the process once they are released.
  Stopped,
  Other,
};

}  // namespace newsjuggle::host
