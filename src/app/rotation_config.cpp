#include "rotation_config.h"

#include "run_error.h"

namespace newsjuggle {

std::string_view RotationConfig::entry(int slot) const {
  return slot >= 1 && slot <= kEntrySlots ? std::string_view(entries[static_cast<std::size_t>(slot - 1)])
                                          : std::string_view();
}

std::optional<int> firstSlotOf(const RotationConfig& config, std::string_view entry) {
  for (int slot = 1; slot <= config.entryCount; ++slot) {
    if (config.entry(slot) == entry) return slot;
  }
  return std::nullopt;
}

std::string newsFileName(std::string_view entry, std::string_view suffix) {
  std::string name(entry);
  name += suffix;
  return name;
}

void loadRotationConfig(FileTable& files, std::string_view configPath, RotationConfig& config) {
  files.open(configPath, kConfigFile, OpenMode::Input);
  readRotationConfig(files, config);
}

void readRotationConfig(FileTable& files, RotationConfig& config) {
  config.currentAnsiFile = files.readLine(kConfigFile);
  config.currentMonoFile = files.readLine(kConfigFile);
  config.ansiSuffix = files.readLine(kConfigFile);
  config.monoSuffix = files.readLine(kConfigFile);
  while (!files.atEnd(kConfigFile)) {
    // An entry the table has no slot for would never be shown: the operator
    // is sent to check the configuration instead.
    if (config.entryCount == kEntrySlots) throw RunError(ErrorNumber::SubscriptOutOfRange);
    config.entries[static_cast<std::size_t>(config.entryCount)] = files.readLine(kConfigFile);
    ++config.entryCount;
  }
  files.close(kConfigFile);
}

}  // namespace newsjuggle
