#include "windows_stop_deferral.h"

#include <mutex>

namespace newsjuggle::host {
namespace {

// A stop (Ctrl-C, Ctrl-Break, the console closing, a log-off or a
// shut-down) that comes while the run defers stops, from the state rewrite
// to the last copy and while the interpreter runs, is kept until the last
// deferral ends, which then ends the process with the status of a stop.
// The handler runs on a thread of its own, so the count and the stop kept
// are shared under a lock.
std::mutex stopLock;
int stopDeferrals = 0;
bool stopCame = false;

}  // namespace

BOOL WINAPI deferStop(DWORD event) {
  {
    std::lock_guard<std::mutex> guard(stopLock);
    // Outside a deferral the system's own handler ends the process at once.
    if (stopDeferrals == 0) return FALSE;
    stopCame = true;
  }
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The process ends as soon as this handler returns from the console
  // closing, a log-off or a shut-down; it waits for the run to end it.
  for (;;) Sleep(INFINITE);
}

void deferStops() {
  std::lock_guard<std::mutex> guard(stopLock);
  ++stopDeferrals;
}

bool stopIsKept() {
  std::lock_guard<std::mutex> guard(stopLock);
  return stopDeferrals > 0 && stopCame;
}

void endStopDeferral() {
  bool endNow = false;
  {
    std::lock_guard<std::mutex> guard(stopLock);
    endNow = --stopDeferrals == 0 && stopCame;
  }
  if (endNow) ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace newsjuggle::host
