// CStr: the string type for names, paths and loaded text.
//
// What it is for: file names, directories and whole loaded text files, with 1-based character
// positions and a buffer that grows and shrinks by a fixed capacity rule (so long texts built
// piece by piece reallocate rarely and short ones stay small).
// What it is not: a Unicode string (bytes only, compared byte-exactly) or a general container.
// How it is used: CStr s("media"); s += ...; s.Mid(2, 3); s.Find("lem", 1) (0 = not found).
// Path helpers are in content/path.h, the tokenizer in content/token_text.h.
#pragma once

class CStr {
public:
    CStr();
    CStr(const char* text);  // NOLINT: implicit, like the texts it stands for
    CStr(const CStr& other);
    explicit CStr(char ch);  // the zero character gives the empty string
    explicit CStr(int nBlanks);
    ~CStr();

    CStr& operator=(const CStr& other);
    CStr& operator=(const char* text);

    // vsprintf into a 16384-byte work buffer; longer results are cut at its end.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int GetLength() const { return m_nLength; }
    int GetCapacity() const { return m_nCapacity; }
    bool IsEmpty() const { return m_nLength == 0; }
    const char* GetString() const { return m_pData; }
    operator const char*() const { return m_pData; }
    // The character at 1-based position i, or 0 outside 1 ... length.
    char CharAt(int i) const;

    bool operator==(const CStr& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const CStr& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }

    CStr operator+(const CStr& other) const;
    CStr operator+(const char* text) const;
    CStr operator+(char ch) const;
    void Append(const CStr& other);
    void Append(const char* text);
    CStr& operator+=(const CStr& other) {
        Append(other);
        return *this;
    }
    CStr& operator+=(const char* text) {
        Append(text);
        return *this;
    }

    // The n characters from 1-based position i (i below 1 counts as 1; i past the end or n < 0
    // gives the empty string; n is cut at the end). Keep does the same in place.
    CStr Mid(int i, int n) const;
    void Keep(int i, int n);
    CStr Left(int n) const { return Mid(1, n); }
    CStr Right(int n) const;
    void Truncate(int n);

    // 1-based position of the first occurrence at or after start (below 1 counts as 1), 0 when
    // not found or s is empty.
    int Find(const char* s, int start = 1) const;
    int Find(char ch, int start = 1) const;

    void MakeLower();

private:
    // Sets the length to n, reallocating by the capacity rule (keeps the first min(old, n)
    // characters) and writing the terminator.
    void SetLength(int n);
    void Assign(const char* text, int n);
    void AppendBytes(const char* text, int n);

    int m_nLength;
    int m_nCapacity;
    char* m_pData;
};

CStr operator+(const char* text, const CStr& str);
