#include "target_findings.h"

#include "check_cures.h"
#include "check_reasons.h"
#include "command_interpreter.h"
#include "interpreter_findings.h"
#include "kept_files.h"
#include "name_findings.h"
#include "news_findings.h"
#include "rotation_findings.h"

namespace newsjuggle {
namespace {

#if defined(_WIN32)
// CON as a target is the run's own output, no file the board can show, and
// a run from a console ends in the advice.
constexpr MessageText<1> kTargetIsConsole =
    "{} is the console, not a file: a run from a console ends in the advice, and one whose output is redirected "
    "(as a scheduled .cmd file's is) writes the news there and into no file; name a file (no command is given, "
    "as its name is the operator's to choose)";
#endif

// What the display makes of the target's name: its TYPE command, and the
// interpreter it runs that through.
Findings displayedNameFindings(const CheckedNight& night, const Variant& variant) {
  const std::string& target = night.config.*variant.target;
  Place place = night.configPlace(variant.targetLine);
  std::string label = targetLabel(night, variant);
  Findings findings;
  if (!typeCommandFits(target)) {
    findings.push_back({Severity::Error, place,
                        withValues("{}: its TYPE command would pass {} characters; give it a shorter name (no "
                                   "command is given, as the new name is the operator's to choose)",
                                   label, std::to_string(kMaxCommandLength))});
  }
  if (!interpreterTakesName(night, target)) {
    findings.push_back({Severity::Error, place,
                        withValues("{}: the display's command interpreter would change a character of it even "
                                   "within double quotes (a % or \"), so the display refuses it and the run ends in "
                                   "the advice after the copies: keep such characters out of the name (no command "
                                   "is given, as the new name is the operator's to choose)",
                                   label)});
  }
  return findings;
}

// A target that is a news file of an entry: its own source, or another
// file the run keeps.
Finding keptNewsFinding(const CheckedNight& night, const Variant& variant, const KeptSighting& kept,
                        const std::string& entry) {
  const Variant& news = kept.role == KeptFile::MonoNews ? kMono : kAnsi;
  std::string source = newsFileLabel(news, kept.entry, kept.file->written);
  std::string onLine;
  if (std::optional<int> line = entryPlace(night.config, night.configName, kept.entry).line) {
    onLine = withValues(" on line {}", std::to_string(*line));
  }
  MessageText<3> sentence =
      kept.entry == entry && &news == &variant
          ? MessageText<3>("{} is {}{} under another name or a link; the copy refuses to overwrite its source: "
                           "name another target (no command is given, as its name is the operator's to choose)")
          : MessageText<3>("{} is {}{}; the run refuses to overwrite a file it keeps: name another target (no "
                           "command is given, as its name is the operator's to choose)");
  return {Severity::Error, night.configPlace(variant.targetLine),
          withValues(sentence, targetLabel(night, variant), source, onLine)};
}

// A target may not be a file the run keeps (decided as the run decides it):
// the configuration, CURRENT.SCN, or a news file of any entry.
std::optional<Finding> keptTargetFinding(const CheckedNight& night, const Variant& variant,
                                         const std::string& entry) {
  std::vector<KeptSighting> keptFiles = keptFilesOf(night.plan, entry);
  const KeptSighting* kept = keptFileTargetIs(night.plan.*variant.targetSighting, keptFiles);
  if (!kept) return std::nullopt;
  Place place = night.configPlace(variant.targetLine);
  std::string label = targetLabel(night, variant);
  switch (kept->role) {
    case KeptFile::Configuration:
      return Finding{Severity::Error, place,
                     withValues("{} is the configuration {}; the run refuses to overwrite a file it keeps: name "
                                "another target (no command is given, as its name is the operator's to choose)",
                                label, night.configName)};
    case KeptFile::State:
      return Finding{Severity::Error, place,
                     withValues("{} is the state file {}; the run refuses to overwrite a file it keeps: name "
                                "another target (no command is given, as its name is the operator's to choose)",
                                label, kStateFileName)};
    case KeptFile::MonoNews:
    case KeptFile::AnsiNews: break;
  }
  return keptNewsFinding(night, variant, *kept, entry);
}

// Why the copy could not write the target, as its open for output would
// find: none when it could, and when the target is another user's, which is
// told with the others.
struct WriteProblem {
  std::optional<Reason> reason;
  std::optional<TakenFile> taken;
};

WriteProblem targetWriteProblem(const CheckedNight& night, const Sighting& target, const Place& place) {
  const std::string& path = target.hostPath;
  const std::string& written = target.written;
  const host::HostResult<host::FileIdentity>& found = target.found;
  if (found.error == host::Condition::NoSuchFile) return {creationProblem(night, path, *target.name, written), {}};
  if (!found.ok()) return {lookupProblem(night, found.error, *target.name, written), {}};
  // What the copy's open refuses, and the terminal, which a run without
  // one (cron, a service) cannot write.
  host::FileKind kind = found.value.kind;
  if (refusalOfKind(kind, OpenMode::Output) || kind == host::FileKind::Terminal) return {predicate(kindText(kind)), {}};
  host::Condition refusal = night.host.checkerQuestions().writeRefusal(path);
  if (refusal == host::Condition::None) return {};
  if (refusal == host::Condition::ReadOnly) return {predicate(withReason("cannot be written", readOnlyText())), {}};
  if (refusal == host::Condition::ReadOnlyFile) return {predicate(markedReadOnlyText(night, written)), {}};
  if (std::optional<TakenFile> taken = takenFromChecker(night, path, written, place)) return {std::nullopt, taken};
  return {predicate(withOwner(night, "cannot be written", path)), {}};
}

// What the target's name leads to on disk: a file the run keeps, one it
// cannot write.
TargetFindings diskTargetFindings(const CheckedNight& night, const Variant& variant, const std::string& entry) {
  const Sighting& targetFile = night.plan.*variant.targetSighting;
  Place place = night.configPlace(variant.targetLine);
  TargetFindings found;
  append(found.findings, shapingFinding(night.host, place, night.config.*variant.target));
  append(found.findings, keptTargetFinding(night, variant, entry));
  WriteProblem problem = targetWriteProblem(night, targetFile, place);
  if (problem.reason) {
    found.findings.push_back({Severity::Error, place, withReason(targetLabel(night, variant), *problem.reason)});
  }
  found.taken = problem.taken;
  return found;
}

// What makes two targets two files, by how they came to be one: one name
// written twice, a link, or two names of one file on disk.
std::string targetsOfOneFileCure(const CheckedNight& night) {
  const Sighting& mono = night.plan.monoTarget;
  const Sighting& ansi = night.plan.ansiTarget;
  if (mono.name->dosName == ansi.name->dosName) {
    return withValues("both lines name that file: write on line {} the name the board shows its mono news under, "
                      "which no command can know",
                      std::to_string(kMonoTargetLine));
  }
  for (const Sighting* target : {&mono, &ansi}) {
    if (night.host.checkerQuestions().isSymbolicLink(target->hostPath)) {
      std::string link = pastedName(night, target->written);
      if (!shellTakesName(link)) {
        return withValues("{} is a link; cmd.exe reads the % in {} even within quotes, so no command names it as it "
                          "stands: delete the link in Explorer, which lets the run make it a file of its own",
                          target->written, link);
      }
      return withValues("{} is a link: `{}` lets the run make it a file of its own",
                        target->written, asNightUser(night, removingCommand(link)));
    }
  }
  std::string name = pastedName(night, mono.written);
  if (!shellTakesName(name)) {
    return withValues("they are two names of it; cmd.exe reads the % in {} even within quotes, so no command names "
                      "it as it stands: delete {} in Explorer, which lets the run make it a file of its own",
                      name, mono.written);
  }
  return withValues("they are two names of it: `{}` lets the run make {} a file of its own",
                    asNightUser(night, removingCommand(name)), mono.written);
}

}  // namespace

TargetFindings targetFindings(const CheckedNight& night, const Variant& variant, const std::string& entry,
                              bool byteOrderMarkTold) {
  const std::string& target = night.config.*variant.target;
  // A line feed in a line of the configuration has been told of.
  if (target.find('\n') != std::string::npos) return {};
  Place place = night.configPlace(variant.targetLine);
  std::string label = targetLabel(night, variant);
  TargetFindings found{displayedNameFindings(night, variant), std::nullopt};
  if (target.empty()) {
    found.findings.push_back({Severity::Error, place, withValues("{} is refused: {}", label, emptyNameText())});
    return found;
  }
  const Sighting& targetFile = night.plan.*variant.targetSighting;
  if (std::optional<NameRule> rule = targetFile.refusingRule()) {
    // A byte-order mark told of is what the rule refuses in the ANSI target.
    if (&variant == &kAnsi && byteOrderMarkTold) return found;
    found.findings.push_back({Severity::Error, place, withValues("{} is refused: {}", label, ruleText(*rule))});
    return found;
  }
#if defined(_WIN32)
  if (targetFile.name->device == DeviceName::Console) {
    found.findings.push_back({Severity::Error, place, withValues(kTargetIsConsole, label)});
  }
#endif
  if (!targetFile.isDiskName()) return found;
  TargetFindings onDisk = diskTargetFindings(night, variant, entry);
  append(found.findings, onDisk.findings);
  found.taken = onDisk.taken;
  return found;
}

std::optional<Finding> targetsAreTwoFilesFinding(const CheckedNight& night) {
  if (!targetsAreOneFile(night.plan)) return std::nullopt;
  return Finding{Severity::Error, night.configPlace(kMonoTargetLine),
                 withValues("mono target {} is ANSI target {} of line {}, one file: the ANSI copy would overwrite the "
                            "mono one, so the run refuses both; {}",
                            night.config.currentMonoFile, night.config.currentAnsiFile, std::to_string(kAnsiTargetLine),
                            targetsOfOneFileCure(night))};
}

}  // namespace newsjuggle
