#include "content/path.h"

namespace {

// 1-based position of the last separator before the last character, 0 when none.
int LastSeparatorBeforeEnd(const CStr& path) {
    for (int i = path.GetLength() - 1; i >= 1; --i)
        if (IsPathSeparator(path.CharAt(i))) return i;
    return 0;
}

// 1-based position of the extension's dot, 0 when there is no extension.
int ExtensionDot(const CStr& path) {
    for (int i = path.GetLength(); i >= 1; --i) {
        const char ch = path.CharAt(i);
        if (ch == '.') return i;
        if (IsPathSeparator(ch)) return 0;
    }
    return 0;
}

}  // namespace

CStr GetPathDir(const CStr& path) {
    const int sep = LastSeparatorBeforeEnd(path);
    return sep > 1 ? path.Left(sep - 1) : CStr();
}

CStr GetPathFile(const CStr& path) {
    const int sep = LastSeparatorBeforeEnd(path);
    return sep > 0 ? path.Mid(sep + 1, path.GetLength() - sep) : path;
}

CStr GetPathExt(const CStr& path) {
    const int dot = ExtensionDot(path);
    return dot > 0 ? path.Mid(dot, path.GetLength() - dot + 1) : CStr();
}

CStr StripPathExt(const CStr& path) {
    const int dot = ExtensionDot(path);
    return dot > 0 ? path.Left(dot - 1) : path;
}

CStr JoinPath(const CStr& dir, const CStr& name) {
    if (dir.IsEmpty() || IsPathSeparator(name.CharAt(1))) return name;
    return dir + GF_PATH_SEPARATOR + name;
}
