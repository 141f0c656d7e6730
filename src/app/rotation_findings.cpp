#include "rotation_findings.h"

#include <algorithm>

#include "check_texts.h"
#include "dos_string.h"
#include "rotation_state.h"

namespace newsjuggle {
namespace {

namespace t = check_texts;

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

// The entries after the slot that the repeating rotation leaves out.
std::string leftOutAfter(const RotationConfig& config, int slot, const Rotation& rotation) {
  auto repeating = rotation.selections.begin() + static_cast<std::ptrdiff_t>(rotation.repeatsFrom);
  std::vector<std::string_view> leftOut;
  for (int later = slot + 1; later <= config.entryCount; ++later) {
    std::string_view entry = config.entry(later);
    // A repeated entry is told of on its own line.
    if (entry.empty() || *firstSlotOf(config, entry) != later ||
        std::find(repeating, rotation.selections.end(), entry) != rotation.selections.end()) {
      continue;
    }
    leftOut.push_back(entry);
  }
  if (leftOut.empty()) return "";
  std::string text(t::kLeftOut);
  for (std::size_t i = 0; i < leftOut.size(); ++i) {
    if (i > 0) text += t::kListSeparator;
    text += leftOut[i];
  }
  return text;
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
      findings.push_back({Severity::Warning, configPlace(configName, line), std::string(t::kBlanksAtEnds)});
    }
  }
  return findings;
}

std::optional<Finding> stateLineEndFinding(const std::string& state) {
  std::size_t lineFeed = state.find('\n');
  if (lineFeed == std::string::npos) return std::nullopt;
  return Finding{Severity::Error, statePlace(),
                 withValues(t::kStateLineFeed, {state, lineWritingCommand(state.substr(0, lineFeed), kStateFileName)})};
}

std::optional<Finding> stateEntryFinding(const RotationConfig& config, const std::string& state) {
  if (state.empty() || firstSlotOf(config, state)) return std::nullopt;
  for (int slot = 1; slot <= config.entryCount; ++slot) {
    std::string_view entry = config.entry(slot);
    if (upperCased(entry) == upperCased(state)) {
      return Finding{Severity::Warning, statePlace(),
                     withValues(t::kStateOtherCase, {state, std::to_string(kHeaderLines + slot), entry,
                                                     lineWritingCommand(entry, kStateFileName)})};
    }
  }
  return Finding{Severity::Warning, statePlace(), withValues(t::kStateNoEntry, {state})};
}

std::vector<Finding> lineFeedLineFindings(const RotationConfig& config, std::string_view configName,
                                          std::string_view configPath, const Rotation& rotation) {
  std::vector<Finding> findings;
  for (int line = 1; line <= kHeaderLines + config.entryCount; ++line) {
    std::string_view text = lineText(config, line);
    if (text.find('\n') == std::string_view::npos) continue;
    bool read = line <= kHeaderLines || std::find(rotation.selections.begin(), rotation.selections.end(), text) !=
                                            rotation.selections.end();
    findings.push_back({read ? Severity::Error : Severity::Warning, configPlace(configName, line),
                        withValues(t::kConfigLineFeedAlone, {text, configPath})});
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
      findings.push_back({Severity::Warning, place, std::string(t::kBlankEntry) + leftOutAfter(config, slot, rotation)});
    } else if (int first = *firstSlotOf(config, entry); first != slot) {
      findings.push_back({Severity::Warning, place,
                          std::string(t::kEntryBefore) + std::string(entry) + std::string(t::kRepeatedEntryAfter) +
                              std::to_string(kHeaderLines + first) + std::string(t::kRepeatedEntryEnd) +
                              leftOutAfter(config, slot, rotation)});
    }
  }
  return findings;
}

}  // namespace newsjuggle
