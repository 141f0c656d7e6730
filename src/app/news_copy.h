#pragma once

#include <string>
#include <string_view>

#include "rotation_config.h"
#include "text_line_file.h"

namespace newsjuggle {

// Both files of a news copy are read and written through buffers this large.
inline constexpr int kNewsBufferSize = 5000;

// Copies one news file line by line: the source opened as file number 1
// before the target is opened as file number 2, then every file closed.
void copyNewsFile(FileTable& files, std::string_view source, std::string_view target);

// Puts the entry in place: its mono file over the mono target, then its ANSI
// file over the ANSI target.
void copyEntryNewsFiles(FileTable& files, const RotationConfig& config, std::string_view entry);

}  // namespace newsjuggle
