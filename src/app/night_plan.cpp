#include "night_plan.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host_wrapper.h"
#include "rotation_state.h"
#include "run_error.h"

namespace newsjuggle {
namespace {

constexpr std::string_view kComspecPrefix = "COMSPEC=";
constexpr std::string_view kDefaultInterpreter = "\\COMMAND.COM";

std::optional<std::string> comspecOf(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    if (entry.starts_with(kComspecPrefix)) return entry.substr(kComspecPrefix.size());
  }
  return std::nullopt;
}

// The host while one look is made, at a name or at all the names of a plan:
// what stands under a path, and what a directory lists, is asked once for
// all the names looked up there, and forgotten when the look is made.
class OneLook : public host::HostWrapper {
 public:
  using HostWrapper::HostWrapper;

  host::HostResult<host::FileIdentity> identifyPath(const std::string& path) override {
    auto seen = identities_.find(path);
    if (seen != identities_.end()) return seen->second;
    return identities_.emplace(path, HostWrapper::identifyPath(path)).first->second;
  }
  std::vector<std::string> directoryEntries(const std::string& path) override {
    auto listed = listings_.find(path);
    if (listed != listings_.end()) return listed->second;
    return listings_.emplace(path, HostWrapper::directoryEntries(path)).first->second;
  }

 private:
  std::map<std::string, host::HostResult<host::FileIdentity>> identities_;
  std::map<std::string, std::vector<std::string>> listings_;
};

// The name resolved, nothing looked at under it.
Sighting nameAlone(host::Host& host, std::string_view written) {
  Sighting sighting;
  sighting.written = std::string(written);
  if (written.empty()) return sighting;
  NameResolution resolution = resolutionOf(written, host);
  sighting.name = std::move(resolution.name);
  sighting.refusal = resolution.refusal;
  return sighting;
}

// The name looked at within a look: its directories' spellings and the name
// itself are each asked of the host once.
Sighting sightWithin(host::Host& look, std::string_view written) {
  Sighting sighting = nameAlone(look, written);
  if (!sighting.isDiskName()) return sighting;
  sighting.hostPath = hostPathOf(look, *sighting.name);
  sighting.found = look.identifyPath(sighting.hostPath);
  return sighting;
}

template <class Sight>
EntryNews sightEntry(const RotationConfig& config, std::string_view entry, Sight sight) {
  return {std::string(entry), sight(newsFileName(entry, config.monoSuffix)),
          sight(newsFileName(entry, config.ansiSuffix))};
}

// The plan, each name but the state file's taken as sight gives it.
template <class Sight>
NightPlan planEachName(host::Host& look, std::string_view configPath, const RotationConfig& config, Sight sight) {
  NightPlan plan;
  plan.configuration = sight(configPath);
  plan.state = sightWithin(look, kStateFileName);
  for (int slot = 1; slot <= config.entryCount; ++slot) {
    std::string entry(config.entry(slot));
    if (!plan.newsOf(entry)) plan.entries.push_back(sightEntry(config, entry, sight));
  }
  plan.monoTarget = sight(config.currentMonoFile);
  plan.ansiTarget = sight(config.currentAnsiFile);
  return plan;
}

}  // namespace

Sighting sightName(host::Host& host, std::string_view written) {
  OneLook look(host);
  return sightWithin(look, written);
}

const EntryNews* NightPlan::newsOf(std::string_view entry) const {
  for (const std::vector<EntryNews>* list : {&entries, &otherEntries}) {
    for (const EntryNews& news : *list) {
      if (news.entry == entry) return &news;
    }
  }
  return nullptr;
}

const Sighting* NightPlan::sightingOf(const ResolvedName& name) const {
  auto sees = [&](const Sighting& sighting) { return sighting.isDiskName() && sighting.name->dosName == name.dosName; };
  for (const Sighting* sighting : {&configuration, &state, &monoTarget, &ansiTarget}) {
    if (sees(*sighting)) return sighting;
  }
  for (const std::vector<EntryNews>* list : {&entries, &otherEntries}) {
    for (const EntryNews& news : *list) {
      if (sees(news.mono)) return &news.mono;
      if (sees(news.ansi)) return &news.ansi;
    }
  }
  return nullptr;
}

Sighting* NightPlan::sightingOf(const ResolvedName& name) {
  return const_cast<Sighting*>(std::as_const(*this).sightingOf(name));
}

NightPlan planNight(host::Host& host, std::string_view configPath, const RotationConfig& config) {
  OneLook look(host);
  return planEachName(look, configPath, config, [&](std::string_view written) { return sightWithin(look, written); });
}

NightPlan planNames(host::Host& host, std::string_view configPath, const RotationConfig& config) {
  OneLook look(host);
  return planEachName(look, configPath, config, [&](std::string_view written) { return nameAlone(look, written); });
}

void planEntry(host::Host& host, NightPlan& plan, const RotationConfig& config, std::string_view entry) {
  if (plan.newsOf(entry)) return;
  OneLook look(host);
  plan.otherEntries.push_back(sightEntry(config, entry, [&](std::string_view written) {
    return sightWithin(look, written);
  }));
}

void planInterpreter(host::Host& host, NightPlan& plan) {
  if (plan.interpreterChosen) return;
  plan.interpreter = comspecOf(host.environment());
  if (!plan.interpreter) {
    Sighting standard = sightName(host, kDefaultInterpreter);
    if (std::optional<NameRule> rule = standard.refusingRule()) {
      throw RunError(errorNumberOf(*rule), FailureCause::ofRule(*rule), kDefaultInterpreter);
    }
    if (standard.exists() && standard.found.value.kind != host::FileKind::Directory) {
      plan.interpreter = standard.hostPath;
    }
  }
  plan.interpreterChosen = true;
}

}  // namespace newsjuggle
