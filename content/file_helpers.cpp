/*
 * Looks up paths on disk through the Os calls; the other checks rest on FileExists, which accepts
 * directories too.
 */
#include "content/file_helpers.h"

#include "content/path.h"

bool FileExists(const CStr& name, OsFileInfo* pInfo) {
    OsFileInfo info;
    if (!OsGetFileInfo(name, &info)) return false;
    if (pInfo) *pInfo = info;
    return true;
}

int CompareFileTimes(const CStr& a, const CStr& b, int* pMissing) {
    OsFileInfo infoA, infoB;
    const bool hasA = FileExists(a, &infoA);
    const bool hasB = FileExists(b, &infoB);
    // Bit 0 stands for a, bit 1 for b: both absent gives 3.
    const int missing = (hasA ? 0 : 1) | (hasB ? 0 : 2);
    if (pMissing) *pMissing = missing;
    // Equal times also return 0, so only pMissing tells the two cases apart.
    if (missing) return 0;
    if (infoA.lastWriteTime < infoB.lastWriteTime) return -1;
    return infoA.lastWriteTime > infoB.lastWriteTime ? 1 : 0;
}

CStr GetCurrentDir() { return CStr(OsGetCurrentDirectory().c_str()); }

const char* WhyNotAFile(const CStr& path) {
    OsFileInfo info;
    if (!FileExists(path, &info)) return "no such file";
    if (info.bDirectory) return "it is a directory";
    return info.bRegular ? nullptr : "it is not a regular file";
}

CStr ExistingFileIn(const CStr& dir, const CStr& name) {
    const CStr path = JoinPath(dir, name);
    // WhyNotAFile returns null for a regular file, so any reason text yields the empty string.
    return WhyNotAFile(path) ? CStr() : path;
}
