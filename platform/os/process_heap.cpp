#include "platform/os/process_heap.h"

#include <malloc.h>

void KeepFreedHeapForReuse() {
    // Blocks up to 64 MB come from the heap rather than from mappings of their own; the heap
    // keeps up to 256 MB free at its top and grows by 64 MB more than it needs at a time.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}
