// Device queries (IDirect3DQuery9) on GL: timestamps from glQueryCounter(GL_TIMESTAMP), events
// from fence syncs, and the frequency and disjoint answers that GL timestamps imply (nanoseconds,
// never disjoint: GL has no frequency changes to report).
//
// What it is for: measuring device time without waiting for the device, and knowing when the
// device has finished a point in the command stream. What it is not: occlusion or statistics
// queries; CreateQuery refuses those types.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "platform/gl/gl_object.h"

// True for the query types GlQuery answers.
bool GlQueryTypeSupported(D3DQUERYTYPE type);

class GlQuery final : public GlRefCounted<IDirect3DQuery9> {
public:
    GlQuery(GlDevice* device, D3DQUERYTYPE type);
    ~GlQuery() override;

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DQUERYTYPE GetType() override { return m_type; }
    DWORD GetDataSize() override;
    HRESULT Issue(DWORD dwIssueFlags) override;
    HRESULT GetData(void* pData, DWORD dwSize, DWORD dwGetDataFlags) override;
    void ReleaseGlObjects() override;

    static constexpr std::uint64_t kTicksPerSecond = 1000000000ull;  // GL timestamps are nanoseconds

private:
    // S_OK with *pnValue, or S_FALSE while the device has not got there.
    HRESULT Poll(bool bFlush, std::uint64_t* pnValue);

    D3DQUERYTYPE m_type;
    GLuint m_query = 0;        // TIMESTAMP
    GLsync m_fence = nullptr;  // EVENT
    bool m_bIssued = false;
    bool m_bAnswered = false;  // the result of the last issue has arrived and is kept
    std::uint64_t m_nValue = 0;
};
