#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace newsjuggle {

// The configuration's lines, as findings point at them: the two targets,
// the two suffixes, then one line per entry slot.
inline constexpr int kAnsiTargetLine = 1;
inline constexpr int kMonoTargetLine = 2;
inline constexpr int kAnsiSuffixLine = 3;
inline constexpr int kMonoSuffixLine = 4;
inline constexpr int kHeaderLines = 4;

enum class Severity { Error, Warning, Note };

// Where a finding points: a file as the operator wrote it, and the
// configuration line when there is one.
struct Place {
  std::string file;
  std::optional<int> line;

  bool operator==(const Place&) const = default;
};

struct Finding {
  Severity severity;
  Place place;
  std::string text;

  bool operator==(const Finding&) const = default;
};

// The line that tells a finding: "FILE:LINE: error: TEXT" (or warning, or
// note), each control character escaped so that it stays one line whatever
// a name holds, ended by a line feed.
std::string findingLine(const Finding& finding);

// A limit as operators read it: 32767 as "32,767".
std::string withThousands(std::size_t number);

}  // namespace newsjuggle
