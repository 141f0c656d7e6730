#pragma once

#include <string_view>

// Every text the utility itself puts on the console.
namespace newsjuggle::texts {

inline constexpr std::string_view kAppealFirstLine = "IF YOU'D LIKE TO CONTRIBUTE TO FURTHER UTILITY DEVELOPMENT THEN";
inline constexpr std::string_view kAppealSecondLine = "AN $8.00 CONTRIBUTION TO QUILLMARK WOULD BE GREATLY APPRECIATED.";
inline constexpr std::string_view kParameterRequired = "SORRY, PARAMETER REQUIRED IS NAME OF CONFIG FILE.";
inline constexpr std::string_view kBanner = "======================== JUGGLING NEWS FILES ========================";

inline constexpr std::string_view kAdviceFirstLine = " SORRY THERE SEEMS TO BE AN ERROR!";
inline constexpr std::string_view kAdviceSecondLine = " PLEASE CHECK CONFIGURATION";
inline constexpr std::string_view kAdviceEntryBefore = " AND MAKE SURE THE [";
inline constexpr std::string_view kAdviceEntryAfter = "] FILE";
inline constexpr std::string_view kAdviceFourthLine = " DOES EXIST, IN THIS SUBDIRECTORY..";

inline constexpr std::string_view kMonoHeading = "DISPLAYING THE CURRENT MONO FILE ";
inline constexpr std::string_view kAnsiHeading = "DISPLAYING THE CURRENT ANSI FILE ";
// The display's command, followed by the target name.
inline constexpr std::string_view kTypeCommand = "TYPE ";

// The fatal report: "<message> in <step>".
inline constexpr std::string_view kFatalPlaceJoin = " in ";
inline constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

// The built-in command interpreter's own complaints.
inline constexpr std::string_view kBadCommand = "Bad command or file name";
inline constexpr std::string_view kRequiredParameterMissing = "Required parameter missing";
// For a name whose path, or the current directory's, the system finds too long.
inline constexpr std::string_view kNameTooLong = "File name too long";

}  // namespace newsjuggle::texts
