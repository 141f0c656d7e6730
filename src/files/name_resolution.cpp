#include "name_resolution.h"

#include <algorithm>
#include <array>
#include <optional>

#include "ascii.h"
#include "dos_string.h"
#include "host.h"
#include "run_error.h"

namespace newsjuggle {
namespace {

constexpr std::size_t kMaxBaseLength = 8;
constexpr std::size_t kMaxExtensionLength = 3;
constexpr std::string_view kDrivePrefix = "C:\\";
constexpr char kCurrentDrive = 'C';
constexpr char kDriveSeparator = ':';

// Names whose first four characters and a colon name a device the system
// reserves.
constexpr std::array<std::string_view, 9> kReservedDevicePrefixes{
    "KYBD", "SCRN", "CONS", "COM1", "COM2", "LPT1", "LPT2", "LPT3", "PIPE"};

constexpr std::array<std::string_view, 9> kAbsentDevices{
    "AUX", "PRN", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"};

// Characters no name may hold, besides the control characters.
constexpr std::string_view kRefusedCharacters = "\"+,:;<=>[]|*?";

// Each byte a name may not hold, marked by its value.
constexpr std::array<bool, 256> kRefusedBytes = [] {
  std::array<bool, 256> refused{};
  for (std::size_t c = 0; c < 0x20; ++c) refused[c] = true;
  for (char c : kRefusedCharacters) refused[static_cast<unsigned char>(c)] = true;
  return refused;
}();

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isReservedDeviceName(std::string_view name) {
  if (name.size() < 5 || name[4] != ':') return false;
  std::string prefix = upperCased(name.substr(0, 4));
  return std::find(kReservedDevicePrefixes.begin(), kReservedDevicePrefixes.end(), prefix) !=
         kReservedDevicePrefixes.end();
}

bool hasRefusedCharacter(std::string_view component) {
  return std::ranges::any_of(component, [](char c) { return kRefusedBytes[static_cast<unsigned char>(c)]; });
}

// Shapes one component into the eight-plus-three form: a ninth character
// without a dot starts the extension, an extension keeps three characters,
// and a second dot is refused. A trailing dot (an empty extension) is not
// part of the name. Gives the rule that refuses the component, if one does.
std::optional<NameRule> shapeComponent(std::string_view component, std::string& shaped) {
  if (component.front() == '.') return NameRule::LeadingDot;
  std::size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view extension;
  if (base.size() > kMaxBaseLength) {
    // The extension started at the ninth character, so any dot is a second.
    if (dot != std::string_view::npos) return NameRule::SecondDot;
    extension = base.substr(kMaxBaseLength);
    base = base.substr(0, kMaxBaseLength);
  } else if (dot != std::string_view::npos) {
    extension = component.substr(dot + 1);
    if (extension.find('.') != std::string_view::npos) return NameRule::SecondDot;
  }
  shaped.assign(base);
  if (!extension.empty()) {
    shaped += '.';
    shaped.append(extension.substr(0, kMaxExtensionLength));
  }
  return std::nullopt;
}

// The length that counts against the limit: the drive prefix and the name's
// own components.
std::size_t countedLength(const std::vector<std::string>& components) {
  std::size_t length = kDrivePrefix.size();
  for (const std::string& component : components) length += component.size();
  if (components.size() > 1) length += components.size() - 1;
  return length;
}

DeviceName deviceNamed(const std::vector<std::string>& components) {
  if (components.empty()) return DeviceName::None;
  std::string base = upperCased(components.back().substr(0, components.back().find('.')));
  if (base == "NUL") return DeviceName::Null;
  if (base == "CON") return DeviceName::Console;
  if (std::find(kAbsentDevices.begin(), kAbsentDevices.end(), base) != kAbsentDevices.end()) {
    return DeviceName::Unavailable;
  }
  return DeviceName::None;
}

std::string dosNameOf(const ResolvedName& resolved) {
  std::span<const std::string> parts[] = {resolved.hostBase(), resolved.components};
  std::size_t length = kDrivePrefix.size() + parts[0].size() + parts[1].size();
  for (std::span<const std::string> part : parts) {
    for (const std::string& component : part) length += component.size();
  }
  std::string name{resolved.drive, kDriveSeparator, '\\'};
  name.reserve(length);
  bool first = true;
  for (std::span<const std::string> part : parts) {
    for (const std::string& component : part) {
      if (!first) name += '\\';
      std::size_t at = name.size();
      name += component;
      std::transform(name.begin() + static_cast<std::ptrdiff_t>(at), name.end(), name.begin() + static_cast<std::ptrdiff_t>(at), asciiUpper);
      first = false;
    }
  }
  return name;
}

bool equalIgnoringCase(std::string_view first, std::string_view second) {
  return std::ranges::equal(first, second, {}, asciiUpper, asciiUpper);
}

// The first entry of the directory in byte order that matches the
// component regardless of case; the component as written when none does.
std::string spellingAmongEntries(host::Host& host, const std::string& directory, const std::string& component) {
  std::vector<std::string> entries = host.directoryEntries(directory);
  const std::string* first = nullptr;
  for (const std::string& entry : entries) {
    if (equalIgnoringCase(entry, component) && (!first || entry < *first)) first = &entry;
  }
  return first ? *first : component;
}

// Appends the component to the host path of its directory under the
// spelling it exists under there: as written if it exists so, else as found
// among the directory's entries.
void appendHostSpelling(host::Host& host, std::string& path, const std::string& component) {
  std::size_t directoryLength = path.size();
  host.appendChild(path, component);
  if (host.identifyPath(path).ok()) return;
  std::string directory = path.substr(0, directoryLength);
  path.resize(directoryLength);
  host.appendChild(path, spellingAmongEntries(host, directory, component));
}

// The host path of the directory a resolved name starts from: its drive's
// root and the directories of hostBase, as the host spells a path. It has
// room for the name's components as well.
std::string basePathOf(host::Host& host, const ResolvedName& name) {
  std::optional<std::string> root = host.driveRoot(name.drive);
  // The drive went away after the name was resolved.
  if (!root) throw RunError(ErrorNumber::DeviceUnavailable, FailureCause::ofRule(NameRule::OtherDrive));
  std::string path = std::move(*root);
  std::span<const std::string> base = name.hostBase();
  std::size_t room = path.size();
  for (std::span<const std::string> part : {base, std::span<const std::string>(name.components)}) {
    for (const std::string& component : part) room += component.size() + 1;
  }
  path.reserve(room);
  for (const std::string& directory : base) host.appendChild(path, directory);
  return path;
}

// The host path of the name's first componentCount components as spelled.
std::string spelledPrefixOf(host::Host& host, const ResolvedName& name, std::size_t componentCount) {
  std::string path = basePathOf(host, name);
  for (std::size_t i = 0; i < componentCount; ++i) host.appendChild(path, name.components[i]);
  return path;
}

std::string locate(host::Host& host, const ResolvedName& name, std::size_t componentCount) {
  std::string path = basePathOf(host, name);
  for (std::size_t i = 0; i < componentCount; ++i) appendHostSpelling(host, path, name.components[i]);
  return path;
}

bool hasDriveLetter(std::string_view name) { return name.size() >= 2 && name[1] == kDriveSeparator; }

bool isRelative(std::string_view nameAfterDrive) { return nameAfterDrive.empty() || !isSeparator(nameAfterDrive.front()); }

// Resolves the name after its drive letter, on a drive whose current
// directory (for a relative name) is already in resolved.startDirectory, to
// the depth resolved.baseDepth. Gives
// the first rule the name breaks, if it breaks one.
std::optional<NameRule> resolveComponents(std::string_view name, ResolvedName& resolved) {
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !isSeparator(name[end])) ++end;
    std::string_view component = name.substr(start, end - start);
    start = end + 1;
    if (hasRefusedCharacter(component)) return NameRule::RefusedCharacter;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!resolved.components.empty()) {
        resolved.components.pop_back();
      } else if (resolved.baseDepth > 0) {
        --resolved.baseDepth;
      } else {
        return NameRule::AboveRoot;
      }
      continue;
    }
    std::string shaped;
    if (std::optional<NameRule> refusal = shapeComponent(component, shaped)) return refusal;
    resolved.components.push_back(std::move(shaped));
    if (countedLength(resolved.components) > kMaxResolvedNameLength) return NameRule::TooLong;
  }
  resolved.device = deviceNamed(resolved.components);
  resolved.dosName = dosNameOf(resolved);
  return std::nullopt;
}

std::optional<ResolvedName> reservedDevice(std::string_view name) {
  if (!isReservedDeviceName(name)) return std::nullopt;
  ResolvedName resolved;
  resolved.dosName = upperCased(name);
  resolved.device = DeviceName::Unavailable;
  return resolved;
}

// Resolves the name after its drive letter on the drive, whose own current
// directory (none when it cannot be had, for the rule given) a relative name
// starts from.
NameResolution resolveOnDrive(char drive, std::string_view name, host::DirectoryNames driveCurrentDirectory,
                              NameRule whyNone = NameRule::NoCurrentDirectory) {
  ResolvedName resolved;
  resolved.drive = drive;
  if (isRelative(name)) {
    // A relative name is never resolved against any other directory.
    if (!driveCurrentDirectory) return NameResolution{std::nullopt, whyNone};
    resolved.baseDepth = driveCurrentDirectory->size();
    resolved.startDirectory = std::move(driveCurrentDirectory);
  }
  if (std::optional<NameRule> refusal = resolveComponents(name, resolved)) return NameResolution{std::nullopt, *refusal};
  return NameResolution{std::move(resolved)};
}

ResolvedName resolvedOrRaised(NameResolution resolution, std::string_view name) {
  if (!resolution.name) {
    throw RunError(errorNumberOf(resolution.refusal), FailureCause::ofRule(resolution.refusal), name);
  }
  return std::move(*resolution.name);
}

}  // namespace

NameResolution resolutionOf(std::string_view name, const std::optional<std::vector<std::string>>& currentDirectory) {
  if (std::optional<ResolvedName> device = reservedDevice(name)) return NameResolution{std::move(device)};
  if (hasDriveLetter(name)) {
    if (asciiUpper(name[0]) != kCurrentDrive) return NameResolution{std::nullopt, NameRule::OtherDrive};
    name.remove_prefix(2);
  }
  if (!isRelative(name)) return resolveOnDrive(kCurrentDrive, name, nullptr);
  return resolveOnDrive(kCurrentDrive, name,
                        currentDirectory ? std::make_shared<const std::vector<std::string>>(*currentDirectory) : nullptr);
}

NameResolution resolutionOf(std::string_view name, host::Host& host) {
  if (std::optional<ResolvedName> device = reservedDevice(name)) return NameResolution{std::move(device)};
  std::optional<char> drive;
  if (hasDriveLetter(name)) {
    drive = asciiUpper(name[0]);
    name.remove_prefix(2);
  } else {
    drive = host.currentDrive();
  }
  if (!drive) return NameResolution{std::nullopt, NameRule::NoCurrentDirectory};
  if (!host.driveRoot(*drive)) return NameResolution{std::nullopt, NameRule::OtherDrive};
  // Only a relative name starts from the drive's current directory.
  if (!isRelative(name)) return resolveOnDrive(*drive, name, nullptr);
  host::HostResult<host::DirectoryNames> current = host.currentDirectoryOfDrive(*drive);
  NameRule whyNone =
      current.error == host::Condition::NameTooLong ? NameRule::CurrentDirectoryTooLong : NameRule::NoCurrentDirectory;
  return resolveOnDrive(*drive, name, current.ok() ? std::move(current.value) : nullptr, whyNone);
}

ErrorNumber errorNumberOf(NameRule rule) {
  switch (rule) {
    case NameRule::OtherDrive:
    case NameRule::NoCurrentDirectory:
    case NameRule::CurrentDirectoryTooLong:
      return ErrorNumber::DeviceUnavailable;
    default:
      return ErrorNumber::BadFileName;
  }
}

ResolvedName resolveName(std::string_view name, const std::optional<std::vector<std::string>>& currentDirectory) {
  return resolvedOrRaised(resolutionOf(name, currentDirectory), name);
}

ResolvedName resolveName(std::string_view name, host::Host& host) {
  return resolvedOrRaised(resolutionOf(name, host), name);
}

std::string hostPathOf(host::Host& host, const ResolvedName& name) {
  if (name.device == DeviceName::Null) return host.nullDevicePath();
  return locate(host, name, name.components.size());
}

std::string spelledHostPathOf(host::Host& host, const ResolvedName& name) {
  if (name.device == DeviceName::Null) return host.nullDevicePath();
  return spelledPrefixOf(host, name, name.components.size());
}

std::string otherCaseHostPathOf(host::Host& host, const ResolvedName& name) {
  if (name.device == DeviceName::Null || name.components.empty()) return hostPathOf(host, name);
  std::size_t last = name.components.size() - 1;
  std::string path = locate(host, name, last);
  const std::string& component = name.components[last];
  // Where the directories stand as spelled, the host has already said that
  // the name itself does not.
  if (path == spelledPrefixOf(host, name, last)) {
    std::string directory = path;
    host.appendChild(path, spellingAmongEntries(host, directory, component));
  } else {
    appendHostSpelling(host, path, component);
  }
  return path;
}

std::vector<ReshapedPart> reshapedParts(std::string_view name) {
  if (hasDriveLetter(name)) name.remove_prefix(2);
  std::vector<ReshapedPart> parts;
  while (!name.empty()) {
    std::size_t end = 0;
    while (end < name.size() && !isSeparator(name[end])) ++end;
    std::string written(name.substr(0, end));
    name.remove_prefix(std::min(end + 1, name.size()));
    if (written.empty() || written == "." || written == "..") continue;
    // A part the rules refuse is told as the name's refusal.
    if (hasRefusedCharacter(written)) continue;
    std::string shaped;
    if (shapeComponent(written, shaped)) continue;
    if (shaped != written) parts.push_back({written, shaped});
  }
  return parts;
}

std::string hostParentOf(host::Host& host, const ResolvedName& name) {
  return locate(host, name, name.components.empty() ? 0 : name.components.size() - 1);
}

}  // namespace newsjuggle
