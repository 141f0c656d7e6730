#pragma once

#include "support/binary_run.h"

// Where qemu-user, which runs the tests of a cross build here, does not do
// what the target's kernel does. Tests that rest on these skip under
// emulation, with the reason, and run natively.
namespace newsjuggle::testing {

inline constexpr const char* kEmulatorStartsWhatCannotStart =
    "qemu-user turns posix_spawn's vfork-style clone into a plain fork, so a program that cannot start is "
    "reported as started and exits 127";
inline constexpr const char* kEmulatorStartsTheHostsPrograms =
    "qemu-user hands a program's start to the kernel of the machine it runs on, which starts that machine's "
    "programs, where newsjuggle starts only programs of its own machine, as the target's kernel does";
inline constexpr const char* kEmulatorReportsQuit = "qemu-user prints a line of its own when SIGQUIT ends the program";
inline constexpr const char* kEmulatorCatchesEverySignal =
    "qemu-user catches every signal itself, so the system's account of which signals a process catches is "
    "qemu's own";

}  // namespace newsjuggle::testing
