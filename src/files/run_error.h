#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string_view>

#include "host.h"
#include "name_rule.h"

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

// Why an operation raised its number, as the place that raised it knew it:
// the system's refusal, the naming rule that refused the name, or what the
// host found under it. Nothing is set for a failure with no cause beyond
// its number (a file number in use, a line too long).
struct FailureCause {
  std::optional<host::Condition> condition;
  // With a condition: the system would not even look the name up, as when
  // a directory on its way cannot be searched.
  bool lookupRefused = false;
  std::optional<NameRule> rule;
  std::optional<host::FileKind> kind;

  static FailureCause ofCondition(host::Condition condition, bool lookupRefused = false) {
    FailureCause cause;
    cause.condition = condition;
    cause.lookupRefused = lookupRefused;
    return cause;
  }
  static FailureCause ofRule(NameRule rule) {
    FailureCause cause;
    cause.rule = rule;
    return cause;
  }
  static FailureCause ofKind(host::FileKind kind) {
    FailureCause cause;
    cause.kind = kind;
    return cause;
  }
};

// The one failure kind of a run. Every file, string and command operation
// either completes or throws this; only the run sequence catches it. Its
// message is the number's own in the table of messages, and it keeps its
// cause and the name it failed on within itself, so a throw allocates
// nothing, also when memory has run out.
class RunError : public std::exception {
 public:
  // The first kNameKept bytes of a longer name are kept.
  static constexpr std::size_t kNameKept = 160;

  explicit RunError(ErrorNumber number, FailureCause cause = {}, std::string_view name = {});

  ErrorNumber number() const { return number_; }
  std::string_view message() const { return messageFor(number_); }
  const FailureCause& cause() const { return cause_; }
  std::string_view name() const { return {name_.data(), nameLength_}; }
  const char* what() const noexcept override;

 private:
  ErrorNumber number_;
  FailureCause cause_;
  std::array<char, kNameKept> name_{};
  std::size_t nameLength_ = 0;
};

}  // namespace newsjuggle
