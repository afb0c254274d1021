/*
 * Keeps one process-wide hook with its user pointer and asks it for the top offset, turning
 * negative answers into 0.
 */
#include "platform/os/client_area.h"

namespace {
ClientTopHook g_pfnHook = nullptr;
void* g_pHookUser = nullptr;
}  // namespace

void OsSetClientTopHook(ClientTopHook pfnHook, void* pUser) {
    g_pfnHook = pfnHook;
    g_pHookUser = pUser;
}

int OsGetClientTop(void* pWindow) {
    if (!pWindow || !g_pfnHook) return 0;
    const int nTop = g_pfnHook(g_pHookUser, pWindow);
    return nTop > 0 ? nTop : 0;
}
