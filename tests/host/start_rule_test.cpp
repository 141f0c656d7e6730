#include "start_rule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/case_names.h"

namespace newsjuggle::host {
namespace {

// A PE program's first bytes: the DOS header, whose last field gives where
// the PE header begins, then the PE signature and the machine.
std::string peStart(std::uint32_t headerAt, std::uint16_t machine, std::size_t size) {
  std::string start(size, '\0');
  start[0] = 'M';
  start[1] = 'Z';
  for (int byte = 0; byte < 4; ++byte) start[0x3c + byte] = static_cast<char>(headerAt >> (8 * byte) & 0xff);
  std::string header = std::string("PE\0\0", 4) + static_cast<char>(machine & 0xff) + static_cast<char>(machine >> 8);
  if (headerAt < size) start.replace(headerAt, std::min(header.size(), size - headerAt), header, 0, size - headerAt);
  return start;
}

struct PeCase {
  const char* what;
  std::string start;
  std::optional<std::uint16_t> machine;
};

void PrintTo(const PeCase& c, std::ostream* out) { *out << c.what; }

class PeMachine : public ::testing::TestWithParam<PeCase> {};

TEST_P(PeMachine, IsReadFromWhereTheDosHeaderSaysThePeHeaderIs) {
  EXPECT_EQ(peMachineOf(GetParam().start), GetParam().machine);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PeMachine,
    ::testing::Values(PeCase{"an x86-64 program", peStart(0x80, 0x8664, 512), 0x8664},
                      PeCase{"a 32-bit x86 program", peStart(0xe8, 0x14c, 512), 0x14c},
                      PeCase{"a header whose machine ends in the last byte given", peStart(0x80, 0xaa64, 0x86),
                             0xaa64},
                      PeCase{"a header whose machine passes the last byte given", peStart(0x80, 0xaa64, 0x85),
                             std::nullopt},
                      PeCase{"a DOS program, with no PE header", std::string("MZ") + std::string(510, '\0'),
                             std::nullopt},
                      PeCase{"a header said to lie far past the bytes given", peStart(0x7fffffff, 0x8664, 512),
                             std::nullopt},
                      PeCase{"no DOS header", "#!/bin/sh\n", std::nullopt}),
    newsjuggle::testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle::host
