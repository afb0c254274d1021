/*
 * Forks an Xvfb that reports its display number through a pipe, then points this process's
 * environment at it. Start blocks until the number arrives or the pipe closes, and must run before
 * SDL's video starts, since SDL reads those variables then. The destructor ends the server.
 */
#include "tests/support/xvfb_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}
}  // namespace

bool XvfbDisplay::Start(std::string* pWhyNot) {
    if (!OnPath("Xvfb")) {
        *pWhyNot = "Xvfb is not installed (package xvfb)";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        *pWhyNot = "no pipe for Xvfb's display number";
        return false;
    }
    m_pid = fork();
    if (m_pid == 0) {
        // The server must not outlive a test that crashes, nor hold the test's output open
        // (the test runner waits for it to close).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               (char*)nullptr);
        // Reached only if exec failed. _exit skips the exit handlers and stdio buffers copied from
        // the parent, and the pipe closes, so the parent's read ends.
        _exit(127);
    }
    // The parent must drop its write end, or the read below would never see the end of the pipe if
    // Xvfb died.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        *pWhyNot = "fork failed";
        return false;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    // Reading "99" and a newline gives ":99"; a pipe closed without a digit leaves number empty.
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        *pWhyNot = "Xvfb did not start";
        return false;
    }
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

XvfbDisplay::~XvfbDisplay() {
    // The check matters because kill with -1, the value before Start and after a failed fork,
    // would signal every process it may. waitpid then reaps the child.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}
