#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <type_traits>

namespace newsjuggle::testing {

// A label as a test's name: its words run together, each begun in capitals
// ("an empty source" is AnEmptySource), everything but letters and digits
// left out (an apostrophe ends no word).
inline std::string caseNameOf(std::string_view label) {
  std::string name;
  bool wordStarts = true;
  for (char c : label) {
    if (c == '\'') continue;
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      wordStarts = true;
      continue;
    }
    name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStarts = false;
  }
  return name;
}

// Names each case of a table after the label its PrintTo shows, so that the
// test list reads Kinds/FoundKinds.DecideHowADiskNameOpens/AFIFO.
struct NamedByLabel {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return caseNameOf(::testing::PrintToString(info.param));
  }
};

// A file name as a test's name, every character kept: letters and digits as
// they are, the others spelled out ("C:news.txt" is CColonnewsDottxt), so
// that names told apart only by their punctuation stay apart.
inline std::string spellingNameOf(std::string_view spelling) {
  std::string name;
  for (char c : spelling) {
    switch (c) {
      case '.': name += "Dot"; break;
      case ':': name += "Colon"; break;
      case '\\': name += "Backslash"; break;
      case '/': name += "Slash"; break;
      case '@': name += "At"; break;
      default:
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
          name += c;
        } else {
          name += "Char" + std::to_string(static_cast<unsigned char>(c));
        }
    }
  }
  return name;
}

// Names each case of a table of file names after the name it spells.
struct NamedBySpelling {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    if constexpr (std::is_convertible_v<Case, std::string_view>) {
      return spellingNameOf(info.param);
    } else {
      return spellingNameOf(info.param.name);
    }
  }
};

}  // namespace newsjuggle::testing
