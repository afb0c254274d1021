/*
 * Turns a Direct3D vertex format, given as an FVF code or as an element list, into a table of GL
 * attribute formats indexed by shader location. Both converters fill a local layout through Add
 * and copy it to the caller's just before returning true, so a false return leaves the output as
 * it was. The FVF path derives offsets by walking the fields in their fixed memory order, all in
 * stream 0; the declaration path takes stream and offset from each element.
 */
#include "platform/gl/gl_vertex_layout.h"

namespace {
// The caller must keep location below kGlAttribCount, as nothing is checked here. Adding a
// location twice keeps the later format.
void Add(GlVertexLayout* layout, int location, GLint size, GLenum type, GLboolean normalized, UINT stream,
         UINT offset) {
    layout->present[location] = true;
    layout->attributes[location] = {size, type, normalized, stream, offset};
}

// Each set has a two-bit code from bit 16 up, and the codes are not the sizes: 0 means 2 floats, 1
// means 3, 2 means 4 and 3 means 1. With fvf 0x00040000, set 1 gives (fvf >> 18) & 3 = 1, so 3
// floats.
UINT FvfTexCoordSize(DWORD fvf, UINT set) {
    switch ((fvf >> (16 + 2 * set)) & 3) {
        case D3DFVF_TEXTUREFORMAT1: return 1;
        case D3DFVF_TEXTUREFORMAT3: return 3;
        case D3DFVF_TEXTUREFORMAT4: return 4;
        default: return 2;
    }
}
}  // namespace

bool GlLayoutFromFVF(DWORD fvf, GlVertexLayout* pLayout) {
    GlVertexLayout layout;
    UINT offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZ:
            Add(&layout, kGlAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, 0);
            offset = 12;
            break;
        case D3DFVF_XYZRHW:
            Add(&layout, kGlAttribPosition, 4, GL_FLOAT, GL_FALSE, 0, 0);
            layout.pretransformed = true;
            offset = 16;
            break;
        case D3DFVF_XYZW:
            Add(&layout, kGlAttribPosition, 4, GL_FLOAT, GL_FALSE, 0, 0);
            offset = 16;
            break;
        default: return false;  // no position, or blend weights this program never uses
    }
    if (fvf & D3DFVF_NORMAL) {
        Add(&layout, kGlAttribNormal, 3, GL_FLOAT, GL_FALSE, 0, offset);
        offset += 12;
    }
    // No attribute is made for the point size, but its 4 bytes must be stepped over or every later
    // offset would be short.
    if (fvf & D3DFVF_PSIZE) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        // A D3DCOLOR lies in memory as B, G, R, A. GL_BGRA in place of a size makes GL reorder it,
        // which GL allows only for normalized data.
        Add(&layout, kGlAttribColor0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 0, offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        Add(&layout, kGlAttribColor1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 0, offset);
        offset += 4;
    }
    const UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold up to 15, but there are locations for 8 sets; a ninth would write
    // past the arrays.
    if (texCount > 8) return false;
    for (UINT set = 0; set < texCount; ++set) {
        const UINT size = FvfTexCoordSize(fvf, set);
        Add(&layout, kGlAttribTexCoord0 + set, GLint(size), GL_FLOAT, GL_FALSE, 0, offset);
        offset += 4 * size;
    }
    // XYZ, a normal, a diffuse colour and one 2-float set give 12 + 12 + 4 + 8 = 36 bytes.
    layout.fvfStride = offset;
    *pLayout = layout;
    return true;
}

bool GlLayoutFromDeclaration(const D3DVERTEXELEMENT9* pElements, GlVertexLayout* pLayout) {
    GlVertexLayout layout;
    bool hasPosition = false;
    // The list must end with the D3DDECL_END element, whose stream is 0xFF; nothing else stops the
    // loop.
    for (const D3DVERTEXELEMENT9* e = pElements; e->Stream != 0xFF; ++e) {
        if (e->Stream >= 16) return false;
        GLint size;
        GLenum type;
        GLboolean normalized = GL_FALSE;
        // The type is looked at before the usage, so an unsupported type refuses the whole
        // declaration even on an element that would be skipped below.
        switch (e->Type) {
            case D3DDECLTYPE_FLOAT1:
                size = 1;
                type = GL_FLOAT;
                break;
            case D3DDECLTYPE_FLOAT2:
                size = 2;
                type = GL_FLOAT;
                break;
            case D3DDECLTYPE_FLOAT3:
                size = 3;
                type = GL_FLOAT;
                break;
            case D3DDECLTYPE_FLOAT4:
                size = 4;
                type = GL_FLOAT;
                break;
            case D3DDECLTYPE_D3DCOLOR:
                size = GL_BGRA;
                type = GL_UNSIGNED_BYTE;
                normalized = GL_TRUE;
                break;
            case D3DDECLTYPE_UBYTE4:
                size = 4;
                type = GL_UNSIGNED_BYTE;
                break;
            case D3DDECLTYPE_SHORT2:
                size = 2;
                type = GL_SHORT;
                break;
            case D3DDECLTYPE_SHORT4:
                size = 4;
                type = GL_SHORT;
                break;
            case D3DDECLTYPE_UBYTE4N:
                size = 4;
                type = GL_UNSIGNED_BYTE;
                normalized = GL_TRUE;
                break;
            default: return false;
        }
        int location;
        // A continue in this switch moves the for loop to the next element, so skipped usages
        // never reach Add.
        switch (e->Usage) {
            case D3DDECLUSAGE_POSITION:
            case D3DDECLUSAGE_POSITIONT:
                if (e->UsageIndex != 0) continue;  // extra positions have no place in the contract
                location = kGlAttribPosition;
                layout.pretransformed = e->Usage == D3DDECLUSAGE_POSITIONT;
                hasPosition = true;
                break;
            case D3DDECLUSAGE_NORMAL: location = kGlAttribNormal; break;
            case D3DDECLUSAGE_COLOR:
                if (e->UsageIndex > 1) return false;
                location = kGlAttribColor0 + e->UsageIndex;
                break;
            case D3DDECLUSAGE_TEXCOORD:
                if (e->UsageIndex > 7) return false;
                location = kGlAttribTexCoord0 + e->UsageIndex;
                break;
            default: continue;  // tangents and the like are not part of the contract
        }
        Add(&layout, location, size, type, normalized, e->Stream, e->Offset);
    }
    if (!hasPosition) return false;
    *pLayout = layout;
    return true;
}
