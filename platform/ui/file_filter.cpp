/*
 * Splits the filter text at '|' into a description and a list of patterns separated by ';', then
 * tests a name against each pattern with fnmatch until one fits.
 */
#include "platform/ui/file_filter.h"

#include <fnmatch.h>

namespace {
// The text up to the next '|' (or the end), advancing past it.
std::string NextField(const std::string& s, size_t* pPos) {
    const size_t bar = s.find('|', *pPos);
    // Once the text is used up the position stays at size(), so a further call returns an empty
    // field instead of throwing.
    const size_t end = bar == std::string::npos ? s.size() : bar;
    std::string field = s.substr(*pPos, end - *pPos);
    *pPos = bar == std::string::npos ? s.size() : bar + 1;
    return field;
}
}  // namespace

CFileFilter::CFileFilter(const std::string& strFilter) {
    // Pairs of description and patterns; the dialog offers the first pair only.
    size_t pos = 0;
    m_strDescription = NextField(strFilter, &pos);
    const std::string strPatterns = NextField(strFilter, &pos);
    size_t start = 0;
    // "*.x; *.pvi" gives "*.x" and "*.pvi": spaces around a pattern are trimmed, and blank pieces
    // between semicolons add nothing.
    while (start <= strPatterns.size()) {
        size_t end = strPatterns.find(';', start);
        if (end == std::string::npos) end = strPatterns.size();
        std::string pattern = strPatterns.substr(start, end - start);
        const size_t first = pattern.find_first_not_of(' ');
        const size_t last = pattern.find_last_not_of(' ');
        if (first != std::string::npos) m_aPatterns.push_back(pattern.substr(first, last - first + 1));
        start = end + 1;
    }
}

bool CFileFilter::Matches(const std::string& strName) const {
    if (m_aPatterns.empty()) return true;
    for (const std::string& pattern : m_aPatterns)
        if (::fnmatch(pattern.c_str(), strName.c_str(), FNM_CASEFOLD) == 0) return true;
    return false;
}
