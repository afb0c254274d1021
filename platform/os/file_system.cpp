/*
 * Offers file search, file information, directory creation and checked opening on top of POSIX
 * calls. A search runs to completion in OsFindFirstFile: the matches are examined, sorted and
 * stored in a heap-allocated state, and OsFindNextFile merely steps through that snapshot, so
 * later changes on disk do not show. The handle of a successful search must go to OsFindClose,
 * which frees it. Paths from callers pass through ToSlashes, which also turns a null pointer into
 * an empty string.
 */
#include "platform/os/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

struct OsFindState {
    std::vector<OsFileInfo> entries;
    size_t next = 0;
};

namespace {

// '\' in names read from files separates directories too.
std::string ToSlashes(const char* path) {
    std::string s(path ? path : "");
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// stat follows symbolic links, so a link reports its target and a dangling one counts as missing.
// pInfo is written only on success.
bool StatInfo(const std::string& path, const std::string& name, OsFileInfo* pInfo) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    pInfo->name = name;
    pInfo->bDirectory = S_ISDIR(st.st_mode);
    pInfo->bRegular = S_ISREG(st.st_mode);
    pInfo->size = (std::uint64_t)st.st_size;
    // The cast comes before the multiplication to make it 64-bit: 2 s and 5 ns give 2000000005.
    pInfo->lastWriteTime = (OsFileTime)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

OsFindHandle OsFindFirstFile(const char* pattern, OsFileInfo* pInfo) {
    const std::string full = ToSlashes(pattern);
    const size_t slash = full.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
    const std::string filePattern = slash == std::string::npos ? full : full.substr(slash + 1);
    if (filePattern.empty()) return OS_INVALID_FIND_HANDLE;

    auto* state = new OsFindState;
    // Without wildcards the name goes to stat as given, so letter case counts wherever the file
    // system distinguishes it, unlike in the fnmatch branch.
    if (filePattern.find_first_of("*?") == std::string::npos) {
        OsFileInfo info;
        if (StatInfo(full, filePattern, &info)) state->entries.push_back(info);
    } else if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            if (::fnmatch(filePattern.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
            OsFileInfo info;
            // An entry that vanished since readdir, or a dangling link, fails here and is left
            // out.
            if (StatInfo(dir + "/" + e->d_name, e->d_name, &info)) state->entries.push_back(info);
        }
        ::closedir(d);
        std::sort(state->entries.begin(), state->entries.end(), [](const OsFileInfo& a, const OsFileInfo& b) {
            return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
        });
    }
    if (state->entries.empty()) {
        delete state;
        return OS_INVALID_FIND_HANDLE;
    }
    if (pInfo) *pInfo = state->entries[0];
    state->next = 1;
    return state;
}

bool OsFindNextFile(OsFindHandle handle, OsFileInfo* pInfo) {
    if (!handle || handle->next >= handle->entries.size()) return false;
    if (pInfo) *pInfo = handle->entries[handle->next];
    ++handle->next;
    return true;
}

// Deleting a null handle does nothing, so a failed search may be closed too.
void OsFindClose(OsFindHandle handle) { delete handle; }

bool OsGetFileInfo(const char* path, OsFileInfo* pInfo) {
    const std::string full = ToSlashes(path);
    const size_t slash = full.rfind('/');
    OsFileInfo info;
    if (!StatInfo(full, slash == std::string::npos ? full : full.substr(slash + 1), &info)) return false;
    if (pInfo) *pInfo = info;
    return true;
}

bool OsCreateDirectory(const char* path) {
    const std::string full = ToSlashes(path);
    return !full.empty() && ::mkdir(full.c_str(), 0777) == 0;
}

std::string OsGetCurrentDirectory() {
    std::vector<char> buffer(4096);
    if (!::getcwd(buffer.data(), buffer.size())) return std::string();
    return buffer.data();
}

std::FILE* OsOpenRegularFile(const char* path, std::string* pReason) {
    const std::string full = ToSlashes(path);
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    const int fd = full.empty() ? -1 : ::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *pReason = std::strerror(full.empty() ? ENOENT : errno);
        return nullptr;
    }
    struct stat st {};
    // Opening a directory read-only succeeds, so the type is checked here, on the descriptor,
    // which ensures that the file tested is the one read. st starts zeroed so that a failed fstat
    // is not taken for a directory.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *pReason = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns fd and the caller's fclose closes both; on failure fd must still
    // be closed here.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        *pReason = std::strerror(errno);
        ::close(fd);
    }
    return file;
}
