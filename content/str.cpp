/*
 * A byte string that owns one heap buffer, kept zero-terminated and never shared between objects.
 * Assigning, appending and cutting all go through SetLength, which picks the capacity, moves the
 * kept characters and writes the terminator; the caller then fills any new characters. Positions
 * are 1-based at the interface and 0-based in the buffer.
 */
#include "content/str.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kFormatBufferSize = 16384;

// Capacity for a buffer that must grow to hold n characters.
int GrowCapacity(int n) {
    // Room for 63 characters and the terminator. Larger requests double: n = 100 gives 202, while
    // n = 3000 gives 7097.
    if (n < 64) return 64;
    if (2 * n + 2 <= 4096) return 2 * n + 2;
    return n + 4097;
}

// Capacity for a buffer that is more than twice as large as n characters need.
int ShrinkCapacity(int n) {
    const int c = 2 * n + 2;
    if (c <= 4096) return c < 64 ? 64 : c;
    return n + 4097;
}

// Null counts as empty text, which lets the constructor, assignment, comparison and Find accept
// it.
int TextLength(const char* text) { return text ? (int)std::strlen(text) : 0; }

}  // namespace

CStr::CStr() : m_nLength(0), m_nCapacity(1), m_pData(new char[1]) { m_pData[0] = 0; }

CStr::CStr(const char* text) : CStr() { Assign(text, TextLength(text)); }

// Takes over the capacity as well as the text, but copies just the characters and terminator; the
// bytes beyond stay unset.
CStr::CStr(const CStr& other)
    : m_nLength(other.m_nLength), m_nCapacity(other.m_nCapacity), m_pData(new char[other.m_nCapacity]) {
    std::memcpy(m_pData, other.m_pData, (size_t)m_nLength + 1);
}

CStr::CStr(char ch) : CStr() {
    if (ch == 0) return;
    delete[] m_pData;
    m_nCapacity = 64;
    m_pData = new char[64];
    m_pData[0] = ch;
    m_pData[1] = 0;
    m_nLength = 1;
}

CStr::CStr(int nBlanks) : CStr() {
    if (nBlanks <= 0) return;
    SetLength(nBlanks);
    std::memset(m_pData, ' ', (size_t)nBlanks);
}

CStr::~CStr() { delete[] m_pData; }

CStr& CStr::operator=(const CStr& other) {
    if (this != &other) Assign(other.m_pData, other.m_nLength);
    return *this;
}

CStr& CStr::operator=(const char* text) {
    // The text may lie inside this string's own buffer.
    if (text && text >= m_pData && text < m_pData + m_nCapacity) {
        CStr copy(text);
        return *this = copy;
    }
    Assign(text, TextLength(text));
    return *this;
}

// Characters between the old and new length are left unset, so whoever lengthens the string must
// fill them. Pointers from GetString may dangle afterwards, because the buffer can be replaced.
void CStr::SetLength(int n) {
    if (n < 0) n = 0;
    int capacity = m_nCapacity;
    if (capacity < n + 1)
        capacity = GrowCapacity(n);
    else if (2 * n + 2 < capacity)
        capacity = ShrinkCapacity(n);
    // A short string often gets the same capacity back: at capacity 64, length 10 asks to shrink
    // but the rule returns 64, so nothing is reallocated.
    if (capacity != m_nCapacity) {
        char* data = new char[capacity];
        const int keep = n < m_nLength ? n : m_nLength;
        std::memcpy(data, m_pData, (size_t)keep);
        delete[] m_pData;
        m_pData = data;
        m_nCapacity = capacity;
    }
    m_nLength = n;
    m_pData[n] = 0;
}

// The text must not lie in this string's own buffer, since SetLength may free it before the copy.
// Both assignment operators rule that out first.
void CStr::Assign(const char* text, int n) {
    SetLength(n);
    if (n > 0) std::memmove(m_pData, text, (size_t)n);
}

void CStr::AppendBytes(const char* text, int n) {
    if (n <= 0) return;
    const int old = m_nLength;
    if (text >= m_pData && text < m_pData + m_nCapacity) {
        CStr copy(*this);  // appending a part of itself: the buffer may move
        copy.AppendBytes(text - m_pData + copy.m_pData, n);
        *this = copy;
        return;
    }
    SetLength(old + n);
    std::memcpy(m_pData + old, text, (size_t)n);
}

void CStr::Format(const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The string changes only after formatting is done, so an argument may point to its own text.
    // The length is measured again because the result may have been cut to 16383 characters.
    Assign(buffer, TextLength(buffer));
}

void CStr::AppendFormat(const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    AppendBytes(buffer, TextLength(buffer));
}

char CStr::CharAt(int i) const { return (i >= 1 && i <= m_nLength) ? m_pData[i - 1] : 0; }

bool CStr::operator==(const CStr& other) const {
    return m_nLength == other.m_nLength && std::memcmp(m_pData, other.m_pData, (size_t)m_nLength) == 0;
}

bool CStr::operator==(const char* text) const {
    const int n = TextLength(text);
    return m_nLength == n && std::memcmp(m_pData, text ? text : "", (size_t)n) == 0;
}

CStr CStr::operator+(const CStr& other) const {
    CStr result(*this);
    result.Append(other);
    return result;
}

CStr CStr::operator+(const char* text) const {
    CStr result(*this);
    result.Append(text);
    return result;
}

CStr CStr::operator+(char ch) const {
    CStr result(*this);
    // A zero character is skipped; appended, it would count in the length yet end the text for C
    // functions.
    if (ch) result.AppendBytes(&ch, 1);
    return result;
}

CStr operator+(const char* text, const CStr& str) {
    CStr result(text);
    result.Append(str);
    return result;
}

void CStr::Append(const CStr& other) {
    if (&other == this) {
        // The temporary has its own buffer, so the source stays valid while this one is
        // reallocated.
        CStr copy(other);
        AppendBytes(copy.m_pData, copy.m_nLength);
    } else {
        AppendBytes(other.m_pData, other.m_nLength);
    }
}

void CStr::Append(const char* text) { AppendBytes(text, TextLength(text)); }

CStr CStr::Mid(int i, int n) const {
    CStr result(*this);
    result.Keep(i, n);
    return result;
}

void CStr::Keep(int i, int n) {
    if (i < 1) i = 1;
    if (i > m_nLength || n < 0) {
        SetLength(0);
        return;
    }
    // Compared by subtraction so that a huge n cannot overflow: with length 6 and i = 5, n = 10
    // becomes 2.
    if (n > m_nLength - i + 1) n = m_nLength - i + 1;
    // The move must precede SetLength, which keeps only the leading characters. Source and target
    // can overlap, hence memmove.
    std::memmove(m_pData, m_pData + i - 1, (size_t)n);
    SetLength(n);
}

CStr CStr::Right(int n) const {
    if (n >= m_nLength) return *this;
    if (n <= 0) return CStr();
    // For "media" and n = 2 this is Mid(4, 2), "ia".
    return Mid(m_nLength - n + 1, n);
}

void CStr::Truncate(int n) {
    // The test keeps a larger n from lengthening the string with unset characters.
    if (n < m_nLength) SetLength(n < 0 ? 0 : n);
}

int CStr::Find(const char* s, int start) const {
    const int n = TextLength(s);
    if (n == 0) return 0;
    if (start < 1) start = 1;
    // The bound keeps each comparison inside the text, so a start too close to the end simply
    // finds nothing. In "tokens", "en" matches at i = 3 and returns 4.
    for (int i = start - 1; i + n <= m_nLength; ++i)
        if (std::memcmp(m_pData + i, s, (size_t)n) == 0) return i + 1;
    return 0;
}

int CStr::Find(char ch, int start) const {
    const char s[2] = {ch, 0};
    return Find(s, start);
}

// Changes ASCII letters only, whatever the locale; bytes of other encodings stay as they are.
void CStr::MakeLower() {
    for (int i = 0; i < m_nLength; ++i)
        if (m_pData[i] >= 'A' && m_pData[i] <= 'Z') m_pData[i] = (char)(m_pData[i] - 'A' + 'a');
}
