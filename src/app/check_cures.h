#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "check_findings.h"
#include "checked_night.h"
#include "name_resolution.h"

namespace newsjuggle {

// How the cures of --check name files and who pastes them.

// A cure's command as the operator pastes it: for root to run as the user
// the nights run as, when the check was started as root.
std::string asNightUser(const CheckedNight& night, std::string_view command);

// The directory where names without a directory are looked up, when the
// system can tell it.
std::optional<std::string> startDirectory(host::Host& host);

// The name of a file as a command pasted in the start directory takes it,
// before the shell's quoting, and after it.
std::string pastedName(const CheckedNight& night, std::string_view name);
std::string pastedWord(const CheckedNight& night, std::string_view name);

// The commands that mend a text file's form, as the operator pastes them;
// empty where this system's shell has none (the finding then says what to
// do). Every line ended in one CR LF, whatever each ended in:
std::string lineEndsCure(const CheckedNight& night, std::string_view name);
// the UTF-8 byte-order mark taken off:
std::string byteOrderMarkCure(const CheckedNight& night, std::string_view name);
// each line feed alone ended in CR LF, escape codes and all:
std::string crLfCure(const CheckedNight& night, std::string_view name);
// the code page 437 bytes of art saved as UTF-8 given back, byte for byte,
// in the file itself (through a link, keeping its mode), the byte-order
// mark taken off first.
std::string cp437Cure(const CheckedNight& night, std::string_view name, bool byteOrderMark);

// A file the run must rewrite that belongs to another user than the one the
// check runs as, to be told of with the others; none for one the checker
// owns, or where the host tells no owners.
std::optional<TakenFile> takenFromChecker(const CheckedNight& night, const std::string& path, std::string_view written,
                                          const Place& place);

}  // namespace newsjuggle
