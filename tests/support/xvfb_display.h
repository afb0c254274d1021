// A private X server (Xvfb) for tests that open real windows: started on a display number it
// picks itself, made the DISPLAY of this process, stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // False with the reason when Xvfb is not installed or did not start.
    bool Start(std::string* pWhyNot);
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};
