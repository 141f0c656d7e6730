#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle::host {

// The names of the directories a path runs through, from its root down: the
// parts between any of the separators, empty parts (doubled or trailing
// separators) left out. "/srv/bbs//news/" gives "srv", "bbs", "news".
std::vector<std::string> pathNamesOf(std::string_view path, std::string_view separators);

}  // namespace newsjuggle::host
