// A stand-in for the lock calls of a file system that has no locks, as NFS
// without its lock daemon: preloaded into a program (LD_PRELOAD), it fails
// every flock and every lock command of fcntl with the error number that
// LOCKLESS_ERRNO gives (ENOLCK when it gives none), as such a file system
// answers them, and passes every other fcntl command on to the system.
#undef _FILE_OFFSET_BITS

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "fcntl_stand_in.h"

namespace {

constexpr std::array kLockCommands{F_GETLK,     F_SETLK,      F_SETLKW,   F_OFD_GETLK, F_OFD_SETLK,
                                   F_OFD_SETLKW, F_GETLK64,   F_SETLK64,  F_SETLKW64};

bool isLockCommand(int command) {
  return std::find(kLockCommands.begin(), kLockCommands.end(), command) != kLockCommands.end();
}

int failLockCall() {
  const char* error = std::getenv("LOCKLESS_ERRNO");
  errno = error != nullptr ? std::atoi(error) : ENOLCK;
  return -1;
}

int fcntlStandIn(const char* symbol, int fd, int command, void* argument) {
  if (isLockCommand(command)) return failLockCall();
  return systemFcntl(symbol, fd, command, argument);
}

}  // namespace

extern "C" {

int flock(int, int) { return failLockCall(); }

}  // extern "C"
