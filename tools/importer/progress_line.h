// A percentage on one terminal line for the tools' long conversions.
//
// What it is for: telling a user at a terminal that a conversion taking more than a moment is
// still going: "make-lem: converting 42%", rewritten in place, and ended with a line feed.
// What it is not: a log; nothing is written when the stream is not a terminal (pipes and files
// stay clean), nor before the work has run for `delaySeconds`, so quick runs stay silent.
// How it is used: ProgressLine line("make-lem: converting"); line.Update(done / total) as often as
// convenient (only whole-percent changes are written); line.Finish() or the destructor ends it.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

class ProgressLine {
public:
    // Writes to stderr when it is a terminal.
    explicit ProgressLine(std::string label, double delaySeconds = 0.5);
    // Writes to `out` when `show` (tests give a file).
    ProgressLine(std::string label, std::FILE* out, bool show, double delaySeconds);
    ~ProgressLine() { Finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(double fraction);
    // Ends the line if anything was written (at the percentage reached).
    void Finish();

private:
    std::string m_label;
    std::FILE* m_out;
    bool m_show;
    std::chrono::steady_clock::time_point m_showFrom;
    int m_percent = -1;  // last written; -1 before the first
    bool m_finished = false;
};
