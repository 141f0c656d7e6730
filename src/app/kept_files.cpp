#include "kept_files.h"

#include "run_error.h"

namespace newsjuggle {

std::vector<KeptSighting> keptFilesOf(const NightPlan& plan, std::string_view entry) {
  std::vector<KeptSighting> kept{{KeptFile::Configuration, &plan.configuration}, {KeptFile::State, &plan.state}};
  if (const EntryNews* news = plan.newsOf(entry)) {
    kept.push_back({KeptFile::MonoNews, &news->mono});
    kept.push_back({KeptFile::AnsiNews, &news->ansi});
  }
  return kept;
}

bool isSameFile(const Sighting& a, const Sighting& b) {
  if (!a.isDiskName() || !b.isDiskName()) return false;
  if (a.name->dosName == b.name->dosName) return true;
  return a.exists() && b.exists() && a.found.value.kind == host::FileKind::RegularFile &&
         b.found.value.kind == host::FileKind::RegularFile && a.found.value.device == b.found.value.device &&
         a.found.value.inode == b.found.value.inode;
}

bool wouldBeSameFile(const Sighting& a, const Sighting& b) {
  if (isSameFile(a, b)) return true;
  if (!a.isDiskName() || !b.isDiskName() || a.found.error != host::Condition::NoSuchFile ||
      b.found.error != host::Condition::NoSuchFile) {
    return false;
  }
  const std::optional<host::MadePlace>& aMadeAt = a.found.value.madeAt;
  const std::optional<host::MadePlace>& bMadeAt = b.found.value.madeAt;
  return aMadeAt && bMadeAt ? *aMadeAt == *bMadeAt : a.hostPath == b.hostPath;
}

std::optional<KeptFile> keptFileTargetIs(const Sighting& target, const std::vector<KeptSighting>& kept) {
  for (const KeptSighting& file : kept) {
    if (wouldBeSameFile(target, *file.file)) return file.role;
  }
  return std::nullopt;
}

bool targetsAreOneFile(const NightPlan& plan) { return wouldBeSameFile(plan.monoTarget, plan.ansiTarget); }

std::optional<StateFileClash> fileTheStateIs(const NightPlan& plan) {
  auto clashOf = [&](KeptFile role, std::string_view entry, const Sighting& file) -> std::optional<StateFileClash> {
    if (!isSameFile(plan.state, file)) return std::nullopt;
    return StateFileClash{role, std::string(entry), file.written, file.name->dosName == plan.state.name->dosName};
  };
  if (auto clash = clashOf(KeptFile::Configuration, "", plan.configuration)) return clash;
  for (const EntryNews& news : plan.entries) {
    if (auto clash = clashOf(KeptFile::MonoNews, news.entry, news.mono)) return clash;
    if (auto clash = clashOf(KeptFile::AnsiNews, news.entry, news.ansi)) return clash;
  }
  return std::nullopt;
}

void refuseStateThatIsKept(const NightPlan& plan) {
  if (fileTheStateIs(plan)) throw RunError(ErrorNumber::FileAlreadyOpen);
}

void refuseKeptTargets(const NightPlan& plan, std::string_view entry) {
  std::vector<KeptSighting> kept = keptFilesOf(plan, entry);
  for (const Sighting* target : {&plan.monoTarget, &plan.ansiTarget}) {
    if (keptFileTargetIs(*target, kept)) throw RunError(ErrorNumber::FileAlreadyOpen);
  }
  if (targetsAreOneFile(plan)) throw RunError(ErrorNumber::FileAlreadyOpen);
}

}  // namespace newsjuggle
