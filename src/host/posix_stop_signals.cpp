#include "posix_stop_signals.h"

#include <setjmp.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "posix_conditions.h"

namespace newsjuggle::host {
namespace {

// The stop signal caught during a wait, and the program it is passed on to
// (0 when there is none).
volatile std::sig_atomic_t caughtStopSignal = 0;
volatile std::sig_atomic_t programToStop = 0;

// Where a stop signal that comes while a read waits with the stop signals
// open jumps back to. Only a jump ends such a read for certain: a stop key
// flushes the terminal's input, so a read entered after a look that found
// input can wait on, and a flag tested before it can be set one
// instruction too late.
sigjmp_buf stoppedRead;
volatile std::sig_atomic_t readMayJump = 0;

extern "C" void catchStopSignal(int signal) {
  int savedErrno = errno;
  caughtStopSignal = signal;
  if (programToStop > 0) ::kill(static_cast<pid_t>(programToStop), signal);
  errno = savedErrno;
  if (readMayJump != 0) {
    readMayJump = 0;
    ::siglongjmp(stoppedRead, 1);
  }
}

}  // namespace

sigset_t signalSetOf(std::span<const int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : signals) sigaddset(&set, signal);
  return set;
}

sigset_t stopSignalSet() { return signalSetOf(kStopSignals); }

sigset_t jobControlStopSet() { return signalSetOf(kJobControlStops); }

StopSignalCatch::StopSignalCatch(AfterStop afterStop) : afterStop_(afterStop) {
  caughtStopSignal = 0;
  sigset_t stops = stopSignalSet();
  ::sigprocmask(SIG_BLOCK, &stops, &outside_);
  waiting_ = outside_;
  struct sigaction catching{};
  catching.sa_handler = catchStopSignal;
  catching.sa_mask = stops;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    ::sigaction(kStopSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kStopSignals[i], &catching, nullptr);
    sigdelset(&waiting_, kStopSignals[i]);
  }
}

StopSignalCatch::~StopSignalCatch() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &previous_[i], nullptr);
  int caught = caughtStopSignal;
  // Raised while blocked, the signal waits: here, or until held stop
  // signals are released.
  if (caught != 0) ::raise(caught);
  if (caught != 0 && afterStop_ == AfterStop::EndsAtOnce) {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, caught);
    ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
  }
  // A stop signal that came while blocked outside the wait is delivered here.
  ::sigprocmask(SIG_SETMASK, &outside_, nullptr);
}

bool StopSignalCatch::caught() const { return caughtStopSignal != 0; }

// The jump back puts the blocked mask back (sigsetjmp saves it); nothing
// between here and the read owns anything a jump would leak.
HostResult<std::size_t> readUnlessStopped(int fd, char* buffer, std::size_t size) {
  StopSignalCatch catching(AfterStop::StaysHeld);
  if (sigsetjmp(stoppedRead, 1) != 0) return {0, Condition::Stopped};
  readMayJump = 1;
  ::sigprocmask(SIG_SETMASK, &catching.waitingMask(), nullptr);
  ssize_t got;
  do {
    got = ::read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  int readError = errno;
  ::sigprocmask(SIG_SETMASK, &catching.outsideMask(), nullptr);
  readMayJump = 0;
  if (got < 0) return {0, conditionOfErrno(readError)};
  return {static_cast<std::size_t>(got), Condition::None};
}

void readOneKey(const StopSignalCatch& catching) {
  for (;;) {
    fd_set input;
    FD_ZERO(&input);
    FD_SET(STDIN_FILENO, &input);
    int ready = ::pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, nullptr, &catching.waitingMask());
    if (ready < 0 && errno == EINTR && !catching.caught()) continue;
    if (ready <= 0) return;
    char key;
    while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    return;
  }
}

void waitForProgram(pid_t child, const StopSignalCatch& catching) {
  programToStop = child;
  ::sigprocmask(SIG_SETMASK, &catching.waitingMask(), nullptr);
  siginfo_t ended{};
  while (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  sigset_t stops = stopSignalSet();
  ::sigprocmask(SIG_BLOCK, &stops, nullptr);
  programToStop = 0;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace newsjuggle::host
