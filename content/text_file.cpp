#include "content/text_file.h"

#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"

#include <cstdio>
#include <string>

namespace {
constexpr int kChunkSize = 16383;
}

CStr ReadTextFile(const CStr& path) {
    std::string why;
    std::FILE* file = OsOpenRegularFile(path, &why);
    if (!file) {
        DebugPrintf("%s: cannot be read: %s\n", path.GetString(), why.c_str());
        return CStr();
    }
    // Refuse an oversized file before reading any of it.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > GF_MAX_TEXT_FILE_SIZE) {
            DebugPrintf("%s: text file larger than %ld bytes, not read\n", path.GetString(), GF_MAX_TEXT_FILE_SIZE);
            std::fclose(file);
            return CStr();
        }
    }
    std::rewind(file);
    CStr text;
    char chunk[kChunkSize];
    char lines[kChunkSize + 2];  // the chunk without "\r" before "\n" (plus one held-back "\r")
    bool pendingCR = false;      // a '\r' at the end of the previous chunk
    long total = 0;
    size_t got;
    while ((got = std::fread(chunk, 1, kChunkSize, file)) > 0) {
        total += (long)got;
        if (total > GF_MAX_TEXT_FILE_SIZE) {  // grew while being read
            DebugPrintf("%s: text file larger than %ld bytes, not read\n", path.GetString(), GF_MAX_TEXT_FILE_SIZE);
            std::fclose(file);
            return CStr();
        }
        // Copy the chunk without the '\r' of each "\r\n" pair.
        size_t out = 0;
        for (size_t i = 0; i < got; ++i) {
            const char ch = chunk[i];
            if (pendingCR && ch != '\n') lines[out++] = '\r';
            pendingCR = ch == '\r';
            if (!pendingCR) lines[out++] = ch;
        }
        lines[out] = 0;
        // A zero byte would end the CStr text early; the program's texts hold none.
        text.Append(lines);
    }
    if (pendingCR) text.Append("\r");
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        DebugPrintf("%s: read error, text file not read\n", path.GetString());
        return CStr();
    }
    return text;
}
