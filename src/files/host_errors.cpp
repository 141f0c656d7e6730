#include "host_errors.h"

#include <array>

namespace newsjuggle {
namespace {

using enum ErrorNumber;

using host::Condition;

// One row per condition: the number raised for it by each operation, in the
// order of FileOperation.
struct Row {
  Condition condition;
  std::array<ErrorNumber, 7> byOperation;
};

// Columns: OpenInput, OpenOutput, OpenAppend, DiskTransfer, DeviceTransfer, Close,
// StartProgram. A program that cannot be started for any reason but memory is
// an illegal function call.
constexpr std::array<Row, 15> kTable{{
    {Condition::NoSuchFile, {FileNotFound, PathNotFound, PathNotFound, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
    {Condition::NoSuchDirectory, {PathNotFound, PathNotFound, PathNotFound, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
    {Condition::AccessRefused, {PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, IllegalFunctionCall}},
    {Condition::IsDirectory, {FileNotFound, PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError, IllegalFunctionCall}},
    {Condition::SharingViolation, {PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, IllegalFunctionCall}},
    {Condition::LockViolation, {PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, IllegalFunctionCall}},
    {Condition::ReadOnly, {PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, PermissionDenied, IllegalFunctionCall}},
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
    // A path longer than the system takes: DOS says so of a path it cannot
    // follow.
    {Condition::NameTooLong, {PathNotFound, PathNotFound, PathNotFound, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
    {Condition::IoError, {DeviceIoError, DeviceIoError, DeviceIoError, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
    {Condition::Other, {FileNotFound, TooManyFiles, PathFileAccessError, DeviceIoError, DeviceIoError, DeviceIoError, IllegalFunctionCall}},
}};

}  // namespace

ErrorNumber errorNumberFor(Condition condition, FileOperation operation) {
  for (const Row& row : kTable) {
    if (row.condition == condition) return row.byOperation[static_cast<std::size_t>(operation)];
  }
  return DeviceIoError;
}

bool isPartialWrite(Condition condition) { return condition == Condition::NoSpace; }

}  // namespace newsjuggle
