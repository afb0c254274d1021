/*
 * Keeps one process-wide hook with its user pointer and forwards each message to it, or drops the
 * message while the hook is null.
 */
#include "platform/os/show_message.h"

namespace {
ShowMessageHook g_pfnHook = nullptr;
void* g_pHookUser = nullptr;
}  // namespace

void OsSetShowMessageHook(ShowMessageHook pfnHook, void* pUser) {
    g_pfnHook = pfnHook;
    g_pHookUser = pUser;
}

void OsShowMessage(void* pWindow, const char* pszText) {
    if (g_pfnHook) g_pfnHook(g_pHookUser, pWindow, pszText);
}
