// A stand-in for the lock calls of a file system that has no locks, as NFS
// without its lock daemon: preloaded into a program (LD_PRELOAD), it fails
// every flock and every lock command of fcntl with the error number that
// LOCKLESS_ERRNO gives (ENOLCK when it gives none), as such a file system
// answers them, and passes every other fcntl command on to the system.
//
// The stand-in defines the plain and the large-file entry points both, so
// the offset width the program was built with does not matter.
#undef _FILE_OFFSET_BITS

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>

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

using FcntlCall = int (*)(int, int, ...);

// Every fcntl argument is an int or a pointer, and both pass as a pointer.
int passedOn(const char* symbol, int fd, int command, void* argument) {
  auto call = reinterpret_cast<FcntlCall>(::dlsym(RTLD_NEXT, symbol));
  if (call == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return call(fd, command, argument);
}

int fcntlAs(const char* symbol, int fd, int command, std::va_list arguments) {
  void* argument = va_arg(arguments, void*);
  if (isLockCommand(command)) return failLockCall();
  return passedOn(symbol, fd, command, argument);
}

}  // namespace

extern "C" {

int flock(int, int) { return failLockCall(); }

int fcntl(int fd, int command, ...) {
  std::va_list arguments;
  va_start(arguments, command);
  int result = fcntlAs("fcntl", fd, command, arguments);
  va_end(arguments);
  return result;
}

int fcntl64(int fd, int command, ...) {
  std::va_list arguments;
  va_start(arguments, command);
  int result = fcntlAs("fcntl64", fd, command, arguments);
  va_end(arguments);
  return result;
}

}  // extern "C"
