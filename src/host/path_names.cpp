#include "path_names.h"

#include <algorithm>

namespace newsjuggle::host {

std::vector<std::string> pathNamesOf(std::string_view path, std::string_view separators) {
  std::vector<std::string> names;
  while (!path.empty()) {
    std::size_t end = std::min(path.find_first_of(separators), path.size());
    if (end > 0) names.emplace_back(path.substr(0, end));
    path.remove_prefix(std::min(end + 1, path.size()));
  }
  return names;
}

}  // namespace newsjuggle::host
