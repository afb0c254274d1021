/*
 * Keeps the state of a folder browser and turns a typed or selected name into an entered folder or
 * a chosen file. List reads a folder through the supplied reader, then filters and sorts it;
 * Select and SetName keep the highlight and the name field in step; Submit resolves the field
 * against the current folder and asks the file system what it names, whichever reader made the
 * listing. Open has to come first, since it sets the folder the other operations start from.
 */
#include "platform/ui/file_browser.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/os/file_system.h"

namespace {
enum class Kind { kMissing, kDirectory, kFile };

// Pipes, sockets and devices count as missing, as does a path that stat cannot reach, so callers
// need only tell folders from regular files.
Kind KindOf(const std::string& strPath) {
    struct stat st;
    if (::stat(strPath.c_str(), &st) != 0) return Kind::kMissing;
    if (S_ISDIR(st.st_mode)) return Kind::kDirectory;
    return S_ISREG(st.st_mode) ? Kind::kFile : Kind::kMissing;
}

bool IsHidden(const std::string& strName) { return !strName.empty() && strName[0] == '.'; }

// Directories first; by name without regard to case, ties by the bytes so the order is fixed.
bool ListsBefore(const FileBrowserEntry& a, const FileBrowserEntry& b) {
    if (a.bDirectory != b.bDirectory) return a.bDirectory;
    const int n = strcasecmp(a.strName.c_str(), b.strName.c_str());
    return n ? n < 0 : a.strName < b.strName;
}

std::string LastComponent(const std::string& strPath) {
    const size_t slash = strPath.find_last_of('/');
    return slash == std::string::npos ? strPath : strPath.substr(slash + 1);
}
}  // namespace

bool ReadDirectory(const std::string& strDir, std::vector<FileBrowserEntry>* pEntries) {
    pEntries->clear();
    DIR* pDir = ::opendir(strDir.c_str());
    if (!pDir) return false;
    // The root already ends in its separator; adding another would give "//name".
    const std::string strPrefix = strDir == "/" ? strDir : strDir + "/";
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (!std::strcmp(pEntry->d_name, ".") || !std::strcmp(pEntry->d_name, "..")) continue;
        // Followed through links; broken links and devices are not offered.
        const Kind kind = KindOf(strPrefix + pEntry->d_name);
        if (kind != Kind::kMissing) pEntries->push_back({pEntry->d_name, kind == Kind::kDirectory});
    }
    ::closedir(pDir);
    return true;
}

// Works on the text alone and does not ask the disk. With base "/a/b", the path "../c//./d" is
// joined to "/a/b/../c//./d"; ".." removes b, the empty part and "." are dropped, and the result
// is "/a/c/d".
std::string NormalisePath(const std::string& strBase, const std::string& strPath) {
    std::string strFull = !strPath.empty() && (strPath[0] == '/' || strPath[0] == '\\') ? strPath
                                                                                        : strBase + "/" + strPath;
    std::replace(strFull.begin(), strFull.end(), '\\', '/');
    std::vector<std::string> aParts;
    size_t start = 0;
    // The last part ends at size(), so start becomes size() + 1 and the loop stops. A trailing
    // slash yields one more, empty part, which is dropped.
    while (start <= strFull.size()) {
        size_t end = strFull.find('/', start);
        if (end == std::string::npos) end = strFull.size();
        const std::string strPart = strFull.substr(start, end - start);
        if (strPart == "..") {
            // At the root there is nothing to remove, so "/../x" gives "/x".
            if (!aParts.empty()) aParts.pop_back();
        } else if (!strPart.empty() && strPart != ".") {
            aParts.push_back(strPart);
        }
        start = end + 1;
    }
    std::string strResult;
    for (const std::string& strPart : aParts) strResult += "/" + strPart;
    return strResult.empty() ? "/" : strResult;
}

std::string ParentDirectory(const std::string& strDir) {
    const size_t slash = strDir.find_last_of('/');
    // A slash at position 0 means the parent is the root: "/media" gives "/", while "/media/sky"
    // gives "/media".
    return slash == std::string::npos || slash == 0 ? "/" : strDir.substr(0, slash);
}

CFileBrowser::CFileBrowser(CFileFilter filter, std::string strDefaultExt, DirectoryReader reader)
    : m_filter(std::move(filter)), m_strDefaultExt(std::move(strDefaultExt)), m_reader(std::move(reader)) {}

void CFileBrowser::Open(const std::string& strStartDir, const std::string& strInitialName) {
    m_strChosen.clear();
    List(NormalisePath(OsGetCurrentDirectory(), strStartDir));
    SelectName(strInitialName);
    // A name the listing lacks still goes into the field, so that Submit can try the default
    // extension or report it.
    if (m_nSelected < 0 && !strInitialName.empty()) SetName(strInitialName);
}

void CFileBrowser::List(const std::string& strDir) {
    m_strDir = strDir;
    m_strMessage.clear();
    std::vector<FileBrowserEntry> aAll;
    if (!m_reader(strDir, &aAll)) m_strMessage = "This folder cannot be read.";
    m_aEntries.clear();
    // The filter applies to files only; folders stay in whatever they are called, so the user can
    // walk through them.
    for (FileBrowserEntry& entry : aAll)
        if (!IsHidden(entry.strName) && (entry.bDirectory || m_filter.Matches(entry.strName)))
            m_aEntries.push_back(std::move(entry));
    // The parent entry is added after this sort and after the hidden-name test, which would drop
    // "..".
    std::sort(m_aEntries.begin(), m_aEntries.end(), ListsBefore);
    // The way up comes first, everywhere but at the root.
    if (strDir != "/") m_aEntries.insert(m_aEntries.begin(), {kParentEntry, true});
    // An index into the previous listing would now point at another entry or past the end.
    ClearName();
}

void CFileBrowser::ClearName() {
    m_nSelected = -1;
    m_strName.clear();
    m_bNameIsSelection = true;
}

// The match is exact, case included; without one, both the selection and the name field end up
// empty.
void CFileBrowser::SelectName(const std::string& strName) {
    const auto it = std::find_if(m_aEntries.begin(), m_aEntries.end(),
                                 [&](const FileBrowserEntry& e) { return e.strName == strName; });
    if (it == m_aEntries.end())
        ClearName();
    else
        Select((int)(it - m_aEntries.begin()));
}

void CFileBrowser::Select(int nIndex) {
    if (m_aEntries.empty()) return ClearName();
    // Callers may overshoot: with 5 entries, moving 10 down from row 3 asks for 13 and lands on 4.
    m_nSelected = std::clamp(nIndex, 0, (int)m_aEntries.size() - 1);
    const FileBrowserEntry& entry = m_aEntries[(size_t)m_nSelected];
    // The trailing slash makes Submit accept the name as a folder only.
    m_strName = entry.bDirectory ? entry.strName + "/" : entry.strName;
    m_bNameIsSelection = true;
    m_strMessage.clear();
}

void CFileBrowser::MoveSelection(int nDelta) {
    if (m_aEntries.empty() || !nDelta) return;
    if (m_nSelected < 0)
        Select(nDelta > 0 ? 0 : (int)m_aEntries.size() - 1);
    else
        Select(m_nSelected + nDelta);
}

void CFileBrowser::SetName(const std::string& strName) {
    m_strName = strName;
    // Emptying the field hands it back to the listing, so NameIsSelection is true again.
    m_bNameIsSelection = strName.empty();
    // The highlight follows what is typed to the first entry that begins with it.
    m_nSelected = -1;
    if (strName.empty()) return;
    // Listing order decides between several matches, so folders win over files: "gr" highlights a
    // folder "Graphics" before "grace.lem". Only the highlight moves; Submit goes by the typed
    // text.
    for (size_t i = 0; i < m_aEntries.size(); ++i)
        if (strncasecmp(m_aEntries[i].strName.c_str(), strName.c_str(), strName.size()) == 0) {
            m_nSelected = (int)i;
            break;
        }
}

bool CFileBrowser::GoUp() {
    if (m_strDir == "/") return false;
    // Taken before List, which overwrites m_strDir. From "/media/sky" this is "sky", the entry
    // selected once "/media" is listed.
    const std::string strLeft = LastComponent(m_strDir);
    List(ParentDirectory(m_strDir));
    SelectName(strLeft);
    return true;
}

CFileBrowser::Outcome CFileBrowser::Submit() {
    if (m_strName.empty()) return kStayed;
    const std::string strTarget = NormalisePath(m_strDir, m_strName);
    // A trailing separator names a folder, never a file.
    const bool bFolderOnly = m_strName.back() == '/' || m_strName.back() == '\\';
    switch (KindOf(strTarget)) {
        case Kind::kDirectory:
            // Up (".." or a path to the parent) selects the folder left, as going up does.
            if (m_strDir != "/" && strTarget == ParentDirectory(m_strDir))
                GoUp();
            else
                List(strTarget);
            return kEntered;
        case Kind::kFile:
            // Ends in the not-found message: "grace.lem/" does not choose the file grace.lem,
            // although normalising has removed the slash from strTarget.
            if (bFolderOnly) break;
            m_strChosen = strTarget;
            return kChosen;
        case Kind::kMissing: break;
    }
    // Any dot in the last component counts as an extension. With the default "lem", "grace" is
    // also tried as "grace.lem", but "grace.v2" is not.
    const bool bHasExt = LastComponent(strTarget).find('.') != std::string::npos;
    if (!bFolderOnly && !bHasExt && !m_strDefaultExt.empty() &&
        KindOf(strTarget + "." + m_strDefaultExt) == Kind::kFile) {
        m_strChosen = strTarget + "." + m_strDefaultExt;
        return kChosen;
    }
    m_strMessage = "\"" + m_strName + "\" was not found.";
    return kStayed;
}

// Select writes the entry's name into the field, which is what Submit reads. In an empty listing
// the field is cleared and the result is kStayed.
CFileBrowser::Outcome CFileBrowser::Activate(int nIndex) {
    Select(nIndex);
    return Submit();
}
