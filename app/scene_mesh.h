// The mesh calls the scene draws make: bind vertex format, stream and indices, then draw.
//
// What it is for: letting scene_shading.h draw the model and the sky without knowing how they
// are stored. CPrimitive has exactly these four operations; SceneMeshOf adapts it (or any type
// with them) without copying. What it is not: a mesh; it owns nothing.
// How it is used: SceneMeshOf<CPrimitive> model(m_pPrimitive); shading.DrawSky(..., model).
#pragma once

#include "platform/d3d/d3d9_types.h"

class ISceneMesh {
public:
    virtual HRESULT ApplyFVF() = 0;
    virtual HRESULT ApplyStreamSource() = 0;
    virtual HRESULT ApplyIndices() = 0;
    virtual HRESULT Draw() = 0;

protected:
    ~ISceneMesh() = default;
};

template <class TMesh>
class SceneMeshOf final : public ISceneMesh {
public:
    explicit SceneMeshOf(TMesh* pMesh) : m_pMesh(pMesh) {}
    HRESULT ApplyFVF() override { return m_pMesh ? m_pMesh->ApplyFVF() : E_FAIL; }
    HRESULT ApplyStreamSource() override { return m_pMesh ? m_pMesh->ApplyStreamSource() : E_FAIL; }
    HRESULT ApplyIndices() override { return m_pMesh ? m_pMesh->ApplyIndices() : E_FAIL; }
    HRESULT Draw() override { return m_pMesh ? m_pMesh->Draw() : E_FAIL; }

private:
    TMesh* m_pMesh;
};
