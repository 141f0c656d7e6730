#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "name_rule.h"
#include "run_error.h"

namespace newsjuggle {

// The longest resolved name a name may produce (the working directory that a
// relative name starts from does not count).
inline constexpr std::size_t kMaxResolvedNameLength = 129;

enum class DeviceName {
  None,         // a file on disk
  Null,         // NUL: swallows what is written, gives nothing to read
  Console,      // CON: standard input and standard output
  Unavailable,  // a reserved device name, or a device this host does not have
};

struct ResolvedName {
  // The fully qualified name, upper-cased: "C:\DIR\NEWS.ANS". Two opens that
  // resolve to the same text name the same file.
  std::string dosName;
  // The drive's current directory a relative name starts from, shared with
  // every name resolved from there, and how many of its directories, from
  // the root down, are left after any climbing by "..".
  host::DirectoryNames startDirectory;
  std::size_t baseDepth = 0;
  // The name's own components after eight-plus-three shaping, spelled as
  // written.
  std::vector<std::string> components;
  DeviceName device = DeviceName::None;
  // The drive the name is on; on a host without real drives always C:.
  char drive = 'C';

  // The host directory the name starts from below its drive's root, as the
  // names of its directories.
  std::span<const std::string> hostBase() const {
    if (!startDirectory) return {};
    return std::span(*startDirectory).first(baseDepth);
  }
};

// A name resolved, or the rule that refused it.
struct NameResolution {
  std::optional<ResolvedName> name;  // none when the name is refused
  NameRule refusal{};                // the rule that refused it
};

// Resolves a name on the one drive C:, whose current directory is given as
// the names of its directories from the root down (none when it cannot be
// had). Refuses a name that breaks the naming rules, a drive other than C:,
// and a relative name when there is no current directory.
NameResolution resolutionOf(std::string_view name, const std::optional<std::vector<std::string>>& currentDirectory);

// Resolves a name on the host's drives: a drive letter names one of them, a
// name without one is on the current drive, and a relative name starts from
// its drive's own current directory. On a host without real drives that is
// as above. Refuses also a drive the host does not have.
NameResolution resolutionOf(std::string_view name, host::Host& host);

// The error number a run raises for a name the rule refuses:
// DeviceUnavailable for a drive or current directory it cannot have,
// BadFileName for a name that breaks the naming rules.
ErrorNumber errorNumberOf(NameRule rule);

// The name resolved for a run, to which a refused name is a failure: raises
// RunError with the refusing rule's error number.
ResolvedName resolveName(std::string_view name, const std::optional<std::vector<std::string>>& currentDirectory);
ResolvedName resolveName(std::string_view name, host::Host& host);

// The host path of a resolved name (the host's null device for NUL). Each
// of the name's components is looked up as spelled, then regardless of
// letter case (the first match in byte order) among the directory's entries
// (a host whose names ignore case lists none); a component that is not
// found keeps its spelling, which is the spelling a file created under it
// takes.
std::string hostPathOf(host::Host& host, const ResolvedName& name);

// The host path with every component as spelled, looking nothing up: the
// path hostPathOf gives whenever the file exists under this spelling.
std::string spelledHostPathOf(host::Host& host, const ResolvedName& name);

// The host path of a name the host found nothing under as spelled: as
// hostPathOf gives it, without asking again for the spelling that failed.
std::string otherCaseHostPathOf(host::Host& host, const ResolvedName& name);

// Each part of the name, as written, that the eight-plus-three shaping
// changes, with what it becomes ("textfiles" and "textfile.s"); parts the
// naming rules refuse are left out.
struct ReshapedPart {
  std::string written;
  std::string shaped;
};
std::vector<ReshapedPart> reshapedParts(std::string_view name);

// The host path of the directory that holds the named file.
std::string hostParentOf(host::Host& host, const ResolvedName& name);

}  // namespace newsjuggle
