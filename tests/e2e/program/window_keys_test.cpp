// The program in a real window under a private Xvfb, driven by the keyboard from outside as a
// user would drive it (xdotool sends the keys through the X server): it starts, renders, saves a
// screenshot while C is held, and Esc ends it with exit code 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/d3dx/image_file.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/xvfb_display.h"

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;
// Generous limits against a hang on a loaded machine; they are not measurements.
constexpr auto kStartLimit = std::chrono::seconds(90);
constexpr auto kExitLimit = std::chrono::seconds(30);

// Output of a shell command, without the trailing newline.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The program as a child in `cwd`, its standard error into `errFile`.
pid_t StartProgram(const std::string& cwd, const std::string& errFile) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        dup2(err, STDERR_FILENO);
        const std::string program = ProgramPath();
        execl(program.c_str(), program.c_str(), "--frame-step", "0.05", "--no-auto-demo", "--seed", "5",
              (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// The exit code once the child has ended, -1 when it did not end normally within the limit.
int WaitForExit(pid_t pid) {
    const auto deadline = Clock::now() + kExitLimit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(WindowKeysTest, CSavesAScreenshotAndEscEndsTheProgram) {
    if (!fs::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
    if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed (package xdotool)";
    XvfbDisplay display;
    std::string whyNot;
    if (!display.Start(&whyNot)) GTEST_SKIP() << whyNot;

    // A media copy of its own, so that the screenshots land in the scratch directory.
    ScratchDir dir;
    fs::create_directory(dir.File("media"));
    for (const auto& entry : fs::directory_iterator(GF_MEDIA_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "CMakeFiles" || name == "Caches" || name == "ScreenShots" || name == "cmake_install.cmake")
            continue;
        fs::copy(entry.path(), dir.File("media/" + name), fs::copy_options::recursive);
    }
    const std::string errFile = dir.File("stderr.txt");
    const pid_t pid = StartProgram(dir.Path(), errFile);
    ASSERT_GT(pid, 0);

    const std::string window = Shell(
        "timeout 90 xdotool search --sync --onlyvisible --name '^Glimmerfall' | head -n 1");
    if (window.empty()) kill(pid, SIGKILL);
    ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadText(errFile);
    Shell("xdotool windowfocus --sync " + window);

    // The program samples the keyboard state once a frame and saves a screenshot in every frame
    // C is down, so the key is held over a number of frames: the automatic exposure has settled
    // somewhat by the last of them (the first frames come up from black).
    const std::string last = dir.File("media/ScreenShots/_019.bmp");
    Shell("xdotool keydown c");
    const auto deadline = Clock::now() + kStartLimit;
    while (!fs::exists(last) && Clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Shell("xdotool keyup c");
    const bool bSaved = fs::exists(last);
    Shell("xdotool key Escape");
    const int code = WaitForExit(pid);
    const std::string err = ReadText(errFile);

    EXPECT_EQ(code, 0) << err;
    EXPECT_EQ(err.find("WORN: "), std::string::npos) << err;
    ASSERT_TRUE(bSaved) << err;
    // The back buffer: the client area below the menu bar, showing the lit scene.
    const std::vector<unsigned char> bytes = ReadFileBytes(last);
    TextureImage image;
    std::string reason;
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), D3DXIFF_BMP, &image, &reason)) << reason;
    EXPECT_EQ(image.width, 640u);
    EXPECT_LT(image.height, 480u);
    EXPECT_GT(image.height, 440u);
    const std::vector<BYTE>& texels = image.Surface(0, 0);
    double sum = 0;
    for (size_t i = 0; i + 3 < texels.size(); i += 4) sum += texels[i] + texels[i + 1] + texels[i + 2];
    EXPECT_GT(sum / (3.0 * image.width * image.height), 40.0);
}
}  // namespace
