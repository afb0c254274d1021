// The framework's error codes and the texts of its error box.
#pragma once

#include <string>

#include "platform/d3d/d3d9_types.h"

constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = MakeHResult(0x8200000Bu);
constexpr HRESULT D3DAPPERR_RESETFAILED = MakeHResult(0x8200000Cu);
constexpr HRESULT D3DAPPERR_NOWINDOW = MakeHResult(0x8200000Du);

// The text of a failure code.
std::string AppErrorText(HRESULT hr);
// The box text for a failure that ends the program: the text of the code followed by
// "\n\nThis sample will now exit.".
std::string AppExitErrorText(HRESULT hr);
