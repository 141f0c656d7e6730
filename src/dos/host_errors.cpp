#include "dos/host_errors.h"

#include <array>
#include <cerrno>

namespace newsjuggle::dos {
namespace {

using enum ErrorNumber;

// What the system's refusal means. Several host codes share a condition.
enum class Condition {
  NoSuchFile,
  NoSuchDirectory,
  AccessRefused,
  IsDirectory,
  SharingViolation,
  ReadOnlyFileSystem,
  NoSpace,
  NoFreeHandle,
  OutOfMemory,
  UnknownUnit,
  NotReady,
  IoError,
  Other,
};

struct HostCode {
  int hostError;
  Condition condition;
};

constexpr std::array<HostCode, 21> kHostCodes{{
    {ENOENT, Condition::NoSuchFile},
    {ENOTDIR, Condition::NoSuchDirectory},
    {ELOOP, Condition::NoSuchDirectory},
    {EACCES, Condition::AccessRefused},
    {EPERM, Condition::AccessRefused},
    {EISDIR, Condition::IsDirectory},
    {ETXTBSY, Condition::SharingViolation},
    {EBUSY, Condition::SharingViolation},
    {EAGAIN, Condition::SharingViolation},
    {EDEADLK, Condition::SharingViolation},
    {EROFS, Condition::ReadOnlyFileSystem},
    {ENOSPC, Condition::NoSpace},
    {EDQUOT, Condition::NoSpace},
    {EFBIG, Condition::NoSpace},
    {EMFILE, Condition::NoFreeHandle},
    {ENFILE, Condition::NoFreeHandle},
    {ENOMEM, Condition::OutOfMemory},
    {ENXIO, Condition::UnknownUnit},
    {ENODEV, Condition::UnknownUnit},
    {ENOMEDIUM, Condition::NotReady},
    {EIO, Condition::IoError},
}};

Condition conditionOf(int hostError) {
  for (const HostCode& code : kHostCodes) {
    if (code.hostError == hostError) return code.condition;
  }
  return Condition::Other;
}

// One row per condition: the number raised for it by each operation, in the
// order of FileOperation.
struct Row {
  Condition condition;
  std::array<ErrorNumber, 7> byOperation;
};

// Columns: OpenInput, OpenOutput, OpenAppend, DiskTransfer, DeviceTransfer, Close,
// StartProgram. A program that cannot be started for any reason but memory is
// an illegal function call.
constexpr std::array<Row, 13> kTable{{
    {Condition::NoSuchFile, {FileNotFound, PathNotFound, PathNotFound, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
    {Condition::NoSuchDirectory, {PathNotFound, PathNotFound, PathNotFound, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
    {Condition::AccessRefused, {PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, IllegalFunctionCall}},
    {Condition::IsDirectory, {FileNotFound, PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, IllegalFunctionCall}},
    {Condition::SharingViolation, {PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, IllegalFunctionCall}},
    {Condition::ReadOnlyFileSystem, {PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, IllegalFunctionCall}},
    // No room to create a file means a full directory; no room for the
    // bytes of a write means a full disk.
    {Condition::NoSpace, {FileNotFound, TooManyFiles, PathFileAccessError, DiskFull, DeviceIoError, DiskFull, IllegalFunctionCall}},
    {Condition::NoFreeHandle, {FileNotFound, TooManyFiles, PathFileAccessError, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
    // Out of memory is raised for a file only when its buffer cannot be had;
    // the system running short during a file call is a refusal like any other.
    {Condition::OutOfMemory, {FileNotFound, TooManyFiles, PathFileAccessError, DeviceIoError, DeviceIoError, DeviceIoError, OutOfMemory}},
    {Condition::UnknownUnit, {DeviceUnavailable, DeviceUnavailable, DeviceUnavailable, DeviceUnavailable, DeviceUnavailable, DeviceUnavailable, IllegalFunctionCall}},
    // A drive that is not ready, or a character device that is not.
    {Condition::NotReady, {DiskNotReady, DiskNotReady, DiskNotReady, DiskNotReady, DeviceTimeout, DiskNotReady, IllegalFunctionCall}},
    {Condition::IoError, {DeviceIoError, DeviceIoError, DeviceIoError, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
    {Condition::Other, {FileNotFound, TooManyFiles, PathFileAccessError, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
}};

}  // namespace

ErrorNumber errorNumberFor(int hostError, FileOperation operation) {
  Condition condition = conditionOf(hostError);
  for (const Row& row : kTable) {
    if (row.condition == condition) return row.byOperation[static_cast<std::size_t>(operation)];
  }
  return DeviceIoError;
}

bool isPartialWrite(int hostError) { return conditionOf(hostError) == Condition::NoSpace; }

}  // namespace newsjuggle::dos
