// CFileFilter: the file types a file-open dialog offers, read from a Windows-style filter text.
//
// What it is for: turning "Mesh Files (*.x;*.pvi)|*.x;*.pvi||" into the first type's description
// and its patterns, and deciding whether a file name matches them. Letters compare without
// regard to case, as Win32 file names do, so "BALL.X" is a mesh file.
// What it is not: a directory listing (file_browser.h) or anything drawn.
// How it is used: CFileFilter filter("LightEnvMap Files(*.lem)|*.lem||");
//   filter.Description() -> "LightEnvMap Files(*.lem)"; filter.Matches("Grace.LEM") -> true.
// A filter text without patterns, or an empty one, matches every file.
#pragma once

#include <string>
#include <vector>

class CFileFilter {
public:
    CFileFilter() = default;
    explicit CFileFilter(const std::string& strFilter);

    const std::string& Description() const { return m_strDescription; }
    const std::vector<std::string>& Patterns() const { return m_aPatterns; }
    bool Matches(const std::string& strName) const;

private:
    std::string m_strDescription;
    std::vector<std::string> m_aPatterns;  // '*' and '?' wildcards
};
