#pragma once

#include <windows.h>

namespace newsjuggle::host {

// The console's stop handler: a stop that comes while stops are deferred is
// kept until the last deferral ends; outside a deferral the system's own
// handler ends the process.
BOOL WINAPI deferStop(DWORD event);

// From deferStops to its endStopDeferral, a stop is kept; the last end of a
// deferral then ends the process with the status of a stop, if one came.
// Deferrals nest.
void deferStops();
void endStopDeferral();

// Whether a stop has come that a deferral keeps.
bool stopIsKept();

}  // namespace newsjuggle::host
