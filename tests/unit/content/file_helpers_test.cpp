/*
 * Runs the file helpers and the wrappers for file search and directories against real files in a
 * scratch directory. Each test makes its own directory and sets up there the names, times or
 * contents it needs. The expected results fix how missing files are reported, which separators and
 * letter cases match, and that creating a directory makes one level.
 */
#include "content/file_helpers.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/start_directory.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(FileHelpers, CompareFileTimesAndMissingFlags) {
    ScratchDir dir;
    const std::string older = dir.Write("older", "1"), newer = dir.Write("newer", "2"), same = dir.Write("same", "3");
    // Times are set outright, since files written in quick succession could otherwise carry equal
    // or unpredictable times.
    SetFileTimeSeconds(older, 1000000);
    SetFileTimeSeconds(newer, 2000000);
    SetFileTimeSeconds(same, 1000000);
    const std::string missing = dir.File("missing");
    struct Case {
        std::string a, b;
        // Bit 1 stands for a missing first file and bit 2 for a missing second, so both give 3.
        // The comparison result is 0 whenever either is missing.
        int result, missing;
    };
    const Case cases[] = {
        {older, newer, -1, 0},  {newer, older, 1, 0},   {older, same, 0, 0},
        {missing, older, 0, 1}, {older, missing, 0, 2}, {missing, missing, 0, 3},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the call writes the flags even when nothing is missing.
        int flags = -1;
        EXPECT_EQ(CompareFileTimes(c.a.c_str(), c.b.c_str(), &flags), c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(flags, c.missing) << c.a << " vs " << c.b;
    }
}

TEST(FileHelpers, FileExistsAndCurrentDir) {
    ScratchDir dir;
    const std::string path = dir.Write("f.hdr", "abc");
    OsFileInfo info;
    ASSERT_TRUE(FileExists(path.c_str(), &info));
    EXPECT_EQ(info.name, "f.hdr");
    EXPECT_EQ(info.size, 3u);
    EXPECT_FALSE(FileExists(dir.File("F.HDR").c_str()));  // exact names are exact
    EXPECT_FALSE(FileExists(""));

    // Relative names resolve against the current directory, so the scratch directory has to be
    // entered first.
    const StartDirectory start(dir.Path());
    ASSERT_TRUE(start.Entered());
    EXPECT_TRUE(FileExists("f.hdr"));
    EXPECT_EQ(GetCurrentDir(), CStr(OsGetCurrentDirectory().c_str()));
}

TEST(FileSystem, FindListsMatchesInNameOrderWithoutRegardToCase) {
    ScratchDir dir;
    for (const char* name : {"b.lem", "A.LEM", "c.lem.bak", "d.x", "e.X"}) dir.Write(name, "");
    auto list = [&](const std::string& pattern) {
        std::vector<std::string> names;
        OsFileInfo info;
        OsFindHandle h = OsFindFirstFile(pattern.c_str(), &info);
        if (h == OS_INVALID_FIND_HANDLE) return names;
        // The first call has already filled info, so the name is taken before asking for the next
        // one.
        do names.push_back(info.name);
        while (OsFindNextFile(h, &info));
        OsFindClose(h);
        return names;
    };
    EXPECT_EQ(list(dir.Path() + "/*.lem"), (std::vector<std::string>{"A.LEM", "b.lem"}));
    EXPECT_EQ(list(dir.Path() + "\\*.x"), (std::vector<std::string>{"d.x", "e.X"}));
    EXPECT_EQ(list(dir.Path() + "/*.pvi"), std::vector<std::string>{});
    EXPECT_EQ(list(dir.Path() + "/b.lem"), std::vector<std::string>{"b.lem"});
    EXPECT_EQ(list(dir.Path() + "/nothere/*"), std::vector<std::string>{});
}

TEST(FileSystem, CreateDirectoryOneLevel) {
    ScratchDir dir;
    EXPECT_TRUE(OsCreateDirectory(dir.File("Caches").c_str()));
    EXPECT_FALSE(OsCreateDirectory(dir.File("Caches").c_str()));
    // The parent "a" does not exist and is not created along the way.
    EXPECT_FALSE(OsCreateDirectory(dir.File("a/b").c_str()));
    OsFileInfo info;
    ASSERT_TRUE(OsGetFileInfo(dir.File("Caches").c_str(), &info));
    EXPECT_TRUE(info.bDirectory);
}
