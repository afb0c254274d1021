/*
 * Switches the process-wide working directory, and only when the previous one is known, so that
 * the destructor can return to it.
 */
#include "tests/support/start_directory.h"

#include <unistd.h>

#include <vector>

StartDirectory::StartDirectory(const std::string& dir) {
    std::vector<char> buffer(4096);
    if (::getcwd(buffer.data(), buffer.size())) m_previous = buffer.data();
    m_bEntered = !m_previous.empty() && ::chdir(dir.c_str()) == 0;
}

StartDirectory::~StartDirectory() {
    if (m_bEntered && ::chdir(m_previous.c_str()) != 0) m_bEntered = false;
}
