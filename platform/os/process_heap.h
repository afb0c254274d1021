// How the process heap hands memory back to the system.
//
// What it is for: the software GL driver allocates and frees its per-scene memory (binned
// commands, vertex data) for every render target of every frame. With the C library's default
// thresholds the freed top of the heap goes back to the system and large blocks are mapped and
// unmapped each time, so the main thread pays for system calls and for zeroing fresh pages
// every frame. KeepFreedHeapForReuse raises those thresholds once at start, so freed memory
// stays in the heap for the next frame.
// What it is not: a limit on memory; what is in use is unchanged, only freed memory is kept.
// How it is used: KeepFreedHeapForReuse() at the start of main, before any device exists.
#pragma once

void KeepFreedHeapForReuse();
