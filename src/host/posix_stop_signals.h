#pragma once

#include <signal.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <span>

#include "host.h"

namespace newsjuggle::host {

// The signals that stop a run: a service manager's, a hang-up, an operator's
// interrupt or quit.
inline constexpr std::array kStopSignals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The set that holds just these signals.
sigset_t signalSetOf(std::span<const int> signals);

sigset_t stopSignalSet();

// The signals that stop a job for a while: the suspend key, and a read or a
// write of the terminal from the background.
inline constexpr std::array kJobControlStops{SIGTSTP, SIGTTIN, SIGTTOU};

sigset_t jobControlStopSet();

// What a stop signal caught during a wait does once the wait is over.
enum class AfterStop {
  // Ends the process at once.
  EndsAtOnce,
  // Stays held, for the release of held stop signals to deliver.
  StaysHeld,
};

// For the life of a wait that must tidy up before the run ends (a terminal
// to put back, a program to wait for, a copy to leave unwritten), the stop
// signals that are not ignored are caught instead of ending the process at
// once. They are blocked except while the wait itself lasts (waitingMask).
// At the end the signals are put back as they were, and one that came ends
// the process by its default action, as if it had not been caught: at once,
// or when held stop signals are released. The signal caught is kept
// process-wide, so one catch is made at a time.
class StopSignalCatch {
 public:
  explicit StopSignalCatch(AfterStop afterStop = AfterStop::EndsAtOnce);
  ~StopSignalCatch();

  StopSignalCatch(const StopSignalCatch&) = delete;
  StopSignalCatch& operator=(const StopSignalCatch&) = delete;

  // The signal mask as it was before, for a program the run starts.
  const sigset_t& outsideMask() const { return outside_; }
  const sigset_t& waitingMask() const { return waiting_; }
  bool caught() const;

 private:
  AfterStop afterStop_;
  sigset_t outside_{};
  sigset_t waiting_{};
  std::array<struct sigaction, kStopSignals.size()> previous_{};
};

// Reads with the stop signals open, so that one that comes first ends the
// wait.
HostResult<std::size_t> readUnlessStopped(int fd, char* buffer, std::size_t size);

// Waits for one byte on standard input, or for a stop signal.
void readOneKey(const StopSignalCatch& catching);

// Waits for the program to end, passing a stop signal on to it meanwhile,
// then collects it. The program is not collected before the signals are
// blocked again, so a signal is never passed to a process number reused.
void waitForProgram(pid_t child, const StopSignalCatch& catching);

}  // namespace newsjuggle::host
