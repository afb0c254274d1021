// The Radiance reader's header, resolution-line and scanline rules on small crafted files.
#include "content/hdr_image.h"
#include "platform/os/debug_output.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The header has to end with its own newline, because the one added here then forms the blank line
// that closes it. An empty header therefore gives a file that starts with the blank line. The
// resolution text brings its own newline, since pixel data follows it at once.
std::string Picture(const std::string& header, const std::string& resolution, const Bytes& pixels) {
    return header + "\n" + resolution + std::string(pixels.begin(), pixels.end());
}

const char kHeader[] = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n";

// A flat scanline of n pixels, each (v, v, v, 128).
Bytes FlatRow(int n, unsigned char v) {
    // With exponent 128 a byte v decodes to (v + 0.5) / 256, so 100 gives 100.5 / 256. A v of 1
    // does not make colours: 1, 1, 1 is the old-style repeat code.
    Bytes b;
    for (int i = 0; i < n; ++i) b.insert(b.end(), {v, v, v, 128});
    return b;
}

// A run-length scanline of n pixels (n >= 8), every component one run of its value.
Bytes RunRow(int n, unsigned char r, unsigned char g, unsigned char b, unsigned char e) {
    // The width goes high byte first, so 300 is stored as 1, 44.
    Bytes out = {2, 2, (unsigned char)(n >> 8), (unsigned char)(n & 0xff)};
    // The components follow one another as whole planes, all reds before the first green, not
    // pixel by pixel.
    for (unsigned char v : {r, g, b, e}) {
        // A run code is 128 plus the length and has to fit a byte, so one run covers at most 127
        // pixels. A width of 300 becomes runs of 127, 127 and 46, with codes 255, 255 and 174.
        for (int left = n; left > 0; left -= 127) {
            const int run = left > 127 ? 127 : left;
            out.insert(out.end(), {(unsigned char)(128 + run), v});
        }
    }
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Valid only for an image of float channels, which is what the reader makes.
float At(const CHDRImage& img, unsigned x, unsigned y, int ch) { return ((const float*)img.GetPixel(x, y))[ch]; }

// Captured debug messages are shared by the whole process, so each test starts with them cleared
// and with echo to stderr off. TearDown also runs after a failed ASSERT, so the echo comes back in
// that case too.
class RadianceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
    }
    void TearDown() override { SetDebugOutputToStderr(true); }
    // Searches everything gathered since the last clear. A test that loads several files has to
    // clear between them, or an earlier message could satisfy a later check.
    bool DebugMentions(const std::string& text) const {
        for (const std::string& t : DebugOutputTexts())
            if (t.find(text) != std::string::npos) return true;
        return false;
    }
    ScratchDir dir;
};

}  // namespace

// Each case pairs a header with the same two good pixels, so success or failure depends on the
// header alone. Only the last FORMAT line counts, and having none is accepted.
TEST_F(RadianceFixture, HeaderRules) {
    struct Case {
        const char* what;
        std::string file;
        bool loads;
    };
    const Bytes row = FlatRow(2, 100);
    // The carriage-return case is written out whole because Picture would add a real blank line.
    // Its "\r" line does not count as blank, so the header search runs to the end of the file. The
    // 510 and 511 character lines check that a line read in pieces does not leave an empty piece
    // that passes for the end of the header.
    const Case cases[] = {
        {"no FORMAT line", Picture("#?RADIANCE\nEXPOSURE=1\n", "-Y 1 +X 2\n", row), true},
        {"no signature", Picture("made by hand\n", "-Y 1 +X 2\n", row), true},
        {"empty header", Picture("", "-Y 1 +X 2\n", row), true},
        {"XYZ pixels", Picture("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n", "-Y 1 +X 2\n", row), false},
        {"later FORMAT replaces earlier",
         Picture("FORMAT=32-bit_rle_xyze\nFORMAT=32-bit_rle_rgbe\n", "-Y 1 +X 2\n", row), true},
        {"last FORMAT wrong", Picture("FORMAT=32-bit_rle_rgbe\nFORMAT=32-bit_rle_xyze\n", "-Y 1 +X 2\n", row), false},
        {"FORMAT with blanks", Picture("FORMAT=  32-bit_rle_rgbe \t\n", "-Y 1 +X 2\n", row), true},
        {"empty FORMAT is not a format line", Picture("FORMAT=   \n", "-Y 1 +X 2\n", row), true},
        {"lower-case format key is ignored", Picture("format=xyz\n", "-Y 1 +X 2\n", row), true},
        {"FORMAT value longer than its field",
         Picture("FORMAT=32-bit_rle_rgbe" + std::string(80, 'z') + "\n", "-Y 1 +X 2\n", row), false},
        {"blank line with carriage return never ends the header",
         "#?RADIANCE\r\n\r\n-Y 1 +X 2\r\n" + std::string(8, 'x'), false},
        {"over-long line split, its rest is no blank line",
         Picture("#?RADIANCE\n" + std::string(510, 'a') + "\n", "-Y 1 +X 2\n", row), true},
        {"511-character line", Picture("#?RADIANCE\n" + std::string(511, 'a') + "\n", "-Y 1 +X 2\n", row), true},
        {"header ends at end of file", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        CHDRImage img;
        const std::string path = dir.Write("h.hdr", c.file);
        EXPECT_EQ(img.LoadRadiance(path.c_str()), c.loads ? S_OK : E_FAIL) << c.what;
        if (c.loads) {
            // A data start that is off by one byte would move the exponent out of place and change
            // this value.
            EXPECT_FLOAT_EQ(At(img, 1, 0, 0), 100.5f / 256.0f) << c.what;
        }
    }
}

// Width is always the scanline length, that is the second number of the line, whichever axis it
// belongs to. The cases go from accepted spellings through malformed ones to sizes refused before
// any scanline is decoded.
TEST_F(RadianceFixture, ResolutionLineRules) {
    struct Case {
        std::string line;
        unsigned width, height;  // 0 when the load fails
        const char* reason;
    };
    // Six pixels of four bytes make 24 bytes, enough for 3 by 2 or 2 by 3.
    const Bytes pixels = FlatRow(6, 7);
    // With 24 bytes of data, 7 scanlines need at least 28, and at most 64 * 24 = 1536 pixels can
    // be claimed. A single scanline of 67108864 is within the size limit and fails only against
    // the file's length, while 80000000 pixels already fail the limit, which is therefore checked
    // first. The line with a NUL passes its length of 11, as the string would otherwise end at
    // that NUL.
    const Case cases[] = {
        {"-Y 2 +X 3\n", 3, 2, nullptr},
        {"+Y 2 -X 3\n", 3, 2, nullptr},  // signs do not reorient
        {"+X 3 +Y 2\n", 2, 3, nullptr},  // X first: scanlines run along Y
        {"-Y   2      +X 3     \n", 3, 2, nullptr},
        {"-Y 2 +X 0\n", 0, 0, "not a positive number"},
        {"-Y -2 +X 3\n", 0, 0, "not a positive number"},
        {"-Y 2 +X\n", 0, 0, "not a positive number"},
        {"-Y 2 +Z 3\n", 0, 0, "lacks X or Y"},
        {std::string("\0-Y 2 +X 3\n", 11), 0, 0, "lacks X or Y"},  // the line ends at its NUL: empty
        {"-Y 99999999999 +X 3\n", 0, 0, "not a positive number"},
        {"-Y 40000 +X 40000\n", 0, 0, "larger than the reader allows"},
        {"-Y 7 +X 1\n", 0, 0, "more pixels than the file can hold"},        // 4 bytes a scanline at least
        {"-Y 2 +X 4000000\n", 0, 0, "more pixels than the file can hold"},  // 64 pixels a byte at most
        {"-Y 1 +X 67108864\n", 0, 0, "more pixels than the file can hold"},
        {"-Y 2 +X 40000000\n", 0, 0, "larger than the reader allows"},
    };
    for (const Case& c : cases) {
        ClearDebugOutput();
        CHDRImage img;
        const std::string path = dir.Write("r.hdr", Picture(kHeader, c.line, pixels));
        std::string reason;
        // The loads go into a fresh image, so the zero size of a failing case also says that the
        // image stayed empty.
        EXPECT_EQ(img.LoadRadiance(path.c_str(), &reason), c.width ? S_OK : E_FAIL) << c.line;
        EXPECT_EQ(img.GetWidth(), c.width) << c.line;
        EXPECT_EQ(img.GetHeight(), c.height) << c.line;
        // A failure is reported twice with the same text, to the debug output and to the caller's
        // string. Calling rfind from position 0 tests that the string starts with the given text.
        if (c.reason) {
            EXPECT_TRUE(DebugMentions(std::string("r.hdr: not loaded: ") + "the ")) << c.line;
            EXPECT_TRUE(DebugMentions(c.reason)) << c.line;
            // The caller gets the reason itself, not through the debug output.
            EXPECT_EQ(reason.rfind(path + ": not loaded: the ", 0), 0u) << reason;
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        } else {
            EXPECT_EQ(reason, "") << c.line;
        }
    }
    CHDRImage img;
    // The blank line closes the header properly here and the file ends right after it.
    EXPECT_EQ(img.LoadRadiance(dir.Write("none.hdr", std::string(kHeader) + "\n").c_str()), E_FAIL);
    EXPECT_TRUE(DebugMentions("ends before the resolution line"));
}

// Covers how the reader chooses between flat, old-style repeat and run-length scanlines. Only red
// is compared, with the exponent at 128 for every pixel.
TEST_F(RadianceFixture, ScanlineForms) {
    struct Case {
        const char* what;
        int width;
        Bytes row;
        std::vector<unsigned char> expectedRed;  // red byte of each pixel, exponent 128
    };
    // 7 pixels wide: flat even though the row starts 2, 2.
    Bytes seven = {2, 2, 0, 128};
    // The first pixel, 2, 2, 0, 128, looks like a run-length start, but that form needs a width of
    // at least 8. Six more pixels complete the seven.
    for (int i = 0; i < 6; ++i) seven.insert(seven.end(), {9, 9, 9, 128});
    // 2, 2, 0x80: a flat pixel followed by flat pixels.
    Bytes topBit = Join({{2, 2, 0x80, 128}, FlatRow(7, 5)});
    // Old-style repeats: pixel, repeat 3, then a consecutive repeat (shift 8) of 0 more.
    Bytes oldRuns = {40, 40, 40, 128, 1, 1, 1, 3, 1, 1, 1, 0, 50, 50, 50, 128, 1, 1, 1, 4};
    // Run-length with a zero-length literal block and a 128-long literal block is legal.
    Bytes literal = {2, 2, 0, 8};
    // In each plane 0 is a literal block with no bytes, and 136 is a run of 136 - 128 = 8 pixels
    // of v. A reader that took 0 as the end of the plane would lose the run.
    for (unsigned char v : {11, 12, 13, 128}) literal.insert(literal.end(), {0, 136, v});
    // The old-style row adds up to 1 + 3 + 0 + 1 + 4 = 9 pixels. The pixel of 50 resets the shift,
    // so the final 4 counts as 4 and not as 4 times 256 or more.
    const Case cases[] = {
        {"7 wide with 2, 2 start", 7, seven, {2, 9, 9, 9, 9, 9, 9}},
        {"2, 2, 0x80 start is a flat pixel", 8, topBit, {2, 5, 5, 5, 5, 5, 5, 5}},
        {"old-style repeats", 9, oldRuns, {40, 40, 40, 40, 50, 50, 50, 50, 50}},
        {"run-length with zero-length block", 8, literal, {11, 11, 11, 11, 11, 11, 11, 11}},
        {"run-length picture wider than 255", 300, RunRow(300, 77, 1, 2, 128), std::vector<unsigned char>(300, 77)},
    };
    for (const Case& c : cases) {
        CHDRImage img;
        const std::string path = dir.Write("s.hdr",
                                           Picture(kHeader, "-Y 1 +X " + std::to_string(c.width) + "\n", c.row));
        ASSERT_EQ(img.LoadRadiance(path.c_str()), S_OK) << c.what;
        EXPECT_TRUE(DebugOutputTexts().empty()) << c.what << ": " << DebugOutputTexts().front();
        for (int x = 0; x < c.width; ++x)
            EXPECT_FLOAT_EQ(At(img, x, 0, 0), (c.expectedRed[x] + 0.5f) / 256.0f) << c.what << " pixel " << x;
    }
}

// A scanline that breaks the rules costs only itself: it turns wholly black, a message gives its
// number and the reason, and the load still returns S_OK.
TEST_F(RadianceFixture, FailedScanlinesAreBlackAndNamedTheLoadSucceeds) {
    struct Case {
        const char* what;
        Bytes badRow;
        const char* reason;
    };
    const int w = 10;
    // Code 139 is a run of 11 and the next row's 11 a literal block of 11, each one more than the
    // width.
    Bytes runPastEnd = {2, 2, 0, w, 128 + 11, 1};
    Bytes literalPastEnd = {2, 2, 0, w, 11};
    Bytes widthMismatch = RunRow(12, 1, 1, 1, 128);
    widthMismatch[3] = 12;  // a 12-wide run-length row in a 10-wide picture
    Bytes repeatFirst = Join({{1, 1, 1, 5}, FlatRow(w - 5, 3)});
    // One pixel and ten repeats make 11 in a row of 10.
    Bytes repeatPastEnd = Join({FlatRow(1, 3), {1, 1, 1, 10}});
    // Consecutive repeats shift their counts by 0, 8, 16, 24 and then 32 bits. The last one asks
    // for 2^32 pixels, which in 32-bit arithmetic could wrap to a small count and slip through.
    Bytes hugeShift = Join({FlatRow(1, 3), {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1}});
    const Case cases[] = {
        {"run past the end", runPastEnd, "runs past the end"},
        {"literal block past the end", literalPastEnd, "runs past the end"},
        {"run-length width mismatch", widthMismatch, "width differs"},
        {"repeat with no pixel before it", repeatFirst, "no pixel before it"},
        {"repeat past the end", repeatPastEnd, "runs past the end"},
        {"repeat shifted past 32 bits", hugeShift, "runs past the end"},
    };
    for (const Case& c : cases) {
        ClearDebugOutput();
        // Row 0 is good, row 1 is bad.
        Bytes rows = Join({RunRow(w, 200, 0, 0, 128), c.badRow});
        // The bad row is the last one in the file, so the result does not depend on where reading
        // would resume after it.
        CHDRImage img;
        const std::string path = dir.Write("bad.hdr", Picture(kHeader, "-Y 2 +X 10\n", rows));
        ASSERT_EQ(img.LoadRadiance(path.c_str()), S_OK) << c.what;
        EXPECT_FLOAT_EQ(At(img, 0, 0, 0), 200.5f / 256.0f) << c.what;
        // All three channels are checked because a run can fail after some components were already
        // read.
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(At(img, x, 1, ch), 0.0f) << c.what;
        EXPECT_TRUE(DebugMentions("bad.hdr: row 1 left black")) << c.what;
        EXPECT_TRUE(DebugMentions(c.reason)) << c.what;
    }
}

TEST_F(RadianceFixture, TruncatedFileKeepsTheRowsItHas) {
    const int w = 16;
    Bytes rows = Join({RunRow(w, 10, 10, 10, 128), RunRow(w, 20, 20, 20, 128), RunRow(w, 30, 30, 30, 128)});
    // Each row takes 12 bytes, four of start and a code and value for each component. Cutting 3 of
    // the 36 leaves row 2 with its red and green planes and only the code of its blue run. Row 3
    // has no bytes at all, and both have to come out black.
    rows.resize(rows.size() - 3);  // the last row is cut short
    CHDRImage img;
    const std::string path = dir.Write("cut.hdr", Picture(kHeader, "-Y 4 +X 16\n", rows));
    ASSERT_EQ(img.LoadRadiance(path.c_str()), S_OK);
    EXPECT_FLOAT_EQ(At(img, 15, 1, 1), 20.5f / 256.0f);
    EXPECT_EQ(At(img, 0, 2, 0), 0.0f);
    EXPECT_EQ(At(img, 0, 3, 0), 0.0f);
    EXPECT_TRUE(DebugMentions("row 2 left black"));
    EXPECT_TRUE(DebugMentions("row 3 left black"));
}

TEST_F(RadianceFixture, NameWithoutDotGetsHdrAndMissingFilesFail) {
    dir.Write("plain.hdr", Picture(kHeader, "-Y 1 +X 2\n", FlatRow(2, 1)));
    CHDRImage img;
    EXPECT_EQ(img.LoadRadiance(dir.File("plain").c_str()), S_OK);
    // The same image is used again, so the width check at the end can tell a refused load from one
    // that cleared the picture.
    EXPECT_EQ(img.LoadRadiance(dir.File("missing").c_str()), E_FAIL);
    EXPECT_TRUE(DebugMentions("missing.hdr: not loaded: cannot be opened"));
    EXPECT_EQ(img.GetWidth(), 2u);  // the failed load left the image as it was
}
