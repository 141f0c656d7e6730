// What a run raises when the system refuses a call: each row names the
// refusal, the condition the host reports for it, the operation refused and
// the error number the run raises, so that the rows can be read against the
// failure tables of the text line files and of the display.
#include <gtest/gtest.h>

#include <string>

#include "command_interpreter.h"
#include "support/scratch_files_test.h"
#include "testkit/raised_error.h"
#include "support/case_names.h"

namespace newsjuggle {
namespace {

using testing::HostCall;
using testing::raisedBy;

enum class Refused {
  OpenInput,
  OpenOutput,
  OpenAppend,
  ReadFromDisk,
  WriteToDisk,
  ReadFromDevice,
  WriteToDevice,
  Close,
  StartInterpreter,
};

const char* nameOf(Refused refused) {
  switch (refused) {
    case Refused::OpenInput: return "open for Input";
    case Refused::OpenOutput: return "open for Output";
    case Refused::OpenAppend: return "open for Append";
    case Refused::ReadFromDisk: return "read from a disk file";
    case Refused::WriteToDisk: return "write to a disk file";
    case Refused::ReadFromDevice: return "read from a device";
    case Refused::WriteToDevice: return "write to a device";
    case Refused::Close: return "close";
    case Refused::StartInterpreter: return "start of the interpreter";
  }
  return "?";
}

enum class Afterwards { Released, StaysOpen };

struct Refusal {
  const char* condition;
  host::Condition hostCondition;
  Refused refused;
  ErrorNumber expected;
  // For a read or write: whether the file is still open after the failure.
  Afterwards file = Afterwards::Released;
};

void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.condition << " on " << nameOf(c.refused);
}

class HostRefusal : public testing::ScratchFilesTest, public ::testing::WithParamInterface<Refusal> {
 protected:
  static constexpr int kFile = 1;
  // A write refused after some of its bytes reached the file.
  static constexpr std::size_t kBytesThrough = 2;

  // Makes the system call of the operation fail (every open of an open: one
  // that finds no such file is tried again under another letter case, a file
  // written then created) and returns the number the operation raises.
  std::optional<ErrorNumber> numberRaised(const Refusal& c) {
    host::Condition error = c.hostCondition;
    switch (c.refused) {
      case Refused::OpenInput:
      case Refused::OpenOutput:
      case Refused::OpenAppend:
        host.failFrom({HostCall::OpenFile, "FILE.TXT"}, error);
        return raisedBy([&] { files.open("FILE.TXT", kFile, modeOf(c.refused)); });
      case Refused::ReadFromDisk:
        files.open("FILE.TXT", kFile, OpenMode::Input);
        host.fail({HostCall::Read, "FILE.TXT"}, error);
        return raisedBy([&] { files.readLine(kFile); });
      case Refused::WriteToDisk:
        files.open("OUT.TXT", kFile, OpenMode::Output, 4);
        host.fail({HostCall::Write, "OUT.TXT"}, error, kBytesThrough);
        return raisedBy([&] { files.writeLine(kFile, "ABCDEF"); });
      case Refused::ReadFromDevice:
        files.open("NUL", kFile, OpenMode::Input);
        host.fail({HostCall::Read, host.nullDevicePath()}, error);
        return raisedBy([&] { files.atEnd(kFile); });
      case Refused::WriteToDevice:
        files.open("NUL", kFile, OpenMode::Output);
        host.fail({HostCall::Write, host.nullDevicePath()}, error, kBytesThrough);
        return raisedBy([&] { files.writeLine(kFile, "ABCDEF"); });
      case Refused::Close:
        files.open("FILE.TXT", kFile, OpenMode::Input);
        host.fail({HostCall::Close, "FILE.TXT"}, error);
        return raisedBy([&] { files.close(kFile); });
      case Refused::StartInterpreter:
        host.setProgramStartError(error);
        return raisedBy([&] { CommandInterpreter(host, "/opt/dos/COMMAND.COM").run("TYPE FILE.TXT"); });
    }
    return std::nullopt;
  }

  static OpenMode modeOf(Refused refused) {
    return refused == Refused::OpenInput ? OpenMode::Input
           : refused == Refused::OpenOutput ? OpenMode::Output
                                            : OpenMode::Append;
  }
};

TEST_P(HostRefusal, RaisesTheNumberOfItsCondition) {
  const Refusal& c = GetParam();
  scratch.write("FILE.TXT", "kept\r\n");
  EXPECT_EQ(numberRaised(c), c.expected);
  EXPECT_EQ(files.isOpen(kFile), c.file == Afterwards::StaysOpen);
  files.closeAll();
  EXPECT_EQ(scratch.read("FILE.TXT"), "kept\r\n");
}

using enum Refused;
constexpr Afterwards kStaysOpen = Afterwards::StaysOpen;

INSTANTIATE_TEST_SUITE_P(
    Conditions, HostRefusal,
    ::testing::Values(
        // A missing file; a missing directory, which a create reports as a
        // missing file.
        Refusal{"no such file", host::Condition::NoSuchFile, OpenInput, ErrorNumber::FileNotFound},
        Refusal{"no such directory", host::Condition::NoSuchDirectory, OpenInput, ErrorNumber::PathNotFound},
        Refusal{"no such directory", host::Condition::NoSuchDirectory, OpenOutput, ErrorNumber::PathNotFound},
        Refusal{"no such directory, reported as no such file", host::Condition::NoSuchFile, OpenOutput, ErrorNumber::PathNotFound},
        Refusal{"no such directory, reported as no such file", host::Condition::NoSuchFile, OpenAppend, ErrorNumber::PathNotFound},
        Refusal{"no such directory", host::Condition::NoSuchDirectory, OpenAppend, ErrorNumber::PathNotFound},
        // Access refused (a read-only file, a directory's name) is 75, but for
        // a directory opened for Input, a refusal not listed otherwise.
        Refusal{"access refused", host::Condition::AccessRefused, OpenInput, ErrorNumber::PathFileAccessError},
        Refusal{"read-only file", host::Condition::AccessRefused, OpenOutput, ErrorNumber::PathFileAccessError},
        Refusal{"access refused", host::Condition::AccessRefused, OpenAppend, ErrorNumber::PathFileAccessError},
        Refusal{"a directory's name", host::Condition::IsDirectory, OpenOutput, ErrorNumber::PathFileAccessError},
        Refusal{"a directory's name", host::Condition::IsDirectory, OpenAppend, ErrorNumber::PathFileAccessError},
        Refusal{"a directory's name", host::Condition::IsDirectory, OpenInput, ErrorNumber::FileNotFound},
        Refusal{"access refused", host::Condition::AccessRefused, ReadFromDisk, ErrorNumber::PathFileAccessError, kStaysOpen},
        Refusal{"access refused", host::Condition::AccessRefused, WriteToDisk, ErrorNumber::PathFileAccessError, kStaysOpen},
        Refusal{"access refused", host::Condition::AccessRefused, Close, ErrorNumber::PathFileAccessError},
        // A sharing or lock violation, and a write-protected disk.
        Refusal{"sharing violation", host::Condition::SharingViolation, OpenInput, ErrorNumber::PermissionDenied},
        Refusal{"sharing violation", host::Condition::SharingViolation, OpenOutput, ErrorNumber::PermissionDenied},
        Refusal{"sharing violation", host::Condition::SharingViolation, OpenAppend, ErrorNumber::PermissionDenied},
        Refusal{"lock violation", host::Condition::LockViolation, OpenAppend, ErrorNumber::PermissionDenied},
        Refusal{"lock violation", host::Condition::LockViolation, ReadFromDisk, ErrorNumber::PermissionDenied, kStaysOpen},
        Refusal{"lock violation", host::Condition::LockViolation, WriteToDevice, ErrorNumber::PermissionDenied, kStaysOpen},
        Refusal{"lock violation", host::Condition::LockViolation, Close, ErrorNumber::PermissionDenied},
        Refusal{"write-protected disk", host::Condition::ReadOnly, OpenOutput, ErrorNumber::PermissionDenied},
        Refusal{"write-protected disk", host::Condition::ReadOnly, OpenAppend, ErrorNumber::PermissionDenied},
        Refusal{"write-protected disk", host::Condition::ReadOnly, WriteToDisk, ErrorNumber::PermissionDenied, kStaysOpen},
        // A full directory, no free handle, and any other refusal of an open.
        Refusal{"directory full", host::Condition::NoSpace, OpenOutput, ErrorNumber::TooManyFiles},
        Refusal{"no free handle", host::Condition::NoFreeHandle, OpenOutput, ErrorNumber::TooManyFiles},
        Refusal{"no free handle in the system", host::Condition::NoFreeHandle, OpenOutput, ErrorNumber::TooManyFiles},
        Refusal{"no free handle", host::Condition::NoFreeHandle, OpenInput, ErrorNumber::FileNotFound},
        Refusal{"no free handle", host::Condition::NoFreeHandle, OpenAppend, ErrorNumber::PathFileAccessError},
        Refusal{"no room to create", host::Condition::NoSpace, OpenAppend, ErrorNumber::PathFileAccessError},
        Refusal{"no room", host::Condition::NoSpace, OpenInput, ErrorNumber::FileNotFound},
        Refusal{"refused otherwise", host::Condition::Other, OpenInput, ErrorNumber::FileNotFound},
        Refusal{"refused otherwise", host::Condition::Other, OpenOutput, ErrorNumber::TooManyFiles},
        Refusal{"refused otherwise", host::Condition::Other, OpenAppend, ErrorNumber::PathFileAccessError},
        // The system short of memory refuses a file call like any other;
        // only the buffer's allocation is out of memory.
        Refusal{"system short of memory", host::Condition::OutOfMemory, OpenInput, ErrorNumber::FileNotFound},
        Refusal{"system short of memory", host::Condition::OutOfMemory, OpenOutput, ErrorNumber::TooManyFiles},
        Refusal{"system short of memory", host::Condition::OutOfMemory, WriteToDisk, ErrorNumber::DeviceIoError, kStaysOpen},
        // A write completed only in part closes the file.
        Refusal{"disk full", host::Condition::NoSpace, WriteToDisk, ErrorNumber::DiskFull},
        Refusal{"quota exhausted", host::Condition::NoSpace, WriteToDisk, ErrorNumber::DiskFull},
        Refusal{"file too large", host::Condition::NoSpace, WriteToDisk, ErrorNumber::DiskFull},
        Refusal{"partial write to a device", host::Condition::NoSpace, WriteToDevice, ErrorNumber::DeviceIoError},
        Refusal{"disk full when the system closes", host::Condition::NoSpace, Close, ErrorNumber::DiskFull},
        // A path longer than the system takes is one it cannot follow.
        Refusal{"path too long", host::Condition::NameTooLong, OpenInput, ErrorNumber::PathNotFound},
        Refusal{"path too long", host::Condition::NameTooLong, OpenOutput, ErrorNumber::PathNotFound},
        // Hardware.
        Refusal{"unit the system does not know", host::Condition::UnknownUnit, OpenInput, ErrorNumber::DeviceUnavailable},
        Refusal{"unit the system does not know", host::Condition::UnknownUnit, ReadFromDevice, ErrorNumber::DeviceUnavailable, kStaysOpen},
        Refusal{"drive not ready", host::Condition::NotReady, OpenInput, ErrorNumber::DiskNotReady},
        Refusal{"drive not ready", host::Condition::NotReady, ReadFromDisk, ErrorNumber::DiskNotReady, kStaysOpen},
        Refusal{"device not ready", host::Condition::NotReady, ReadFromDevice, ErrorNumber::DeviceTimeout, kStaysOpen},
        Refusal{"any other hardware failure", host::Condition::IoError, OpenOutput, ErrorNumber::DeviceIoError},
        Refusal{"any other hardware failure", host::Condition::IoError, ReadFromDisk, ErrorNumber::DeviceIoError, kStaysOpen},
        Refusal{"any other hardware failure", host::Condition::IoError, WriteToDisk, ErrorNumber::DeviceIoError, kStaysOpen},
        Refusal{"any other hardware failure", host::Condition::IoError, WriteToDevice, ErrorNumber::DeviceIoError, kStaysOpen},
        Refusal{"any other hardware failure", host::Condition::IoError, Close, ErrorNumber::DeviceIoError},
        Refusal{"any other failure", host::Condition::NoSuchFile, ReadFromDisk, ErrorNumber::DeviceIoError, kStaysOpen},
        Refusal{"any other failure", host::Condition::Other, ReadFromDevice, ErrorNumber::DeviceIoError, kStaysOpen},
        Refusal{"any other failure", host::Condition::Other, Close, ErrorNumber::DeviceIoError},
        // The interpreter: out of memory for lack of memory, else an
        // illegal function call.
        Refusal{"no memory for the interpreter", host::Condition::OutOfMemory, StartInterpreter, ErrorNumber::OutOfMemory},
        Refusal{"interpreter not found", host::Condition::NoSuchFile, StartInterpreter, ErrorNumber::IllegalFunctionCall},
        Refusal{"interpreter not allowed to run", host::Condition::AccessRefused, StartInterpreter, ErrorNumber::IllegalFunctionCall},
        Refusal{"interpreter of a bad format", host::Condition::Other, StartInterpreter, ErrorNumber::IllegalFunctionCall},
        Refusal{"no free handle", host::Condition::NoFreeHandle, StartInterpreter, ErrorNumber::IllegalFunctionCall},
        Refusal{"no free handle in the system", host::Condition::NoFreeHandle, StartInterpreter, ErrorNumber::IllegalFunctionCall},
        Refusal{"write-protected disk", host::Condition::ReadOnly, StartInterpreter, ErrorNumber::IllegalFunctionCall}),
    newsjuggle::testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle
