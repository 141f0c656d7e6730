#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "check_findings.h"
#include "checked_night.h"
#include "run_error.h"
#include "text_line_file.h"

namespace newsjuggle {

// Why a file the night reads or writes cannot be used, as the findings of
// --check word it, each reason ending in its cure.

// What is wrong with a finding's subject, and how it follows the subject: a
// reason that is a clause of its own ("its directory does not exist") after
// a colon, any other ("does not exist") after a blank.
struct Reason {
  enum class Form { Predicate, Clause };
  Form form;
  std::string text;
};

inline Reason predicate(std::string text) { return {Reason::Form::Predicate, std::move(text)}; }
inline Reason clause(std::string text) { return {Reason::Form::Clause, std::move(text)}; }

// A finding's subject and what is wrong with it.
std::string withReason(std::string_view subject, const Reason& reason);

// What the host found under a name that a run cannot use as a file.
std::string kindText(host::FileKind kind);

// Why the run's open or read of a file failed, from the cause the failure
// carries; the written name only shapes the hint for a directory not found.
Reason reasonFor(const RunError& failure, std::string_view written);

std::string unreadableText();
std::string emptyNameText();
Reason readOnlyText();

// What a disk name reaches that a run must not read as a file (the
// terminal, another device), as the plan saw it; empty for a name that may
// be read.
std::string deviceBehind(const Sighting& file);

// Why a missing file could not be created under the host path; none when
// it could.
std::optional<Reason> creationProblem(const CheckedNight& night, const std::string& path, const ResolvedName& name,
                                      std::string_view written);

// Why the host cannot look at the name at all (not for a missing file).
Reason lookupProblem(const CheckedNight& night, host::Condition condition, const ResolvedName& name,
                     std::string_view written);

// Why a file the run must rewrite cannot be, with who owns it and as whom
// the check asks, where the host tells owners. A file of another user's is
// told of with the others (takenFromChecker), so one told here is the
// asker's own, whose mode keeps it from writing.
std::string withOwner(const CheckedNight& night, const std::string& reason, const std::string& path);

// A file marked read-only, with the cure that clears the mark.
std::string markedReadOnlyText(const CheckedNight& night, std::string_view written);

// The first bytes of a file just opened, as its first read fetched them:
// where the marks of a file saved in a form the run cannot read stand (a
// byte-order mark, or its first line end).
std::string leadingBytesOf(FileTable& files, int fileNumber);

// Whether a text file's first line ends in CR CR LF, as after converting it
// twice.
bool endsItsFirstLineTwice(std::string_view start);

// The name as the shaping reads it, where it changes the last part.
std::optional<Finding> shapingFinding(host::Host& host, const Place& place, std::string_view name);

// How the shaping reads the entry on its own, when that explains a refusal.
std::string shapingHint(host::Host& host, std::string_view entry);

}  // namespace newsjuggle
