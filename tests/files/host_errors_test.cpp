// What a run raises when the system refuses a call: each row names the
// refusal, the condition the host reports for it, the operation refused and
// the error number the run raises, so that the rows can be read against the
// failure tables of the text line files and of the display.
#include <gtest/gtest.h>

#include <string>

#include "command_interpreter.h"
#include "support/scratch_files_test.h"
#include "raised_number.h"

namespace newsjuggle {
namespace {

using testing::HostCall;
using testing::raisedNumber;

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
  int expected;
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
  int numberRaised(const Refusal& c) {
    host::Condition error = c.hostCondition;
    switch (c.refused) {
      case Refused::OpenInput:
      case Refused::OpenOutput:
      case Refused::OpenAppend:
        host.failFrom(HostCall::OpenFile, 1, error);
        return raisedNumber([&] { files.open("FILE.TXT", kFile, modeOf(c.refused)); });
      case Refused::ReadFromDisk:
        files.open("FILE.TXT", kFile, OpenMode::Input);
        host.failCall(HostCall::Read, 1, error);
        return raisedNumber([&] { files.readLine(kFile); });
      case Refused::WriteToDisk:
        files.open("OUT.TXT", kFile, OpenMode::Output, 4);
        host.failCall(HostCall::Write, 1, error, kBytesThrough);
        return raisedNumber([&] { files.writeLine(kFile, "ABCDEF"); });
      case Refused::ReadFromDevice:
        files.open("NUL", kFile, OpenMode::Input);
        host.failCall(HostCall::Read, 1, error);
        return raisedNumber([&] { files.atEnd(kFile); });
      case Refused::WriteToDevice:
        files.open("NUL", kFile, OpenMode::Output);
        host.failCall(HostCall::Write, 1, error, kBytesThrough);
        return raisedNumber([&] { files.writeLine(kFile, "ABCDEF"); });
      case Refused::Close:
        files.open("FILE.TXT", kFile, OpenMode::Input);
        host.failCall(HostCall::Close, 1, error);
        return raisedNumber([&] { files.close(kFile); });
      case Refused::StartInterpreter:
        host.setEnvironment({"COMSPEC=/opt/dos/COMMAND.COM"});
        host.setProgramStartError(error);
        return raisedNumber([&] { CommandInterpreter{host}.run("TYPE FILE.TXT"); });
    }
    return 0;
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
        Refusal{"no such file", host::Condition::NoSuchFile, OpenInput, 53},
        Refusal{"no such directory", host::Condition::NoSuchDirectory, OpenInput, 76},
        Refusal{"no such directory", host::Condition::NoSuchDirectory, OpenOutput, 76},
        Refusal{"no such directory", host::Condition::NoSuchFile, OpenOutput, 76},
        Refusal{"no such directory", host::Condition::NoSuchFile, OpenAppend, 76},
        Refusal{"no such directory", host::Condition::NoSuchDirectory, OpenAppend, 76},
        // Access refused (a read-only file, a directory's name) is 75, but for
        // a directory opened for Input, a refusal not listed otherwise.
        Refusal{"access refused", host::Condition::AccessRefused, OpenInput, 75},
        Refusal{"read-only file", host::Condition::AccessRefused, OpenOutput, 75},
        Refusal{"access refused", host::Condition::AccessRefused, OpenAppend, 75},
        Refusal{"a directory's name", host::Condition::IsDirectory, OpenOutput, 75},
        Refusal{"a directory's name", host::Condition::IsDirectory, OpenAppend, 75},
        Refusal{"a directory's name", host::Condition::IsDirectory, OpenInput, 53},
        Refusal{"access refused", host::Condition::AccessRefused, ReadFromDisk, 75, kStaysOpen},
        Refusal{"access refused", host::Condition::AccessRefused, WriteToDisk, 75, kStaysOpen},
        Refusal{"access refused", host::Condition::AccessRefused, Close, 75},
        // A sharing or lock violation, and a write-protected disk.
        Refusal{"sharing violation", host::Condition::SharingViolation, OpenInput, 70},
        Refusal{"sharing violation", host::Condition::SharingViolation, OpenOutput, 70},
        Refusal{"sharing violation", host::Condition::SharingViolation, OpenAppend, 70},
        Refusal{"lock violation", host::Condition::LockViolation, OpenAppend, 70},
        Refusal{"lock violation", host::Condition::LockViolation, ReadFromDisk, 70, kStaysOpen},
        Refusal{"lock violation", host::Condition::LockViolation, WriteToDevice, 70, kStaysOpen},
        Refusal{"lock violation", host::Condition::LockViolation, Close, 70},
        Refusal{"write-protected disk", host::Condition::ReadOnly, OpenOutput, 70},
        Refusal{"write-protected disk", host::Condition::ReadOnly, OpenAppend, 70},
        Refusal{"write-protected disk", host::Condition::ReadOnly, WriteToDisk, 70, kStaysOpen},
        // A full directory, no free handle, and any other refusal of an open.
        Refusal{"directory full", host::Condition::NoSpace, OpenOutput, 67},
        Refusal{"no free handle", host::Condition::NoFreeHandle, OpenOutput, 67},
        Refusal{"no free handle in the system", host::Condition::NoFreeHandle, OpenOutput, 67},
        Refusal{"no free handle", host::Condition::NoFreeHandle, OpenInput, 53},
        Refusal{"no free handle", host::Condition::NoFreeHandle, OpenAppend, 75},
        Refusal{"no room to create", host::Condition::NoSpace, OpenAppend, 75},
        Refusal{"no room", host::Condition::NoSpace, OpenInput, 53},
        Refusal{"refused otherwise", host::Condition::Other, OpenInput, 53},
        Refusal{"refused otherwise", host::Condition::Other, OpenOutput, 67},
        Refusal{"refused otherwise", host::Condition::Other, OpenAppend, 75},
        // The system short of memory refuses a file call like any other;
        // only the buffer's allocation is out of memory.
        Refusal{"system short of memory", host::Condition::OutOfMemory, OpenInput, 53},
        Refusal{"system short of memory", host::Condition::OutOfMemory, OpenOutput, 67},
        Refusal{"system short of memory", host::Condition::OutOfMemory, WriteToDisk, 57, kStaysOpen},
        // A write completed only in part closes the file.
        Refusal{"disk full", host::Condition::NoSpace, WriteToDisk, 61},
        Refusal{"quota exhausted", host::Condition::NoSpace, WriteToDisk, 61},
        Refusal{"file too large", host::Condition::NoSpace, WriteToDisk, 61},
        Refusal{"partial write to a device", host::Condition::NoSpace, WriteToDevice, 57},
        Refusal{"disk full when the system closes", host::Condition::NoSpace, Close, 61},
        // A path longer than the system takes is one it cannot follow.
        Refusal{"path too long", host::Condition::NameTooLong, OpenInput, 76},
        Refusal{"path too long", host::Condition::NameTooLong, OpenOutput, 76},
        // Hardware.
        Refusal{"unit the system does not know", host::Condition::UnknownUnit, OpenInput, 68},
        Refusal{"unit the system does not know", host::Condition::UnknownUnit, ReadFromDevice, 68, kStaysOpen},
        Refusal{"drive not ready", host::Condition::NotReady, OpenInput, 71},
        Refusal{"drive not ready", host::Condition::NotReady, ReadFromDisk, 71, kStaysOpen},
        Refusal{"device not ready", host::Condition::NotReady, ReadFromDevice, 24, kStaysOpen},
        Refusal{"any other hardware failure", host::Condition::IoError, OpenOutput, 57},
        Refusal{"any other hardware failure", host::Condition::IoError, ReadFromDisk, 57, kStaysOpen},
        Refusal{"any other hardware failure", host::Condition::IoError, WriteToDisk, 57, kStaysOpen},
        Refusal{"any other hardware failure", host::Condition::IoError, WriteToDevice, 57, kStaysOpen},
        Refusal{"any other hardware failure", host::Condition::IoError, Close, 57},
        Refusal{"any other failure", host::Condition::NoSuchFile, ReadFromDisk, 57, kStaysOpen},
        Refusal{"any other failure", host::Condition::Other, ReadFromDevice, 57, kStaysOpen},
        Refusal{"any other failure", host::Condition::Other, Close, 57},
        // The interpreter: out of memory for lack of memory, else an
        // illegal function call.
        Refusal{"no memory for the interpreter", host::Condition::OutOfMemory, StartInterpreter, 7},
        Refusal{"interpreter not found", host::Condition::NoSuchFile, StartInterpreter, 5},
        Refusal{"interpreter not allowed to run", host::Condition::AccessRefused, StartInterpreter, 5},
        Refusal{"interpreter of a bad format", host::Condition::Other, StartInterpreter, 5},
        Refusal{"no free handle", host::Condition::NoFreeHandle, StartInterpreter, 5},
        Refusal{"no free handle in the system", host::Condition::NoFreeHandle, StartInterpreter, 5},
        Refusal{"write-protected disk", host::Condition::ReadOnly, StartInterpreter, 5}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace newsjuggle
