// Screenshots: numbering, the saved picture, and a directory that cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "appbase/screenshot.h"
#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"
#include "tests/support/headless_device.h"
#include "tests/support/scratch_dir.h"

namespace {

// Saves the headless device's back buffer through SaveScreenShot and inspects the resulting files,
// after checking on its own how NextScreenShotPath picks a number. Numbered builds the expected
// names, so 7 becomes _007.bmp. The fixture silences debug output and restores XDG_DATA_HOME after
// each test, since the failure test redirects it.
std::string Numbered(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "_%03d.bmp", i);
    return name;
}

bool Exists(const std::string& path) {
    OsFileInfo info;
    return OsGetFileInfo(path.c_str(), &info);
}

TEST(ScreenShotNames, TheFirstFreeNumberIsTakenAndTheLastIsReused) {
    ScratchDir dir;
    EXPECT_EQ(NextScreenShotPath(dir.Path()), dir.File("_000.bmp"));
    dir.Write("_000.bmp", "x");
    dir.Write("_002.bmp", "x");
    // With 0 and 2 taken the answer is 1: gaps are filled, rather than counting on from the
    // highest number.
    EXPECT_EQ(NextScreenShotPath(dir.Path()), dir.File("_001.bmp"));
    for (int i = 0; i <= MAX_SCREENSHOT_NUMBER; ++i) dir.Write(Numbered(i), "x");
    EXPECT_EQ(NextScreenShotPath(dir.Path()), dir.File("_999.bmp"));
}

class ScreenShotSave : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // The value is copied because a later setenv may invalidate the pointer from getenv. The
        // separate flag tells an unset variable from an empty one, so TearDown can restore either.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        m_bHadXdg = xdg != nullptr;
        if (xdg) m_xdg = xdg;
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
    }
    void TearDown() override {
        if (m_bHadXdg)
            setenv("XDG_DATA_HOME", m_xdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        SetDebugOutputToStderr(true);
        HeadlessDeviceTest::TearDown();
    }
    // GetBackBuffer adds a reference, which the caller has to release.
    IDirect3DSurface9* BackBuffer() {
        IDirect3DSurface9* pSurface = nullptr;
        EXPECT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pSurface), S_OK);
        return pSurface;
    }
    ScratchDir dir;

private:
    bool m_bHadXdg = false;
    std::string m_xdg;
};

TEST_F(ScreenShotSave, TheBackBufferIsSavedAsTheNextBitmapUnderTheMediaDirectory) {
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040C0, 1.0f, 0);
    IDirect3DSurface9* pBackBuffer = BackBuffer();
    std::string first, second;
    EXPECT_EQ(SaveScreenShot(pBackBuffer, dir.Path(), &first), S_OK);
    EXPECT_EQ(SaveScreenShot(pBackBuffer, dir.Path(), &second), S_OK);
    SafeRelease(pBackBuffer);
    EXPECT_EQ(first, dir.File("ScreenShots/_000.bmp"));
    EXPECT_EQ(second, dir.File("ScreenShots/_001.bmp"));
    const std::vector<unsigned char> bytes = ReadFileBytes(first);
    // The headers take 14 + 40 = 54 bytes. Bitmap rows are padded to four bytes, so this sum holds
    // only while 3 * kWidth is a multiple of four.
    ASSERT_EQ(bytes.size(), 54u + kWidth * kHeight * 3);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // Pixels are stored blue, green, red.
    EXPECT_EQ(bytes[54], 0xC0);
    EXPECT_EQ(bytes[55], 0x40);
    EXPECT_EQ(bytes[56], 0x20);
}

TEST_F(ScreenShotSave, AnUnwritablePlaceFailsWithAReportAndLeavesNothing) {
    // A file where the directories would be: not even root can create anything below it.
    const std::string media = dir.Write("media", "not a directory");
    // The user data directory is placed below the same plain file, so neither location can be
    // created.
    setenv("XDG_DATA_HOME", (media + "/user").c_str(), 1);
    IDirect3DSurface9* pBackBuffer = BackBuffer();
    std::string path;
    EXPECT_TRUE(FAILED(SaveScreenShot(pBackBuffer, media, &path)));
    SafeRelease(pBackBuffer);
    EXPECT_FALSE(Exists(path));
    bool bReported = false;
    for (const std::string& text : DebugOutputTexts())
        bReported |= text.find(path + ": the screenshot could not be saved") != std::string::npos;
    EXPECT_TRUE(bReported) << path;
}

}  // namespace
