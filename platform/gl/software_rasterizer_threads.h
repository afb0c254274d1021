// How many threads the software GL driver (Mesa's llvmpipe) rasterizes with.
//
// What it is for: llvmpipe starts one rasterizer thread per processor. A frame here is many
// passes in a row; while the rasterizer threads draw one, the main thread runs the vertex work
// and the binning of the next. With a rasterizer thread on every processor the main thread
// competes with them for a processor. LeaveProcessorForMainThread starts one rasterizer thread
// fewer than there are processors, so the main thread keeps one of its own.
// What it is not: a setting of any other driver (they ignore the variable), nor a change to what
// the user chose: an LP_NUM_THREADS already in the environment stands.
// How it is used: LeaveProcessorForMainThread() at the start of main, before any device exists
// (the driver reads the variable when it starts).
#pragma once

// The rasterizer thread count chosen for a machine of nProcessors, or 0 for "the driver's own
// choice" (machines of 1 or 2 processors).
unsigned SoftwareRasterizerThreads(unsigned nProcessors);

// Sets LP_NUM_THREADS to SoftwareRasterizerThreads(online processors) unless it is set already.
void LeaveProcessorForMainThread();
