#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host.h"
#include "name_resolution.h"
#include "run_error.h"

namespace newsjuggle {

enum class OpenMode { Input = 1, Output = 2, Append = 8 };

// Opens a resolved name on the host for the mode and returns the open file,
// which knows what the host found there; raises RunError when the host refuses.
std::unique_ptr<host::File> openOnHost(host::Host& host, const ResolvedName& name, OpenMode mode);

// The same for a disk name at the host path a look found it under, or where
// a file made under it goes: nothing is looked up again.
std::unique_ptr<host::File> openOnHostAt(host::Host& host, const ResolvedName& name, const std::string& path,
                                         OpenMode mode);

// A disk name that the host found to be something other than a plain file:
// the null device and the terminal are NUL and CON by another name; a
// directory, any other device and a FIFO or socket are refused.
std::optional<ErrorNumber> refusalOfKind(host::FileKind kind, OpenMode mode);

// Whether a file of this kind is read and written as a device is: byte by
// byte, never cut.
bool isDeviceKind(host::FileKind kind);

}  // namespace newsjuggle
