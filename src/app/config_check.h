#pragma once

#include <string_view>

#include "host.h"

namespace newsjuggle {

inline constexpr std::string_view kCheckOption = "--check";

inline constexpr int kCheckPassed = 0;
inline constexpr int kCheckFoundErrors = 1;
inline constexpr int kCheckUsageError = 2;

// Prints the usage line of --check on standard output and returns
// kCheckUsageError.
int refuseCheckUsage(host::Host& host);

// Reads the configuration, CURRENT.SCN and the news files of every entry the
// rotation will select, as runs would, and changes nothing. Prints one line
// per finding ("FILE:LINE: error: ..." or "... warning: ...") and a summary
// naming the next run's entry, each ending in a line feed. Returns
// kCheckFoundErrors when a run would end in the advice, kCheckPassed
// otherwise, kCheckUsageError for a name that holds no parameter, and
// kAnswerNotWritten when the findings did not wholly reach the console.
int checkConfiguration(host::Host& host, std::string_view configName);

}  // namespace newsjuggle
