#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace newsjuggle::testing {

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The built program, as the Windows path of the Linux file wine sees on Z:.
inline std::wstring programPath() {
  return L"Z:" + std::filesystem::path(NEWSJUGGLE_PROGRAM).make_preferred().wstring();
}

// The standard handles for a program the test starts: its input the null
// device, its output and its errors the file, made anew. The test's own
// copies close when this goes, once the program has inherited them.
class ConsoleToFile {
 public:
  explicit ConsoleToFile(const std::filesystem::path& file) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    output_ = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    input_ = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    startup_.cb = sizeof startup_;
    startup_.dwFlags = STARTF_USESTDHANDLES;
    startup_.hStdInput = input_;
    startup_.hStdOutput = output_;
    startup_.hStdError = output_;
  }
  ~ConsoleToFile() {
    CloseHandle(output_);
    CloseHandle(input_);
  }
  ConsoleToFile(const ConsoleToFile&) = delete;
  ConsoleToFile& operator=(const ConsoleToFile&) = delete;

  STARTUPINFOW& startup() { return startup_; }

 private:
  HANDLE output_ = INVALID_HANDLE_VALUE;
  HANDLE input_ = INVALID_HANDLE_VALUE;
  STARTUPINFOW startup_{};
};

}  // namespace newsjuggle::testing
