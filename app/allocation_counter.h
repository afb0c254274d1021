// The program's count of memory allocations through operator new, for the frame benchmark.
//
// What it is for: showing that frames after the warm-up allocate nothing. Only the program
// executable and the benchmarks replace the global operator new (allocation_counter.cpp is not
// part of the application library), so tests and tools keep the standard one. Allocations of C code (the GL
// driver's malloc) are not counted.
#pragma once

// Allocations since the program started.
unsigned long long CountedAllocations();
