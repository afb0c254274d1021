#include "content/token_text.h"

#include <cstring>

namespace {

bool IsSeparator(char ch, const char* separators) { return ch != 0 && std::strchr(separators, ch) != nullptr; }

bool MarkerAt(const char* text, const char* marker, size_t markerLength) {
    return markerLength > 0 && std::strncmp(text, marker, markerLength) == 0;
}

}  // namespace

CStr CTokenText::NextToken(const char* separators, const char* commentMarker) {
    if (!separators) separators = "";
    if (!commentMarker) commentMarker = "";
    const size_t markerLength = std::strlen(commentMarker);
    const char* text = m_strText.GetString();
    const int length = m_strText.GetLength();

    // 1. Skip separators and comments (a comment runs to just after its newline).
    int pos = 0;
    while (pos < length) {
        if (MarkerAt(text + pos, commentMarker, markerLength)) {
            const char* newline = std::strchr(text + pos, '\n');
            pos = newline ? (int)(newline - text) + 1 : length;
        } else if (IsSeparator(text[pos], separators)) {
            ++pos;
        } else {
            break;
        }
    }
    // 2. The token runs to the first separator or comment marker.
    int end = pos;
    while (end < length && !IsSeparator(text[end], separators) && !MarkerAt(text + end, commentMarker, markerLength))
        ++end;
    CStr token = m_strText.Mid(pos + 1, end - pos);
    // 3. Remove skipped text, the token and the one separator that ended it.
    int removed = end;
    if (end < length && IsSeparator(text[end], separators)) ++removed;
    m_strText.Keep(removed + 1, length - removed);
    return token;
}
