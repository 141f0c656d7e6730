#include "testkit/memory_host.h"

#include <gtest/gtest.h>

#include <string>

namespace newsjuggle::fuzzing {
namespace {

using host::Condition;

// The in-memory host knows only the files put in it: names that stand on
// every real system are missing there, and the check's questions are
// answered from memory, never by the system.
TEST(MemoryHost, AnswersFromItsOwnFilesAloneNeverFromTheSystems) {
  MemoryHost memory;
  memory.putFile("/NEWS/WEEKLY.ASC", "news\r\n");
  struct Case {
    const char* path;
    Condition found;     // what a look at the name finds
    Condition creation;  // what creating a file there would meet
  };
  const Case cases[] = {
      {"/NEWS/WEEKLY.ASC", Condition::None, Condition::None},
      {"/NEWS/EVENTS.ASC", Condition::NoSuchFile, Condition::None},
      {"/tmp", Condition::NoSuchFile, Condition::None},
      {"/tmp/EVENTS.ASC", Condition::NoSuchFile, Condition::NoSuchDirectory},
      {"/etc/passwd", Condition::NoSuchFile, Condition::NoSuchDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(memory.identifyPath(c.path).error, c.found);
    EXPECT_EQ(memory.checkerQuestions().creationRefusal(c.path), c.creation);
    EXPECT_EQ(memory.checkerQuestions().ownershipOf(c.path), std::nullopt);
  }
  EXPECT_EQ(memory.checkerQuestions().ownershipOf("/"), std::nullopt);
  EXPECT_FALSE(memory.isTerminal(host::StandardStream::Output));
  EXPECT_TRUE(memory.environment().empty());
}

}  // namespace
}  // namespace newsjuggle::fuzzing
