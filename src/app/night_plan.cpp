#include "night_plan.h"

#include "command_interpreter.h"
#include "rotation_state.h"

namespace newsjuggle {

Sighting sightName(host::Host& host, std::string_view written) {
  Sighting sighting;
  sighting.written = std::string(written);
  if (written.empty()) return sighting;
  NameResolution resolution = resolutionOf(written, host);
  sighting.name = std::move(resolution.name);
  sighting.refusal = resolution.refusal;
  if (!sighting.isDiskName()) return sighting;
  sighting.hostPath = hostPathOf(host, *sighting.name);
  sighting.found = host.identifyPath(sighting.hostPath);
  return sighting;
}

namespace {

EntryNews sightEntry(host::Host& host, const RotationConfig& config, std::string_view entry) {
  return {std::string(entry), sightName(host, newsFileName(entry, config.monoSuffix)),
          sightName(host, newsFileName(entry, config.ansiSuffix))};
}

}  // namespace

const EntryNews* NightPlan::newsOf(std::string_view entry) const {
  for (const std::vector<EntryNews>* list : {&entries, &otherEntries}) {
    for (const EntryNews& news : *list) {
      if (news.entry == entry) return &news;
    }
  }
  return nullptr;
}

NightPlan planNight(host::Host& host, std::string_view configPath, const RotationConfig& config) {
  NightPlan plan;
  plan.configuration = sightName(host, configPath);
  plan.state = sightName(host, kStateFileName);
  for (int slot = 1; slot <= config.entryCount; ++slot) {
    std::string entry(config.entry(slot));
    if (!plan.newsOf(entry)) plan.entries.push_back(sightEntry(host, config, entry));
  }
  return plan;
}

void planEntry(host::Host& host, NightPlan& plan, const RotationConfig& config, std::string_view entry) {
  if (!plan.newsOf(entry)) plan.otherEntries.push_back(sightEntry(host, config, entry));
}

void planTargets(host::Host& host, NightPlan& plan, const RotationConfig& config) {
  // The run has made or rewritten the state file since it was looked at.
  plan.state = sightName(host, kStateFileName);
  plan.monoTarget = sightName(host, config.currentMonoFile);
  plan.ansiTarget = sightName(host, config.currentAnsiFile);
}

void planInterpreter(host::Host& host, NightPlan& plan) { plan.interpreter = interpreterProgram(host); }

}  // namespace newsjuggle
