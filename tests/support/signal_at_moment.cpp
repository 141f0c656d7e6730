// A stand-in that sends the program a signal at one moment of its run, so
// that a test sees what the program does with a signal that comes just
// then. Preloaded (LD_PRELOAD), it reads SIGNAL_AT_MOMENT, "<moment>:<signal
// number>", once as it is loaded, and takes the variable out of the
// environment, so that no program the run starts acts on it again. The
// moments:
// - "lock": the system has just granted a write lock on a whole file
//   (fcntl's F_OFD_SETLK, F_SETLK or their waiting forms);
// - "start": posix_spawn has just started a program; its process number is
//   written to the file SIGNAL_AT_MOMENT_STARTED names first, if it names one.
// The signal is sent once, to the whole process, as kill sends it.
#undef _FILE_OFFSET_BITS

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fcntl_stand_in.h"

namespace {

enum class Moment { None, Lock, Start };

Moment moment = Moment::None;
int signalToSend = 0;
// Plain data, so that no initializer of this file runs after the moment is read.
char* startedFile = nullptr;

__attribute__((constructor)) void readTheMoment() {
  const char* asked = std::getenv("SIGNAL_AT_MOMENT");
  if (asked != nullptr) {
    if (std::strncmp(asked, "lock:", 5) == 0) {
      moment = Moment::Lock;
      signalToSend = std::atoi(asked + 5);
    } else if (std::strncmp(asked, "start:", 6) == 0) {
      moment = Moment::Start;
      signalToSend = std::atoi(asked + 6);
    }
  }
  if (const char* started = std::getenv("SIGNAL_AT_MOMENT_STARTED")) startedFile = ::strdup(started);
  ::unsetenv("SIGNAL_AT_MOMENT");
  ::unsetenv("SIGNAL_AT_MOMENT_STARTED");
}

void sendAt(Moment now) {
  if (moment != now) return;
  moment = Moment::None;
  int savedErrno = errno;
  ::kill(::getpid(), signalToSend);
  errno = savedErrno;
}

bool setsAWriteLock(int command, void* argument) {
  bool setting = command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_SETLK || command == F_SETLKW;
  return setting && static_cast<const struct flock*>(argument)->l_type == F_WRLCK;
}

int fcntlStandIn(const char* symbol, int fd, int command, void* argument) {
  int result = systemFcntl(symbol, fd, command, argument);
  if (result == 0 && setsAWriteLock(command, argument)) sendAt(Moment::Lock);
  return result;
}

void noteStarted(pid_t child) {
  if (startedFile == nullptr) return;
  std::FILE* note = std::fopen(startedFile, "w");
  if (note == nullptr) return;
  std::fprintf(note, "%d\n", static_cast<int>(child));
  std::fclose(note);
}

}  // namespace

extern "C" {

int posix_spawn(pid_t* child, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  using SpawnCall = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]);
  auto call = reinterpret_cast<SpawnCall>(::dlsym(RTLD_NEXT, "posix_spawn"));
  if (call == nullptr) return ENOSYS;
  int result = call(child, path, actions, attributes, argv, envp);
  if (result == 0 && moment == Moment::Start) {
    noteStarted(*child);
    sendAt(Moment::Start);
  }
  return result;
}

}  // extern "C"
