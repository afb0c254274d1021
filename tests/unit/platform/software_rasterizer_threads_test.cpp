/*
 * Checks the thread count worked out from the number of processors, and that a count already set
 * in LP_NUM_THREADS is kept.
 */
#include "platform/gl/software_rasterizer_threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(SoftwareRasterizerThreads, OneProcessorIsLeftToTheMainThreadFromThreeOn) {
    const struct {
        unsigned nProcessors, nThreads;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {4, 3}, {15, 14}, {64, 63}};
    for (const auto& c : cases) EXPECT_EQ(SoftwareRasterizerThreads(c.nProcessors), c.nThreads) << c.nProcessors;
}

TEST(SoftwareRasterizerThreads, ACountTheUserSetStands) {
    const char* pBefore = std::getenv("LP_NUM_THREADS");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string before = pBefore ? pBefore : "";
    setenv("LP_NUM_THREADS", "5", 1);
    LeaveProcessorForMainThread();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "5");
    if (pBefore)
        setenv("LP_NUM_THREADS", before.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}
