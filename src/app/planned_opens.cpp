#include "planned_opens.h"

#include "kept_files.h"
#include "run_error.h"

namespace newsjuggle {
namespace {

// Whether an open found the file a look saw. Only a plain file can be lost;
// a device is told by its kind alone, as an open of the terminal's own node
// gives the terminal it stands for.
bool isFileLookedAt(const host::FileIdentity& opened, const host::FileIdentity& seen) {
  bool plain = opened.kind == host::FileKind::RegularFile || seen.kind == host::FileKind::RegularFile;
  if (!plain) return true;
  return opened.kind == seen.kind && opened.device == seen.device && opened.inode == seen.inode;
}

}  // namespace

const ResolvedName* PlannedOpens::resolvedName(std::string_view written) {
  const Sighting* sighting = plan_.sightingWritten(written);
  return sighting && sighting->name ? &*sighting->name : nullptr;
}

const std::string* PlannedOpens::plannedPath(const ResolvedName& name) {
  if (Sighting* sighting = plan_.sightingOf(name)) return &sighting->hostPath;
  return nullptr;
}

void PlannedOpens::checkHandle(const ResolvedName& name, OpenMode mode, const host::FileIdentity& opened) {
  Sighting* sighting = plan_.sightingOf(name);
  if (!sighting) return;
  bool writes = mode != OpenMode::Input;
  bool asLookedAt = sighting->exists() ? isFileLookedAt(opened, sighting->found.value) : writes;
  if (!asLookedAt) throw RunError(ErrorNumber::PathFileAccessError, {}, name.dosName);
  if (!sighting->exists()) sighting->found = {opened};
  if (!writes) return;
  refuseKeptHandle(opened, *sighting,
                   sighting == &plan_.state ? filesTheStateIsNot(plan_) : keptFilesOf(plan_, entry_));
}

}  // namespace newsjuggle
