#include "command_interpreter.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "console_texts.h"
#include "cp437.h"
#include "dos_string.h"
#include "file_buffers.h"
#include "host_errors.h"
#include "name_resolution.h"
#include "open_on_host.h"
#include "run_error.h"
#include "text_line_file.h"

namespace newsjuggle {
namespace {

using host::Condition;
using host::FileIdentity;
using host::FileKind;
using host::Host;
using host::HostResult;

constexpr std::string_view kRunAndEndSwitch = "/C";
// TYPE reads a file in pieces of this many bytes.
constexpr std::size_t kTypePiece = 128 * 1024;
// The piece starts on a page, as the files' buffers do.
constexpr std::align_val_t kPieceAlignment{kPageSize};

bool fitsCommand(std::size_t length) { return length <= kMaxCommandLength; }

// Writes the file's bytes up to its first end-of-file mark, read through
// the piece. News is drawn in code page 437; a console that takes UTF-8 is
// given its characters.
void typeFile(Host& host, host::File& file, char* piece) {
  bool translate = host.consoleTakesUtf8();
  for (;;) {
    HostResult<std::size_t> read = file.read(piece, kTypePiece);
    if (!read.ok() || read.value == 0) return;
    std::string_view bytes(piece, read.value);
    std::size_t mark = bytes.find(kEndOfFileMark);
    std::string_view shown = bytes.substr(0, mark);
    if (translate) {
      host.writeConsole(cp437ToUtf8(shown));
    } else {
      host.writeConsole(shown);
    }
    if (mark != std::string_view::npos) return;
  }
}

// What a read may wait on without end, or that may give bytes without end:
// a device other than NUL (a serial port with no one at the other end, a
// modem), the terminal, a FIFO or a socket. The display never shows one, as
// it would hold the directory's lock for as long as that lasts.
bool waitsOnRead(FileKind kind) {
  return kind == FileKind::OtherDevice || kind == FileKind::Terminal || kind == FileKind::NotAFile;
}

// Whether the target, as it was looked at, reaches such a device: a device
// name other than NUL (CON, AUX, COM1), or a disk name under which the host
// found one. A name the run refuses otherwise is left to the interpreter,
// which tells its own complaint.
bool reachesDeviceThatWaits(const Sighting& target) {
  if (!target.name || target.name->device == DeviceName::Null) return false;
  if (target.name->device != DeviceName::None) return true;
  return target.exists() && waitsOnRead(target.found.value.kind);
}

// The named file, open for reading, or why it cannot be shown. Only a disk
// file and the null device are shown: a name the run treats as a device
// (AUX, or CON, whose input may never end), a device reached through a
// path, a directory, a FIFO or a socket are not, whatever a disk holds under
// that name.
struct Showable {
  std::unique_ptr<host::File> file;
  // The system takes no path this long, or no current directory that long.
  bool nameTooLong = false;
};

// The file the open gives, if TYPE may show it: what a run may read, but
// never the terminal.
template <class Open>
Showable openedToShow(Open open) {
  std::unique_ptr<host::File> opened;
  try {
    opened = open();
  } catch (const RunError& failure) {
    return {nullptr, failure.cause().condition == Condition::NameTooLong};
  }
  FileKind kind = opened->identity().kind;
  if (waitsOnRead(kind) || kind == FileKind::Directory) {
    opened->close();
    return {};
  }
  return {std::move(opened)};
}

Showable openShowable(Host& host, std::string_view name) {
  NameResolution resolution = resolutionOf(name, host);
  if (!resolution.name) return {nullptr, resolution.refusal == NameRule::CurrentDirectoryTooLong};
  const ResolvedName& resolved = *resolution.name;
  if (resolved.device == DeviceName::Unavailable || resolved.device == DeviceName::Console) return {};
  return openedToShow([&] { return openOnHost(host, resolved, OpenMode::Input); });
}

// Shows the file, or tells why it cannot be shown.
void typeShowable(Host& host, Showable shown, char* piece) {
  if (!shown.file) {
    printLine(host, shown.nameTooLong ? texts::kNameTooLong : messageFor(ErrorNumber::FileNotFound));
    return;
  }
  typeFile(host, *shown.file, piece);
  shown.file->close();
}

// The built-in interpreter: TYPE, with the name resolved like every other
// file name. It never starts a program.
void runStandIn(Host& host, std::string_view command, char* piece) {
  // The verb, case-insensitive, then one blank, then the name unchanged.
  std::string_view verb = texts::kTypeCommand.substr(0, texts::kTypeCommand.size() - 1);
  bool isType = upperCased(command.substr(0, verb.size())) == verb &&
                (command.size() == verb.size() || command[verb.size()] == ' ');
  if (!isType) {
    printLine(host, texts::kBadCommand);
    return;
  }
  std::string_view name = command.substr(std::min(command.size(), verb.size() + 1));
  if (name.empty()) {
    printLine(host, texts::kRequiredParameterMissing);
    return;
  }
  typeShowable(host, openShowable(host, name), piece);
}

}  // namespace

std::string typeCommandFor(std::string_view name) { return join(texts::kTypeCommand, name); }

bool typeCommandFits(std::string_view name) { return fitsCommand(texts::kTypeCommand.size() + name.size()); }

void CommandInterpreter::FreePiece::operator()(char* bytes) const noexcept {
  ::operator delete[](bytes, kPieceAlignment);
}

// Left unfilled: only the bytes each read gives are looked at.
char* CommandInterpreter::typePiece() {
  if (!piece_) piece_.reset(static_cast<char*>(::operator new[](kTypePiece, kPieceAlignment)));
  return piece_.get();
}

void CommandInterpreter::run(std::string_view command) {
  if (!fitsCommand(command.size())) throw RunError(ErrorNumber::IllegalFunctionCall);
  if (!program_) {
    runStandIn(host_, command, typePiece());
    return;
  }
  host::Condition error = host_.runProgram(*program_, {std::string(kRunAndEndSwitch), std::string(command)});
  if (error != host::Condition::None) throw RunError(errorNumberFor(error, FileOperation::StartProgram));
}

void CommandInterpreter::type(const Sighting& target) {
  std::string command = typeCommandFor(target.written);
  if (!program_ && fitsCommand(command.size()) && target.isDiskName() && !target.hostPath.empty()) {
    // The built-in TYPE resolves the name as the look did, so it opens the
    // file where the look found it.
    typeShowable(host_,
                 openedToShow([&] { return openOnHostAt(host_, *target.name, target.hostPath, OpenMode::Input); }),
                 typePiece());
    return;
  }
  if (program_ && fitsCommand(command.size()) && reachesDeviceThatWaits(target)) {
    printLine(host_, messageFor(ErrorNumber::FileNotFound));
    return;
  }
  run(command);
}

}  // namespace newsjuggle
