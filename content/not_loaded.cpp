/*
 * Builds the refusal text once, logs it, hands it to a caller that asks and returns E_FAIL.
 */
#include "content/not_loaded.h"

#include "platform/os/debug_output.h"

HRESULT ReportNotLoaded(const std::string& fileName, const std::string& why, std::string* pReason) {
    const std::string reason = fileName + ": not loaded: " + why;
    DebugPrintf("%s\n", reason.c_str());
    if (pReason) *pReason = reason;
    return E_FAIL;
}
