// Files as a user means them, for the program and the tool: every name typed is relative to the
// working directory at start, a failure leaves what was there before, memory stays bounded by
// the size of the file read, and every refusal is one line naming the file. Each case runs the
// real executable in a scratch directory with files the case makes itself.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/d3dx/mesh_file_import.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The scratch layout: "media" (a copy of the generated media), "work" (the working directory of
// every run) and "out" (the runs' standard output and error).
class Workspace {
public:
    // Each case builds its own Workspace, so damage to the media or files left under work/ cannot
    // reach the next case. The media directory must exist, because directory_iterator throws on a
    // missing one; the fixture's skip for grace.lem comes first.
    Workspace() {
        fs::create_directories(m_dir.File("media"));
        fs::create_directories(m_dir.File("work"));
        fs::create_directories(m_dir.File("out"));
        for (const auto& entry : fs::directory_iterator(GF_MEDIA_DIR)) {
            const std::string name = entry.path().filename().string();
            // Caches is not in this list: a cache folder that exists in the generated media is
            // copied too. Cases whose outcome depends on caches therefore remove the copy
            // themselves.
            if (name == "CMakeFiles" || name == "cmake_install.cmake" || name == "ScreenShots") continue;
            fs::copy(entry.path(), Media(name), fs::copy_options::recursive);
        }
    }
    // With no name this is the folder itself, without a trailing slash.
    std::string Media(const std::string& name = "") const { return m_dir.File("media" + Slash(name)); }
    std::string Work(const std::string& name = "") const { return m_dir.File("work" + Slash(name)); }
    std::string Out() const { return m_dir.File("out"); }
    // Writes bytes under work/ (making its folders) and returns the path.
    std::string WriteWork(const std::string& name, const std::string& bytes) const {
        // The name may climb out of work/, as "../media/Caches/..." does below; this works because
        // the constructor has already made work/. Folders that exist already are left as they are.
        fs::create_directories(fs::path(Work(name)).parent_path());
        return m_dir.Write("work/" + name, bytes);
    }
    std::string Bytes(const std::string& path) const {
        const std::vector<unsigned char> b = ReadFileBytes(path);
        return std::string(b.begin(), b.end());
    }

private:
    // Adds the separator only when there is a name: "" stays "", "a.pvi" becomes "/a.pvi".
    static std::string Slash(const std::string& name) { return name.empty() ? "" : "/" + name; }
    ScratchDir m_dir;
};

// One row of the table. The loop at the end of the test calls make, then args, runs the command,
// and calls check last, all on the same Workspace, so args may rely on what make wrote and check
// sees what both the case and the run left. An empty make or check is passed over.
struct UserCase {
    const char* what;
    std::function<void(Workspace&)> make;                            // the files of the case
    // Its first word also decides which reference peak a size case is measured against.
    std::function<std::vector<std::string>(const Workspace&)> args;  // argv[0] is the program or the tool
    int code;
    // Looked for anywhere in standard error; an empty one means that nothing is looked for, not
    // that standard error must be empty.
    std::string message;                          // a piece of one line of standard error ("" none)
    std::function<void(const Workspace&)> check;  // what is on disk afterwards
    // Empty for cases without a memory bound. The size is taken after the run, so the file must
    // still be there then.
    std::string sizedFile;                        // size cases: the file under work/ whose size bounds the peak
    std::vector<std::string> unsetEnv = {};       // environment variables the run goes without
};

// These come before a case's own options on the command line, so a case that repeats one of them
// gives it a second time. Cases that must do without them build their argv by hand.
const char* const kFrames[] = {"--headless", "--frames", "2", "--size", "64x48", "--still", "--no-auto-demo"};

// The program headless for two frames with the workspace's media, then the case's options.
std::vector<std::string> Program(const Workspace& w, std::vector<std::string> options) {
    std::vector<std::string> argv = {ProgramPath()};
    argv.insert(argv.end(), std::begin(kFrames), std::end(kFrames));
    argv.insert(argv.end(), {"--media", w.Media()});
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}
std::vector<std::string> Tool(std::vector<std::string> words) {
    words.insert(words.begin(), ToolPath());
    return words;
}

// False, without throwing, for a missing path, and false for a directory as well, so a folder made
// under the expected name does not pass for a written file.
bool IsFile(const std::string& path) { return fs::is_regular_file(path); }

// Peak resident memory a size case may reach: what the same executable takes for a good small
// input, an allowance for its own work, and a few bytes for each byte of the file; an .x file
// also the importer child's limit, which grows with the file.
constexpr long kWorkAllowanceKiB = 48 * 1024;
// For the tiny files that claim to be huge this adds next to nothing: 72 bytes give 4608 bytes, 4
// KiB after the shift. Their bound is in effect the reference plus 48 MiB, far less than the
// pixels they promise would need.
constexpr long kBytesPerFileByte = 64;
long PeakBoundKiB(long referenceKiB, const std::string& file) {
    // Throws when the file is missing.
    const std::uint64_t bytes = fs::file_size(file);
    // The length test keeps the subtraction from wrapping round on a name shorter than the suffix.
    const std::uint64_t importer = file.size() > 2 && file.substr(file.size() - 2) == ".x"
                                       ? ImportMemoryAllowance(bytes)
                                       : 0;
    // The file's share and the importer's limit are added as bytes and turned into KiB together by
    // the shift; the other two terms are KiB already.
    return referenceKiB + kWorkAllowanceKiB + (long)((bytes * kBytesPerFileByte + importer) >> 10);
}

// sphere4.pvi with the 32-bit field at `offset` (or, past the header, the first vertex's x) changed.
std::string ChangedSphere(const Workspace& w, size_t offset, float value) {
    std::string b = w.Bytes(w.Media("sphere4.pvi"));
    // Below 40 the field is set to zero and value is ignored. From 40 on the exact offset does not
    // matter: the write goes to the first vertex.
    if (offset < 40) {
        const std::uint32_t zero = 0;
        std::memcpy(&b[offset], &zero, 4);
    } else {
        // The place of the vertices is read from the header field at 32 instead of being taken as
        // 40, so the change still hits the first x if the header is followed by something else.
        std::uint32_t vertices = 0;
        std::memcpy(&vertices, &b[32], 4);
        // memcpy, because nothing promises that this offset in the string is aligned for a float.
        std::memcpy(&b[vertices], &value, 4);
    }
    return b;
}

// A Radiance picture of 72 bytes whose resolution line claims 64 million pixels in one scanline.
std::string LyingRadiance() {
    const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 67108864\n";
    // The header takes 52 bytes, so 20 bytes follow it where 67108864 pixels are promised.
    return header + std::string(72 - header.size(), '\x01');
}
// An uncompressed 32-bit TGA of 8192 x 8192 pixels in 26 bytes.
std::string LyingTga() {
    // Width and height are stored low byte first: 0x00, 0x20 is 0x2000, 8192. At 32 bits a pixel
    // that promises 256 MiB, and the 8 bytes after the header are two pixels.
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0x00, 0x20, 32, 0x28};
    // The length is given because the header holds zero bytes, at which a plain C string would
    // end.
    return std::string((const char*)header, 18) + std::string(8, '\x7f');
}

// The files under dir, names relative to it, sorted.
std::vector<std::string> FilesUnder(const std::string& dir) {
    std::vector<std::string> names;
    // Folders are entered but not listed, so an empty folder leaves no trace in the result.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory()) names.push_back(fs::relative(entry.path(), dir).string());
    // Directory iteration has no fixed order; sorting lets the callers compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A skip in SetUp keeps the test body from running at all.
class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(ProgramPath()) || !fs::exists(ToolPath())) GTEST_SKIP() << "the program is not built";
        if (!fs::exists(std::string(GF_MEDIA_DIR) + "/grace.lem")) GTEST_SKIP() << "the media are not built";
    }
};

// A table of cases, each run once in its own Workspace. Two good runs are measured first, because
// the memory bounds of the size cases are set relative to them.
TEST_F(UserFilesTest, NamesMeanWhatTheyMeanInAShellAndFailuresLoseNothing) {
    const UserCase cases[] = {
        {"a relative screenshot lands in the working directory", nullptr,
         [](const Workspace& w) {
             return Program(w, {"--screenshot", "out.png"});
         },
         0, "",
         [](const Workspace& w) {
             EXPECT_TRUE(IsFile(w.Work("out.png")));
             // Where the picture would land if the name were taken relative to the media's effect
             // folder.
             EXPECT_FALSE(IsFile(w.Media("effect/out.png")));
         }},
        {"a screenshot in a folder of the working directory",
         [](Workspace& w) { fs::create_directories(w.Work("sub")); },
         [](const Workspace& w) {
             return Program(w, {"--screenshot", "sub/out.png"});
         },
         0, "", [](const Workspace& w) { EXPECT_TRUE(IsFile(w.Work("sub/out.png"))); }},
        {"a model and an environment in folders of the working directory",
         [](Workspace& w) {
             w.WriteWork("rel/a.pvi", w.Bytes(w.Media("sphere4.pvi")));
             // The two names stand on one line here, and the pictures they mean lie beside the
             // .lem, not in the media folder. A refused environment also ends with code 0, so the
             // check looks for the cache to tell that this one was read.
             w.WriteWork("rel/x.lem", "x_env x_irr\n");
             fs::copy_file(w.Media("night_env.hdr"), w.Work("rel/x_env.hdr"));
             fs::copy_file(w.Media("night_irr.hdr"), w.Work("rel/x_irr.hdr"));
         },
         [](const Workspace& w) {
             return Program(w, {"--model", "rel/a.pvi", "--environment", "rel/x.lem"});
         },
         0, "",
         [](const Workspace& w) {
             // The environment was read: its caches are beside it.
             EXPECT_TRUE(IsFile(w.Work("rel/Caches/x_env.dds")));
         }},
        {"mesh-to-pvi writes a relative OUT in the working directory",
         [](Workspace& w) { fs::copy_file(w.Media("sphere4.pvi"), w.Work("../in.pvi")); },
         [](const Workspace& w) {
             return Tool({"mesh-to-pvi", "../in.pvi", "out.pvi"});
         },
         0, "",
         [](const Workspace& w) {
             EXPECT_TRUE(IsFile(w.Work("out.pvi")));
             // The folder of IN, which must not decide where OUT goes.
             EXPECT_FALSE(IsFile(w.Work("../out.pvi")));
         }},
        {"make-lem over a directory keeps the previous light environment",
         [](Workspace& w) {
             for (const char* name : {"sky.lem", "sky_env.hdr", "sky_irr.hdr"}) w.WriteWork(name, "previous");
             // The file has to go first: a directory cannot be made while a file has its name. The
             // directory then stands where the tool has to put its .lem, so that write fails.
             fs::remove(w.Work("sky.lem"));
             fs::create_directories(w.Work("sky.lem"));
         },
         [](const Workspace& w) {
             return Tool({"make-lem", w.Media("grace_irr.hdr"), "--face-size", "8", "-o", "sky.lem"});
         },
         1, "make-lem: sky.lem: cannot write the light environment",
         [](const Workspace& w) {
             EXPECT_EQ(w.Bytes(w.Work("sky_env.hdr")), "previous");
             EXPECT_EQ(w.Bytes(w.Work("sky_irr.hdr")), "previous");
             // The directory sky.lem is not listed, since FilesUnder names no folders. Comparing
             // the whole list also catches a temporary file left behind.
             EXPECT_EQ(FilesUnder(w.Work()), (std::vector<std::string>{"sky_env.hdr", "sky_irr.hdr"}));
         }},
        {"a picture whose resolution line lies, as a light environment",
         [](Workspace& w) {
             w.WriteWork("huge.lem", "huge_env huge_irr\n");
             w.WriteWork("huge_env.hdr", LyingRadiance());
             // A good irradiance picture, so that only the environment picture can be the reason
             // for the refusal.
             fs::copy_file(w.Media("grace_irr.hdr"), w.Work("huge_irr.hdr"));
         },
         [](const Workspace& w) {
             return Program(w, {"--environment", "huge.lem"});
         },
         0, "huge_env.hdr: not loaded: the resolution line promises more pixels than the file can hold",
         [](const Workspace& w) { EXPECT_FALSE(fs::exists(w.Work("Caches"))); }, "huge_env.hdr"},
        {"that picture given to make-lem", [](Workspace& w) { w.WriteWork("huge.hdr", LyingRadiance()); },
         [](const Workspace&) {
             return Tool({"make-lem", "huge.hdr", "-o", "out.lem"});
         },
         1, "huge.hdr: not loaded: the resolution line promises more pixels than the file can hold",
         [](const Workspace& w) { EXPECT_EQ(FilesUnder(w.Work()), std::vector<std::string>{"huge.hdr"}); }, "huge.hdr"},
        {"that picture given to hdr-info", [](Workspace& w) { w.WriteWork("huge.hdr", LyingRadiance()); },
         [](const Workspace&) {
             return Tool({"hdr-info", "huge.hdr"});
         },
         1, "huge.hdr: not a usable Radiance picture: the resolution line promises more pixels", nullptr, "huge.hdr"},
        {"a .x whose vertex count asks for 2 GB",
         [](Workspace& w) { w.WriteWork("count.x", "xof 0303txt 0032\nMesh m {\n 178956970;\n 0.0;0.0;0.0;;\n}\n"); },
         [](const Workspace& w) {
             // 178956970 vertices of three 4-byte floats are 2147483640 bytes, just under 2^31,
             // asked for by a file of a few dozen bytes.
             return Program(w, {"--model", "count.x"});
         },
         0, "count.x: mesh not loaded: the importer passed its memory limit of", nullptr, "count.x"},
        {"a TGA logo whose header promises more than the file holds",
         [](Workspace& w) { w.WriteWork("logo.tga", LyingTga()); },
         [](const Workspace& w) {
             // The picture is written under work/ because sizedFile is looked up there, and copied
             // over the media's logo before the run. Without overwrite_existing the copy would
             // fail, as the media already has a logo.tga.
             fs::copy_file(w.Work("logo.tga"), w.Media("logo.tga"), fs::copy_options::overwrite_existing);
             return Program(w, {});
         },
         0, "logo.tga\": truncated TGA pixel data", nullptr, "logo.tga"},
        {"a .lem naming a picture in a folder that does not exist",
         [](Workspace& w) { w.WriteWork("ghost.lem", "nowhere/grace_env grace_irr\n"); },
         [](const Workspace& w) {
             return Program(w, {"--environment", "ghost.lem"});
         },
         0, "nowhere/grace_env: light environment picture not loaded: neither the picture nor its cache exists",
         [](const Workspace& w) {
             // Not quietly replaced by the media's grace_env.hdr, and no cache folder for it.
             EXPECT_FALSE(fs::exists(w.Work("nowhere")));
             EXPECT_FALSE(fs::exists(w.Work("Caches")));
         }},
        {"a picture that cannot be used and has no cache",
         [](Workspace& w) {
             w.WriteWork("bad.lem", "bad_env grace_irr\n");
             w.WriteWork("bad_env.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 4 +X 3\n");
         },
         [](const Workspace& w) {
             return Program(w, {"--environment", "bad.lem"});
         },
         0, "bad_env: light environment picture not loaded: its picture cannot be used (see above) and it has no cache",
         [](const Workspace& w) { EXPECT_FALSE(fs::exists(w.Work("Caches"))); }},
        {"a .pvi without vertices", [](Workspace& w) { w.WriteWork("empty.pvi", ChangedSphere(w, 16, 0)); },
         [](const Workspace& w) {
             // ChangedSphere was called with offset 16, below 40, so the field there became zero.
             return Program(w, {"--model", "empty.pvi"});
         },
         0, "empty.pvi: not loaded: ", nullptr},
        {"a .pvi with an infinite coordinate",
         [](Workspace& w) { w.WriteWork("inf.pvi", ChangedSphere(w, 40, std::numeric_limits<float>::infinity())); },
         [](const Workspace& w) {
             return Program(w, {"--model", "inf.pvi"});
         },
         0, "inf.pvi: not loaded: a vertex position is not a finite number", nullptr},
        {"a .pvi with a coordinate too large to view",
         [](Workspace& w) { w.WriteWork("huge.pvi", ChangedSphere(w, 40, 3e38f)); },
         [](const Workspace& w) {
             // 3e38 is still below the largest float, about 3.4e38, so it passes the test for
             // finite numbers and has to be refused on its own account.
             return Program(w, {"--model", "huge.pvi"});
         },
         0, "huge.pvi: not loaded: a vertex position is too large to be viewed", nullptr},
        {"a directory given as the model", [](Workspace& w) { fs::create_directories(w.Work("models")); },
         [](const Workspace& w) {
             return Program(w, {"--model", "models"});
         },
         0, "models: not loaded: it is a directory", nullptr},
        {"FIFOs given as model, light environment and picture",
         [](Workspace& w) {
             // Opening a FIFO for reading waits for a writer, and none ever comes: a run that
             // opened these before looking at their type would hang instead of failing.
             for (const char* name : {"fifo.pvi", "fifo.lem", "fifo.hdr"}) mkfifo(w.Work(name).c_str(), 0600);
         },
         [](const Workspace& w) {
             return Program(w, {"--model", "fifo.pvi", "--environment", "fifo.lem"});
         },
         0, "fifo.pvi: not loaded: it is not a regular file", nullptr},
        {"a FIFO given to hdr-info", [](Workspace& w) { mkfifo(w.Work("fifo.hdr").c_str(), 0600); },
         [](const Workspace&) {
             return Tool({"hdr-info", "fifo.hdr"});
         },
         1, "fifo.hdr: ", nullptr},
        {"the default model missing", [](Workspace& w) { fs::remove(w.Media("sphere4.pvi")); },
         [](const Workspace& w) { return Program(w, {}); }, 1, "/media/sphere4.pvi: the default model cannot be loaded",
         nullptr},
        {"a broken default picture while another environment is asked for",
         [](Workspace& w) {
             w.WriteWork("night.lem", "night_env night_irr\n");
             fs::copy_file(w.Media("night_env.hdr"), w.Work("night_env.hdr"));
             fs::copy_file(w.Media("night_irr.hdr"), w.Work("night_irr.hdr"));
             // Without this, a cache of grace_env copied with the media could stand in for the
             // broken picture.
             fs::remove_all(w.Media("Caches"));
             fs::resize_file(w.Media("grace_env.hdr"), 100);
         },
         [](const Workspace& w) {
             return Program(w, {"--environment", "night.lem", "--screenshot", "shot.png"});
         },
         0, "", [](const Workspace& w) { EXPECT_TRUE(IsFile(w.Work("shot.png"))); }},
        {"no display for the window",
         nullptr,
         [](const Workspace&) { return std::vector<std::string>{ProgramPath()}; },
         1,
         "glimmerfall: no display: set DISPLAY or use --headless",
         nullptr,
         "",
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
        {"option names in capitals", nullptr,
         [](const Workspace& w) {
             // Not built with Program, whose lower-case options would hide whether the capitals
             // were understood. It also gives one value after "=" and the others as separate
             // words.
             return std::vector<std::string>{ProgramPath(), "--HEADLESS", "--Frames=1",   "--size",  "64x48",
                                             "--media",     w.Media(),    "--screenshot", "caps.png"};
         },
         0, "", [](const Workspace& w) { EXPECT_TRUE(IsFile(w.Work("caps.png"))); }},
        {"a value given to a switch", nullptr,
         [](const Workspace& w) {
             // Exit code 2 marks a refused command line, as in the two other cases that expect it;
             // a run that starts its work and fails ends with 1.
             return Program(w, {"--headless=no", "--screenshot", "no.png"});
         },
         2, "glimmerfall: --headless: takes no value (given 'no')",
         [](const Workspace& w) { EXPECT_FALSE(fs::exists(w.Work("no.png"))); }},
        {"a screenshot asked of the benchmark", nullptr,
         [](const Workspace& w) {
             return Program(w, {"--bench", "--screenshot", "bench.png"});
         },
         2, "glimmerfall: --screenshot: not taken with --bench",
         [](const Workspace& w) { EXPECT_FALSE(fs::exists(w.Work("bench.png"))); }},
        {"the leftovers of a writer killed while writing a cache",
         [](Workspace& w) {
             // A process id that no longer runs.
             const pid_t gone = fork();
             // _exit, so that the child does not run the test process's exit handlers or flush its
             // copy of the buffered output a second time.
             if (gone == 0) _exit(0);
             // Until it is waited for, the ended child keeps its process id as a zombie and would
             // still look alive to a check by id.
             waitpid(gone, nullptr, 0);
             fs::remove_all(w.Media("Caches"));
             fs::create_directories(w.Media("Caches"));
             // Through work/.. into the media copy, with the dead process's id at the end of the
             // name.
             w.WriteWork("../media/Caches/grace_env.dds.tmp" + std::to_string((long)gone), "half a cache");
         },
         [](const Workspace& w) { return Program(w, {}); }, 0, "",
         [](const Workspace& w) {
             // The exact list says both that the leftover is gone and that the two caches were
             // written anew.
             EXPECT_EQ(FilesUnder(w.Media("Caches")), (std::vector<std::string>{"grace_env.dds", "grace_irr.dds"}));
         }},
        {"hdr-to-pfm of a picture with a broken scanline",
         [](Workspace& w) {
             // Four flat scanlines of two pixels; the last repeats its pixel past its end.
             std::string b = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4 +X 2\n";
             // Seven of the eight pixels: rows 0 to 2 take six, and row 3 gets its first.
             for (int i = 0; i < 7; ++i) b += std::string("\x40\x40\x40\x81", 4);
             // A pixel of 1, 1, 1 is a repeat code with the count in its fourth byte: five more of
             // the last pixel, where row 3 has room for one.
             b += std::string("\x01\x01\x01\x05", 4);
             w.WriteWork("torn.hdr", b);
         },
         [](const Workspace&) {
             // One bad row does not fail the conversion: the code is 0, the row is named, and the
             // .pfm is still written.
             return Tool({"hdr-to-pfm", "torn.hdr", "torn.pfm"});
         },
         0, "torn.hdr: row 3 left black", [](const Workspace& w) { EXPECT_TRUE(IsFile(w.Work("torn.pfm"))); }},
        {"make-media with an empty folder name", nullptr,
         [](const Workspace&) {
             return Tool({"make-media", ""});
         },
         2, "make-media: \"\" is not an existing folder",
         [](const Workspace& w) {
             // An empty folder name joined with "/" and a file name would point at the root
             // directory.
             EXPECT_FALSE(IsFile("/sphere4.pvi"));
             EXPECT_TRUE(FilesUnder(w.Work()).empty());
         }},
    };
    // What the program and the tool take for good small inputs.
    long programKiB = 0, toolKiB = 0;
    {
        Workspace w;
        // Taken with the same executable and media as the cases, so the bounds follow whatever
        // this machine and its driver need.
        programKiB = RunMeasured(w.Work(), Program(w, {}), w.Out()).peakKiB;
        toolKiB = RunMeasured(w.Work(), Tool({"hdr-info", w.Media("grace_irr.hdr")}), w.Out()).peakKiB;
        // A peak of zero is no measurement, and bounds built on it would mean nothing, so the test
        // ends here.
        ASSERT_GT(programKiB, 0);
        ASSERT_GT(toolKiB, 0);
    }
    for (const UserCase& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace w;
        // Calling an empty std::function throws, hence the test here and before check.
        if (c.make) c.make(w);
        // Must come after make: some args functions copy files that make has written.
        const std::vector<std::string> argv = c.args(w);
        const ProgramRun run = RunMeasured(w.Work(), argv, w.Out(), c.unsetEnv);
        if (!c.sizedFile.empty()) {
            // The bound is worked out after the run, from the size the file has then.
            EXPECT_LT(run.peakKiB, PeakBoundKiB(argv[0] == ProgramPath() ? programKiB : toolKiB, w.Work(c.sizedFile)));
        }
        EXPECT_EQ(run.code, c.code) << run.err;
        if (!c.message.empty()) {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
        // Holds for the failing cases too: a refusal must not come with a warning.
        EXPECT_EQ(run.err.find("WORN: "), std::string::npos) << run.err;
        if (c.check) c.check(w);
    }
}

}  // namespace
