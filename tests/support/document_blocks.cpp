#include "support/document_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace newsjuggle::testing {

namespace {
constexpr std::string_view kFence = "```";
}  // namespace

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> fencedBlockAfter(const std::filesystem::path& document, std::string_view marker) {
  std::istringstream page(fileText(document));
  std::vector<std::string> lines;
  std::string line;
  bool afterMarker = false;
  bool inBlock = false;
  std::size_t indent = 0;
  while (std::getline(page, line)) {
    std::size_t text = line.find_first_not_of(' ');
    std::string_view trimmed = text == std::string::npos ? "" : std::string_view(line).substr(text);
    if (inBlock) {
      if (trimmed.starts_with(kFence)) return lines;
      lines.push_back(line.substr(std::min(indent, line.size())));
    } else if (afterMarker && trimmed.starts_with(kFence)) {
      inBlock = true;
      indent = text;
    } else if (trimmed == marker) {
      afterMarker = true;
    }
  }
  ADD_FAILURE() << "no block marked " << marker << " in " << document.string();
  return {};
}

}  // namespace newsjuggle::testing
