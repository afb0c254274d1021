/*
 * Alternates one frame with one check of the condition; the monotonic deadline is tested only
 * between frames, so a slow frame can overrun it.
 */
#include "tests/support/run_frames_until.h"

#include <chrono>

#include "platform/framework/d3d_application.h"

bool RunFramesUntil(CD3DApplication& app, const std::function<bool()>& bDone, double fSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(fSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (app.RunFrames(1) != 1) return false;
        if (bDone()) return true;
    }
    return false;
}
