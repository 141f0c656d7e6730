#pragma once

namespace newsjuggle {

// The rule by which resolution refuses a name, or by which open refuses the
// device it names.
enum class NameRule {
  RefusedCharacter,  // a control character, a wildcard or one of "+,:;<=>[]|
  LeadingDot,        // a component that begins with a dot, such as "..." or ".NEWS"
  SecondDot,         // a second dot in one component, also after shaping
  AboveRoot,         // ".." above the root
  TooLong,           // the resolved name grows past kMaxResolvedNameLength
  OtherDrive,        // a drive other than C:; with real drives, one the host does not have
  NoCurrentDirectory,  // a relative name while the host cannot give the current directory
  CurrentDirectoryTooLong,  // the same, for a current directory whose path is longer than the host returns
  ReservedDevice,    // a reserved device name, or a device this host does not have
};

}  // namespace newsjuggle
