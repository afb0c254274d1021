/*
 * Tells the device when a compiled shader goes away and hands a vertex declaration's elements back
 * in Direct3D form.
 */
#include "platform/gl/gl_shader_objects.h"

#include "platform/d3d/d3d_misuse.h"
#include "platform/gl/gl_device.h"

template <class Interface>
GlShaderObject<Interface>::~GlShaderObject() {
    this->MakeDeviceCurrent();
    // The device gets the id while the GL shader still exists; without a device only the GL
    // cleanup remains.
    if (this->m_pDevice) this->m_pDevice->OnShaderDestroyed(m_nId);
    ReleaseGlObjects();
}

template <class Interface>
void GlShaderObject<Interface>::ReleaseGlObjects() {
    if (m_shader) glDeleteShader(m_shader);
    m_shader = 0;
}

template class GlShaderObject<IDirect3DVertexShader9>;
template class GlShaderObject<IDirect3DPixelShader9>;

HRESULT GlVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) {
    if (!pNumElements) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    // A null pElement asks only for the count, end marker included; otherwise *pNumElements must
    // hold the array's capacity on entry.
    if (pElement) {
        if (*pNumElements < m_elements.size())
            return Misuse(MisuseCode::DeclarationArraySize, "%u elements, the declaration has %zu", *pNumElements,
                          m_elements.size());
        for (size_t i = 0; i < m_elements.size(); ++i) pElement[i] = m_elements[i];
    }
    *pNumElements = UINT(m_elements.size());
    return D3D_OK;
}
