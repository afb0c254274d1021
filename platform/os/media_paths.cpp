/*
 * Finds the directories that media is read from and user data is written to. Media is looked for
 * under the current directory, then relative to the executable. For writing,
 * OsWritableDirectoryFor keeps the wanted directory if permissions allow and otherwise falls back
 * to the user data directory, creating the folder there.
 */
#include "platform/os/media_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/os/file_system.h"

namespace fs = std::filesystem;

namespace {
bool IsDirectory(const std::string& path) {
    OsFileInfo info;
    return OsGetFileInfo(path.c_str(), &info) && info.bDirectory;
}

// Creating a file in a directory takes both write and search permission.
bool CanWriteIn(const std::string& dir) { return IsDirectory(dir) && access(dir.c_str(), W_OK | X_OK) == 0; }

// The error_code overload keeps a failure from throwing; it is not reported.
void CreateDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
}
}  // namespace

std::string OsGetExecutableDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string OsFindMediaDirectory() {
    std::string cwd = OsGetCurrentDirectory();
    std::string exeDir = OsGetExecutableDirectory();
    const std::string candidates[] = {
        cwd + "/media",
        exeDir.empty() ? std::string() : exeDir + "/media",
        exeDir.empty() ? std::string() : exeDir + "/../share/glimmerfall/media",
    };
    for (const std::string& dir : candidates) {
        if (!dir.empty() && IsDirectory(dir)) return fs::path(dir).lexically_normal().string();
    }
    // With no match the first candidate is returned, so the result need not exist.
    return candidates[0];
}

std::string OsGetUserDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules have relative paths ignored, hence the test for a leading slash.
    if (xdg && *xdg == '/') return std::string(xdg) + "/glimmerfall";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/glimmerfall";
    return std::string();
}

std::string OsWritableDirectoryFor(const std::string& dir, const std::string& mediaDir) {
    if (CanWriteIn(dir)) return dir;
    // A directory that does not exist yet can be made when its parent is writable.
    if (!IsDirectory(dir) && CanWriteIn(fs::path(dir).parent_path().string())) return dir;
    std::string user = OsGetUserDataDirectory();
    if (user.empty()) return dir;
    fs::path relative = fs::path(dir).lexically_relative(mediaDir);
    std::string target = user;
    // With mediaDir "/g/media", "/g/media/a" becomes "a" under the user directory, while "/tmp"
    // starts with ".." and gets the user directory itself.
    if (!relative.empty() && *relative.begin() != "..")
        target = (fs::path(user) / relative).lexically_normal().string();
    CreateDirectories(target);
    return target;
}
