/*
 * Pins down the string class: how its capacity grows and shrinks, when the buffer is reused, and
 * how formatting, cutting and searching treat edge cases. Positions count from 1 throughout, which
 * leaves 0 free to mean not found. The capacity numbers are exact, so a change of growth policy
 * shows up here even when the text stays right.
 */
#include "content/str.h"

#include <gtest/gtest.h>

#include <string>

TEST(CStr, CapacityWhileGrowingOneCharacterAtATime) {
    struct Case {
        int length;
        int capacity;
    };
    // The capacity includes the terminator. Small strings get 64, and a full buffer then grows to
    // twice the needed size: length 64 needs 65 and gets 130. From length 2110 on the table
    // expects the needed size plus 4096, so 2111 + 4096 = 6207, and one more character already
    // moves it to 6208.
    const Case cases[] = {{0, 1},       {1, 64},      {63, 64},     {64, 130},    {129, 130},   {130, 262},
                          {1053, 1054}, {1054, 2110}, {2109, 2110}, {2110, 6207}, {2111, 6208}, {3000, 7097}};
    CStr s;
    int length = 0;
    for (const Case& c : cases) {
        while (length < c.length) {
            s.Append("x");
            ++length;
        }
        EXPECT_EQ(s.GetLength(), c.length);
        EXPECT_EQ(s.GetCapacity(), c.capacity) << "at length " << c.length;
    }
    EXPECT_EQ(std::string(s.GetString()), std::string(3000, 'x'));
}

TEST(CStr, CapacityOfConstructionAndAssignment) {
    EXPECT_EQ(CStr("").GetCapacity(), 1);
    EXPECT_EQ(CStr("abc").GetCapacity(), 64);
    EXPECT_EQ(CStr(std::string(100, 'a').c_str()).GetCapacity(), 202);
    EXPECT_EQ(CStr(std::string(5000, 'a').c_str()).GetCapacity(), 9097);
    EXPECT_EQ(CStr('q').GetCapacity(), 64);
    EXPECT_EQ(CStr('\0').GetLength(), 0);
    // An int makes that many blanks, while a char makes a string of that character.
    EXPECT_EQ(CStr(3), "   ");

    CStr big(std::string(64, 'a').c_str());
    ASSERT_EQ(big.GetCapacity(), 130);
    CStr copy(big);
    EXPECT_EQ(copy.GetCapacity(), 130);  // a copy keeps the source's capacity
    big = "0123456789";
    EXPECT_EQ(big.GetCapacity(), 64);  // shrinks
    EXPECT_EQ(big, "0123456789");
    const char* before = big.GetString();
    big = "abcdefghij";
    EXPECT_EQ(big.GetString(), before);  // same length reuses the buffer
}

TEST(CStr, FormatIsCutAtTheWorkBuffer) {
    CStr s;
    const std::string huge(20000, 'z');
    s.Format("%s", huge.c_str());
    // The result is limited to 16383 characters and cut without an error.
    EXPECT_EQ(s.GetLength(), 16383);
    s.Format("%d-%s", 7, "a");
    EXPECT_EQ(s, "7-a");
    s.AppendFormat("/%03d", 5);
    EXPECT_EQ(s, "7-a/005");
}

TEST(CStr, CharAtAndComparison) {
    CStr s("abc");
    EXPECT_EQ(s.CharAt(1), 'a');
    EXPECT_EQ(s.CharAt(3), 'c');
    EXPECT_EQ(s.CharAt(0), 0);
    EXPECT_EQ(s.CharAt(4), 0);
    EXPECT_TRUE(s == CStr("abc"));
    EXPECT_TRUE(s != "ABC");
    EXPECT_TRUE(s != "abcd");
    EXPECT_EQ(s + CStr("d") + "e" + 'f', "abcdef");
    EXPECT_EQ("x" + s, "xabc");
    // The source is the string itself, so its text has to survive the change to the buffer.
    s.Append(s);
    EXPECT_EQ(s, "abcabc");
}

TEST(CStr, CuttingWithOneBasedPositions) {
    struct Case {
        const char* op;
        int i, n;
        const char* expected;
    };
    // A start below 1 counts as 1, and a count beyond the end takes what is left: Mid(4, 100)
    // gives "def". A start past the end or a negative count gives an empty string.
    const Case cases[] = {
        {"Mid", 2, 3, "bcd"},
        {"Mid", 0, 2, "ab"},
        {"Mid", -5, 1, "a"},
        {"Mid", 6, 1, "f"},
        {"Mid", 7, 1, ""},
        {"Mid", 2, -1, ""},
        {"Mid", 4, 100, "def"},
        {"Mid", 1, 0, ""},
        {"Keep", 3, 2, "cd"},
        {"Keep", 9, 2, ""},
        {"Left", 0, 2, "ab"},
        {"Left", 0, 99, "abcdef"},
        {"Right", 0, 2, "ef"},
        {"Right", 0, 99, "abcdef"},
        {"Right", 0, 0, ""},
        {"Truncate", 0, 4, "abcd"},
        {"Truncate", 0, 99, "abcdef"},
        {"Truncate", 0, 0, ""},
    };
    for (const Case& c : cases) {
        CStr s("abcdef");
        CStr result;
        const std::string op = c.op;
        if (op == "Mid") result = s.Mid(c.i, c.n);
        // Keep and Truncate change the string in place, so the result is copied from s afterwards.
        // The other operations return a new string.
        if (op == "Keep") s.Keep(c.i, c.n), result = s;
        if (op == "Left") result = s.Left(c.n);
        if (op == "Right") result = s.Right(c.n);
        if (op == "Truncate") s.Truncate(c.n), result = s;
        EXPECT_EQ(result, c.expected) << op << "(" << c.i << ", " << c.n << ")";
    }
}

TEST(CStr, Find) {
    struct Case {
        const char* text;
        const char* needle;
        int start;
        int expected;
    };
    // The result is a position in the whole text, not relative to the start: "aa" in "aaa" from 2
    // is found at 2. An empty needle is not found.
    const Case cases[] = {
        {"x.lem", "lem", 1, 3},    {"x.lem", "lem", 4, 0}, {"x.lem", "lem", -3, 3}, {"x.lem", "", 1, 0},
        {"x.lem", "x.lemx", 1, 0}, {"aaa", "aa", 2, 2},    {"abc", "c", 3, 3},      {"abc", "c", 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStr(c.text).Find(c.needle, c.start), c.expected) << c.text << " / " << c.needle << " @" << c.start;
    EXPECT_EQ(CStr("a.b.c").Find('.', 3), 4);
    EXPECT_EQ(CStr("abc").Find('\0', 1), 0);
}

TEST(CStr, MakeLowerChangesOnlyAsciiCapitals) {
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII and catch a range that is one too
    // wide. The byte C4 is a capital in Latin-1 and has to stay.
    CStr s("Sphere4.PVI\xC4[@]");
    s.MakeLower();
    EXPECT_EQ(s, "sphere4.pvi\xC4[@]");
}
