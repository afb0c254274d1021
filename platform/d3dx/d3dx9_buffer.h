// ID3DXBuffer: a reference-counted block of bytes (shader source, compile errors, mesh data).
#pragma once

#include "platform/d3d/d3d9.h"

class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// A zero-filled buffer of NumBytes bytes; E_OUTOFMEMORY when it cannot be allocated.
HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer);
