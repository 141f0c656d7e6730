#include "system_host.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "command_tail.h"

namespace newsjuggle::host {
namespace {

std::string tailOf(std::vector<const char*> arguments, std::size_t skipped = 0) {
  arguments.insert(arguments.begin(), "newsjuggle");
  return commandTailOf(static_cast<int>(arguments.size()), arguments.data(), skipped);
}

TEST(CommandTailOf, JoinsTheArgumentsAfterTheProgramWithOneBlank) {
  EXPECT_EQ(tailOf({}), "");
  EXPECT_EQ(tailOf({"news.cfg"}), "news.cfg");
  EXPECT_EQ(tailOf({"a", "b c", " d", ""}), "a b c  d ");
  EXPECT_EQ(tailOf({"", ""}), " ");
}

TEST(CommandTailOf, LeavesOutTheArgumentsSkipped) {
  EXPECT_EQ(tailOf({"-C", "/srv/bbs/news", "news.cfg"}, 2), "news.cfg");
  EXPECT_EQ(tailOf({"--directory=news", "", "my", "news.cfg"}, 1), " my news.cfg");
  EXPECT_EQ(tailOf({"-C", "news"}, 2), "");
}

TEST(ParameterOf, OfSeveralArgumentsIsTheirJoinedTail) {
  EXPECT_EQ(parameterOf(tailOf({" ", "my", "news.cfg"})), "MY NEWS.CFG");
  EXPECT_EQ(parameterOf(tailOf({"", " "})), std::nullopt);
}

}  // namespace
}  // namespace newsjuggle::host
