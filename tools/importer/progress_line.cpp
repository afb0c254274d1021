/*
 * Rewrites a percentage on one terminal line after an initial delay; m_percent remembers the last
 * figure written, so repeats are skipped and the closing line feed appears only if something was
 * shown.
 */
#include "tools/importer/progress_line.h"

#include <algorithm>
#include <utility>

#include <unistd.h>

ProgressLine::ProgressLine(std::string label, double delaySeconds)
    : ProgressLine(std::move(label), stderr, isatty(fileno(stderr)) != 0, delaySeconds) {}

ProgressLine::ProgressLine(std::string label, std::FILE* out, bool show, double delaySeconds)
    : m_label(std::move(label)),
      m_out(out),
      m_show(show),
      m_showFrom(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(delaySeconds))) {}

void ProgressLine::Update(double fraction) {
    if (!m_show || m_finished) return;
    const int percent = (int)(std::clamp(fraction, 0.0, 1.0) * 100.0);
    // m_percent is left alone during the delay, so the first call after it writes the current
    // figure even if that has not moved since.
    if (percent == m_percent || std::chrono::steady_clock::now() < m_showFrom) return;
    m_percent = percent;
    std::fprintf(m_out, "\r%s %d%%", m_label.c_str(), percent);
    std::fflush(m_out);
}

void ProgressLine::Finish() {
    if (m_finished) return;
    // Set once, so the destructor adds no second line feed after an explicit Finish.
    m_finished = true;
    if (m_percent < 0) return;
    std::fputc('\n', m_out);
    std::fflush(m_out);
}
