#include "system_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "command_tail.h"

namespace newsjuggle::host {
namespace {

std::string tailOf(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "newsjuggle");
  return commandTailOf(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandTailOf, JoinsTheArgumentsAfterTheProgramWithOneBlank) {
  EXPECT_EQ(tailOf({}), "");
  EXPECT_EQ(tailOf({"news.cfg"}), "news.cfg");
  EXPECT_EQ(tailOf({"a", "b c", " d", ""}), "a b c  d ");
  EXPECT_EQ(tailOf({"", ""}), " ");
}

TEST(ParameterOf, OfSeveralArgumentsIsTheirJoinedTail) {
  EXPECT_EQ(parameterOf(tailOf({" ", "my", "news.cfg"})), "MY NEWS.CFG");
  EXPECT_EQ(parameterOf(tailOf({"", " "})), std::nullopt);
}

}  // namespace
}  // namespace newsjuggle::host
