/*
 * Measures GPU progress without stalling: Issue places a marker in the command stream, and GetData
 * polls for it through Poll. Once an answer arrives it is kept in m_nValue until the next Issue.
 * Frequency and disjoint queries need no GL object, because Issue answers them at once. GetData is
 * valid only after an Issue with END.
 */
#include "platform/gl/gl_query.h"

#include <cstring>

#include "platform/d3d/d3d_misuse.h"

bool GlQueryTypeSupported(D3DQUERYTYPE type) {
    switch (type) {
        case D3DQUERYTYPE_EVENT:
        case D3DQUERYTYPE_TIMESTAMP:
        case D3DQUERYTYPE_TIMESTAMPDISJOINT:
        case D3DQUERYTYPE_TIMESTAMPFREQ: return true;
    }
    return false;
}

// Queries hold no default-pool memory: they neither block Reset nor are lost by it.
GlQuery::GlQuery(GlDevice* device, D3DQUERYTYPE type) : GlRefCounted(device, false), m_type(type) {
    // Creating the query object needs the device's context to be current already. An event's fence
    // is made at each Issue instead.
    if (m_type == D3DQUERYTYPE_TIMESTAMP) glCreateQueries(GL_TIMESTAMP, 1, &m_query);
}

GlQuery::~GlQuery() {
    MakeDeviceCurrent();
    ReleaseGlObjects();
}

// Clears both handles, so the destructor's call after an earlier Orphan deletes nothing twice.
void GlQuery::ReleaseGlObjects() {
    if (m_query) glDeleteQueries(1, &m_query);
    m_query = 0;
    if (m_fence) glDeleteSync(m_fence);
    m_fence = nullptr;
}

HRESULT GlQuery::GetDevice(IDirect3DDevice9** ppDevice) {
    if (!ppDevice) return Misuse(MisuseCode::NullArgument, "GetDevice");
    *ppDevice = m_pDevice ? GlDeviceInterface(m_pDevice) : nullptr;
    if (!*ppDevice) return Misuse(MisuseCode::DeviceGone, "query");
    (*ppDevice)->AddRef();
    return D3D_OK;
}

DWORD GlQuery::GetDataSize() {
    return m_type == D3DQUERYTYPE_TIMESTAMP || m_type == D3DQUERYTYPE_TIMESTAMPFREQ ? DWORD(sizeof(std::uint64_t))
                                                                                    : DWORD(sizeof(BOOL));
}

HRESULT GlQuery::Issue(DWORD dwIssueFlags) {
    const bool bDisjoint = m_type == D3DQUERYTYPE_TIMESTAMPDISJOINT;
    // END is valid for each type, BEGIN only for the disjoint type.
    if (dwIssueFlags != D3DISSUE_END && !(bDisjoint && dwIssueFlags == D3DISSUE_BEGIN))
        return Misuse(MisuseCode::QueryIssueFlags, "flags 0x%x, query type %u", unsigned(dwIssueFlags),
                      unsigned(m_type));
    if (!m_pDevice) return Misuse(MisuseCode::DeviceGone, "query");
    MakeDeviceCurrent();
    if (dwIssueFlags == D3DISSUE_BEGIN) {
        // Until END follows, GetData reports the query as not issued.
        m_bIssued = m_bAnswered = false;  // the answer comes with END
        return D3D_OK;
    }
    m_bIssued = true;
    m_bAnswered = false;
    switch (m_type) {
        case D3DQUERYTYPE_TIMESTAMP: glQueryCounter(m_query, GL_TIMESTAMP); break;
        case D3DQUERYTYPE_EVENT:
            // Issuing again drops the old fence, so only the latest point in the stream can be
            // answered.
            if (m_fence) glDeleteSync(m_fence);
            m_fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            break;
        case D3DQUERYTYPE_TIMESTAMPFREQ:
            m_nValue = kTicksPerSecond;
            m_bAnswered = true;
            break;
        default:  // disjoint
            m_nValue = FALSE;
            m_bAnswered = true;
            break;
    }
    return D3D_OK;
}

HRESULT GlQuery::Poll(bool bFlush, std::uint64_t* pnValue) {
    if (m_bAnswered) {
        *pnValue = m_nValue;
        return S_OK;
    }
    if (m_type == D3DQUERYTYPE_TIMESTAMP) {
        if (bFlush) glFlush();
        GLint available = GL_FALSE;
        glGetQueryObjectiv(m_query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) return S_FALSE;
        GLuint64 ticks = 0;
        glGetQueryObjectui64v(m_query, GL_QUERY_RESULT, &ticks);
        m_nValue = ticks;
    } else {
        // A zero timeout makes this a test and not a wait. Only event queries get here, since the
        // other types without a query object were answered in Issue, so m_fence is set.
        const GLenum status = glClientWaitSync(m_fence, bFlush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
        if (status == GL_TIMEOUT_EXPIRED) return S_FALSE;
        if (status == GL_WAIT_FAILED) return D3DERR_DEVICELOST;
        m_nValue = TRUE;
    }
    m_bAnswered = true;
    *pnValue = m_nValue;
    return S_OK;
}

HRESULT GlQuery::GetData(void* pData, DWORD dwSize, DWORD dwGetDataFlags) {
    const DWORD nSize = GetDataSize();
    // A null pointer with size 0 is a pure status poll. A timestamp needs at least 8 bytes; a
    // larger buffer is accepted, and only the first 8 are written.
    if ((pData && dwSize < nSize) || (!pData && dwSize != 0))
        return Misuse(MisuseCode::QueryDataSize, "%u bytes%s, the query has %u", unsigned(dwSize),
                      pData ? "" : " without a pointer", unsigned(nSize));
    if (!m_bIssued) return Misuse(MisuseCode::QueryNotIssued);
    // Checked before Poll, so an orphaned query reports a lost device even if its answer had
    // already arrived.
    if (!m_pDevice) return D3DERR_DEVICELOST;
    MakeDeviceCurrent();
    std::uint64_t nValue = 0;
    const HRESULT hr = Poll((dwGetDataFlags & D3DGETDATA_FLUSH) != 0, &nValue);
    // While the result is pending, S_FALSE is returned and the caller's buffer is left untouched.
    if (hr != S_OK || !pData) return hr;
    if (nSize == sizeof(std::uint64_t)) {
        std::memcpy(pData, &nValue, sizeof nValue);
    } else {
        const BOOL b = nValue ? TRUE : FALSE;
        std::memcpy(pData, &b, sizeof b);
    }
    return S_OK;
}
