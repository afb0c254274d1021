#include "platform/d3dx/d3dx_file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os/debug_output.h"

HRESULT ReadWholeD3DXFile(const char* path, std::vector<BYTE>* pBytes) {
    pBytes->clear();
    if (!path || !*path) {
        DebugPrintf("D3DX: no file name given");
        return E_FAIL;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        const int err = errno;
        DebugPrintf("D3DX: cannot open \"%s\": %s", path, std::strerror(err));
        return err == ENOENT ? HRESULT_FILE_NOT_FOUND : E_FAIL;
    }
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        DebugPrintf("D3DX: \"%s\" is not a regular file", path);
        std::fclose(f);
        return E_FAIL;
    }
    if ((unsigned long long)st.st_size > kMaxD3DXFileSize) {
        DebugPrintf("D3DX: \"%s\" is too large (%lld bytes)", path, (long long)st.st_size);
        std::fclose(f);
        return E_FAIL;
    }
    std::vector<BYTE> bytes((size_t)st.st_size);
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != bytes.size()) {
        DebugPrintf("D3DX: cannot read \"%s\": short read", path);
        return E_FAIL;
    }
    *pBytes = std::move(bytes);
    return S_OK;
}

HRESULT ReplaceD3DXFile(const char* path, const std::vector<BYTE>& bytes) {
    if (!path || !*path) {
        DebugPrintf("D3DX: no file name given");
        return E_FAIL;
    }
    const std::string target(path);
    const std::string temporary = target + ".tmp" + std::to_string((long)getpid());
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        DebugPrintf("D3DX: cannot write \"%s\": %s", path, std::strerror(errno));
        return E_FAIL;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path) != 0) {
        DebugPrintf("D3DX: cannot write \"%s\": %s", path, std::strerror(errno));
        std::remove(temporary.c_str());
        return E_FAIL;
    }
    return S_OK;
}
