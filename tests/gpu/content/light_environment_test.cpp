// Light environments on a headless device: caches built, reused, rebuilt; in-memory cubes when the
// cache cannot be written; the fallback to the previous environment; browsing.
#include "content/light_environment.h"
#include "content/file_helpers.h"
#include "content/radiance_writer.h"
#include "content/rgbe.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Finds names in the directory given, or as given when absolute.
class TestHost : public ILightEnvHost {
public:
    CStr FindMediaFile(const CStr& name, const CStr& dir) override { return ExistingFileIn(dir, name); }
    void ShowMessage(const char* text) override { messages.push_back(text); }
    void OnLightEnvironmentSwitch() override { ++switches; }
    std::vector<std::string> messages;
    int switches = 0;
};

// A plain vertical cross 12 x 16 (face size 4) whose pixel (x, y) has the colour
// (x + 1, y + 1, value) — every face distinct, all within both encodings' range.
void WriteCross(const std::string& path, float value) {
    // Rows lie one after another with three floats per pixel: pixel (8, 4) starts at (4 * 12 + 8)
    // * 3 = 168 and holds 9, 5 and value.
    std::vector<float> rgb(12 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x) {
            float* p = &rgb[(y * 12 + x) * 3];
            p[0] = (float)(x + 1);
            p[1] = (float)(y + 1);
            p[2] = value;
        }
    ASSERT_EQ(SaveRadiance(path, 12, 16, rgb.data()), S_OK);
}

// The parameter is the cube format, so each TEST_P below runs once per encoding and the helpers
// pick suffix, texel size and packer from GetParam().
class LightEnvironmentTest : public HeadlessDeviceTest, public ::testing::WithParamInterface<D3DFORMAT> {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // Several tests provoke failures on purpose, so their reports are kept off stderr;
        // TearDown switches the output on again.
        SetDebugOutputToStderr(false);
        WriteCross(dir.File("studio.hdr"), 0.5f);
        WriteCross(dir.File("studio_diffuse.hdr"), 0.25f);
        // The first name gives the environment cube, the second the irradiance cube. The comments,
        // CRLF line ends and the tab make the parser prove that it skips them.
        dir.Write("studio.lem", "// studio\r\nstudio // environment\r\n\tstudio_diffuse\r\n");
        env.SetMediaDir(dir.Path().c_str());
        env.SetLightEnvDir(dir.Path().c_str());
        env.SetLightEnvPath(dir.File("studio.lem").c_str());
    }
    void TearDown() override {
        // env is a member and outlives TearDown, so its device objects are deleted here, ahead of
        // the base class's own teardown.
        env.DeleteDeviceObjects();
        SetDebugOutputToStderr(true);
        HeadlessDeviceTest::TearDown();
    }
    // Mirrors GetEnvCacheName with the scratch directory and extension added: "studio" in A8R8G8B8
    // becomes Caches/studio_ERGB8.dds under dir.
    std::string Cache(const std::string& name) const {
        return dir.File("Caches/" + name + (GetParam() == D3DFMT_A8R8G8B8 ? "_ERGB8" : "") + ".dds");
    }
    OsFileTime WriteTime(const std::string& path) const {
        OsFileInfo info;
        return OsGetFileInfo(path.c_str(), &info) ? info.lastWriteTime : -1;
    }
    // Texel (0, 0) of a cube face at level 0, in the cube's format.
    std::vector<BYTE> Texel(IDirect3DCubeTexture9* cube, int face) const {
        D3DLOCKED_RECT locked;
        const size_t bpp = GetParam() == D3DFMT_A8R8G8B8 ? 4 : 8;
        // A failed lock yields an empty vector, which can't equal the 4 or 8 bytes from Packed, so
        // the comparison fails instead of reading a bad pointer.
        if (FAILED(cube->LockRect((D3DCUBEMAP_FACES)face, 0, &locked, nullptr, D3DLOCK_READONLY))) return {};
        std::vector<BYTE> texel((BYTE*)locked.pBits, (BYTE*)locked.pBits + bpp);
        cube->UnlockRect((D3DCUBEMAP_FACES)face, 0);
        return texel;
    }
    // What the packer makes of the colour of image pixel (x, y).
    std::vector<BYTE> Packed(int x, int y, float value) const {
        // The picture stores RGBE, so the colour is what the reader decodes from it.
        BYTE rgbe[4];
        EncodeRGBE(rgbe, (float)(x + 1), (float)(y + 1), value);
        float c[3];
        DecodeRGBE(c, rgbe);
        if (GetParam() == D3DFMT_A8R8G8B8) {
            std::vector<BYTE> out(4);
            // Texels are compared byte for byte, so the arguments here and in the 16-bit branch
            // have to produce exactly the bytes that the cube builder writes.
            EncodeE8R8G8B8(out.data(), c[0], c[1], c[2], 1.08f, 128.0f);
            return out;
        }
        WORD words[4];
        EncodeM16B16G16R16(words, c[0], c[1], c[2], 1.0f, 16384.0f);
        return std::vector<BYTE>((BYTE*)words, (BYTE*)words + 8);
    }

    ScratchDir dir;
    // host must stay declared before env, which is given its address: members are built in this
    // order and destroyed in reverse.
    TestHost host;
    CLightEnvironment env{&host};
};

}  // namespace

TEST_P(LightEnvironmentTest, CacheNames) {
    // No device objects are created in this test, so the format that selects the suffix is set
    // directly.
    env.SetEnvMapFormat(GetParam());
    const char* suffix = GetParam() == D3DFMT_A8R8G8B8 ? "_ERGB8" : "";
    EXPECT_EQ(env.GetEnvCacheName("studio"), CStr("Caches/studio") + suffix);
    EXPECT_EQ(env.GetEnvCacheName("studio_diffuse"), CStr("Caches/studio_diffuse") + suffix);
    // The Caches directory goes beside the picture, after the name's own directory part, not at
    // the front of the whole path.
    EXPECT_EQ(env.GetEnvCacheName("sub/dir/sky"), CStr("sub/dir/Caches/sky") + suffix);
}

TEST_P(LightEnvironmentTest, BuildsTheCachesOnceWithTheRightTexels) {
    ASSERT_EQ(env.InitDeviceObjects(m_pDevice, GetParam()), S_OK);
    ASSERT_NE(env.GetEnvironmentTexture(), nullptr);
    ASSERT_NE(env.GetIrradianceTexture(), nullptr);
    EXPECT_TRUE(FileExists(Cache("studio").c_str()));
    EXPECT_TRUE(FileExists(Cache("studio_diffuse").c_str()));
    D3DSURFACE_DESC desc;
    ASSERT_EQ(env.GetEnvironmentTexture()->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Format, GetParam());
    // The cross is three faces wide, so 12 pixels give an edge of 4.
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    // +X face texel (0, 0) is image pixel (8, 4); the -Z face's is (7, 15), rotated.
    EXPECT_EQ(Texel(env.GetEnvironmentTexture(), 0), Packed(8, 4, 0.5f));
    // The -Z face fills columns 4 to 7 and rows 12 to 15 and is stored turned by 180 degrees, so
    // its first texel is the block's last pixel.
    EXPECT_EQ(Texel(env.GetEnvironmentTexture(), 5), Packed(7, 15, 0.5f));
    // The blue value 0.25 exists only in studio_diffuse.hdr, which shows that the two cubes were
    // not swapped.
    EXPECT_EQ(Texel(env.GetIrradianceTexture(), 2), Packed(4, 0, 0.25f));
}

TEST_P(LightEnvironmentTest, ReusedWhileOlderRebuiltWhenNewerOrEqual) {
    ASSERT_EQ(env.InitDeviceObjects(m_pDevice, GetParam()), S_OK);
    struct Case {
        long long picture, cache;
        bool rebuilt;
    };
    // A cache is reused only when strictly newer than its picture; equal times count as out of
    // date.
    const Case cases[] = {{1000, 2000, false}, {2000, 2000, true}, {3000, 2000, true}};
    for (const Case& c : cases) {
        SetFileTimeSeconds(dir.File("studio.hdr"), c.picture);
        // Both times are set in every round, because a rebuild in the round before has given the
        // cache a new write time.
        SetFileTimeSeconds(Cache("studio"), c.cache);
        ASSERT_EQ(env.ReloadLightEnvironment(), S_OK) << c.picture;
        // Write times are in nanoseconds. A reused cache keeps the stamp of 2000 seconds, while a
        // rebuilt one gets the current time.
        EXPECT_EQ(WriteTime(Cache("studio")) != 2000ll * 1000000000, c.rebuilt) << c.picture;
    }
}

TEST_P(LightEnvironmentTest, CorruptCacheIsRebuiltFromThePicture) {
    ASSERT_EQ(env.InitDeviceObjects(m_pDevice, GetParam()), S_OK);
    // The damage is a bare 4-byte magic, 200 bytes without a magic, and, for the empty string, the
    // real cache cut to half its length.
    for (const std::string& junk : {std::string("DDS "), std::string(200, 'x'), std::string()}) {
        // Read afresh each round: the round before has rebuilt the file, so the half that is kept
        // comes from a complete cache.
        std::vector<unsigned char> bytes = ReadFileBytes(Cache("studio"));
        dir.Write("Caches/" + Cache("studio").substr(Cache("studio").rfind('/') + 1),
                  junk.empty() ? std::string(bytes.begin(), bytes.begin() + bytes.size() / 2) : junk);
        SetFileTimeSeconds(dir.File("studio.hdr"), 1000);
        SetFileTimeSeconds(Cache("studio"), 2000);  // the picture looks older: only the damage rebuilds
        ClearDebugOutput();
        ASSERT_EQ(env.ReloadLightEnvironment(), S_OK) << junk.size();
        EXPECT_EQ(Texel(env.GetEnvironmentTexture(), 0), Packed(8, 4, 0.5f));
        // A DDS file starts with 4 bytes of magic and a 124-byte header, so more than 128 bytes
        // means that texel data follows.
        EXPECT_GT(ReadFileBytes(Cache("studio")).size(), 128u);
    }
}

TEST_P(LightEnvironmentTest, CorruptCacheWithoutPictureFailsWithAReason) {
    ASSERT_EQ(env.InitDeviceObjects(m_pDevice, GetParam()), S_OK);
    // With the picture gone there is nothing to rebuild the damaged cache from.
    std::remove(dir.File("studio.hdr").c_str());
    dir.Write("Caches/" + Cache("studio").substr(Cache("studio").rfind('/') + 1), "DDS junk");
    ClearDebugOutput();
    EXPECT_EQ(env.ReloadLightEnvironment(), E_FAIL);
    // A failed reload leaves no environment cube at all, unlike a failed LoadLightEnvironment,
    // which brings the previous one back.
    EXPECT_EQ(env.GetEnvironmentTexture(), nullptr);
    bool named = false;
    // Comparing find with 0 requires the text to start with the picture's name.
    for (const std::string& t : DebugOutputTexts())
        named |= t.find("studio: light environment picture not loaded") == 0;
    EXPECT_TRUE(named);
}

TEST_P(LightEnvironmentTest, UnwritableCacheDirectoryGivesAnInMemoryCube) {
    // A plain file called Caches keeps a directory of that name from being created, whatever
    // rights the test runs with. It has to exist before InitDeviceObjects, which builds the
    // caches.
    dir.Write("Caches", "a file where the directory should be");
    ClearDebugOutput();
    ASSERT_EQ(env.InitDeviceObjects(m_pDevice, GetParam()), S_OK);
    ASSERT_NE(env.GetEnvironmentTexture(), nullptr);
    EXPECT_EQ(Texel(env.GetEnvironmentTexture(), 5), Packed(7, 15, 0.5f));
    bool reported = false;
    for (const std::string& t : DebugOutputTexts()) reported |= t.find("cache cannot be written") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_P(LightEnvironmentTest, FailedSwitchPutsThePreviousEnvironmentBack) {
    ASSERT_EQ(env.InitDeviceObjects(m_pDevice, GetParam()), S_OK);
    struct Case {
        const char* file;
        const char* text;
    };
    // Three ways to fail: only one name in the file, no file, and a second name without a picture.
    // The last has a valid environment and fails only on the irradiance.
    const Case cases[] = {{"one.lem", "studio\n"}, {"missing.lem", nullptr}, {"bad.lem", "studio nothere\n"}};
    for (const Case& c : cases) {
        // A null text means that the file is not written, only its path is formed.
        const std::string path = c.text ? dir.Write(c.file, c.text) : dir.File(c.file);
        host.messages.clear();
        EXPECT_EQ(env.LoadLightEnvironment(path.c_str(), true), E_FAIL) << c.file;
        EXPECT_EQ(env.GetLightEnvPath(), dir.File("studio.lem").c_str());
        EXPECT_NE(env.GetEnvironmentTexture(), nullptr) << c.file;
        EXPECT_NE(env.GetIrradianceTexture(), nullptr) << c.file;
    }
    // The file already loaded shows no message and loads nothing.
    host.messages.clear();
    // The path equals the current one, so the call succeeds without a reload.
    EXPECT_EQ(env.LoadLightEnvironment(dir.File("studio.lem").c_str(), true), S_OK);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(env.LoadLightEnvironment("", true), E_FAIL);
}

TEST_P(LightEnvironmentTest, BrowsingTheMediaDirectory) {
    ASSERT_EQ(env.InitDeviceObjects(m_pDevice, GetParam()), S_OK);
    // Only the loaded file: nothing happens.
    EXPECT_EQ(env.NextLightEnvironment(), S_FALSE);
    // A second file (names with '\' as written on other systems): browsing switches and wraps.
    ASSERT_EQ(OsCreateDirectory(dir.File("sub").c_str()), true);
    WriteCross(dir.File("sub/sky.hdr"), 2.0f);
    // Here both names share one line, so a space separates them as well as a line break does. The
    // irradiance picture is the one that studio.lem uses.
    dir.Write("other.lem", "sub\\sky studio_diffuse");
    host.messages.clear();
    EXPECT_EQ(env.NextLightEnvironment(), S_OK);
    EXPECT_EQ(env.GetLightEnvPath(), dir.File("other.lem").c_str());
    EXPECT_EQ(host.messages, std::vector<std::string>{"Loading light environment... Please wait"});
    EXPECT_TRUE(
        FileExists((dir.File("sub/Caches/sky") + (GetParam() == D3DFMT_A8R8G8B8 ? "_ERGB8.dds" : ".dds")).c_str()));
    // With two files in the directory, the second step wraps round to the first environment.
    EXPECT_EQ(env.NextLightEnvironment(), S_OK);
    EXPECT_EQ(env.GetLightEnvPath(), dir.File("studio.lem").c_str());
    // No .lem file at all: nothing happens.
    env.SetMediaDir(dir.File("sub").c_str());
    // sub holds a picture and its cache but no .lem file, so the current environment stays.
    EXPECT_EQ(env.NextLightEnvironment(), S_FALSE);
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, LightEnvironmentTest, ::testing::Values(D3DFMT_A16B16G16R16, D3DFMT_A8R8G8B8),
                         [](const ::testing::TestParamInfo<D3DFORMAT>& info) {
                             // The returned text ends the test name, as in CacheNames/E8R8G8B8, in
                             // place of a bare index; gtest accepts only letters, digits and
                             // underscores here, and the names must differ.
                             return info.param == D3DFMT_A8R8G8B8 ? std::string("E8R8G8B8")
                                                                  : std::string("M16B16G16R16");
                         });
