#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/file_system.h"
#include "support/fake_device.h"
#include "support/recording_demo_app.h"
#include "support/scratch_dir.h"

namespace {
// In a scratch directory with a "media" folder, which the demo layer takes as its media
// directory: files in subfolders, in the current directory and in the media directory.
class FindMediaFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_cwd = OsGetCurrentDirectory();
        std::filesystem::create_directories(dir.File("media"));
        std::filesystem::create_directories(dir.File("sub"));
        dir.Write("sub/a.pvi", "a");
        dir.Write("b.pvi", "b");
        dir.Write("media/b.pvi", "media b");
        dir.Write("media/c.pvi", "c");
        ASSERT_TRUE(OsSetCurrentDirectory(dir.Path().c_str()));
        root = OsGetCurrentDirectory();
    }
    void TearDown() override { OsSetCurrentDirectory(m_cwd.c_str()); }
    ScratchDir dir;
    std::string root;

private:
    std::string m_cwd;
};

TEST_F(FindMediaFile, NameThenFilePartInCurrentDirectoryThenMediaDirectory) {
    FakeDevice device;
    CRecordingDemoApp app(&device);
    ASSERT_EQ(app.OneTimeSceneInit(), S_OK);
    EXPECT_EQ(app.MediaDir(), root + "/media");
    struct Case {
        const char* name;
        std::string found;
    };
    const Case cases[] = {
        {"sub/a.pvi", root + "/sub/a.pvi"},
        {"sub\\a.pvi", root + "/sub/a.pvi"},
        {"elsewhere/b.pvi", root + "/b.pvi"},  // the current directory comes before the media directory
        {"b.pvi", root + "/b.pvi"},
        {"models\\c.pvi", root + "/media/c.pvi"},
        {"missing.pvi", ""},
        {"sub", ""},  // a directory is not a file
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(app.FindMediaFile(c.name), c.found) << c.name;
    std::string absolute = root + "/sub/a.pvi";
    EXPECT_EQ(app.FindMediaFile(absolute.c_str()), absolute);
    app.FinalCleanup();
}
}  // namespace
