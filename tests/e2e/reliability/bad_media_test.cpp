// The program, headless, on a damaged copy of its media: each bad file is named on standard
// error with a reason, what was shown before stays (the default environment, the default model),
// no broken or half-written file is left behind, and a run that cannot do its job says so in its
// exit code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3dx/image_file.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {
// A still, seeded scene without the overlay (whose messages tell of the failures): two runs on the
// same media give the same picture.
const std::string kRun = "--headless --size 64x48 --frames 6 --still --no-auto-demo --no-overlay --seed 3";

// The picture's 8-bit channels through the program's own reader, empty when it cannot be read.
std::vector<unsigned char> ReadChannels(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    TextureImage image;
    std::string reason;
    if (bytes.empty() || !DecodePicture(bytes.data(), bytes.size(), D3DXIFF_PNG, &image, &reason)) return {};
    return image.Surface(0, 0);
}

double MeanDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / a.size();
}

// Files under dir whose names end in suffix.
std::vector<std::string> FilesEndingIn(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(name);
    }
    return found;
}

void PutDword(std::vector<unsigned char>& b, size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (unsigned char)(v >> (8 * i));
}

class BadMediaTest : public ::testing::Test {
public:
    // The damage of each case is written through these.
    std::string Media(const std::string& name) const { return m_dir.File("media/" + name); }
    void WriteMedia(const std::string& name, const std::string& bytes) const { m_dir.Write("media/" + name, bytes); }
    void WriteMedia(const std::string& name, const std::vector<unsigned char>& bytes) const {
        m_dir.Write("media/" + name, bytes);
    }

protected:
    void SetUp() override {
        if (!fs::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
        // The generated media without build files or caches.
        fs::create_directory(m_dir.File("media"));
        for (const auto& entry : fs::directory_iterator(GF_MEDIA_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "CMakeFiles" || name == "Caches" || name == "cmake_install.cmake") continue;
            fs::copy(entry.path(), Media(name), fs::copy_options::recursive);
        }
    }
    std::string Shot(const std::string& name) const { return m_dir.File(name + ".png"); }
    ProgramRun Run(const std::string& args) const {
        return RunProgram(m_dir.Path(), kRun + " " + args, m_dir.File("stderr.txt"));
    }
    // The undamaged picture (and, on the first run, the caches of the default environment).
    std::vector<unsigned char> Reference() const {
        const ProgramRun run = Run("--screenshot '" + Shot("reference") + "'");
        EXPECT_EQ(run.code, 0) << run.err;
        return ReadChannels(Shot("reference"));
    }
    // Nothing half-written anywhere in the media copy.
    void ExpectNoPartFiles() const {
        EXPECT_EQ(FilesEndingIn(m_dir.File("media"), ".part"), std::vector<std::string>{});
    }

    ScratchDir m_dir;
};

struct Damage {
    const char* what;
    std::function<void(BadMediaTest&)> make;  // writes the bad files into the media copy
    const char* args;
    std::vector<const char*> messages;  // pieces of standard error, in order
    // Mean difference from the undamaged picture, in 8-bit levels. A refused model is replaced by
    // the default sphere loaded anew, which differs slightly from the one of an undisturbed start.
    double maxDifference = 0.5;
};

// A .lem file naming the picture pair "<name>_env", "<name>_irr"; the irradiance picture is a
// good one, so that only the environment picture is at fault.
std::function<void(BadMediaTest&)> EnvironmentWithPicture(const std::string& name, std::function<std::string()> bytes) {
    return [name, bytes](BadMediaTest& t) {
        t.WriteMedia(name + ".lem", name + "_env\n" + name + "_irr\n");
        t.WriteMedia(name + "_env.hdr", bytes());
        fs::copy_file(t.Media("grace_irr.hdr"), t.Media(name + "_irr.hdr"));
    };
}

TEST_F(BadMediaTest, BadEnvironmentsAndModelsKeepTheDefaultsAndWriteNothing) {
    const std::vector<unsigned char> reference = Reference();
    ASSERT_FALSE(reference.empty());
    const std::string graceEnv = [&] {
        const std::vector<unsigned char> b = ReadFileBytes(Media("grace_env.hdr"));
        return std::string(b.begin(), b.end());
    }();
    auto Pvi = [](unsigned offsetAt, bool lastIndex) {
        return [=](BadMediaTest& t) {
            std::vector<unsigned char> b = ReadFileBytes(t.Media("sphere4.pvi"));
            if (lastIndex)
                b[b.size() - 2] = b[b.size() - 1] = 0xFF;  // an index past every vertex
            else
                PutDword(b, offsetAt, 0xFFFFFFF0u);
            t.WriteMedia("bad.pvi", b);
        };
    };
    const Damage cases[] = {
        {"a .lem naming pictures that do not exist",
         [](BadMediaTest& t) { t.WriteMedia("ghost.lem", "nowhere_env\nnowhere_irr\n"); },
         "--environment ghost.lem",
         {"nowhere_env: light environment picture not loaded: neither the picture nor its cache exists",
          "--environment: 'ghost.lem' cannot be loaded; the default environment is shown"}},
        {"a picture that is not Radiance",
         EnvironmentWithPicture("notrad", [] { return std::string("P6\n2 2\n255\n") + std::string(12, 'x'); }),
         "--environment notrad.lem",
         {"notrad_env.hdr: not loaded: ", "--environment: 'notrad.lem' cannot be loaded"}},
        {"a truncated picture",
         EnvironmentWithPicture("cut", [&] { return graceEnv.substr(0, 3000); }),
         "--environment cut.lem",
         {"cut_env.hdr: not loaded: the resolution line promises more pixels than the file can hold",
          "--environment: 'cut.lem' cannot be loaded"}},
        {"an absurd resolution line",
         EnvironmentWithPicture(
             "huge", [] { return std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 99999999 +X 99999999\n"); }),
         "--environment huge.lem",
         {"huge_env.hdr: not loaded: ", "--environment: 'huge.lem' cannot be loaded"}},
        {"a .pvi with its vertex offset past the file",
         Pvi(32, false),
         "--model bad.pvi",
         {"bad.pvi: not loaded: ", "--model: 'bad.pvi' cannot be loaded; the default model is shown"},
         3.0},
        {"a .pvi with its index offset past the file",
         Pvi(36, false),
         "--model bad.pvi",
         {"bad.pvi: not loaded: ", "--model: 'bad.pvi' cannot be loaded"},
         3.0},
        {"a .pvi with an index past its vertices",
         Pvi(0, true),
         "--model bad.pvi",
         {"bad.pvi: not loaded: ", "--model: 'bad.pvi' cannot be loaded"},
         3.0},
        {"a .x that assimp rejects",
         [](BadMediaTest& t) { t.WriteMedia("bad.x", "xof 0303txt 0032\nMesh {{{ ;;; "); },
         "--model bad.x",
         {"bad.x: mesh not loaded: ", "--model: 'bad.x' cannot be loaded; the default model is shown"},
         3.0},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(*this);
        const ProgramRun run = Run(std::string(c.args) + " --screenshot '" + Shot("bad") + "'");
        EXPECT_EQ(run.code, 0) << run.err;
        size_t at = 0;
        for (const char* message : c.messages) {
            at = run.err.find(message, at);
            EXPECT_NE(at, std::string::npos) << message << "\n" << run.err;
        }
        EXPECT_EQ(run.err.find("WORN: "), std::string::npos) << run.err;
        EXPECT_LT(MeanDifference(ReadChannels(Shot("bad")), reference), c.maxDifference);
        // Only the default environment's caches: a picture that could not be read leaves none.
        std::vector<std::string> caches;
        for (const auto& entry : fs::directory_iterator(Media("Caches"))) caches.push_back(entry.path().filename());
        std::sort(caches.begin(), caches.end());
        EXPECT_EQ(caches, (std::vector<std::string>{"grace_env.dds", "grace_irr.dds"}));
        ExpectNoPartFiles();
    }
}

TEST_F(BadMediaTest, ABrokenCacheIsRebuiltAndAnUncreatableOneIsDoneWithout) {
    const std::vector<unsigned char> reference = Reference();
    ASSERT_FALSE(reference.empty());
    const std::string cache = Media("Caches/grace_env.dds");
    const auto cacheSize = fs::file_size(cache);

    // Truncated on disk: read, refused, rebuilt in full from its picture.
    fs::resize_file(cache, cacheSize / 3);
    ProgramRun run = Run("--screenshot '" + Shot("rebuilt") + "'");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("Caches/grace_env.dds: cache cannot be used"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("rebuilding it from"), std::string::npos) << run.err;
    EXPECT_EQ(fs::file_size(cache), cacheSize);
    EXPECT_LT(MeanDifference(ReadChannels(Shot("rebuilt")), reference), 0.5);

    // A cache directory that cannot be made (a file has its name): the cubes are built in memory.
    fs::remove_all(Media("Caches"));
    WriteMedia("Caches", "not a directory");
    run = Run("--screenshot '" + Shot("uncached") + "'");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("Caches/grace_env.dds: cache cannot be written, using the picture without a cache"),
              std::string::npos)
        << run.err;
    EXPECT_LT(MeanDifference(ReadChannels(Shot("uncached")), reference), 0.5);
    EXPECT_EQ(ReadFileBytes(Media("Caches")).size(), std::string("not a directory").size());
    ExpectNoPartFiles();
}

TEST_F(BadMediaTest, AReadOnlyCacheDirectoryIsDoneWithout) {
    // Permissions do not stop the superuser; the uncreatable directory above covers that case.
    if (geteuid() == 0) GTEST_SKIP() << "running as root: a read-only directory is still writable";
    fs::create_directory(Media("Caches"));
    fs::permissions(Media("Caches"), fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramRun run = Run("--screenshot '" + Shot("readonly") + "'");
    fs::permissions(Media("Caches"), fs::perms::owner_all);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("cache cannot be written, using the picture without a cache"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(Media("Caches")));
    EXPECT_FALSE(ReadChannels(Shot("readonly")).empty());
}

TEST_F(BadMediaTest, MissingOrBrokenLightingEffectEndsTheStartWithTheErrorBox) {
    struct Case {
        const char* what;
        std::function<void(BadMediaTest&)> make;
        const char* reason;  // on the debug output before the box
        const char* box;
    } cases[] = {
        {"missing", [](BadMediaTest& t) { fs::remove(t.Media("effect/glimmerfall.fxo")); },
         "glimmerfall.fxo: cannot open the file", "Could not load required media.\n\nThis sample will now exit."},
        {"broken", [](BadMediaTest& t) { t.WriteMedia("effect/glimmerfall.fxo", "#include\n"); },
         "glimmerfall.fxo(1): ",
         "Generic application error. Enable\ndebug output for detailed information.\n\nThis sample will now exit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(*this);
        const ProgramRun run = Run("--screenshot '" + Shot("none") + "'");
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.box), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Shot("none")));
        EXPECT_FALSE(fs::exists(Shot("none") + ".part"));
    }
}

TEST_F(BadMediaTest, MissingOptionalMediaIsNamedAndTheProgramRunsWithout) {
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"effect/TexUtil.fxo", "/media/effect/TexUtil.fxo: cannot open the file"},  // the image passes draw nothing
        {"HGPSEKPOP_192_512x512.tga", "/media/HGPSEKPOP_192_512x512.tga\""},        // the system font instead
        {"logo.tga", "/media/logo.tga\""},                                          // no logo
        {"marble.dds", "/media/marble.dds\""},                                      // an untextured decal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string kept = m_dir.File("kept");
        fs::rename(Media(c.file), kept);
        const std::string shot = Shot("without");
        const ProgramRun run = Run("--screenshot '" + shot + "'");
        fs::rename(kept, Media(c.file));
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ReadChannels(shot).size(), 64u * 48u * 4u);
        fs::remove(shot);
    }
}

TEST_F(BadMediaTest, AnUnwritableScreenshotFailsTheRunAndLeavesNothing) {
    const std::string file = m_dir.Write("a-file", "x");
    for (const std::string& shot : {file + "/under-a-file.png", m_dir.File("no/such/dir.png")}) {
        SCOPED_TRACE(shot);
        const ProgramRun run = Run("--screenshot '" + shot + "'");
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_NE(run.err.find("glimmerfall: --screenshot: '" + shot + "' could not be written"), std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(shot + ".part"));
    }
    EXPECT_EQ(ReadFileBytes(file).size(), 1u);
    EXPECT_FALSE(fs::exists(m_dir.File("no")));
}
}  // namespace
