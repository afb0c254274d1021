// CPrimitive: an indexed mesh in device buffers, for the model and the sky.
//
// What it is for: holding one mesh data block (read from a .pvi file, copied from a D3DX mesh or
// from a mesh the importer read), keeping its vertex and index buffers along the device
// lifecycle, drawing it, and measuring its bounding box and sphere. Indices are 16-bit where they
// fit and 32-bit otherwise; on a device with 16-bit indices only a larger triangle list is drawn
// in parts (content/primitive_parts.h), which the debug output says. An unsplit mesh's buffers
// list its vertices in the order its indices first use them (content/vertex_order.h).
// What it is not: a material or transform holder; the caller sets its effect state between the
// draw helpers.
// How it is used: CPrimitive prim("CMyD3DApplication::m_pPrimitive"); prim.LoadPVI(path) (or
// CreateFromMesh); forward the device callbacks; to draw: ApplyFVF, ApplyStreamSource,
// ApplyIndices, then Draw per pass.
#pragma once

#include "content/prim_data.h"
#include "content/primitive_parts.h"
#include "hdr/resource_manage.h"
#include "platform/d3dx/d3dx9_math.h"
#include "platform/d3dx/d3dx9_mesh.h"
#include "platform/d3dx/mesh_file_import.h"

#include <memory>
#include <string>
#include <vector>

class CPrimitive : public ID3DResourceManage {
public:
    explicit CPrimitive(const char* pszName = nullptr);

    // Frees the mesh data block.
    HRESULT FinalCleanup() override;
    ~CPrimitive() override;
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override;
    HRESULT DeleteDeviceObjects() override;
    // Creates and fills the buffers (no data: nothing to do).
    HRESULT RestoreDeviceObjects() override;
    // Unbinds the streams and indices, releases both buffers.
    HRESULT InvalidateDeviceObjects() override;

    // Reconfigure from a .pvi file (E_FAIL, and an empty primitive, when it cannot be used; the
    // reason "FILE: not loaded: why" on the debug output and in *pReason when given).
    HRESULT LoadPVI(const char* path, std::string* pReason = nullptr);
    // Reconfigure from a mesh (16- or 32-bit indices): E_NOTIMPL for write-only meshes.
    HRESULT CreateFromMesh(ID3DXMesh* pMesh);
    // Reconfigure from position-and-normal vertices and a triangle list (E_FAIL when they do not
    // add up: an index past the vertices, no triangles).
    HRESULT CreateFromImportedMesh(const IMPORTEDMESH& mesh);

    // E_FAIL when no device or no data is held.
    HRESULT ApplyFVF();
    HRESULT ApplyStreamSource();
    HRESULT ApplyIndices();
    HRESULT Draw();
    // Whether DrawTriangles draws a range: a triangle list drawn in one part.
    bool CanDrawTriangles() const;
    // Triangles nFirst .. nFirst + nCount - 1 (cut at the end) of the list drawn in one call;
    // where CanDrawTriangles is false, the mesh is drawn whole.
    HRESULT DrawTriangles(UINT nFirst, UINT nCount);

    HRESULT GetBoundingBox(D3DXVECTOR3* pMin, D3DXVECTOR3* pMax) const;
    HRESULT GetBoundingSphere(D3DXVECTOR3* pCentre, float* pRadius) const;

    const PRIMDATA* GetMeshData() const { return m_pMeshData.get(); }
    // The index buffer's format (D3DFMT_UNKNOWN without buffers) and the draw calls Draw makes.
    D3DFORMAT GetIndexFormat() const { return m_pIB ? m_fmtIndex : D3DFMT_UNKNOWN; }
    const std::vector<PRIMDRAWPART>& GetDrawParts() const { return m_aDrawParts; }

private:
    bool CanDraw() const { return m_pd3dDevice && m_pMeshData && m_pVB && m_pIB; }

    std::unique_ptr<PRIMDATA> m_pMeshData;
    IDirect3DVertexBuffer9* m_pVB = nullptr;
    IDirect3DIndexBuffer9* m_pIB = nullptr;
    D3DFORMAT m_fmtIndex = D3DFMT_INDEX16;
    std::vector<PRIMDRAWPART> m_aDrawParts;  // made with the buffers
};
