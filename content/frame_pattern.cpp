/*
 * Accepts a printf-style file name only if it takes exactly one integer, then expands it; the
 * check has to come first because the name itself becomes snprintf's format string.
 */
#include "content/frame_pattern.h"

#include <cctype>
#include <cstdio>

bool IsFramePattern(const std::string& pattern) {
    int fields = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '0') ++j;
        size_t digits = 0;
        while (j < pattern.size() && std::isdigit((unsigned char)pattern[j])) ++j, ++digits;
        // The '0' flag is skipped before counting, so "%04d" has one width digit and passes, while
        // "%123d" has three and fails.
        if (digits > 2 || j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i')) return false;
        ++fields;
        i = j;
    }
    return fields == 1;
}

std::string FormatFramePattern(const std::string& pattern, int nFrame) {
    const int n = std::snprintf(nullptr, 0, pattern.c_str(), nFrame);
    if (n < 0) return std::string();
    std::string text((size_t)n + 1, '\0');
    std::snprintf(&text[0], text.size(), pattern.c_str(), nFrame);
    text.resize((size_t)n);
    return text;
}
