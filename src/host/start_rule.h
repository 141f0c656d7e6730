#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace newsjuggle::host {

// How the system tells, from the first bytes of a file, whether and how it
// starts it: an ELF program for its own machine, a script whose first line
// names an interpreter, or (on Windows) a PE program for its own machine.
// Plain bytes only, so the rule is tested on every system; each host reads
// the bytes and follows a script's interpreter itself.

// How many bytes of a file's start Linux reads to tell how to start it.
inline constexpr std::size_t kStartBytesRead = 256;
// How many scripts in a row Linux lets name a script as their interpreter.
inline constexpr int kMostScriptsNested = 5;

// What an ELF header names: the word size, the byte order and the machine.
struct ElfMachine {
  unsigned char wordSize = 0;
  unsigned char byteOrder = 0;
  std::uint16_t machine = 0;
  bool operator==(const ElfMachine&) const = default;
};

// The machine an ELF program that may be started (not an object file nor a
// core dump) is built for; none for any other file.
std::optional<ElfMachine> programMachineOf(std::string_view start);

enum class StartForm {
  Program,       // a program of the machine asked for
  OtherProgram,  // a program, of another machine
  Script,        // starts through the interpreter its first line names
  NoForm,        // nothing the system starts
};

struct StartKind {
  StartForm form = StartForm::NoForm;
  std::string interpreter;  // a script's
};

// How Linux starts a file that begins with these bytes (at most
// kStartBytesRead of them are looked at), on a machine of the given kind;
// where that is not known, a program of any machine counts as its own.
StartKind linuxStartKindOf(std::string_view start, const std::optional<ElfMachine>& thisMachine);

// The machine a PE program (an .exe) is built for, from its first bytes;
// none for any other file, or when its header lies past the bytes given.
std::optional<std::uint16_t> peMachineOf(std::string_view start);

}  // namespace newsjuggle::host
