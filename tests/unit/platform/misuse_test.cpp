// The misuse table: every code has its own name and a text that names the refusing layer;
// Misuse writes the text (with the detail after ": ") and returns D3DERR_INVALIDCALL; the
// last code is kept per thread.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/os/debug_output.h"

namespace {

// Expands the code table into an array of its enumerators, dropping the texts, so a code added to
// the table is tested without a change here.
const MisuseCode kEveryCode[] = {
#define MISUSE_TEST_CODE(code, text) MisuseCode::code,
    D3D_MISUSE_CODES(MISUSE_TEST_CODE)
#undef MISUSE_TEST_CODE
};

// The recorded texts and the last code outlive a single test, so both are cleared before each one,
// and output to stderr is switched back on afterwards.
class MisuseTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
        ClearLastMisuse();
    }
    void TearDown() override { SetDebugOutputToStderr(true); }
};

TEST_F(MisuseTest, EveryCodeHasItsOwnNameAndAText) {
    std::set<std::string> names, texts;
    for (MisuseCode code : kEveryCode) {
        const std::string name = MisuseName(code), text = MisuseText(code);
        SCOPED_TRACE(name);
        // insert reports false when the string is already in the set, which shows a name shared by
        // two codes.
        EXPECT_TRUE(names.insert(name).second) << "name twice";
        EXPECT_TRUE(texts.insert(text).second) << "text twice";
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_TRUE(text.rfind("GL device: ", 0) == 0 || text.rfind("D3DX: ", 0) == 0 ||
                    text.rfind("D3DX effect: ", 0) == 0)
            << text;
    }
    EXPECT_STREQ(MisuseName(MisuseCode::None), "None");
    EXPECT_STREQ(MisuseName(MisuseCode::DoubleLock), "DoubleLock");
}

TEST_F(MisuseTest, MisuseWritesTheTextAndTheDetailAndReturnsInvalidCall) {
    EXPECT_EQ(Misuse(MisuseCode::DoubleLock), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::DoubleLock);
    EXPECT_EQ(Misuse(MisuseCode::RenderTargetIndex, "index %u, the profile has %u", 4u, 1u), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::RenderTargetIndex);
    const std::vector<std::string> texts = DebugOutputTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "GL device: LockRect on a surface that is already locked");
    EXPECT_EQ(texts[1],
              "GL device: the render target index is beyond the profile's targets: index 4, the profile has 1");
    ClearLastMisuse();
    EXPECT_EQ(LastMisuse(), MisuseCode::None);
}

TEST_F(MisuseTest, TheLastCodeIsThisThreadsOwn) {
    Misuse(MisuseCode::ZeroStride);
    // Starts as this thread's code, so None can only come from the read in the other thread.
    MisuseCode seen = MisuseCode::ZeroStride;
    std::thread other([&] {
        seen = LastMisuse();
        // Recorded in the other thread only; the code kept here must still be ZeroStride
        // afterwards.
        Misuse(MisuseCode::NoVertexFormat);
    });
    // The join makes the write to seen visible; reading it earlier would be a data race.
    other.join();
    EXPECT_EQ(seen, MisuseCode::None);
    EXPECT_EQ(LastMisuse(), MisuseCode::ZeroStride);
}

}  // namespace
