/*
 * Runs the text reader on scratch files and the tokenizer on literal strings. Reader cases compare
 * what a file becomes after line-end conversion, and what comes back when it is empty, missing or
 * too large. Tokenizer cases pull tokens until an empty one marks the end, or look at the text
 * left over between calls.
 */
#include "content/text_file.h"
#include "content/token_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ReadTextFile, LineEndsBecomeNewlinesAcrossChunks) {
    ScratchDir dir;
    // A "\r\n" pair split across the 16383-character chunk boundary, a lone '\r' kept.
    std::string body(16382, 'a');
    // With 16382 letters in front, '\r' is the last character of the first chunk and its '\n' the
    // first of the second.
    body += "\r\nb\rc\r\n";
    std::string expected(16382, 'a');
    expected += "\nb\rc\n";
    EXPECT_EQ(ReadTextFile(dir.Write("t.txt", body).c_str()), expected.c_str());
    EXPECT_EQ(ReadTextFile(dir.Write("cr.txt", "x\r").c_str()), "x\r");
    EXPECT_EQ(ReadTextFile(dir.Write("empty.txt", "").c_str()), "");
    EXPECT_EQ(ReadTextFile(dir.File("missing.txt").c_str()), "");
}

TEST(ReadTextFile, RefusesFilesLargerThanTheLimit) {
    ScratchDir dir;
    const std::string path = dir.Write("big.txt", std::string(GF_MAX_TEXT_FILE_SIZE + 1, 'q'));
    EXPECT_EQ(ReadTextFile(path.c_str()).GetLength(), 0);
}

TEST(CTokenText, NamesCommentsAndSeparators) {
    struct Case {
        const char* text;
        std::vector<const char*> tokens;  // then the empty token
    };
    const Case cases[] = {
        {"// comment line\nstudio   studio_diffuse\n", {"studio", "studio_diffuse"}},
        {"//c\nenv// first\n\tirr\n", {"env", "irr"}},
        {"a//b\nc", {"a", "c"}},
        {"  \t\n", {}},
        {"// only a comment", {}},
        {"", {}},
        {"one", {"one"}},
        {"x y z", {"x", "y", "z"}},
        {"/ /x", {"/", "/x"}},
    };
    for (const Case& c : cases) {
        CTokenText t;
        t.SetText(c.text);
        for (const char* expected : c.tokens) EXPECT_EQ(t.NextToken(" \t\n", "//"), expected) << c.text;
        EXPECT_EQ(t.NextToken(" \t\n", "//"), "") << c.text;
        // Asking again past the end must keep giving the empty token.
        EXPECT_EQ(t.NextToken(" \t\n", "//"), "") << c.text;
    }
}

TEST(CTokenText, RemovesOnlyTheSeparatorThatEndedTheToken) {
    CTokenText t;
    t.SetText("ab  cd");
    EXPECT_EQ(t.NextToken(" ", ""), "ab");
    // Of the two spaces only the first is consumed, so the rest still starts with one.
    EXPECT_EQ(t.GetText(), " cd");
    t.SetText("ab//x\ncd");
    EXPECT_EQ(t.NextToken(" ", "//"), "ab");
    EXPECT_EQ(t.GetText(), "//x\ncd");  // the marker stays for the next call to skip
    t.Reset();
    EXPECT_EQ(t.GetText(), "");
}
