// Test support: a directory made the working directory for the life of the object, as if the
// program had been started there (the media lookup and names typed by a user are relative to
// it); the previous working directory comes back at the end.
#pragma once

#include <string>

class StartDirectory {
public:
    explicit StartDirectory(const std::string& dir);
    ~StartDirectory();
    StartDirectory(const StartDirectory&) = delete;
    StartDirectory& operator=(const StartDirectory&) = delete;

    // False when the directory could not be entered.
    bool Entered() const { return m_bEntered; }

private:
    std::string m_previous;
    bool m_bEntered = false;
};
