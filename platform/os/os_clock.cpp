/*
 * Reads std::chrono::steady_clock against one shared start, so the millisecond and second counts
 * can be compared.
 */
#include "platform/os/os_clock.h"

#include <chrono>
#include <thread>

namespace {
std::chrono::steady_clock::time_point Start() {
    // The local static is set once, by the first call, so times count from first use.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}
}  // namespace

std::uint32_t OsGetTickCount() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start());
    return (std::uint32_t)ms.count();
}

double OsGetSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start()).count(); }

void OsSleep(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
