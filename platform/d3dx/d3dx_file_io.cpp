/*
 * Reads whole files into memory and replaces files through temporaries named after the target and
 * the process id. A replacement has three phases that must keep their order: check each target,
 * write and flush each temporary, then rename them over the targets. ReplaceD3DXFile is the
 * one-file case. Failures end in ReportD3DXFileFailure, which hands back the result code so that
 * callers can report and return in one statement.
 */
#include "platform/d3dx/d3dx_file_io.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"

namespace {
constexpr char kTemporaryMark[] = ".tmp";

std::string TemporaryName(const std::string& path) { return path + kTemporaryMark + std::to_string((long)getpid()); }

// The process id of a temporary's name ("<name>.tmp<digits>"), 0 when it is not one.
long TemporaryOwner(const char* name) {
    const char* mark = std::strstr(name, kTemporaryMark);
    // The last mark counts, since the target's own name may hold one: "a.tmp.tmp12" gives 12.
    for (const char* next = mark; next; next = std::strstr(next + 1, kTemporaryMark)) mark = next;
    if (!mark || !mark[sizeof kTemporaryMark - 1]) return 0;
    char* end = nullptr;
    const long pid = std::strtol(mark + sizeof kTemporaryMark - 1, &end, 10);
    return *end == 0 && pid > 0 ? pid : 0;
}

// Removes the temporaries of processes that no longer run (killed while they wrote) from dir.
void RemoveStaleTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        const long pid = TemporaryOwner(e->d_name);
        // Signal 0 sends nothing and just tests whether the process exists. ESRCH means it is
        // gone; EPERM means it runs under another user, so its file stays. A pid of 0 or below
        // would address process groups.
        if (pid > 0 && ::kill((pid_t)pid, 0) != 0 && errno == ESRCH) std::remove((dir + "/" + e->d_name).c_str());
    }
    ::closedir(d);
}

// "out/a.dds" gives "out", "/a.dds" gives "/" and "a.dds" gives ".", so the result can always be
// opened as a directory name.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Writes bytes to path, flushed to the disk; false with errno set on failure.
bool WriteFlushed(const std::string& path, const std::vector<BYTE>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Each call stands left of && so that it runs even after an earlier failure, and the file
    // still gets closed. fflush must precede fsync, which covers just what has left the stdio
    // buffer.
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    const int err = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok && errno == 0) errno = err;
    return ok;
}
}  // namespace

HRESULT ReportD3DXFileFailure(HRESULT hr, const std::string& why, std::string* pReason) {
    DebugPrintf("D3DX: %s", why.c_str());
    if (pReason) *pReason = why;
    return hr;
}

HRESULT ReadWholeD3DXFile(const char* path, std::vector<BYTE>* pBytes, std::string* pReason) {
    pBytes->clear();
    if (!path || !*path) return ReportD3DXFileFailure(E_FAIL, "no file name given", pReason);
    const std::string quoted = std::string("\"") + path + "\"";
    std::string reason;
    std::FILE* f = OsOpenRegularFile(path, &reason);
    if (!f) {
        // The opener gives its reason as text, so a missing file is told apart by comparing with
        // the ENOENT message.
        return ReportD3DXFileFailure(reason == std::strerror(ENOENT) ? HRESULT_FILE_NOT_FOUND : E_FAIL,
                                     "cannot open " + quoted + ": " + reason, pReason);
    }
    struct stat st {};
    if (fstat(fileno(f), &st) != 0) {
        // Built before fclose, which may change errno.
        const std::string why = "cannot read " + quoted + ": " + std::strerror(errno);
        std::fclose(f);
        return ReportD3DXFileFailure(E_FAIL, why, pReason);
    }
    // The cast turns a negative size into a huge one, which is refused too.
    if ((unsigned long long)st.st_size > kMaxD3DXFileSize) {
        std::fclose(f);
        return ReportD3DXFileFailure(E_FAIL,
                                     quoted + " is too large (" + std::to_string((long long)st.st_size) + " bytes)",
                                     pReason);
    }
    std::vector<BYTE> bytes((size_t)st.st_size);
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != bytes.size()) return ReportD3DXFileFailure(E_FAIL, "cannot read " + quoted + ": short read", pReason);
    *pBytes = std::move(bytes);
    return S_OK;
}

HRESULT ReplaceD3DXFile(const char* path, const std::vector<BYTE>& bytes, std::string* pReason) {
    if (!path || !*path) return ReportD3DXFileFailure(E_FAIL, "no file name given", pReason);
    return ReplaceD3DXFiles({{path, bytes}}, pReason);
}

HRESULT ReplaceD3DXFiles(const std::vector<D3DXFILEPART>& files, std::string* pReason) {
    auto cannotWrite = [pReason](const std::string& path, const char* why) {
        return ReportD3DXFileFailure(E_FAIL, "cannot write \"" + path + "\": " + why, pReason);
    };
    for (const D3DXFILEPART& file : files) {
        struct stat st {};
        if (file.path.empty() || (::stat(file.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)))
            return cannotWrite(file.path,
                               file.path.empty() ? "no file name given" : "something that is not a file has that name");
    }
    HRESULT hr = S_OK;
    size_t written = 0;
    for (; written < files.size(); ++written) {
        const std::string& path = files[written].path;
        RemoveStaleTemporaries(DirectoryOf(path));
        if (!WriteFlushed(TemporaryName(path), files[written].bytes)) {
            hr = cannotWrite(path, std::strerror(errno));
            std::remove(TemporaryName(path).c_str());
            break;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string temporary = TemporaryName(files[i].path);
        // Runs after success and failure alike: written equals files.size() only while nothing has
        // failed. With three files and a failed second rename, written becomes 1, so the second
        // and third temporaries are removed and no further rename is tried.
        if (written == files.size() && std::rename(temporary.c_str(), files[i].path.c_str()) != 0) {
            hr = cannotWrite(files[i].path, std::strerror(errno));
            written = i;  // the rest are removed below
        }
        if (written != files.size()) std::remove(temporary.c_str());
    }
    return hr;
}
