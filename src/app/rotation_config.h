#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "text_line_file.h"

namespace newsjuggle {

inline constexpr int kEntrySlots = 40;

// What the configuration file says: the two files a run overwrites, how an
// entry name becomes its two source names, and the entries in rotation order.
struct RotationConfig {
  std::string currentAnsiFile;
  std::string currentMonoFile;
  std::string ansiSuffix;
  std::string monoSuffix;
  std::array<std::string, kEntrySlots> entries;  // slot k is entries[k - 1]
  int entryCount = 0;

  // The entry in slot 1 to kEntrySlots + 1; the slot after the last one reads
  // as the empty string.
  std::string_view entry(int slot) const;
};

// The first slot that holds the entry, spelled as it is; none when no slot
// does.
std::optional<int> firstSlotOf(const RotationConfig& config, std::string_view entry);

// The name of an entry's news file: the entry, then the suffix (the mono or
// the ANSI one). A run cannot hold one longer than kMaxStringLength.
std::string newsFileName(std::string_view entry, std::string_view suffix);

// The file number the configuration is read as.
inline constexpr int kConfigFile = 1;

// Reads the configuration already open as kConfigFile, as
// loadRotationConfig does after its open, and closes it.
void readRotationConfig(FileTable& files, RotationConfig& config);

// Loads the configuration file as file number kConfigFile, filling each
// field as soon as its line is read, so that a failure keeps what was read
// before it. More entry lines than there are slots raise RunError
// SubscriptOutOfRange.
void loadRotationConfig(FileTable& files, std::string_view configPath, RotationConfig& config);

}  // namespace newsjuggle
