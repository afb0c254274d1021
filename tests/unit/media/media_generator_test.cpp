/*
 * Runs the whole media generator into scratch directories and checks that its output is repeatable
 * and that a missing target directory is reported as a failure.
 */
#include "tools/mediagen/media_generator.h"

#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <set>
#include <string>

namespace {

// The sorted set makes two listings comparable whatever order the directory returns. A directory
// that cannot be opened gives an empty set.
std::set<std::string> FileNames(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

TEST(MediaGenerator, TwoRunsWriteIdenticalFiles) {
    ScratchDir first, second;
    ASSERT_TRUE(GenerateDefaultMedia(first.Path(), false));
    ASSERT_TRUE(GenerateDefaultMedia(second.Path(), false));
    const std::set<std::string> names = FileNames(first.Path());
    EXPECT_EQ(names, FileNames(second.Path()));
    for (const char* expected : {"sphere4.pvi", "sphere_rv_4k.pvi", "grace.lem", "marble.dds", "logo.tga",
                                 "HGPSEKPOP_192_512x512.tga", "HGPSEKPOP_192_512x512.ftc"})
        EXPECT_TRUE(names.count(expected)) << expected;
    for (const std::string& name : names) {
        const auto bytes = ReadFileBytes(first.File(name));
        // Without this check, two files that both came out empty would pass as identical.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == ReadFileBytes(second.File(name))) << name << " differs between runs";
    }
}

TEST(MediaGenerator, FailsCleanlyWithoutItsDirectory) {
    ScratchDir dir;
    // Capturing has to start before the call, or the message would go to the real stderr and not
    // be found.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GenerateDefaultMedia(dir.File("missing"), false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("make-media: "), std::string::npos);
}

}  // namespace
