#include "platform/d3dx/d3dx9_buffer.h"

#include <new>
#include <vector>

namespace {
class CByteBuffer final : public ID3DXBuffer {
public:
    explicit CByteBuffer(DWORD size) : m_bytes(size, 0) {}
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        ULONG n = --m_nRefs;
        if (n == 0) delete this;
        return n;
    }
    void* GetBufferPointer() override { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    DWORD GetBufferSize() override { return (DWORD)m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
    ULONG m_nRefs = 1;
};
}  // namespace

HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer) {
    if (!ppBuffer) return E_POINTER;
    *ppBuffer = nullptr;
    try {
        *ppBuffer = new CByteBuffer(NumBytes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
