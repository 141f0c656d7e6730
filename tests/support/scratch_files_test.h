#pragma once

#include <gtest/gtest.h>

#include "posix_host.h"
#include "support/fault_injecting_host.h"
#include "support/scratch_directory.h"
#include "text_line_file.h"

namespace newsjuggle::testing {

// A test that works on real files in a scratch directory, through a host
// that records every call and can be made to fail.
class ScratchFilesTest : public ::testing::Test {
 protected:
  ScratchDirectory scratch;
  host::PosixHost real{nullptr};
  FaultInjectingHost host{real};
  FileTable files{host};
};

}  // namespace newsjuggle::testing
