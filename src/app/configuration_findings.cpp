#include "configuration_findings.h"

#include "check_cures.h"
#include "check_reasons.h"
#include "check_texts.h"
#include "name_findings.h"
#include "name_resolution.h"
#include "run_error.h"
#include "text_line_file.h"

namespace newsjuggle {
namespace {

namespace t = check_texts;

// Findings that end in a cure: one command, between backquotes, that mends
// exactly what the finding tells when pasted in the start directory, or
// words where this system has no such command. Each {} takes a value, in
// order.
#if defined(_WIN32)
constexpr CuredText<0> kConfigLineFeedsOnly =
    "its lines end in a line feed alone, so a run reads fewer than four lines (ANSI target, mono target, ANSI "
    "suffix, mono suffix); save it once with CR LF line ends (cmd.exe has no command that converts them)";
constexpr CuredText<0> kConfigConvertedTwice =
    "its lines end in CR CR LF, as after converting it twice, so an empty line follows each; save it once with "
    "CR LF line ends (cmd.exe has no command that converts them)";
constexpr CuredText<0> kConfigByteOrderMark =
    "begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which becomes part of the ANSI target's name; save the "
    "file without it (as ANSI, or UTF-8 without BOM), as cmd.exe has no command that removes it";
constexpr MessageText<4> kStartDirectoryElsewhere =
    "the configuration lies in {}, outside the start directory {}, where a run looks for CURRENT.SCN and every "
    "name without a directory; start in the configuration's directory with `cd /d {}` and check {} again there";
#else
constexpr CuredText<0> kConfigLineFeedsOnly =
    "its lines end in a line feed alone, so a run reads fewer than four lines (ANSI target, mono target, ANSI "
    "suffix, mono suffix); end each line in CR LF once with `{}`";
constexpr CuredText<0> kConfigConvertedTwice =
    "its lines end in CR CR LF, as after converting it twice, so an empty line follows each; end each line in one "
    "CR LF with `{}`";
constexpr CuredText<0> kConfigByteOrderMark =
    "begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which becomes part of the ANSI target's name; remove it "
    "with `{}`";
constexpr MessageText<4> kStartDirectoryElsewhere =
    "the configuration lies in {}, outside the start directory {}, where a run looks for CURRENT.SCN and every "
    "name without a directory; start in the configuration's directory: `cd {} && newsjuggle --check {}`";
#endif
constexpr MessageText<3> kStartDirectoryElsewhereInWords =
    "the configuration lies in {}, outside the start directory {}, where a run looks for CURRENT.SCN and every name "
    "without a directory; start in the configuration's directory and check {} again there (cmd.exe reads the % in "
    "that directory's name even within quotes, so no command changes there as it stands)";

// Whether the configuration's next line is empty, read as the loader reads it.
bool nextConfigLineIsBlank(FileTable& files) {
  try {
    return files.readLine(kConfigFile).empty();
  } catch (const RunError&) {
    return false;
  }
}

Finding byteOrderMarkOfSeverity(const CheckedNight& night, Severity severity) {
  return {severity, night.configPlace(kAnsiTargetLine),
          withCure(kConfigByteOrderMark, byteOrderMarkCure(night, night.configPath))};
}

// Fewer than four lines: the lines read before the end hold the line feeds
// that ended no line, if that is why.
Findings tooFewLinesFindings(const CheckedNight& night, const ConfigurationRead& read) {
  const RotationConfig& lines = read.config;
  bool lineFeedsOnly = false;
  for (const std::string* line : {&lines.currentAnsiFile, &lines.currentMonoFile, &lines.ansiSuffix}) {
    lineFeedsOnly = lineFeedsOnly || line->find('\n') != std::string::npos;
  }
  Findings findings{{Severity::Error, night.configPlace(),
                     lineFeedsOnly ? withCure(kConfigLineFeedsOnly, lineEndsCure(night, night.configPath))
                                   : "has fewer than four lines (ANSI target, mono target, ANSI suffix, mono suffix); "
                                     "add the lines missing with a text editor (no command is given, as their names "
                                     "are the operator's to choose)"}};
  // Read with its line ends mended, the first line would still begin with it.
  if (read.start.starts_with(t::kByteOrderMarkBytes)) {
    findings.push_back(byteOrderMarkOfSeverity(night, Severity::Error));
  }
  return findings;
}

Finding surplusEntryFinding(const CheckedNight& night, bool surplusLineBlank) {
  constexpr int kSurplusLine = kHeaderLines + kEntrySlots + 1;
  std::string surplus = std::to_string(kEntrySlots + 1);
  std::string slots = std::to_string(kEntrySlots);
  MessageText<2> sentence =
      surplusLineBlank
          ? MessageText<2>("entry {} is one too many; a run takes at most {} entries (it is blank: delete the empty "
                           "line at the end with a text editor; no command is given, as one that deletes a line by "
                           "its number deletes another once the file has changed)")
          : MessageText<2>("entry {} is one too many; a run takes at most {} entries; take out entries with a text "
                           "editor until no more than that many are left (no command is given, as which to take out "
                           "is the operator's to choose)");
  return {Severity::Error, night.configPlace(kSurplusLine), withValues(sentence, surplus, slots)};
}

Findings loadFailureFindings(const CheckedNight& night, const ConfigurationRead& read, const RunError& failure,
                             bool surplusLineBlank) {
  switch (failure.number()) {
    case ErrorNumber::InputPastEndOfFile: return tooFewLinesFindings(night, read);
    case ErrorNumber::SubscriptOutOfRange: return {surplusEntryFinding(night, surplusLineBlank)};
    case ErrorNumber::IllegalFunctionCall:
      return {{Severity::Error, night.configPlace(), withReason("the configuration", predicate(longLineText()))}};
    default:
      return {{Severity::Error, night.configPlace(),
               withReason("the configuration", reasonFor(failure, night.configPath))}};
  }
}

}  // namespace

ConfigurationRead readConfiguration(const CheckedNight& night) {
  ConfigurationRead read;
  FileTable files{night.host};
  try {
    files.open(night.configPath, kConfigFile, OpenMode::Input);
    read.start = leadingBytesOf(files, kConfigFile);
    readRotationConfig(files, read.config);
    read.loaded = true;
  } catch (const RunError& failure) {
    bool surplusLineBlank = failure.number() == ErrorNumber::SubscriptOutOfRange && nextConfigLineIsBlank(files);
    files.closeAll();
    read.findings = loadFailureFindings(night, read, failure, surplusLineBlank);
  }
  return read;
}

std::optional<Finding> convertedTwiceFinding(const CheckedNight& night, std::string_view start) {
  if (!endsItsFirstLineTwice(start)) return std::nullopt;
  return Finding{Severity::Error, night.configPlace(kAnsiTargetLine),
                 withCure(kConfigConvertedTwice, lineEndsCure(night, night.configPath))};
}

std::optional<Finding> byteOrderMarkFinding(const CheckedNight& night, std::string_view start) {
  if (!night.config.currentAnsiFile.starts_with(t::kByteOrderMarkBytes) ||
      !start.starts_with(t::kByteOrderMarkBytes)) {
    return std::nullopt;
  }
  bool refused = night.plan.ansiTarget.refusingRule().has_value();
  return byteOrderMarkOfSeverity(night, refused ? Severity::Error : Severity::Warning);
}

std::optional<Finding> startDirectoryElsewhereFinding(const CheckedNight& night) {
  std::optional<ResolvedName> configName = resolutionOf(night.configPath, night.host).name;
  std::optional<std::string> start = startDirectory(night.host);
  if (!configName || !start) return std::nullopt;
  std::string configDirectory = hostParentOf(night.host, *configName);
  if (configDirectory == *start) return std::nullopt;
  std::string configFile = hostPathOf(night.host, *configName).substr(configDirectory.size());
  configFile.erase(0, configFile.find_first_not_of("\\/"));
  return Finding{Severity::Note, night.configPlace(),
                 shellTakesName(configDirectory)
                     ? withValues(kStartDirectoryElsewhere, configDirectory, *start, shellWord(configDirectory),
                                  shellWord(configFile))
                     : withValues(kStartDirectoryElsewhereInWords, configDirectory, *start, configFile)};
}

}  // namespace newsjuggle
