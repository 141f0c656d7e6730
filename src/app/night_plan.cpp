#include "night_plan.h"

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
    if (const auto* seen = askedBefore(identities_, path)) return *seen;
    return identities_.emplace_back(path, HostWrapper::identifyPath(path)).second;
  }
  std::vector<std::string> directoryEntries(const std::string& path) override {
    if (const auto* listed = askedBefore(listings_, path)) return *listed;
    return listings_.emplace_back(path, HostWrapper::directoryEntries(path)).second;
  }

 private:
  // A look asks about a few paths, so a list searched in turn is all the
  // index it needs.
  template <class Answer>
  using Answers = std::vector<std::pair<std::string, Answer>>;

  template <class Answer>
  static const Answer* askedBefore(const Answers<Answer>& answers, const std::string& path) {
    for (const auto& [asked, answer] : answers) {
      if (asked == path) return &answer;
    }
    return nullptr;
  }

  Answers<host::HostResult<host::FileIdentity>> identities_;
  Answers<std::vector<std::string>> listings_;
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
void lookAt(host::Host& look, Sighting& sighting) {
  if (!sighting.isDiskName()) return;
  sighting.hostPath = hostPathOf(look, *sighting.name);
  sighting.found = look.identifyPath(sighting.hostPath);
}

Sighting sightWithin(host::Host& look, std::string_view written) {
  Sighting sighting = nameAlone(look, written);
  lookAt(look, sighting);
  return sighting;
}

EntryNews entryNamed(host::Host& host, const RotationConfig& config, std::string_view entry) {
  return {std::string(entry), nameAlone(host, newsFileName(entry, config.monoSuffix)),
          nameAlone(host, newsFileName(entry, config.ansiSuffix))};
}

// Every name of the night resolved, nothing looked at under any.
NightPlan nightNames(host::Host& host, std::string_view configPath, const RotationConfig& config) {
  NightPlan plan;
  plan.configuration = nameAlone(host, configPath);
  plan.state = nameAlone(host, kStateFileName);
  for (int slot = 1; slot <= config.entryCount; ++slot) {
    std::string_view entry = config.entry(slot);
    if (!plan.newsOf(entry)) plan.entries.push_back(entryNamed(host, config, entry));
  }
  plan.monoTarget = nameAlone(host, config.currentMonoFile);
  plan.ansiTarget = nameAlone(host, config.currentAnsiFile);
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

namespace {

// The first sighting the predicate holds for: the configuration, the state
// file, the targets, then the news files by entry.
template <class Sees>
const Sighting* firstSighting(const NightPlan& plan, Sees sees) {
  for (const Sighting* sighting : {&plan.configuration, &plan.state, &plan.monoTarget, &plan.ansiTarget}) {
    if (sees(*sighting)) return sighting;
  }
  for (const std::vector<EntryNews>* list : {&plan.entries, &plan.otherEntries}) {
    for (const EntryNews& news : *list) {
      if (sees(news.mono)) return &news.mono;
      if (sees(news.ansi)) return &news.ansi;
    }
  }
  return nullptr;
}

}  // namespace

const Sighting* NightPlan::sightingOf(const ResolvedName& name) const {
  return firstSighting(*this, [&](const Sighting& sighting) {
    return sighting.isDiskName() && sighting.name->dosName == name.dosName;
  });
}

const Sighting* NightPlan::sightingWritten(std::string_view written) const {
  return firstSighting(*this, [&](const Sighting& sighting) { return sighting.written == written; });
}

Sighting* NightPlan::sightingOf(const ResolvedName& name) {
  return const_cast<Sighting*>(std::as_const(*this).sightingOf(name));
}

NightPlan planNight(host::Host& host, NightPlan names) {
  OneLook look(host);
  for (Sighting* sighting : {&names.configuration, &names.state}) lookAt(look, *sighting);
  for (std::vector<EntryNews>* list : {&names.entries, &names.otherEntries}) {
    for (EntryNews& news : *list) {
      lookAt(look, news.mono);
      lookAt(look, news.ansi);
    }
  }
  for (Sighting* sighting : {&names.monoTarget, &names.ansiTarget}) lookAt(look, *sighting);
  return names;
}

NightPlan planNight(host::Host& host, std::string_view configPath, const RotationConfig& config) {
  return planNight(host, nightNames(host, configPath, config));
}

NightPlan planNames(host::Host& host, std::string_view configPath, const RotationConfig& config) {
  NightPlan plan = nightNames(host, configPath, config);
  OneLook look(host);
  lookAt(look, plan.state);
  return plan;
}

void planEntry(host::Host& host, NightPlan& plan, const RotationConfig& config, std::string_view entry) {
  if (plan.newsOf(entry)) return;
  EntryNews news = entryNamed(host, config, entry);
  OneLook look(host);
  lookAt(look, news.mono);
  lookAt(look, news.ansi);
  plan.otherEntries.push_back(std::move(news));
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
