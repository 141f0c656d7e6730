#include "posix_conditions.h"

#include <array>
#include <cerrno>

namespace newsjuggle::host {
namespace {

struct ErrnoCondition {
  int error;
  Condition condition;
};

// Several codes share a condition.
constexpr std::array<ErrnoCondition, 23> kConditions{{
    {0, Condition::None},
    {ENOENT, Condition::NoSuchFile},
    {ENOTDIR, Condition::NoSuchDirectory},
    {ELOOP, Condition::NoSuchDirectory},
    {EACCES, Condition::AccessRefused},
    {EPERM, Condition::AccessRefused},
    {EISDIR, Condition::IsDirectory},
    {ETXTBSY, Condition::SharingViolation},
    {EBUSY, Condition::SharingViolation},
    {EAGAIN, Condition::LockViolation},
    {EDEADLK, Condition::LockViolation},
    {EROFS, Condition::ReadOnly},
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
    {ENAMETOOLONG, Condition::NameTooLong},
}};

}  // namespace

Condition conditionOfErrno(int error) {
  for (const ErrnoCondition& entry : kConditions) {
    if (entry.error == error) return entry.condition;
  }
  return Condition::Other;
}

}  // namespace newsjuggle::host
