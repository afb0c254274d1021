/*
 * Turns a refused call into a debug-output line, a per-thread record of the newest code and the
 * result D3DERR_INVALIDCALL. Name and text lookups share one table expanded from the same macro
 * list as the enum, so a code's number is its row.
 */
#include "platform/d3d/d3d_misuse.h"

#include <cstdarg>
#include <cstdio>
#include <ostream>

#include "platform/os/debug_output.h"

namespace {
struct MisuseEntry {
    const char* name;
    const char* text;
};

// The list has no None, so row 0 is written by hand; without it each code would find the next
// code's row.
constexpr MisuseEntry kMisuseTable[] = {{"None", ""},
#define D3D_MISUSE_ENTRY(code, text) {#code, text},
                                        D3D_MISUSE_CODES(D3D_MISUSE_ENTRY)
#undef D3D_MISUSE_ENTRY
};

thread_local MisuseCode t_lastMisuse = MisuseCode::None;

const MisuseEntry& Entry(MisuseCode code) {
    const size_t i = size_t(code);
    return i < sizeof(kMisuseTable) / sizeof(kMisuseTable[0]) ? kMisuseTable[i] : kMisuseTable[0];
}
}  // namespace

HRESULT Misuse(MisuseCode code) {
    t_lastMisuse = code;
    OutputDebugStringA(MisuseText(code));
    return D3DERR_INVALIDCALL;
}

HRESULT Misuse(MisuseCode code, const char* detailFormat, ...) {
    char detail[512];
    va_list args;
    va_start(args, detailFormat);
    // A longer detail is cut to 511 characters plus the terminator.
    std::vsnprintf(detail, sizeof(detail), detailFormat, args);
    va_end(args);
    t_lastMisuse = code;
    DebugPrintf("%s: %s", MisuseText(code), detail);
    return D3DERR_INVALIDCALL;
}

const char* MisuseText(MisuseCode code) { return Entry(code).text; }

const char* MisuseName(MisuseCode code) { return Entry(code).name; }

MisuseCode LastMisuse() { return t_lastMisuse; }

void ClearLastMisuse() { t_lastMisuse = MisuseCode::None; }

void PrintTo(MisuseCode code, std::ostream* os) { *os << MisuseName(code); }
