// The mesh calls the scene draws make: bind vertex format, stream and indices, then draw.
//
// What it is for: letting scene_shading.h draw the model and the sky without knowing how they
// are stored. CPrimitive has exactly these operations; SceneMeshOf adapts it (or any type
// with them) without copying and, given the mesh's patches (app/mesh_patches.h), draws in
// DrawInView only those that may be in view. What it is not: a mesh; it owns nothing.
// How it is used: SceneMeshOf<CPrimitive> model(m_pPrimitive); shading.DrawSky(..., model).
#pragma once

#include "app/mesh_patches.h"
#include "platform/d3d/d3d9_types.h"

class ISceneMesh {
public:
    virtual HRESULT ApplyFVF() = 0;
    virtual HRESULT ApplyStreamSource() = 0;
    virtual HRESULT ApplyIndices() = 0;
    virtual HRESULT Draw() = 0;
    // What the view may see of the mesh (app/mesh_patches.h); all of it here.
    virtual HRESULT DrawInView(const MESHVIEW&) { return Draw(); }

protected:
    ~ISceneMesh() = default;
};

template <class TMesh>
class SceneMeshOf final : public ISceneMesh {
public:
    // With patches (of the same mesh), DrawInView draws the runs of them that may be in view.
    explicit SceneMeshOf(TMesh* pMesh, CMeshPatches* pPatches = nullptr) : m_pMesh(pMesh), m_pPatches(pPatches) {}
    HRESULT ApplyFVF() override { return m_pMesh ? m_pMesh->ApplyFVF() : E_FAIL; }
    HRESULT ApplyStreamSource() override { return m_pMesh ? m_pMesh->ApplyStreamSource() : E_FAIL; }
    HRESULT ApplyIndices() override { return m_pMesh ? m_pMesh->ApplyIndices() : E_FAIL; }
    HRESULT Draw() override { return m_pMesh ? m_pMesh->Draw() : E_FAIL; }
    HRESULT DrawInView(const MESHVIEW& view) override {
        if (!m_pMesh || !m_pPatches || !m_pMesh->CanDrawTriangles()) return Draw();
        HRESULT hr = S_OK;
        for (const TRIANGLERUN& run : m_pPatches->VisibleRuns(view)) {
            hr = m_pMesh->DrawTriangles(run.nFirst, run.nCount);
            if (FAILED(hr)) break;
        }
        return hr;
    }

private:
    TMesh* m_pMesh;
    CMeshPatches* m_pPatches;
};
