/*
 * Caps the software GL driver's threads through its environment variable: 8 processors give 7,
 * while 2 leave it unset.
 */
#include "platform/gl/software_rasterizer_threads.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

unsigned SoftwareRasterizerThreads(unsigned nProcessors) { return nProcessors > 2 ? nProcessors - 1 : 0; }

void LeaveProcessorForMainThread() {
    if (std::getenv("LP_NUM_THREADS")) return;
    const long nOnline = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, which as unsigned would become a huge count.
    const unsigned nThreads = nOnline > 0 ? SoftwareRasterizerThreads(unsigned(nOnline)) : 0;
    if (nThreads) setenv("LP_NUM_THREADS", std::to_string(nThreads).c_str(), 0);
}
