#include "rotation_findings.h"

#include <algorithm>

#include "dos_string.h"
#include "rotation_state.h"

namespace newsjuggle {
namespace {

// cmd.exe has no command that mends the line ends, so the cure is told in
// words there.
#if defined(_WIN32)
constexpr CuredText<1> kLineFeedLine =
    "a line feed alone ends this line, so a run reads the name {} with the line feed in it; save the file once with "
    "CR LF line ends (cmd.exe has no command that converts them)";
#else
constexpr CuredText<1> kLineFeedLine =
    "a line feed alone ends this line, so a run reads the name {} with the line feed in it; end each line in CR LF "
    "once with `{}`";
#endif

Place configPlace(std::string_view configName, int line) { return {std::string(configName), line}; }
Place statePlace() { return {std::string(kStateFileName), std::nullopt}; }

std::string_view lineText(const RotationConfig& config, int line) {
  switch (line) {
    case kAnsiTargetLine: return config.currentAnsiFile;
    case kMonoTargetLine: return config.currentMonoFile;
    case kAnsiSuffixLine: return config.ansiSuffix;
    case kMonoSuffixLine: return config.monoSuffix;
    default: return config.entry(line - kHeaderLines);
  }
}

// The entries after the slot that the repeating rotation leaves out, as a
// list; empty when it leaves none out.
std::string leftOutAfter(const RotationConfig& config, int slot, const Rotation& rotation) {
  auto repeating = rotation.selections.begin() + static_cast<std::ptrdiff_t>(rotation.repeatsFrom);
  std::string leftOut;
  for (int later = slot + 1; later <= config.entryCount; ++later) {
    std::string_view entry = config.entry(later);
    // A repeated entry is told of on its own line.
    if (entry.empty() || *firstSlotOf(config, entry) != later ||
        std::find(repeating, rotation.selections.end(), entry) != rotation.selections.end()) {
      continue;
    }
    if (!leftOut.empty()) leftOut += ", ";
    leftOut += entry;
  }
  return leftOut;
}

// The first slot whose entry differs from the name in letter case alone.
std::optional<int> slotInOtherLetterCase(const RotationConfig& config, std::string_view name) {
  for (int slot = 1; slot <= config.entryCount; ++slot) {
    if (upperCased(config.entry(slot)) == upperCased(name)) return slot;
  }
  return std::nullopt;
}

}  // namespace

Rotation rotationFrom(const RotationConfig& config, std::string state) {
  Rotation rotation;
  for (;;) {
    state = selectNextEntry(config, state);
    auto seen = std::find(rotation.selections.begin(), rotation.selections.end(), state);
    if (seen != rotation.selections.end()) {
      rotation.repeatsFrom = static_cast<std::size_t>(seen - rotation.selections.begin());
      return rotation;
    }
    rotation.selections.push_back(state);
  }
}

Place entryPlace(const RotationConfig& config, std::string_view configName, std::string_view entry) {
  std::optional<int> slot = firstSlotOf(config, entry);
  return slot ? configPlace(configName, kHeaderLines + *slot) : statePlace();
}

std::vector<Finding> blanksAtEndsFindings(const RotationConfig& config, std::string_view configName) {
  std::vector<Finding> findings;
  for (int line = 1; line <= kHeaderLines + config.entryCount; ++line) {
    std::string_view text = lineText(config, line);
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) {
      findings.push_back({Severity::Warning, configPlace(configName, line),
                          "blanks at the start or end of the line are part of the name; where they are not meant, "
                          "delete them with a text editor (no command is given, as whether they belong to the name "
                          "is the operator's to know)"});
    }
  }
  return findings;
}

std::optional<Finding> stateLineEndFinding(const std::string& state, const std::optional<std::string>& nightUser) {
  std::size_t lineFeed = state.find('\n');
  if (lineFeed == std::string::npos) return std::nullopt;
  return Finding{Severity::Error, statePlace(),
                 withValues("its line ends in a line feed alone, so every run reads the name as {}, fails and writes "
                            "it back so; {}",
                            state, lineWritingCure(state.substr(0, lineFeed), kStateFileName, "sets it right",
                                                    nightUser))};
}

std::optional<Finding> stateEntryFinding(const RotationConfig& config, const std::string& state,
                                         const std::optional<std::string>& nightUser) {
  if (state.empty() || firstSlotOf(config, state)) return std::nullopt;
  if (std::optional<int> slot = slotInOtherLetterCase(config, state)) {
    std::string_view entry = config.entry(*slot);
    return Finding{Severity::Warning, statePlace(),
                   withValues("names {}, which line {} spells {}; letter case counts, so the rotation stays on "
                              "it; {}",
                              state, std::to_string(kHeaderLines + *slot), entry,
                               lineWritingCure(entry, kStateFileName, "names the entry as that line spells it",
                                               nightUser))};
  }
  return Finding{Severity::Warning, statePlace(),
                 withValues("names {}, which is no entry, so the rotation stays on it; `{}` empties it, and the next "
                            "run starts over at the first entry",
                            state, asUser(emptyingCommand(kStateFileName), nightUser))};
}

std::string stateAsCured(const RotationConfig& config, const std::string& state) {
  if (state.empty() || firstSlotOf(config, state)) return state;
  std::optional<int> slot = slotInOtherLetterCase(config, state);
  return slot ? std::string(config.entry(*slot)) : std::string();
}

std::vector<Finding> lineFeedLineFindings(const RotationConfig& config, std::string_view configName,
                                          std::string_view cure, const Rotation& rotation) {
  std::vector<Finding> findings;
  for (int line = 1; line <= kHeaderLines + config.entryCount; ++line) {
    std::string_view text = lineText(config, line);
    if (text.find('\n') == std::string_view::npos) continue;
    bool read = line <= kHeaderLines || std::find(rotation.selections.begin(), rotation.selections.end(), text) !=
                                            rotation.selections.end();
    std::string told = withCure(kLineFeedLine, std::string(cure), text);
    findings.push_back({read ? Severity::Error : Severity::Warning, configPlace(configName, line), told});
  }
  return findings;
}

std::vector<Finding> leftOutEntryFindings(const RotationConfig& config, std::string_view configName,
                                          const Rotation& rotation) {
  std::vector<Finding> findings;
  for (int slot = 1; slot <= config.entryCount; ++slot) {
    std::string_view entry = config.entry(slot);
    Place place = configPlace(configName, kHeaderLines + slot);
    if (entry.empty()) {
      std::string leftOut = leftOutAfter(config, slot, rotation);
      findings.push_back({Severity::Warning, place,
                          leftOut.empty()
                              ? "blank entry line: the entry before it wraps to the first entry; where that is not "
                                "meant, delete the line with a text editor (no command is given: one that deletes a "
                                "line by its number, pasted after another, deletes the wrong line)"
                              : withValues("blank entry line: the entry before it wraps to the first entry; left out "
                                           "of the rotation: {}; delete the line with a text editor (no command is "
                                           "given: one that deletes a line by its number, pasted after another, "
                                           "deletes the wrong line)",
                                           leftOut)});
    } else if (int first = *firstSlotOf(config, entry); first != slot) {
      std::string leftOut = leftOutAfter(config, slot, rotation);
      std::string line = std::to_string(kHeaderLines + first);
      std::string told =
          leftOut.empty()
              ? withValues("entry {} repeats line {}, which alone is matched; delete one of the two with a text editor "
                           "(no command is given: one that deletes a line by its number, pasted after another, "
                           "deletes the wrong line)",
                           entry, line)
              : withValues("entry {} repeats line {}, which alone is matched; left out of the rotation: {}; delete "
                           "one of the two with a text editor (no command is given: one that deletes a line by its "
                           "number, pasted after another, deletes the wrong line)",
                           entry, line, leftOut);
      findings.push_back({Severity::Warning, place, told});
    }
  }
  return findings;
}

}  // namespace newsjuggle
