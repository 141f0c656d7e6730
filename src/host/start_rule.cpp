#include "start_rule.h"

#include <utility>

namespace newsjuggle::host {
namespace {

constexpr std::string_view kElfMagic = "\x7f" "ELF";
constexpr std::size_t kWordSizeAt = 4;
constexpr std::size_t kByteOrderAt = 5;
constexpr std::size_t kTypeAt = 16;
constexpr std::size_t kMachineAt = 18;
constexpr unsigned char kWords32 = 1;
constexpr unsigned char kWords64 = 2;
constexpr unsigned char kLittleEndian = 1;
constexpr unsigned char kBigEndian = 2;
// The program header size a loader of each word size takes, and where the
// ELF header gives it.
constexpr std::size_t kProgramHeaderSizeAt32 = 42;
constexpr std::size_t kProgramHeaderSizeAt64 = 54;
constexpr std::uint16_t kProgramHeaderSize32 = 32;
constexpr std::uint16_t kProgramHeaderSize64 = 56;
// A program, fixed in place or placed where it is loaded.
constexpr std::uint16_t kExecutable = 2;
constexpr std::uint16_t kPlaceable = 3;

constexpr std::string_view kScriptMagic = "#!";
constexpr std::string_view kBlanks = " \t";
// What ends an interpreter's name: a blank, or the NUL bytes that pad a
// file shorter than the bytes read.
constexpr std::string_view kNameEnds{" \t\0", 3};

constexpr std::string_view kDosMagic = "MZ";
constexpr std::size_t kPeHeaderOffsetAt = 0x3c;
constexpr std::string_view kPeMagic{"PE\0\0", 4};

std::uint16_t twoBytes(std::string_view bytes, std::size_t at, bool bigEndian) {
  auto first = static_cast<unsigned char>(bytes[at]);
  auto second = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::uint16_t>(bigEndian ? first << 8 | second : second << 8 | first);
}

// Linux reads a script's first line out of the bytes it read of the file,
// padded with NUL bytes: up to its line feed; or, where none is among them,
// up to the last of them but one, as long as a blank or a NUL follows the
// interpreter's name there (else the name may be cut off, and the script
// does not start). Blanks at the line's ends are no part of it.
std::optional<std::string> interpreterOf(std::string_view start) {
  std::string read(start.substr(0, kStartBytesRead));
  read.resize(kStartBytesRead, '\0');
  std::string_view buffer = read;
  std::size_t end = buffer.find('\n');
  if (end == std::string_view::npos) {
    std::size_t name = buffer.find_first_not_of(kBlanks, kScriptMagic.size());
    if (name == std::string_view::npos || buffer.find_first_of(kNameEnds, name) == std::string_view::npos) {
      return std::nullopt;
    }
    end = buffer.size() - 1;
  }
  std::string_view line = buffer.substr(kScriptMagic.size(), end - kScriptMagic.size());
  std::size_t name = line.find_first_not_of(kBlanks);
  if (name == std::string_view::npos) return std::nullopt;
  line.remove_prefix(name);
  return std::string(line.substr(0, line.find_first_of(kNameEnds)));
}

}  // namespace

std::optional<ElfMachine> programMachineOf(std::string_view start) {
  if (!start.starts_with(kElfMagic) || start.size() <= kProgramHeaderSizeAt64 + 1) return std::nullopt;
  ElfMachine machine{static_cast<unsigned char>(start[kWordSizeAt]), static_cast<unsigned char>(start[kByteOrderAt]),
                     0};
  if (machine.byteOrder != kLittleEndian && machine.byteOrder != kBigEndian) return std::nullopt;
  bool bigEndian = machine.byteOrder == kBigEndian;
  std::uint16_t type = twoBytes(start, kTypeAt, bigEndian);
  if (type != kExecutable && type != kPlaceable) return std::nullopt;
  // A loader takes only program headers of its own word size.
  if (machine.wordSize == kWords32) {
    if (twoBytes(start, kProgramHeaderSizeAt32, bigEndian) != kProgramHeaderSize32) return std::nullopt;
  } else if (machine.wordSize == kWords64) {
    if (twoBytes(start, kProgramHeaderSizeAt64, bigEndian) != kProgramHeaderSize64) return std::nullopt;
  } else {
    return std::nullopt;
  }
  machine.machine = twoBytes(start, kMachineAt, bigEndian);
  return machine;
}

StartKind linuxStartKindOf(std::string_view start, const std::optional<ElfMachine>& thisMachine) {
  if (std::optional<ElfMachine> machine = programMachineOf(start)) {
    return {!thisMachine || *machine == *thisMachine ? StartForm::Program : StartForm::OtherProgram, {}};
  }
  if (!start.starts_with(kScriptMagic)) return {};
  std::optional<std::string> interpreter = interpreterOf(start);
  if (!interpreter) return {};
  return {StartForm::Script, std::move(*interpreter)};
}

std::optional<std::uint16_t> peMachineOf(std::string_view start) {
  if (!start.starts_with(kDosMagic) || start.size() < kPeHeaderOffsetAt + 4) return std::nullopt;
  std::size_t offset = 0;
  for (std::size_t byte = 4; byte-- > 0;) {
    offset = offset << 8 | static_cast<unsigned char>(start[kPeHeaderOffsetAt + byte]);
  }
  if (offset > start.size() || start.size() - offset < kPeMagic.size() + 2) return std::nullopt;
  if (start.substr(offset, kPeMagic.size()) != kPeMagic) return std::nullopt;
  return twoBytes(start, offset + kPeMagic.size(), false);
}

}  // namespace newsjuggle::host
