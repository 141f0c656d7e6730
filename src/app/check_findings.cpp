#include "check_findings.h"

#include "check_texts.h"

namespace newsjuggle {
namespace {

namespace t = check_texts;

// The text with each control character escaped.
std::string escaped(std::string_view text) {
  static constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string shown;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += t::kEscapedLineFeed;
    } else if (c == '\r') {
      shown += t::kEscapedCarriageReturn;
    } else if (c == '\t') {
      shown += t::kEscapedTab;
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += t::kEscapedByte;
      shown += kHexDigits[byte >> 4];
      shown += kHexDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string_view severityText(Severity severity) {
  switch (severity) {
    case Severity::Error: return t::kError;
    case Severity::Warning: return t::kWarning;
    case Severity::Note: return t::kNote;
  }
  return t::kNote;
}

}  // namespace

std::string findingLine(const Finding& finding) {
  std::string line = finding.place.file;
  if (finding.place.line) line += std::string(t::kLineSeparator) + std::to_string(*finding.place.line);
  line += t::kPlaceEnd;
  line += severityText(finding.severity);
  line += finding.text;
  line = escaped(line);
  line += t::kFindingEnd;
  return line;
}

std::string withThousands(std::size_t number) {
  std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
    grouped += digits[at];
  }
  return grouped;
}

}  // namespace newsjuggle
