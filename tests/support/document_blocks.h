#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle::testing {

// The whole file, byte for byte.
std::string fileText(const std::filesystem::path& path);

// The lines of the fenced block that follows the marker line of a Markdown
// document, without the indentation of a block within a list item. A
// document without such a block fails the test that asks.
std::vector<std::string> fencedBlockAfter(const std::filesystem::path& document, std::string_view marker);

}  // namespace newsjuggle::testing
