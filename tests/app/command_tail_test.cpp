#include "command_tail.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace newsjuggle {
namespace {

using namespace std::string_literals;

struct TailCase {
  const char* what;
  std::string tail;
  std::optional<std::string> parameter;
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << c.what; }

class ParameterOf : public ::testing::TestWithParam<TailCase> {};

TEST_P(ParameterOf, FollowsTheTailRules) { EXPECT_EQ(parameterOf(GetParam().tail), GetParam().parameter); }

INSTANTIATE_TEST_SUITE_P(
    Tails, ParameterOf,
    ::testing::Values(TailCase{"empty tail", "", std::nullopt},
                      TailCase{"only blanks", "    ", std::nullopt},
                      TailCase{"only blanks before the carriage return", "  \r news", std::nullopt},
                      TailCase{"only blanks before 00h", "  \0news"s, std::nullopt},
                      TailCase{"leading blanks skipped", "   news.cfg", "NEWS.CFG"},
                      TailCase{"a tab is not skipped", "\t news", "\t NEWS"},
                      TailCase{"a tab alone is a parameter", "\t", "\t"},
                      TailCase{"only a to z upper-cased", "c:\\Dir\\x_1.cfg\x80\xe4", "C:\\DIR\\X_1.CFG\x80\xe4"},
                      TailCase{"trailing blanks kept", "news.cfg  ", "NEWS.CFG  "},
                      TailCase{"no splitting at blanks", "a.cfg b.cfg", "A.CFG B.CFG"},
                      TailCase{"ends at the carriage return", "news.cfg\rrest", "NEWS.CFG"},
                      TailCase{"ends at 00h", "news.cfg\0rest"s, "NEWS.CFG"},
                      TailCase{"a carriage return first", "\rnews.cfg", std::nullopt},
                      TailCase{"00h first", "\0news.cfg"s, std::nullopt},
                      TailCase{"a carriage return last", "news.cfg\r", "NEWS.CFG"},
                      TailCase{"one character after one blank", " x", "X"},
                      TailCase{"one character", "x", "X"}),
    newsjuggle::testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle
