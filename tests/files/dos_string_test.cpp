#include "dos_string.h"

#include <gtest/gtest.h>

#include <string>

#include "run_error.h"
#include "testkit/raised_error.h"

namespace newsjuggle {
namespace {

TEST(Join, GivesTheFirstThenTheSecondUpToTheLongestString) {
  EXPECT_EQ(join("TYPE ", "news.ans"), "TYPE news.ans");
  EXPECT_EQ(join("", ""), "");
  EXPECT_EQ(join(std::string(kMaxStringLength - 1, 'a'), "b").size(), kMaxStringLength);
  EXPECT_EQ(join("", std::string(kMaxStringLength, 'b')).size(), kMaxStringLength);
}

TEST(Join, OneByteTooLongRaisesIllegalFunctionCall) {
  EXPECT_EQ(testing::raisedBy([] { join(std::string(kMaxStringLength, 'a'), "b"); }), ErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(testing::raisedBy([] { join("a", std::string(kMaxStringLength, 'b')); }), ErrorNumber::IllegalFunctionCall);
}

TEST(UpperCased, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(upperCased("news.ans"), "NEWS.ANS");
  EXPECT_EQ(upperCased("az@[`{AZ09 _\t"), "AZ@[`{AZ09 _\t");
  EXPECT_EQ(upperCased("\x84\xe4\xe9\xff"), "\x84\xe4\xe9\xff");
}

}  // namespace
}  // namespace newsjuggle
