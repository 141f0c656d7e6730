#pragma once

#include <exception>
#include <string_view>

namespace newsjuggle {

// The error numbers a run can raise. Each number has exactly one message
// (see messageFor).
enum class ErrorNumber : int {
  IllegalFunctionCall = 5,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  OutOfStringSpace = 14,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

std::string_view messageFor(ErrorNumber number);

// The one failure kind of a run. Every file, string and command operation
// either completes or throws this; only the run sequence catches it. Its
// message is the number's own in the table of messages, so a throw
// allocates nothing, also when memory has run out.
class RunError : public std::exception {
 public:
  explicit RunError(ErrorNumber number) : number_(number) {}

  ErrorNumber number() const { return number_; }
  std::string_view message() const { return messageFor(number_); }
  const char* what() const noexcept override;

 private:
  ErrorNumber number_;
};

}  // namespace newsjuggle
