#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "system_host.h"
#include "support/fault_injecting_host.h"
#include "support/scratch_directory.h"
#include "text_line_file.h"

namespace newsjuggle::testing {

// A test that works on real files in a scratch directory, through the host
// of the system it runs on, wrapped in one that records every call and can
// be made to fail.
class ScratchFilesTest : public ::testing::Test {
 protected:
  ScratchDirectory scratch;
  std::unique_ptr<host::Host> system = host::makeSystemHost();
  host::Host& real = *system;
  FaultInjectingHost host{real};
  FileTable files{host};
};

}  // namespace newsjuggle::testing
