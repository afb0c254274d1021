// Debug output: the program's diagnostic channel (warnings, load reports, shader errors).
//
// Every text goes to standard error, one line per text (a trailing newline is not doubled), and
// to an in-memory sink that tests read. Never shown to the user.
#pragma once

#include <string>
#include <vector>

// Writes one text (OutputDebugStringA semantics: the text is written as given).
void OutputDebugStringA(const char* text);
// printf-style convenience; the formatted text is passed to OutputDebugStringA.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The sink keeps the newest texts only, so that long runs do not grow; nothing reads results
// back through it but tests.
constexpr size_t DEBUG_OUTPUT_CAPACITY = 4096;
// The sink: the texts written since the last clear (the newest DEBUG_OUTPUT_CAPACITY), in order.
std::vector<std::string> DebugOutputTexts();
void ClearDebugOutput();
// Standard error can be silenced (the sink still records), for tests that expect warnings.
void SetDebugOutputToStderr(bool enabled);
