// The frame benchmark of the command line (--bench, --bench-all).
//
// What it is for: timing whole frames of one configuration headless, split into the frame's
// stages (scene sub-frames, their average, depth of field, glare and each of the glare renderer's
// steps, luminance, composite, overlay),
// and counting the memory allocations of each frame; --bench-all does it for the standard set of
// configurations, one parseable line each.
// What it is not: the micro-benchmarks of bench/, nor a test: nothing here is asserted.
// How it is used: main() calls RunFrameBench(cl, counter) when cl.bBench or cl.bBenchAll is set;
// the counter is the program's global allocation count (null: allocations are not reported).
//
// Device times come from timestamp queries at the stage boundaries, read a few frames later so
// that the frames are never held up (app/frame_stage_timer.h); processor times run from the
// previous boundary to the end of the stage's submission; frames per second are wall-clock.
#pragma once

#include "app/command_line.h"

using AllocationCountFn = unsigned long long (*)();

// The exit code: 0, or 1 when a configuration could not start.
int RunFrameBench(const COMMANDLINE& cl, AllocationCountFn pfnAllocations);
