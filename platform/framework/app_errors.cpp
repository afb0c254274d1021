/*
 * Turns failure codes into text for the error box; codes without a text of their own get the
 * generic one, and the exit variant appends its notice.
 */
#include "platform/framework/app_errors.h"

std::string AppErrorText(HRESULT hr) {
    if (hr == D3DAPPERR_MEDIANOTFOUND || hr == HRESULT_FILE_NOT_FOUND) return "Could not load required media.";
    if (hr == E_OUTOFMEMORY) return "Not enough memory.";
    if (hr == D3DAPPERR_RESETFAILED) return "Could not reset the Direct3D device.";
    return "Generic application error. Enable\ndebug output for detailed information.";
}

std::string AppExitErrorText(HRESULT hr) { return AppErrorText(hr) + "\n\nThis sample will now exit."; }
