// The percentage line: whole-percent changes only, one line feed at the end, silence where it is
// not wanted.
#include "tools/importer/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// The stream that was written is also the one read back, so it is flushed and rewound first. The
// character is an int to keep EOF apart from a byte of 255.
std::string Written(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += (char)c;
    return text;
}

TEST(ProgressLine, WritesWhatChangedAndEndsTheLineOnce) {
    const struct {
        const char* name;
        bool show;
        double delay;
        std::vector<double> updates;
        const char* expected;
    } cases[] = {
        {"percent steps", true, 0.0, {0.1, 0.104, 0.5, 0.5, 1.0}, "\rwork 10%\rwork 50%\rwork 100%\n"},
        {"clamped", true, 0.0, {-0.5, 2.0}, "\rwork 0%\rwork 100%\n"},
        {"stopped early", true, 0.0, {0.25}, "\rwork 25%\n"},
        {"no updates", true, 0.0, {}, ""},
        {"not a terminal", false, 0.0, {0.1, 1.0}, ""},
        {"quick work", true, 1e6, {0.1, 1.0}, ""},
    };
    // In "percent steps" 0.1 and 0.104 both come to 10%, so the second update writes nothing, and
    // neither does the repeated 0.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        {
            // The inner scope destroys the line before the file is read, so a line feed written by
            // its destructor would show up too.
            ProgressLine line("work", f, c.show, c.delay);
            for (double u : c.updates) line.Update(u);
            line.Finish();
            line.Update(0.9);  // after the end: nothing
        }
        EXPECT_EQ(Written(f), c.expected);
        std::fclose(f);
    }
}

}  // namespace
