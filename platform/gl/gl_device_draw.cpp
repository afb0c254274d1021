// GlDevice: draws. Each draw brings the GL state up to date through the shadow (target
// framebuffer, render states, viewport, scissor, textures and samplers, program and its
// uniforms, vertex input) and then issues one GL draw call.
#include <algorithm>
#include <cstring>

#include "platform/d3d/d3d_misuse.h"
#include "platform/gl/gl_buffers.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_render_states.h"
#include "platform/gl/gl_shader_objects.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl/gl_texture.h"

namespace {
// Gives the GL mode and the number of vertices (or indices) for a primitive count. Lists multiply,
// strips and fans add the vertices that start them: 4 triangles are 12 vertices as a list and 6 as
// a strip. Zero primitives still yield 2 for a triangle strip, so callers test the primitive
// count, not this result, for an empty draw. An unknown type returns false and leaves both outputs
// unset.
bool PrimitiveMode(D3DPRIMITIVETYPE type, UINT primitives, GLenum* mode, GLsizei* vertices) {
    switch (type) {
        case D3DPT_POINTLIST:
            *mode = GL_POINTS;
            *vertices = GLsizei(primitives);
            return true;
        case D3DPT_LINELIST:
            *mode = GL_LINES;
            *vertices = GLsizei(primitives * 2);
            return true;
        case D3DPT_LINESTRIP:
            *mode = GL_LINE_STRIP;
            *vertices = GLsizei(primitives + 1);
            return true;
        case D3DPT_TRIANGLELIST:
            *mode = GL_TRIANGLES;
            *vertices = GLsizei(primitives * 3);
            return true;
        case D3DPT_TRIANGLESTRIP:
            *mode = GL_TRIANGLE_STRIP;
            *vertices = GLsizei(primitives + 2);
            return true;
        case D3DPT_TRIANGLEFAN:
            *mode = GL_TRIANGLE_FAN;
            *vertices = GLsizei(primitives + 2);
            return true;
        default: return false;
    }
}

// Every format other than INDEX32 counts as 16-bit, here and in IndexType, so the format has to be
// checked before it gets this far.
UINT IndexSize(D3DFORMAT format) { return format == D3DFMT_INDEX32 ? 4 : 2; }
GLenum IndexType(D3DFORMAT format) { return format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT; }

// Also keeps the arithmetic in range: the largest triangle list is 1048575 * 3 = 3145725 vertices,
// far below the limit of GLsizei.
constexpr UINT kMaxPrimitives = 0xFFFFF;

// The GL mode and vertex count of a draw of `primitives` primitives (0 is allowed: nothing is drawn).
HRESULT CheckPrimitives(D3DPRIMITIVETYPE type, UINT primitives, GLenum* mode, GLsizei* vertices) {
    // The vertex count is worked out before the limit is tested. For a huge primitive count the
    // product may wrap, but the draw is then refused and the value goes unused.
    if (!PrimitiveMode(type, primitives, mode, vertices) || primitives > kMaxPrimitives)
        return Misuse(MisuseCode::PrimitiveCount, "type %u, %u primitives, at most %u", unsigned(type), primitives,
                      kMaxPrimitives);
    return D3D_OK;
}
}  // namespace

// A declaration wins over the FVF. Null means neither gives a format, which PrepareDraw turns into
// an error before it touches GL.
const GlVertexLayout* GlDevice::CurrentLayout() const {
    if (m_pDecl) return &m_pDecl->Layout();
    return m_bFvfValid ? &m_fvfLayout : nullptr;
}

GLuint GlDevice::StageTexture(int stage, IDirect3DBaseTexture9* texture, bool bFaceArray, bool* pReadsTarget) const {
    *pReadsTarget = false;
    // Name 0 makes ApplyTextures unbind the unit, so a texture from an earlier draw does not
    // linger there.
    if (!texture) return 0;
    // Asks about any level first. The narrower per-level questions below are then needed only for
    // a texture that really is a target.
    const bool bTarget = IsBoundAsTarget(texture, -1);
    if (bFaceArray) {
        // The faces of the stage's one level, whatever its mip filter.
        const UINT level = std::min<UINT>(m_samplers->Get(stage, D3DSAMP_MAXMIPLEVEL), texture->GetLevelCount() - 1);
        *pReadsTarget = bTarget && IsBoundAsTarget(texture, int(level));
        return GlCubeFacesOf(texture, level);
    }
    // With a mip filter the sampler may read any level, so one level being rendered to is enough
    // to count as reading the target.
    if (m_samplers->Get(stage, D3DSAMP_MIPFILTER) != D3DTEXF_NONE) {
        *pReadsTarget = bTarget;
        return GlTextureOf(texture);
    }
    // Without a mip filter a single level is read, the one MAXMIPLEVEL names, held to the last
    // that exists: a setting of 5 on a texture of 4 levels gives level 3. Reading level 1 while
    // level 0 is the target is therefore not reported.
    const UINT level = std::min<UINT>(m_samplers->Get(stage, D3DSAMP_MAXMIPLEVEL), texture->GetLevelCount() - 1);
    *pReadsTarget = bTarget && IsBoundAsTarget(texture, int(level));
    // Level 0 of a texture none of whose levels is a target: the texture itself, as it reads the same.
    return level == 0 && !bTarget ? GlTextureOf(texture) : GlTextureLevelOf(texture, level);
}

// Has to run after ApplyProgram, as the chosen program says which stages want cube faces: a mask
// of 4 means stage 2. All sixteen stages are visited, empty ones included, so that stale bindings
// go away.
void GlDevice::ApplyTextures(unsigned faceArrayStages) {
    bool reported = false;
    for (int stage = 0; stage < kStages; ++stage) {
        IDirect3DBaseTexture9* texture = m_apTextures[stage];
        const bool bFaceArray = (faceArrayStages >> stage) & 1;
        bool bReadsTarget = false;
        const GLuint name = StageTexture(stage, texture, bFaceArray, &bReadsTarget);
        // One report per draw is enough, however many stages read the target.
        if (bReadsTarget && !reported) {
            Misuse(MisuseCode::TextureIsTarget, "stage %d", stage);  // reported, the draw goes on
            reported = true;
        }
        m_shadow.BindTextureUnit(stage, name);
        // Face words are fetched, never filtered: the view's own nearest filtering keeps them complete.
        if (name) m_shadow.BindSampler(stage, bFaceArray ? 0 : m_samplers->Apply(stage));
    }
}

// Splits the state in two. What changes the program text goes into the key and may lead to another
// program; what is a mere value goes in as an input and does not.
const GlProgram* GlDevice::ApplyProgram(bool pretransformed) {
    const DWORD* rs = m_renderStates;
    GlProgramKey key;
    key.vsId = m_pVertexShader ? m_pVertexShader->Id() : 0;
    key.psId = m_pPixelShader ? m_pPixelShader->Id() : 0;
    // A comparison outside NEVER..ALWAYS passes every pixel, as ALWAYS does: one program for all.
    const DWORD alphaFunc = rs[D3DRS_ALPHAFUNC];
    key.epilogue.alphaFunc = std::int32_t(
        rs[D3DRS_ALPHATESTENABLE] && alphaFunc >= D3DCMP_NEVER && alphaFunc <= D3DCMP_ALWAYS ? alphaFunc
                                                                                             : D3DCMP_ALWAYS);
    key.epilogue.srgbWrite = rs[D3DRS_SRGBWRITEENABLE] ? 1 : 0;
    GlFixedFunctionStages stages{};
    // The stage operations enter the key just for draws without a pixel shader. With one set they
    // stay at their defaults, so stage state changes do not multiply its programs.
    if (!m_pPixelShader) {
        stages = GlMakeFixedFunctionStages(m_stageStates, m_renderStates[D3DRS_TEXTUREFACTOR],
                                           (m_apTextures[0] ? 1u : 0u) | (m_apTextures[1] ? 2u : 0u));
        std::memcpy(key.ops, stages.ops, sizeof key.ops);
    }
    GlProgram* program = m_programs.Get(key, m_pVertexShader ? m_pVertexShader->Shader() : 0,
                                        m_pPixelShader ? m_pPixelShader->Shader() : 0);
    if (!program) return nullptr;
    m_shadow.UseProgram(program->Name());
    GlProgramInputs in{};
    in.vertexConstants = m_vertexConstants;
    in.vertexGeneration = m_nVertexGeneration;
    in.vertexCount = m_nVertexCount;
    in.pixelConstants = m_pixelConstants;
    in.pixelGeneration = m_nPixelGeneration;
    in.pixelCount = m_nPixelCount;
    in.viewport[0] = float(m_viewport.X);
    in.viewport[1] = float(m_viewport.Y);
    in.viewport[2] = float(m_viewport.Width);
    in.viewport[3] = float(m_viewport.Height);
    // The reference is an input, not part of the key, so changing it costs no new program. Only
    // the low byte counts: 0x80 becomes 128 / 255, about 0.502.
    in.alphaRef = float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f;
    in.pretransformed = pretransformed ? 1 : 0;
    // Points into the local stages, which is gone when this function returns; Update has to be
    // done with it by then.
    in.textureFactor = m_pPixelShader ? nullptr : stages.textureFactor;
    program->Update(in);
    return program;
}

// Describes the layout to the vertex array first, collecting the streams it reads, then binds
// buffers for just those streams. Attributes in streams 0 and 2 give the mask 5, and stream 1 is
// left alone.
void GlDevice::ApplyVertexInput(const GlVertexLayout& layout, bool userPointer, GLintptr upVertexOffset,
                                UINT upStride) {
    unsigned streamsUsed = 0;
    for (int location = 0; location < kGlAttribCount; ++location) {
        if (!layout.present[location]) {
            // The vertex array is shared by all draws, so an attribute enabled for an earlier
            // layout must be switched off here or GL would go on fetching it.
            m_shadow.EnableAttribute(m_vao, location, false);
            continue;
        }
        const GlVertexAttribute& a = layout.attributes[location];
        m_shadow.AttributeFormatAndBinding(m_vao, location, {a.size, a.type, a.normalized, a.offset, a.stream});
        m_shadow.EnableAttribute(m_vao, location, true);
        streamsUsed |= 1u << a.stream;
    }
    for (UINT s = 0; s < UINT(kStreams); ++s) {
        if (!(streamsUsed & (1u << s))) continue;
        // User-pointer data feeds stream 0 alone. A layout that also reads other streams gets
        // buffer 0 for them, not the buffers set with SetStreamSource.
        if (userPointer)
            m_shadow.VertexBuffer(m_vao, s, s == 0 ? m_stream.Name() : 0, s == 0 ? upVertexOffset : 0,
                                  GLsizei(upStride));
        else
            m_shadow.VertexBuffer(m_vao, s, m_streams[s].buffer ? m_streams[s].buffer->Name() : 0, m_streams[s].offset,
                                  GLsizei(m_streams[s].stride));
    }
}

// Runs before the GL draw call of every draw, with the context already current. The layout is
// checked first because it needs no GL. A later failure returns with part of the state already
// applied; the caller then issues no draw.
HRESULT GlDevice::PrepareDraw(bool userPointer, GLintptr upVertexOffset, UINT upStride) {
    const GlVertexLayout* layout = CurrentLayout();
    if (!layout) return Misuse(MisuseCode::NoVertexFormat);
    if (!BindTargetFramebuffer()) return Misuse(MisuseCode::FramebufferIncomplete, "draw");
    // DepthBits() is an input of the translation, so whatever changes its answer must set the
    // dirty flag too, or the states worked out for the former depth format stay in force.
    if (m_bRenderStatesDirty) {
        GlApplyRenderStates(m_renderStates, DepthBits(), m_shadow);
        m_bRenderStatesDirty = false;
    }
    m_shadow.Viewport(GLint(m_viewport.X), GLint(m_viewport.Y), GLsizei(m_viewport.Width), GLsizei(m_viewport.Height));
    m_shadow.DepthRange(m_viewport.MinZ, m_viewport.MaxZ);
    // Read straight from the array at every draw, outside the dirty flag, because the rectangle
    // can change without any render state changing.
    const bool scissor = m_renderStates[D3DRS_SCISSORTESTENABLE] != 0;
    m_shadow.Enable(GL_SCISSOR_TEST, scissor);
    if (scissor)
        m_shadow.Scissor(m_scissor.left, m_scissor.top, m_scissor.right - m_scissor.left,
                         m_scissor.bottom - m_scissor.top);
    const GlProgram* program = ApplyProgram(layout->pretransformed);
    if (!program) return Misuse(MisuseCode::ProgramLink);
    ApplyTextures(program->FaceArrayStages());
    ApplyVertexInput(*layout, userPointer, upVertexOffset, upStride);
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
    GLenum mode;
    GLsizei count;
    HRESULT hr = CheckPrimitives(PrimitiveType, PrimitiveCount, &mode, &count);
    if (FAILED(hr)) return hr;
    // An empty draw succeeds without making the context current, and is not counted.
    if (PrimitiveCount == 0) return D3D_OK;
    MakeCurrent();
    hr = PrepareDraw(false, 0, 0);
    if (FAILED(hr)) return hr;
    glDrawArrays(mode, GLint(StartVertex), count);
    CountDraw(PrimitiveCount);
    return D3D_OK;
}

// The two unnamed parameters are Direct3D's hints on the vertex range; GL is not told of them.
HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT, UINT, UINT StartIndex,
                                       UINT PrimCount) {
    GLenum mode;
    GLsizei count;
    HRESULT hr = CheckPrimitives(PrimitiveType, PrimCount, &mode, &count);
    if (FAILED(hr)) return hr;
    if (!m_pIndices) return Misuse(MisuseCode::NoIndexBuffer);
    const UINT size = IndexSize(m_pIndices->IndexFormat());
    // Compares with what is left after StartIndex instead of adding, since StartIndex + count
    // could wrap. A 600-byte buffer of 16-bit indices holds 300: starting at 290, a count of 12
    // exceeds the 10 left and is refused.
    if (StartIndex > m_pIndices->Size() / size || UINT(count) > m_pIndices->Size() / size - StartIndex)
        return Misuse(MisuseCode::IndexRange, "indices %u + %d of %u", StartIndex, int(count),
                      m_pIndices->Size() / size);
    if (PrimCount == 0) return D3D_OK;
    MakeCurrent();
    hr = PrepareDraw(false, 0, 0);
    if (FAILED(hr)) return hr;
    // Set for each indexed draw because the index buffer belongs to the shared vertex array, and
    // DrawIndexedPrimitiveUP puts the stream buffer there.
    m_shadow.ElementBuffer(m_vao, m_pIndices->Name());
    // With an index buffer bound, GL takes the pointer as a byte offset: StartIndex 6 with 16-bit
    // indices is 12. GL adds BaseVertexIndex to each index it fetches, so it may be negative.
    glDrawElementsBaseVertex(mode, count, IndexType(m_pIndices->IndexFormat()),
                             reinterpret_cast<const void*>(uintptr_t(StartIndex) * size), BaseVertexIndex);
    CountDraw(PrimCount);
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                  const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    GLenum mode;
    GLsizei count;
    if (!pVertexStreamZeroData) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (VertexStreamZeroStride == 0) return Misuse(MisuseCode::ZeroStride);
    HRESULT hr = CheckPrimitives(PrimitiveType, PrimitiveCount, &mode, &count);
    if (FAILED(hr)) return hr;
    if (PrimitiveCount == 0) return D3D_OK;
    MakeCurrent();
    // The upload comes before PrepareDraw because its offset is what stream 0 is bound with.
    // Vertex 0 is then the first one uploaded, hence the start of 0 in the draw call.
    const GLintptr offset = m_stream.Write(pVertexStreamZeroData, size_t(count) * VertexStreamZeroStride, 16);
    hr = PrepareDraw(true, offset, VertexStreamZeroStride);
    if (FAILED(hr)) return hr;
    glDrawArrays(mode, 0, count);
    CountDraw(PrimitiveCount);
    return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                         UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                         const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    GLenum mode;
    GLsizei count;
    if (!pIndexData || !pVertexStreamZeroData) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (VertexStreamZeroStride == 0) return Misuse(MisuseCode::ZeroStride);
    HRESULT hr = CheckIndexFormat(IndexDataFormat);
    // mode and count have no value until this succeeds; the return below keeps them from being
    // read before that.
    if (SUCCEEDED(hr)) hr = CheckPrimitives(PrimitiveType, PrimitiveCount, &mode, &count);
    if (FAILED(hr)) return hr;
    // Bounds both numbers so that their sum below fits a UINT: at most 0x1FFFFFE.
    if (NumVertices > 0xFFFFFF || MinVertexIndex > 0xFFFFFF)
        return Misuse(MisuseCode::VertexRange, "NumVertices %u, MinVertexIndex %u", NumVertices, MinVertexIndex);
    if (PrimitiveCount == 0) return D3D_OK;
    MakeCurrent();
    // Indices count from the start of the caller's data, not from MinVertexIndex, so the upload
    // includes the vertices before it. MinVertexIndex 10 and NumVertices 4 at a stride of 32 copy
    // 14 * 32 = 448 bytes, and no base vertex is needed.
    const size_t vertexBytes = size_t(MinVertexIndex + NumVertices) * VertexStreamZeroStride;
    const UINT size = IndexSize(IndexDataFormat);
    // Both writes must end up in the same buffer, as the draw uses one name for vertices and
    // indices. Room for the two is therefore asked for at once; the extra 64 bytes cover the
    // padding of two 16-byte alignments, at most 30.
    m_stream.Reserve(vertexBytes + size_t(count) * size + 64);
    const GLintptr vertexOffset = m_stream.Write(pVertexStreamZeroData, vertexBytes, 16);
    const GLintptr indexOffset = m_stream.Write(pIndexData, size_t(count) * size, 16);
    hr = PrepareDraw(true, vertexOffset, VertexStreamZeroStride);
    if (FAILED(hr)) return hr;
    // Comes after the writes and PrepareDraw, so the name is that of the buffer which now holds
    // the indices; indexOffset is a byte offset into it.
    m_shadow.ElementBuffer(m_vao, m_stream.Name());
    glDrawElements(mode, count, IndexType(IndexDataFormat), reinterpret_cast<const void*>(indexOffset));
    CountDraw(PrimitiveCount);
    return D3D_OK;
}
