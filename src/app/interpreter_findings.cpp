#include "interpreter_findings.h"

#include "command_interpreter.h"

namespace newsjuggle {
namespace {

Place comspecPlace() { return {"COMSPEC", std::nullopt}; }

}  // namespace

bool interpreterTakesName(const CheckedNight& night, const std::string& target) {
  const std::optional<std::string>& program = night.plan.interpreter;
  return !program || program->empty() || night.host.checkerQuestions().handsOverAsWritten(typeCommandFor(target));
}

std::optional<Finding> interpreterFinding(const CheckedNight& night) {
  const std::optional<std::string>& program = night.plan.interpreter;
  if (!program) return std::nullopt;
  if (program->empty()) {
    return Finding{Severity::Error, comspecPlace(),
                   "is set but empty, so the display has no program to start: unset it, or name the program, where "
                   "the run is started (no command is given, as the environment a run starts in is not this shell's)"};
  }
  host::Condition refusal = night.host.checkerQuestions().startRefusal(*program);
  if (refusal == host::Condition::None) return std::nullopt;
  std::string_view reason = refusal == host::Condition::NoSuchFile || refusal == host::Condition::NoSuchDirectory
                                ? "does not exist"
                                : "is not a program this system can start";
  return Finding{Severity::Error, comspecPlace(),
                 withValues("the display's command interpreter {} cannot be started ({}); the run ends in the advice "
                            "after the copies; unset COMSPEC, or name a program that starts, where the run is started "
                            "(no command is given, as the environment a run starts in is not this shell's)",
                            *program, reason)};
}

}  // namespace newsjuggle
