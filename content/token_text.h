// CTokenText: a text consumed token by token from its front.
//
// What it is for: reading the names of a light-environment file, where names are separated by
// blanks, tabs and line ends and "//" starts a comment running to the end of its line.
// What it is not: a general parser (no quoting, no escapes).
// How it is used: CTokenText t; t.SetText(ReadTextFile(path));
// CStr first = t.NextToken(" \t\n", "//"); an empty token means the text is used up.
#pragma once

#include "content/str.h"

class CTokenText {
public:
    void SetText(const CStr& text) { m_strText = text; }
    void Reset() { m_strText = ""; }
    const CStr& GetText() const { return m_strText; }

    // Skips separators and comments, removes the next token and the one separator that ended it
    // (a comment marker that ended it stays, so the next call skips the comment) and returns it;
    // empty when only separators and comments were left.
    CStr NextToken(const char* separators, const char* commentMarker);

private:
    CStr m_strText;
};
