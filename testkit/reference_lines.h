#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle::fuzzing {

// The lines a disk text file of these bytes reads as, taken one byte at a
// time straight from the rules: a carriage return ends a line (and takes a
// line feed after it along), except right after line feeds, where it is an
// ordinary byte; line feeds stay in the line; 00h bytes are dropped, but a
// dropped one still stands between a line feed and a carriage return; nothing
// from the first 1Ah on exists.
// Lines are not limited in length here.
std::vector<std::string> referenceLines(std::string_view bytes);

// The bytes that writing these lines produces: each followed by CR LF.
std::string referenceWritten(const std::vector<std::string>& lines);

}  // namespace newsjuggle::fuzzing
