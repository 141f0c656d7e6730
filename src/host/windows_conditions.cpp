#include "windows_conditions.h"

#include <windows.h>

#include <array>

namespace newsjuggle::host {
namespace {

struct SystemErrorCondition {
  DWORD systemError;
  Condition condition;
};

// Several codes share a condition.
constexpr std::array<SystemErrorCondition, 29> kConditions{{
    {ERROR_SUCCESS, Condition::None},
    {ERROR_FILE_NOT_FOUND, Condition::NoSuchFile},
    {ERROR_INVALID_NAME, Condition::NoSuchFile},
    {ERROR_PATH_NOT_FOUND, Condition::NoSuchDirectory},
    {ERROR_BAD_PATHNAME, Condition::NoSuchDirectory},
    {ERROR_DIRECTORY, Condition::NoSuchDirectory},
    {ERROR_ACCESS_DENIED, Condition::AccessRefused},
    {ERROR_SHARING_VIOLATION, Condition::SharingViolation},
    {ERROR_LOCK_VIOLATION, Condition::LockViolation},
    {ERROR_TOO_MANY_OPEN_FILES, Condition::NoFreeHandle},
    {ERROR_DISK_FULL, Condition::NoSpace},
    {ERROR_HANDLE_DISK_FULL, Condition::NoSpace},
    {ERROR_FILE_TOO_LARGE, Condition::NoSpace},
    {ERROR_WRITE_PROTECT, Condition::ReadOnly},
    {ERROR_NOT_READY, Condition::NotReady},
    {ERROR_INVALID_DRIVE, Condition::UnknownUnit},
    {ERROR_DEV_NOT_EXIST, Condition::UnknownUnit},
    {ERROR_BAD_UNIT, Condition::UnknownUnit},
    {ERROR_NOT_ENOUGH_MEMORY, Condition::OutOfMemory},
    {ERROR_OUTOFMEMORY, Condition::OutOfMemory},
    {ERROR_CRC, Condition::IoError},
    {ERROR_SEEK, Condition::IoError},
    {ERROR_SECTOR_NOT_FOUND, Condition::IoError},
    {ERROR_WRITE_FAULT, Condition::IoError},
    {ERROR_READ_FAULT, Condition::IoError},
    {ERROR_GEN_FAILURE, Condition::IoError},
    {ERROR_IO_DEVICE, Condition::IoError},
    {ERROR_NOT_DOS_DISK, Condition::IoError},
    {ERROR_FILENAME_EXCED_RANGE, Condition::NameTooLong},
}};

}  // namespace

Condition conditionOfSystemError(unsigned long systemError) {
  for (const SystemErrorCondition& entry : kConditions) {
    if (entry.systemError == systemError) return entry.condition;
  }
  return Condition::Other;
}

}  // namespace newsjuggle::host
