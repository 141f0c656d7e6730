#include "run_status.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace newsjuggle {
namespace {

struct StatusCase {
  const char* what;
  RunEnd end;
  std::vector<std::string> environment;
  int status;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.what; }

class ExitStatusOf : public ::testing::TestWithParam<StatusCase> {};

// The command line's 0 on every way out holds unless the environment asks,
// in exactly one spelling, for a failed run's own status.
TEST_P(ExitStatusOf, IsZeroUnlessAFailedRunIsAskedForItsOwn) {
  EXPECT_EQ(exitStatusOf(GetParam().end, GetParam().environment), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusOf,
    ::testing::Values(StatusCase{"failed, not asked", RunEnd::Failed, {"PATH=/usr/bin"}, 0},
                      StatusCase{"failed, asked", RunEnd::Failed, {"PATH=/usr/bin", "NEWSJUGGLE_FAILURE_STATUS=1"}, 1},
                      StatusCase{"normal, asked", RunEnd::Normal, {"NEWSJUGGLE_FAILURE_STATUS=1"}, 0},
                      StatusCase{"failed, asked first of several", RunEnd::Failed,
                                 {"NEWSJUGGLE_FAILURE_STATUS=1", "PATH=/usr/bin", "HOME=/"}, 1},
                      StatusCase{"failed, set to 0", RunEnd::Failed, {"NEWSJUGGLE_FAILURE_STATUS=0"}, 0},
                      StatusCase{"failed, set empty", RunEnd::Failed, {"NEWSJUGGLE_FAILURE_STATUS="}, 0},
                      StatusCase{"failed, another name", RunEnd::Failed, {"XNEWSJUGGLE_FAILURE_STATUS=1"}, 0},
                      StatusCase{"failed, a longer name", RunEnd::Failed, {"NEWSJUGGLE_FAILURE_STATUSX=1"}, 0},
                      StatusCase{"failed, the name in lower case", RunEnd::Failed, {"newsjuggle_failure_status=1"}, 0},
                      StatusCase{"failed, the name alone", RunEnd::Failed, {"NEWSJUGGLE_FAILURE_STATUS"}, 0},
                      StatusCase{"failed, set to 1 and more", RunEnd::Failed, {"NEWSJUGGLE_FAILURE_STATUS=10"}, 0}),
    newsjuggle::testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle
