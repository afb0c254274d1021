// Replacing files through temporaries: all of a set or none, and the leftovers of killed writers.
#include "platform/d3dx/d3dx_file_io.h"
#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {
std::vector<BYTE> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::string& path) {
    const std::vector<unsigned char> b = ReadFileBytes(path);
    return {b.begin(), b.end()};
}
// directory_iterator gives entries in no fixed order, so the names are sorted before a test
// compares them. Comparing the whole listing also shows a leftover temporary as an extra name.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(FileReplace, ASetIsWrittenWholeOrTheOldFilesStay) {
    // The failures below are expected, so they are kept off stderr. The texts can still be read
    // through DebugOutputTexts().
    SetDebugOutputToStderr(false);
    ScratchDir dir;
    for (const char* name : {"a.hdr", "b.hdr"}) dir.Write(name, "old");
    std::filesystem::create_directory(dir.File("c.lem"));  // in the way of the last file
    std::string reason;
    // The obstacle is the last of three, so the first two could have been replaced before the
    // failure was met. The checks on a.hdr and b.hdr would then find "new".
    EXPECT_EQ(ReplaceD3DXFiles({{dir.File("a.hdr"), Bytes("new")},
                                {dir.File("b.hdr"), Bytes("new")},
                                {dir.File("c.lem"), Bytes("new")}},
                               &reason),
              E_FAIL);
    // The caller gets the reason the debug output gets.
    EXPECT_EQ(reason, "cannot write \"" + dir.File("c.lem") + "\": something that is not a file has that name");
    EXPECT_EQ(DebugOutputTexts().back(), "D3DX: " + reason);
    EXPECT_EQ(Text(dir.File("a.hdr")), "old");
    EXPECT_EQ(Text(dir.File("b.hdr")), "old");
    // Here c.lem is still the directory, and no temporary of the failed set is left beside it.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.hdr", "b.hdr", "c.lem"}));
    // With the directory gone the same set goes through. This call also leaves out the reason,
    // which is optional.
    std::filesystem::remove(dir.File("c.lem"));
    EXPECT_EQ(ReplaceD3DXFiles({{dir.File("a.hdr"), Bytes("new")},
                                {dir.File("b.hdr"), Bytes("new")},
                                {dir.File("c.lem"), Bytes("new")}}),
              S_OK);
    for (const char* name : {"a.hdr", "b.hdr", "c.lem"}) EXPECT_EQ(Text(dir.File(name)), "new") << name;
    SetDebugOutputToStderr(true);
}

TEST(FileReplace, TemporariesOfProcessesThatAreGoneAreRemovedOnTheNextWrite) {
    ScratchDir dir;
    // A process id that no longer runs: a child that has been waited for.
    const pid_t gone = fork();
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the test process.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still holds its process id.
    waitpid(gone, nullptr, 0);
    const std::string stale = dir.Write("x.dds.tmp" + std::to_string((long)gone), "half");
    // The parent of the test process is still running, so its id stands for a writer in the middle
    // of its work.
    const std::string live = dir.Write("y.dds.tmp" + std::to_string((long)getppid()), "another writer's");
    const std::string other = dir.Write("notes.tmp", "not a temporary of ours");
    // The file written is z.dds, so finding x.dds.tmp gone shows that leftovers of other targets
    // are cleared too.
    ASSERT_EQ(ReplaceD3DXFile(dir.File("z.dds").c_str(), Bytes("z")), S_OK);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(Text(dir.File("z.dds")), "z");
}

TEST(FileReplace, OnlyRegularFilesAreReadAndAFifoDoesNotBlock) {
    SetDebugOutputToStderr(false);
    ScratchDir dir;
    // A plain open of a FIFO for reading waits for a writer, and none comes here, so a wrong open
    // would hang the test.
    ASSERT_EQ(mkfifo(dir.File("fifo.hdr").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.hdr"));
    struct Case {
        std::string path, reason;
    } cases[] = {{dir.File("fifo.hdr"), "it is not a regular file"},
                 {dir.File("folder.hdr"), "it is a directory"},
                 {dir.File("missing.hdr"), "No such file or directory"}};
    // Each path goes through two layers: the open gives the bare reason, the reader puts the path
    // in front, and the debug output adds its own prefix to that.
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(OsOpenRegularFile(c.path.c_str(), &reason), nullptr) << c.path;
        EXPECT_EQ(reason, c.reason);
        std::vector<BYTE> bytes;
        EXPECT_LT(ReadWholeD3DXFile(c.path.c_str(), &bytes, &reason), 0);
        EXPECT_EQ(reason, "cannot open \"" + c.path + "\": " + c.reason);
        EXPECT_EQ(DebugOutputTexts().back(), "D3DX: " + reason);
    }
    SetDebugOutputToStderr(true);
}
