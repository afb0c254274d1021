#include "app/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<unsigned long long> g_nAllocations{0};

void* Allocate(std::size_t size) {
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

unsigned long long CountedAllocations() { return g_nAllocations.load(std::memory_order_relaxed); }

// The array and non-throwing forms of the standard library call these. As the standard ones do,
// they call the new-handler while memory is short (the importer child's ends the child there).
void* operator new(std::size_t size) {
    for (;;) {
        if (void* p = Allocate(size)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    for (;;) {
        if (void* p = AllocateAligned(size, align)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
