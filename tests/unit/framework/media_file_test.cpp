#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/fake_device.h"
#include "tests/support/recording_base_layer_app.h"
#include "tests/support/scratch_dir.h"

namespace {
// A scratch directory with a "media" folder given as the media directory: files in subfolders, in
// the directory a name is looked up in and in the media directory.
TEST(FindMediaFile, NamesWithAFolderAreThatFileBareNamesMayComeFromTheMediaDirectory) {
    ScratchDir dir;
    const std::string root = dir.Path();
    std::filesystem::create_directories(dir.File("media"));
    std::filesystem::create_directories(dir.File("sub"));
    dir.Write("sub/a.pvi", "a");
    dir.Write("b.pvi", "b");
    dir.Write("media/b.pvi", "media b");
    dir.Write("media/c.pvi", "c");
    ASSERT_EQ(mkfifo(dir.File("fifo.pvi").c_str(), 0600), 0);
    FakeDevice device;
    CRecordingBaseLayerApp app(&device);
    app.SetMediaDirectory(root + "/media");
    ASSERT_EQ(app.OneTimeSceneInit(), S_OK);
    struct Case {
        std::string name, dir;
        std::string found;
    };
    const Case cases[] = {
        {"sub/a.pvi", root, root + "/sub/a.pvi"},
        {"sub\\a.pvi", root, root + "/sub/a.pvi"},
        {"a.pvi", root + "/sub", root + "/sub/a.pvi"},
        {"b.pvi", root, root + "/b.pvi"},  // the directory comes before the media directory
        {"c.pvi", root, root + "/media/c.pvi"},
        {"c.pvi", root + "/sub", root + "/media/c.pvi"},
        {"elsewhere/b.pvi", root, ""},  // never another file of the same name
        {"models\\c.pvi", root, ""},
        {root + "/sub/a.pvi", root + "/media", root + "/sub/a.pvi"},
        {root + "/c.pvi", root, ""},
        {"missing.pvi", root, ""},
        {"sub", root, ""},       // a directory is not a file
        {"fifo.pvi", root, ""},  // nor is a FIFO
        {"", root, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app.FindMediaFile(c.name.c_str(), c.dir), c.found) << c.name << " in " << c.dir;
    app.FinalCleanup();
}
}  // namespace
