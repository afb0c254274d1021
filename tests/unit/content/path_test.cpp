/*
 * Splits each path with four helpers and compares the parts with one table row, so the helpers
 * must agree on where the last separator and the last dot lie. Both slashes separate, even mixed
 * in one path.
 */
#include "content/path.h"

#include <gtest/gtest.h>

TEST(PathHelpers, PartsOfPaths) {
    struct Case {
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
        const char* stripped;
    };
    // A dot counts only after the last separator, so "a.b/c" has no extension and is stripped of
    // nothing, while "a/c.tar.x" loses just ".x".
    const Case cases[] = {
        {"a/b/c.x", "a/b", "c.x", ".x", "a/b/c"},
        {"a\\b\\c.x", "a\\b", "c.x", ".x", "a\\b\\c"},
        {"a\\b/c.x", "a\\b", "c.x", ".x", "a\\b/c"},
        {"c.x", "", "c.x", ".x", "c"},
        {"a.b/c", "a.b", "c", "", "a.b/c"},
        {"a.b\\c", "a.b", "c", "", "a.b\\c"},
        {"a/c.tar.x", "a", "c.tar.x", ".x", "a/c.tar"},
        {"a/b/", "a", "b/", "", "a/b/"},  // the last character is not taken as a separator
        {"/c.x", "", "c.x", ".x", "/c"},  // a separator in first position gives no directory
        {"a/b.", "a", "b.", ".", "a/b"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPathDir(c.path), c.dir) << c.path;
        EXPECT_EQ(GetPathFile(c.path), c.file) << c.path;
        EXPECT_EQ(GetPathExt(c.path), c.ext) << c.path;
        EXPECT_EQ(StripPathExt(c.path), c.stripped) << c.path;
    }
}
