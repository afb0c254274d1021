/*
 * Gives a test its own directory and writes, dates and reads files in it. The constructor creates
 * the directory or throws, and the destructor makes the contents writable again before deleting
 * them.
 */
#include "tests/support/scratch_dir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchDir::ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "gf_test_XXXXXX").string();
    // mkdtemp replaces the X's inside templ itself, so the string holds the real path afterwards.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    m_path = templ;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Restore write permission on anything a test made read-only, then remove.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    // The loop visits only what lies below the root, so the root needs its own call: deleting
    // entries takes write and search permission on their directory.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string ScratchDir::File(const std::string& name) const { return m_path + "/" + name; }

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    const std::string path = File(name);
    // Binary mode keeps the bytes unchanged, and an existing file is replaced.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return path;
}

std::string ScratchDir::Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    return Write(name, std::string(bytes.begin(), bytes.end()));
}

void SetFileTimeSeconds(const std::string& path, long long seconds) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = (time_t)seconds;
    // With the nanoseconds zeroed, files given the same second compare as equally old.
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    // A file that cannot be opened yields an empty vector, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
