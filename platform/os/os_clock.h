// The millisecond clock and a sleep, for timers and idle waits.
//
// What it is for: a monotonic time source (never jumps with the wall clock).
// What it is not: a frame timer; platform/framework/frame_timer.h builds that on OsGetSeconds.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start (wraps after 49 days, as a 32-bit tick count does).
std::uint32_t OsGetTickCount();
// Seconds since the same start, with sub-millisecond resolution.
double OsGetSeconds();
void OsSleep(std::uint32_t milliseconds);
