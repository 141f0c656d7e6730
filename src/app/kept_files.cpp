#include "kept_files.h"

#include "dos_string.h"
#include "run_error.h"

namespace newsjuggle {

namespace {

void keepNewsOf(std::vector<KeptSighting>& kept, const EntryNews& news) {
  kept.push_back({KeptFile::MonoNews, &news.mono, news.entry});
  kept.push_back({KeptFile::AnsiNews, &news.ansi, news.entry});
}

}  // namespace

std::vector<KeptSighting> keptFilesOf(const NightPlan& plan, std::string_view entry) {
  std::vector<KeptSighting> kept{{KeptFile::Configuration, &plan.configuration},
                                 {KeptFile::Configuration, &plan.configurationRead},
                                 {KeptFile::State, &plan.state}};
  for (const EntryNews& news : plan.entries) keepNewsOf(kept, news);
  for (const EntryNews& news : plan.otherEntries) {
    if (news.entry == entry) keepNewsOf(kept, news);
  }
  return kept;
}

std::vector<KeptSighting> filesTheStateIsNot(const NightPlan& plan) {
  std::vector<KeptSighting> kept{{KeptFile::Configuration, &plan.configuration},
                                 {KeptFile::Configuration, &plan.configurationRead}};
  for (const EntryNews& news : plan.entries) keepNewsOf(kept, news);
  return kept;
}

SeenFile seenFileOf(const Sighting& sighting) {
  return {sighting.name->dosName, sighting.exists() ? &sighting.found.value : nullptr};
}

bool isSameFile(const Sighting& a, const Sighting& b) {
  return a.isDiskName() && b.isDiskName() && isSameFile(seenFileOf(a), seenFileOf(b));
}

bool wouldBeSameFile(const Sighting& first, const Sighting& later) {
  if (isSameFile(first, later)) return true;
  if (!first.isDiskName() || !later.isDiskName() || first.found.error != host::Condition::NoSuchFile ||
      later.found.error != host::Condition::NoSuchFile) {
    return false;
  }
  const std::optional<host::MadePlace>& firstAt = first.found.value.madeAt;
  const std::optional<host::MadePlace>& laterAt = later.found.value.madeAt;
  if (!firstAt || !laterAt) return first.hostPath == later.hostPath;
  if (firstAt->directoryDevice != laterAt->directoryDevice || firstAt->directoryInode != laterAt->directoryInode) {
    return false;
  }
  // A name looked up by itself finds a file made first in its directory
  // under another letter case; a link leads only where it is spelled.
  return firstAt->name == laterAt->name ||
         (laterAt->byItsOwnName && upperCased(firstAt->name) == upperCased(laterAt->name));
}

const KeptSighting* keptFileTargetIs(const Sighting& target, const std::vector<KeptSighting>& kept) {
  for (const KeptSighting& file : kept) {
    if (wouldBeSameFile(*file.file, target)) return &file;
  }
  return nullptr;
}

bool targetsAreOneFile(const NightPlan& plan) { return wouldBeSameFile(plan.monoTarget, plan.ansiTarget); }

std::optional<StateFileClash> fileTheStateIs(const NightPlan& plan) {
  for (const KeptSighting& kept : filesTheStateIsNot(plan)) {
    const Sighting& file = *kept.file;
    if (!isSameFile(plan.state, file)) continue;
    return StateFileClash{kept.role, std::string(kept.entry), file.written,
                          file.name->dosName == plan.state.name->dosName};
  }
  return std::nullopt;
}

void refuseStateThatIsKept(const NightPlan& plan) {
  if (fileTheStateIs(plan)) throw RunError(ErrorNumber::FileAlreadyOpen);
}

void refuseKeptHandle(const host::FileIdentity& opened, const Sighting& sighting,
                      const std::vector<KeptSighting>& kept) {
  for (const KeptSighting& file : kept) {
    if (file.file == &sighting || !file.file->isDiskName()) continue;
    if (isSameFile({sighting.name->dosName, &opened}, seenFileOf(*file.file))) {
      throw RunError(ErrorNumber::FileAlreadyOpen);
    }
  }
}

void refuseKeptTargets(const NightPlan& plan, std::string_view entry) {
  std::vector<KeptSighting> kept = keptFilesOf(plan, entry);
  for (const Sighting* target : {&plan.monoTarget, &plan.ansiTarget}) {
    if (keptFileTargetIs(*target, kept)) throw RunError(ErrorNumber::FileAlreadyOpen);
  }
  if (targetsAreOneFile(plan)) throw RunError(ErrorNumber::FileAlreadyOpen);
}

}  // namespace newsjuggle
