// Waiting in tests of the real window: frames run until a condition holds, with a deadline
// generous enough for a busy two-core machine, so that a test waits for what it needs instead
// of for a number of frames that happens to suffice on a fast one.
#pragma once

#include <functional>

class CD3DApplication;

// Seconds of wall clock a window test waits for one condition before it gives up.
constexpr double kWindowWaitSeconds = 90.0;

// Runs one frame at a time until bDone() holds after a frame; false when the window closed or
// the deadline passed first.
bool RunFramesUntil(CD3DApplication& app, const std::function<bool()>& bDone, double fSeconds = kWindowWaitSeconds);
