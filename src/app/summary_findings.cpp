#include "summary_findings.h"

#include "name_resolution.h"
#include "rotation_state.h"

namespace newsjuggle {
namespace {

// Where the names without a directory are looked up: the current
// directory, as a clause that ends a note.
std::string lookupClause(host::Host& host) {
  NameResolution state = resolutionOf(kStateFileName, host);
  if (!state.name) {
    return state.refusal == NameRule::CurrentDirectoryTooLong
               ? "names without a directory cannot be looked up: the current directory's path is longer than the "
                 "system gives"
               : "names without a directory cannot be looked up: the current directory is gone";
  }
  return withValues("names without a directory are looked up in {}", hostParentOf(host, *state.name));
}

}  // namespace

std::optional<Finding> nightUserNote(const CheckedNight& night) {
  if (!night.nightUser) return std::nullopt;
  return Finding{Severity::Note, night.configPlace(),
                 withValues("started as root, this check asks as {}, who owns the news directory (or else the "
                            "configuration) and so is the user a night runs as; each cure is given for root to paste",
                            *night.nightUser)};
}

Finding endsBeforeSelectionNote(const CheckedNight& night) {
  return {Severity::Note, night.configPlace(),
          withValues("the next run ends in the advice before it selects an entry; {}", lookupClause(night.host))};
}

Finding endsInTheAdviceNote(const CheckedNight& night) {
  return {Severity::Note, night.configPlace(),
          withValues("the next run ends in the advice; {}", lookupClause(night.host))};
}

Finding selectionNote(const CheckedNight& night, const std::string& entry) {
  const RotationConfig& config = night.config;
  std::string mono = newsFileName(entry, config.monoSuffix);
  std::string ansi = newsFileName(entry, config.ansiSuffix);
  return {Severity::Note, night.configPlace(),
          withValues("the next run selects {} and copies {} over {} and {} over {}; {}",
                     entry, mono, config.currentMonoFile, ansi, config.currentAnsiFile, lookupClause(night.host))};
}

}  // namespace newsjuggle
