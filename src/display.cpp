/*
 * Shows the mono and ANSI files by passing each name to the command interpreter under a heading,
 * and separately prints four advice lines with the current entry set into the third.
 */
#include "display.h"

#include <string>

#include "console_texts.h"
#include "dos/command_interpreter.h"
#include "dos/console.h"
#include "dos_string.h"

namespace newsjuggle {
namespace {

void showTarget(dos::Host& host, std::string_view heading, std::string_view target) {
  dos::printLine(host, "");
  dos::printLine(host, "");
  dos::printLine(host, join(heading, target));
  dos::runCommand(host, join(texts::kTypeCommand, target));
}

}  // namespace

void displayCurrentFiles(dos::Host& host, FileTable& files, const RotationConfig& config) {
  // The command opens the files by name, so the table's handles are released first.
  files.closeAll();
  showTarget(host, texts::kMonoHeading, config.currentMonoFile);
  showTarget(host, texts::kAnsiHeading, config.currentAnsiFile);
  // Sized from the banner, so both keep equal length.
  dos::printLine(host, std::string(texts::kBanner.size(), '='));
}

void reportError(dos::Host& host, std::string_view currentEntry) {
  dos::printLine(host, texts::kAdviceFirstLine);
  dos::printLine(host, texts::kAdviceSecondLine);
  dos::printLine(host, join(join(texts::kAdviceEntryBefore, currentEntry), texts::kAdviceEntryAfter));
  dos::printLine(host, texts::kAdviceFourthLine);
}

}  // namespace newsjuggle
