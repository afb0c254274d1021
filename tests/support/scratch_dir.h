// A fresh empty directory under the system's temporary directory, removed with its contents when
// the object goes; and small file helpers for tests that write fixtures.
#pragma once

#include <string>
#include <vector>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path + "/" + name.
    std::string File(const std::string& name) const;
    // Writes bytes (or text) to Path()/name and returns that path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const;

private:
    std::string m_path;
};

// Sets a file's last-write time to the given whole second since the epoch.
void SetFileTimeSeconds(const std::string& path, long long seconds);
std::vector<unsigned char> ReadFileBytes(const std::string& path);
