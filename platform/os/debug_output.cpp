/*
 * Sends each diagnostic text to a bounded in-memory queue and, unless silenced, to standard error.
 * One sink behind one mutex serves all the functions here. DebugPrintf formats first and takes the
 * lock only through OutputDebugStringA, as the mutex is not recursive.
 */
#include "platform/os/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

namespace {
struct DebugSink {
    std::mutex mutex;
    std::deque<std::string> texts;  // the newest DEBUG_OUTPUT_CAPACITY texts
    bool toStderr = true;
};
// Built on first use, so static initializers elsewhere can already write to it.
DebugSink& Sink() {
    static DebugSink sink;
    return sink;
}
}  // namespace

void OutputDebugStringA(const char* text) {
    if (!text) return;
    DebugSink& sink = Sink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    sink.texts.emplace_back(text);
    if (sink.texts.size() > DEBUG_OUTPUT_CAPACITY) sink.texts.pop_front();
    if (sink.toStderr) {
        size_t n = std::strlen(text);
        std::fwrite(text, 1, n, stderr);
        // Testing n == 0 first keeps text[n - 1] from reading before an empty string.
        if (n == 0 || text[n - 1] != '\n') std::fputc('\n', stderr);
    }
}

void DebugPrintf(const char* format, ...) {
    // Longer texts are cut to 2047 characters plus the terminator.
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    OutputDebugStringA(buffer);
}

std::vector<std::string> DebugOutputTexts() {
    DebugSink& sink = Sink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    return {sink.texts.begin(), sink.texts.end()};
}

void ClearDebugOutput() {
    DebugSink& sink = Sink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    sink.texts.clear();
}

void SetDebugOutputToStderr(bool enabled) {
    DebugSink& sink = Sink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    sink.toStderr = enabled;
}
