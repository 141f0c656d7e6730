#pragma once

namespace newsjuggle {

// The letter a to z in upper case; every other byte as it is. DOS names and
// the system's own names upper-case no other letter.
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace newsjuggle
