#pragma once

#include <string_view>

// The frame of every line that newsjuggle --check prints: a finding reads
// "FILE:LINE: error: TEXT" or "FILE:LINE: warning: TEXT", its text written
// whole where the finding is made.
namespace newsjuggle::check_texts {

// How the check is asked for; --help shows the same form.
inline constexpr std::string_view kCheckSynopsis = "newsjuggle [-C DIR] --check CONFIG-FILE";

inline constexpr std::string_view kError = "error: ";
inline constexpr std::string_view kWarning = "warning: ";
inline constexpr std::string_view kNote = "note: ";
inline constexpr std::string_view kPlaceEnd = ": ";
inline constexpr std::string_view kLineSeparator = ":";
// Each finding is one line, ended as the host's other tools end theirs.
#if defined(_WIN32)
inline constexpr std::string_view kFindingEnd = "\r\n";
#else
inline constexpr std::string_view kFindingEnd = "\n";
#endif
// A control character in a name is shown as \n, \r, \t or \xHH.
inline constexpr std::string_view kEscapedLineFeed = "\\n";
inline constexpr std::string_view kEscapedCarriageReturn = "\\r";
inline constexpr std::string_view kEscapedTab = "\\t";
inline constexpr std::string_view kEscapedByte = "\\x";
// A UTF-8 byte-order mark shows as nothing: it is shown by its bytes.
inline constexpr std::string_view kByteOrderMarkBytes = "\xEF\xBB\xBF";
inline constexpr std::string_view kByteOrderMarkShown = "\\xEF\\xBB\\xBF";

}  // namespace newsjuggle::check_texts
