/*
 * Builds the exception a failed operation throws and finds the text for its number. The exception
 * stores only the number; message() and what() look the text up in a constant table at each call.
 */
#include "run_error.h"

#include <array>
#include <utility>

namespace newsjuggle {
namespace {

// The size must match the entries: one too many does not compile, and one too few leaves a pair
// with number 0 and a view whose data() is null.
constexpr std::array<std::pair<ErrorNumber, std::string_view>, 22> kMessages{{
    {ErrorNumber::IllegalFunctionCall, "Illegal function call"},
    {ErrorNumber::OutOfMemory, "Out of memory"},
    {ErrorNumber::SubscriptOutOfRange, "Subscript out of range"},
    {ErrorNumber::OutOfStringSpace, "Out of string space"},
    {ErrorNumber::DeviceTimeout, "Device timeout"},
    {ErrorNumber::DeviceFault, "Device fault"},
    {ErrorNumber::OutOfPaper, "Out of paper"},
    {ErrorNumber::BadFileNameOrNumber, "Bad file name or number"},
    {ErrorNumber::FileNotFound, "File not found"},
    {ErrorNumber::BadFileMode, "Bad file mode"},
    {ErrorNumber::FileAlreadyOpen, "File already open"},
    {ErrorNumber::DeviceIoError, "Device I/O error"},
    {ErrorNumber::DiskFull, "Disk full"},
    {ErrorNumber::InputPastEndOfFile, "Input past end of file"},
    {ErrorNumber::BadFileName, "Bad file name"},
    {ErrorNumber::TooManyFiles, "Too many files"},
    {ErrorNumber::DeviceUnavailable, "Device unavailable"},
    {ErrorNumber::PermissionDenied, "Permission denied"},
    {ErrorNumber::DiskNotReady, "Disk not ready"},
    {ErrorNumber::DiskMediaError, "Disk-media error"},
    {ErrorNumber::PathFileAccessError, "Path/File access error"},
    {ErrorNumber::PathNotFound, "Path not found"},
}};

}  // namespace

std::string_view messageFor(ErrorNumber number) {
  for (const auto& [candidate, message] : kMessages) {
    if (candidate == number) return message;
  }
  // Reached only by a number without an entry; a literal too, as what() needs.
  return "Unprintable error";
}

// copy() stops at kNameKept and returns the count, so a 200-byte name gives nameLength_ 160. name_
// must stay declared before nameLength_, or its zeroing would wipe the copied bytes.
RunError::RunError(ErrorNumber number, FailureCause cause, std::string_view name)
    : number_(number), cause_(cause), nameLength_(name.copy(name_.data(), name_.size())) {}

// Every message in the table is a literal, so its text ends in a NUL.
const char* RunError::what() const noexcept { return messageFor(number_).data(); }

}  // namespace newsjuggle
