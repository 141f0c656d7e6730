// The fcntl entry points of a stand-in preloaded into a program: the plain
// and the large-file one both, so the offset width the program was built
// with does not matter. Each hands its call to fcntlStandIn, which the
// stand-in defines, with the name of the system's own entry point, and
// systemFcntl passes a call on to that. Included by one source of a stand-in.
#pragma once

#include <dlfcn.h>

#include <cerrno>
#include <cstdarg>

namespace {

// Every fcntl argument is an int or a pointer, and both pass as a pointer.
int fcntlStandIn(const char* symbol, int fd, int command, void* argument);

int systemFcntl(const char* symbol, int fd, int command, void* argument) {
  using FcntlCall = int (*)(int, int, ...);
  auto call = reinterpret_cast<FcntlCall>(::dlsym(RTLD_NEXT, symbol));
  if (call == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return call(fd, command, argument);
}

}  // namespace

extern "C" {

int fcntl(int fd, int command, ...) {
  std::va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  return fcntlStandIn("fcntl", fd, command, argument);
}

int fcntl64(int fd, int command, ...) {
  std::va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  return fcntlStandIn("fcntl64", fd, command, argument);
}

}  // extern "C"
