#include "support/console_endings.h"

#include <set>

#include "console_texts.h"
#include "run_error.h"

namespace newsjuggle::testing {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kHighestErrorNumber = 255;

bool isErrorMessage(std::string_view text) {
  static const std::set<std::string, std::less<>> messages = [] {
    std::set<std::string, std::less<>> all;
    for (int number = 1; number <= kHighestErrorNumber; ++number) {
      all.emplace(messageFor(static_cast<ErrorNumber>(number)));
    }
    return all;
  }();
  return messages.count(text) == 1;
}

}  // namespace

std::string closingRuleLine() { return std::string(texts::kBanner.size(), '=') + std::string(kLineEnd); }

bool showsAdvice(std::string_view console) { return console.find(texts::kAdviceFirstLine) != std::string_view::npos; }

bool endsWithFatalReport(std::string_view console) {
  if (!console.ends_with(kLineEnd)) return false;
  std::string_view body = console.substr(0, console.size() - kLineEnd.size());
  std::size_t lineStart = body.rfind(kLineEnd);
  if (lineStart == std::string_view::npos || !body.substr(0, lineStart).ends_with(kLineEnd)) return false;
  std::string_view line = body.substr(lineStart + kLineEnd.size());
  std::size_t join = line.rfind(texts::kFatalPlaceJoin);
  return join != std::string_view::npos && isErrorMessage(line.substr(0, join));
}

bool endsAsARunMust(std::string_view console) {
  return console.ends_with(closingRuleLine()) || (showsAdvice(console) && endsWithFatalReport(console));
}

}  // namespace newsjuggle::testing
