#include "rotation_state.h"

#include "open_on_host.h"

namespace newsjuggle {
namespace {

constexpr int kStateFile = 1;

}  // namespace

std::optional<ErrorNumber> stateFileKindRefusal(const Sighting& state) {
  if (!state.exists()) return std::nullopt;
  if (isDeviceKind(state.found.value.kind)) return ErrorNumber::DeviceUnavailable;
  return refusalOfKind(state.found.value.kind, OpenMode::Append);
}

void refuseUnfitStateFile(const Sighting& state) {
  if (!state.name) throw RunError(errorNumberOf(state.refusal), FailureCause::ofRule(state.refusal), kStateFileName);
  if (std::optional<ErrorNumber> refusal = stateFileKindRefusal(state)) {
    throw RunError(*refusal, FailureCause::ofKind(state.found.value.kind), state.name->dosName);
  }
}

std::string selectNextEntry(const RotationConfig& config, std::string_view currentEntry) {
  std::optional<int> slot = firstSlotOf(config, currentEntry);
  std::string_view next = slot ? config.entry(*slot + 1) : currentEntry;
  if (next.empty()) next = config.entry(1);
  return std::string(next);
}

void readRotationState(FileTable& files, std::string& currentEntry) {
  files.open(kStateFileName, kStateFile, OpenMode::Input);
  if (!files.atEnd(kStateFile)) currentEntry = files.readLine(kStateFile);
  files.close(kStateFile);
}

void advanceRotation(FileTable& files, const RotationConfig& config, std::string& currentEntry) {
  // Opening for appending creates a missing state file and leaves an
  // existing one as it is.
  files.open(kStateFileName, kStateFile, OpenMode::Append);
  files.close(kStateFile);

  readRotationState(files, currentEntry);

  currentEntry = selectNextEntry(config, currentEntry);

  // A rewrite that fails keeps the entry the file held, so that a full disk
  // does not start the rotation over at the first entry the next night.
  files.replaceWithLine(kStateFileName, kStateFile, currentEntry);
}

}  // namespace newsjuggle
