#include "name_findings.h"

#include <vector>

#include "check_findings.h"
#include "check_texts.h"
#include "dos_string.h"

namespace newsjuggle {

namespace {

namespace t = check_texts;

}  // namespace

std::string longLineText() {
  return std::string(t::kLongLineBefore) + withThousands(kMaxStringLength) + std::string(t::kLongLineAfter);
}

std::string ruleText(NameRule rule) {
  switch (rule) {
    case NameRule::RefusedCharacter: return std::string(t::kRefusedCharacter);
    case NameRule::LeadingDot: return std::string(t::kLeadingDot);
    case NameRule::SecondDot: return std::string(t::kSecondDot);
    case NameRule::AboveRoot: return std::string(t::kAboveRoot);
    case NameRule::TooLong:
      return std::string(t::kTooLongBefore) + std::to_string(kMaxResolvedNameLength) + std::string(t::kTooLongAfter);
    case NameRule::OtherDrive: return std::string(t::kOtherDrive);
    case NameRule::NoCurrentDirectory: return std::string(t::kNoCurrentDirectory);
    case NameRule::CurrentDirectoryTooLong: return std::string(t::kCurrentDirectoryTooLong);
    case NameRule::ReservedDevice: return std::string(t::kReservedDevice);
  }
  return std::string(t::kReservedDevice);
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
  return std::string(t::kDirectoryPartBefore) + parts.front().written + std::string(t::kReadAs) +
         parts.front().shaped + std::string(t::kDirectoryPartAfter);
}

}  // namespace newsjuggle
