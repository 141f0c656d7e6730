#include "name_findings.h"

#include <vector>

#include "check_findings.h"
#include "dos_string.h"

namespace newsjuggle {

std::string longLineText() {
  return withValues("has a line of {} bytes or more; shorten its lines with a text editor (no command is given, as "
                    "where to break them is the operator's to choose)",
                    withThousands(kMaxStringLength));
}

std::string ruleText(NameRule rule) {
  switch (rule) {
    case NameRule::RefusedCharacter:
      return "holds a character no name may hold (a control character, \" + , : ; < = > [ ] | * or ?); give it a "
             "name without one (no command is given, as the new name is the operator's to choose)";
    case NameRule::LeadingDot:
      return "has a part that begins with a dot; give it a name without one (no command is given, as the new name "
             "is the operator's to choose)";
    case NameRule::SecondDot:
      return "has a second dot in one part; give it a name with one dot a part (no command is given, as the new "
             "name is the operator's to choose)";
    case NameRule::AboveRoot:
      return "climbs above the root with ..; name the directory meant (no command is given, as which one is meant "
             "is the operator's to know)";
    case NameRule::TooLong:
      return withValues("is longer than {} characters once resolved; give it a shorter path (no command is given, "
                        "as the new path is the operator's to choose)",
                        std::to_string(kMaxResolvedNameLength));
    case NameRule::OtherDrive:
      return "names a drive this system does not have; name a drive it has (no command is given, as which one is "
             "meant is the operator's to know)";
    case NameRule::NoCurrentDirectory:
      return "needs the current directory, which is gone; start the run in a directory that exists (no command is "
             "given, as which one is meant is the operator's to know)";
    case NameRule::CurrentDirectoryTooLong:
      return "needs the current directory, whose path is longer than the system gives; start the run in a "
             "directory with a shorter path (no command is given, as which one is meant is the operator's to know)";
    case NameRule::ReservedDevice: break;
  }
  return "names a device the run cannot open; give it the name of a file (no command is given, as the new name is "
         "the operator's to choose)";
}

std::string_view lastPartAsWritten(std::string_view name) {
  std::size_t separator = name.find_last_of("\\/");
  std::string_view last = separator == std::string_view::npos ? name : name.substr(separator + 1);
  if (separator == std::string_view::npos && last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
  return last == "." || last == ".." ? std::string_view() : last;
}

std::optional<std::string> reshapedLastPart(std::string_view name, const ResolvedName& resolved) {
  std::string_view written = lastPartAsWritten(name);
  if (written.empty() || resolved.components.empty() || resolved.components.back() == written) return std::nullopt;
  return resolved.components.back();
}

std::string directoryShapingHint(std::string_view name) {
  // The directory is what stands before the last separator, so a directory
  // part spelled as the last part is hinted at all the same.
  std::size_t separator = name.find_last_of("\\/");
  if (separator == std::string_view::npos) return "";
  std::vector<ReshapedPart> parts = reshapedParts(name.substr(0, separator));
  if (parts.empty()) return "";
  return withValues(
      " (the directory part {} is read as {}, its DOS form, which is why it is not found: give the directory a link "
      "with a short name, or start the run there)",
      parts.front().written, parts.front().shaped);
}

}  // namespace newsjuggle
