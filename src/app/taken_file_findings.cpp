#include "taken_file_findings.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace newsjuggle {
namespace {

// Files a run as another user (root) left behind, given back in one command;
// only a host that tells owners finds them.
constexpr MessageText<5> kFileTaken =
    "{} cannot be rewritten by {}, the user this check runs as: it belongs to {}; as root, `chown {}: {}` gives it "
    "back";
constexpr MessageText<5> kFilesTaken =
    "{} cannot be rewritten by {}, the user this check runs as: they belong to {}; as root, `chown {}: {}` gives "
    "them back";

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string_view>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace

std::optional<Finding> takenFilesFinding(const std::vector<TakenFile>& taken) {
  if (taken.empty()) return std::nullopt;
  std::vector<std::string_view> names;
  std::vector<std::string_view> owners;
  std::string paths;
  for (const TakenFile& file : taken) {
    names.push_back(file.written);
    if (std::find(owners.begin(), owners.end(), file.owner) == owners.end()) owners.push_back(file.owner);
    paths += (paths.empty() ? "" : " ") + file.pasted;
  }
  const std::string& asker = taken.front().asker;
  return Finding{Severity::Error, taken.front().place,
                 withValues(taken.size() == 1 ? kFileTaken : kFilesTaken,
                            listed(names), asker, listed(owners), shellWord(asker), paths)};
}

}  // namespace newsjuggle
