#include "news_copy.h"

#include "dos_string.h"
#include "run_error.h"

namespace newsjuggle {
namespace {

constexpr int kSourceFile = 1;
constexpr int kTargetFile = 2;

}  // namespace

void copyNewsFile(FileTable& files, std::string_view source, std::string_view target) {
  files.open(source, kSourceFile, OpenMode::Input, kNewsBufferSize);
  files.open(target, kTargetFile, OpenMode::Output, kNewsBufferSize);
  bool writing = false;
  try {
    files.copyLines(kSourceFile, kTargetFile, writing);
  } catch (const RunError&) {
    // A source that fails before its first line would otherwise leave the
    // board an emptied target instead of yesterday's news.
    if (!writing) files.closeWithoutWriting(kTargetFile);
    throw;
  }
  files.closeAll();
}

void copyEntryNewsFiles(FileTable& files, const RotationConfig& config, std::string_view entry) {
  copyNewsFile(files, heldString(newsFileName(entry, config.monoSuffix)), config.currentMonoFile);
  copyNewsFile(files, heldString(newsFileName(entry, config.ansiSuffix)), config.currentAnsiFile);
}

}  // namespace newsjuggle
