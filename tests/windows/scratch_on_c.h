#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace newsjuggle::testing {

// A fresh, empty directory on C: for the running test (under wine, inside
// the prefix's drive_c), named after the process and the test.
inline std::filesystem::path freshScratchOnC(std::string_view prefix) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::filesystem::path scratch =
      std::filesystem::path(temp) / (std::string(prefix) + std::to_string(GetCurrentProcessId()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  return scratch;
}

}  // namespace newsjuggle::testing
