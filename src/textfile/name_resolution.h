#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle::dos {
class Host;
}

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
  // The host directory the name starts from (the working directory for a
  // relative name, after any climbing by ".."), as host components.
  std::vector<std::string> hostBase;
  // The name's own components after eight-plus-three shaping, spelled as
  // written.
  std::vector<std::string> components;
  DeviceName device = DeviceName::None;
};

// Resolves a name against the host's working directory (an absolute host
// path; none when the host cannot give it). Raises RunError BadFileName for
// a name that breaks the naming rules, and DeviceUnavailable for a drive
// other than C: or for a name that needs the working directory when there
// is none.
ResolvedName resolveName(std::string_view name, std::optional<std::string_view> hostCurrentDirectory);

// The rule by which resolveName refuses a name, or by which open refuses the
// device it names.
enum class NameRule {
  RefusedCharacter,  // a control character, a wildcard or one of "+,:;<=>[]|
  LeadingDot,        // a component that begins with a dot, such as "..." or ".NEWS"
  SecondDot,         // a second dot in one component, also after shaping
  AboveRoot,         // ".." above the root
  TooLong,           // the resolved name grows past kMaxResolvedNameLength
  OtherDrive,        // a drive other than C:
  NoCurrentDirectory,  // a relative name while the host cannot give the current directory
  ReservedDevice,    // a reserved device name, or a device this host does not have
};

// Which rule refuses the name; none when it resolves to a file, NUL or CON.
std::optional<NameRule> nameRefusalOf(std::string_view name, std::optional<std::string_view> hostCurrentDirectory);

// The host path of a resolved name. Each of the name's components is looked
// up as spelled, then regardless of letter case (the first match in byte
// order); a component that is not found keeps its spelling, which is the
// spelling a file created under it takes.
std::string hostPathOf(dos::Host& host, const ResolvedName& name);

// The host path with every component as spelled, asking the host nothing:
// the path hostPathOf gives whenever the file exists under this spelling.
std::string spelledHostPathOf(const ResolvedName& name);

// The host path of the directory that holds the named file.
std::string hostParentOf(dos::Host& host, const ResolvedName& name);

}  // namespace newsjuggle
