#include "path_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace newsjuggle::host {
namespace {

struct PathCase {
  std::string_view path;
  std::string_view separators;
  std::vector<std::string> names;
};

TEST(PathNames, AreThePartsBetweenSeparatorsWithoutEmptyOnes) {
  const PathCase cases[] = {
      {"/", "/", {}},
      {"", "/", {}},
      {"/srv/bbs/news", "/", {"srv", "bbs", "news"}},
      {"//srv//bbs/", "/", {"srv", "bbs"}},
      {"/a\\b/c", "/", {"a\\b", "c"}},
      {"\\BBS/News\\", "\\/", {"BBS", "News"}},
      {"BBS", "\\/", {"BBS"}},
      {"s/b", "/", {"s", "b"}},
      {"/s", "/", {"s"}},
      {"s/", "/", {"s"}},
  };
  for (const PathCase& c : cases) EXPECT_EQ(pathNamesOf(c.path, c.separators), c.names) << c.path;
}

}  // namespace
}  // namespace newsjuggle::host
