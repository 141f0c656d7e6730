#include "display.h"

#include <string>

#include "command_interpreter.h"
#include "console.h"
#include "console_texts.h"
#include "dos_string.h"

namespace newsjuggle {
namespace {

// The target as the plan looked at it, or, where it has not, as it stands.
void showTarget(host::Host& host, CommandInterpreter& interpreter, std::string_view heading, std::string_view target,
                const Sighting& planned) {
  printLine(host, "");
  printLine(host, "");
  printLine(host, join(heading, target));
  interpreter.type(planned.written == target ? planned : sightName(host, target));
}

}  // namespace

void displayCurrentFiles(host::Host& host, FileTable& files, const RotationConfig& config, NightPlan& plan) {
  files.closeAll();
  planInterpreter(host, plan);
  CommandInterpreter interpreter(host, plan.interpreter);
  showTarget(host, interpreter, texts::kMonoHeading, config.currentMonoFile, plan.monoTarget);
  showTarget(host, interpreter, texts::kAnsiHeading, config.currentAnsiFile, plan.ansiTarget);
  printLine(host, std::string(texts::kBanner.size(), '='));
}

void reportError(host::Host& host, std::string_view currentEntry) {
  printLine(host, texts::kAdviceFirstLine);
  printLine(host, texts::kAdviceSecondLine);
  printLine(host, join(join(texts::kAdviceEntryBefore, currentEntry), texts::kAdviceEntryAfter));
  printLine(host, texts::kAdviceFourthLine);
}

}  // namespace newsjuggle
