#include "dos/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace newsjuggle::dos {
namespace {

using enum ErrorNumber;
using Op = FileOperation;

struct ErrorCase {
  int hostError;
  FileOperation operation;
  ErrorNumber expected;
  const char* why;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << std::strerror(c.hostError) << ": " << c.why; }

class ErrorNumberFor : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorNumberFor, GivesTheNumberOfTheCondition) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(static_cast<int>(errorNumberFor(c.hostError, c.operation)), static_cast<int>(c.expected)) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ErrorNumberFor,
    ::testing::Values(
        // No such file: only an input open tells it; creating one means the directory is missing.
        ErrorCase{ENOENT, Op::OpenInput, FileNotFound, "missing file"},
        ErrorCase{ENOENT, Op::OpenOutput, PathNotFound, "created in a missing directory"},
        ErrorCase{ENOENT, Op::OpenAppend, PathNotFound, "created in a missing directory"},
        ErrorCase{ENOENT, Op::DiskTransfer, DeviceIoError, "any other failure of a transfer"},
        ErrorCase{ENOENT, Op::StartProgram, IllegalFunctionCall, "interpreter not found"},
        // No such directory.
        ErrorCase{ENOTDIR, Op::OpenInput, PathNotFound, "a file where a directory should be"},
        ErrorCase{ENOTDIR, Op::OpenOutput, PathNotFound, "a file where a directory should be"},
        ErrorCase{ELOOP, Op::OpenAppend, PathNotFound, "links that never end in a directory"},
        // Access refused.
        ErrorCase{EACCES, Op::OpenInput, PathFileAccessError, "unreadable file"},
        ErrorCase{EACCES, Op::OpenOutput, PathFileAccessError, "read-only file"},
        ErrorCase{EPERM, Op::OpenAppend, PathFileAccessError, "write-only file opened to read and write"},
        ErrorCase{EACCES, Op::DiskTransfer, PathFileAccessError, "transfer refused for access"},
        ErrorCase{EACCES, Op::Close, PathFileAccessError, "close refused for access"},
        ErrorCase{EACCES, Op::StartProgram, IllegalFunctionCall, "interpreter not allowed to run"},
        // A directory's name.
        ErrorCase{EISDIR, Op::OpenInput, FileNotFound, "directory read as a file"},
        ErrorCase{EISDIR, Op::OpenOutput, PathFileAccessError, "directory written as a file"},
        ErrorCase{EISDIR, Op::OpenAppend, PathFileAccessError, "directory appended to"},
        // Sharing and lock violations, and a write-protected disk.
        ErrorCase{ETXTBSY, Op::OpenOutput, PermissionDenied, "file in use"},
        ErrorCase{EBUSY, Op::OpenInput, PermissionDenied, "file in use"},
        ErrorCase{EAGAIN, Op::DeviceTransfer, PermissionDenied, "locked"},
        ErrorCase{EDEADLK, Op::DiskTransfer, PermissionDenied, "locked"},
        ErrorCase{EROFS, Op::OpenOutput, PermissionDenied, "write-protected disk"},
        ErrorCase{EROFS, Op::OpenAppend, PermissionDenied, "write-protected disk"},
        ErrorCase{EROFS, Op::StartProgram, IllegalFunctionCall, "any other reason a program cannot start"},
        // No room: a full directory on create, a full disk on a write.
        ErrorCase{ENOSPC, Op::OpenOutput, TooManyFiles, "full directory"},
        ErrorCase{ENOSPC, Op::OpenAppend, PathFileAccessError, "append refused otherwise"},
        ErrorCase{ENOSPC, Op::OpenInput, FileNotFound, "input refused otherwise"},
        ErrorCase{ENOSPC, Op::DiskTransfer, DiskFull, "full disk"},
        ErrorCase{EDQUOT, Op::DiskTransfer, DiskFull, "quota is a full disk"},
        ErrorCase{EFBIG, Op::DiskTransfer, DiskFull, "file too large is a full disk"},
        ErrorCase{ENOSPC, Op::DeviceTransfer, DeviceIoError, "partial transfer to a device"},
        ErrorCase{ENOSPC, Op::Close, DiskFull, "buffered bytes left over at close"},
        // No free handle.
        ErrorCase{EMFILE, Op::OpenOutput, TooManyFiles, "no free handle"},
        ErrorCase{ENFILE, Op::OpenOutput, TooManyFiles, "no free handle in the system"},
        ErrorCase{EMFILE, Op::OpenInput, FileNotFound, "input refused otherwise"},
        ErrorCase{EMFILE, Op::OpenAppend, PathFileAccessError, "append refused otherwise"},
        // The system short of memory: out of memory only for a program.
        ErrorCase{ENOMEM, Op::StartProgram, OutOfMemory, "no memory for the interpreter"},
        ErrorCase{ENOMEM, Op::OpenInput, FileNotFound, "input refused otherwise"},
        ErrorCase{ENOMEM, Op::OpenOutput, TooManyFiles, "output refused otherwise"},
        ErrorCase{ENOMEM, Op::DiskTransfer, DeviceIoError, "any other failure of a transfer"},
        // Hardware.
        ErrorCase{ENXIO, Op::OpenInput, DeviceUnavailable, "unit the system does not know"},
        ErrorCase{ENODEV, Op::DeviceTransfer, DeviceUnavailable, "unit the system does not know"},
        ErrorCase{ENOMEDIUM, Op::OpenInput, DiskNotReady, "no disk in the drive"},
        ErrorCase{ENOMEDIUM, Op::DiskTransfer, DiskNotReady, "no disk in the drive"},
        ErrorCase{ENOMEDIUM, Op::DeviceTransfer, DeviceTimeout, "device not ready"},
        ErrorCase{EIO, Op::OpenOutput, DeviceIoError, "any other hardware failure"},
        ErrorCase{EIO, Op::DiskTransfer, DeviceIoError, "any other hardware failure"},
        ErrorCase{EIO, Op::Close, DeviceIoError, "any other hardware failure"},
        // Anything else.
        ErrorCase{EINVAL, Op::OpenInput, FileNotFound, "input refused otherwise"},
        ErrorCase{EINVAL, Op::OpenOutput, TooManyFiles, "output refused otherwise"},
        ErrorCase{EINVAL, Op::OpenAppend, PathFileAccessError, "append refused otherwise"},
        ErrorCase{EINVAL, Op::DeviceTransfer, DeviceIoError, "any other failure of a transfer"},
        ErrorCase{EINVAL, Op::Close, DeviceIoError, "any other failure of a close"},
        ErrorCase{EINVAL, Op::StartProgram, IllegalFunctionCall, "bad format"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(IsPartialWrite, OnlyALackOfRoomCompletesAWriteInPart) {
  for (int hostError : {ENOSPC, EDQUOT, EFBIG}) EXPECT_TRUE(isPartialWrite(hostError)) << std::strerror(hostError);
  for (int hostError : {0, EIO, EACCES, EROFS, EAGAIN, ENOMEM}) {
    EXPECT_FALSE(isPartialWrite(hostError)) << std::strerror(hostError);
  }
}

}  // namespace
}  // namespace newsjuggle::dos
