/*
 * Translates a block of Direct3D 9 render states into GL state, sending it all through a
 * GlStateShadow. Small switch functions map the enumerations, and a value they do not list falls
 * back to a fixed default. GlApplyRenderStates works group by group and skips the details of a
 * group that is disabled, so those details reach the shadow only when the group is enabled.
 */
#include "platform/gl/gl_render_states.h"

#include <cstring>

// The vertex epilogue negates clip-space Y, which mirrors every triangle's winding: GL_CW makes
// the triangles that appear counter-clockwise on screen the front faces.
const GLenum kGlFrontFace = GL_CW;

namespace {
// Float states travel as raw bits in a DWORD, so 0x3F800000 becomes 1.0. Copying the bytes avoids
// the undefined behaviour of reading through a cast pointer.
float AsFloat(DWORD bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

GLenum BlendFactor(DWORD blend) {
    switch (blend) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
        case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
        // Covers D3DBLEND_ONE as well as values without a case above.
        default: return GL_ONE;
    }
}

GLenum BlendOp(DWORD op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN: return GL_MIN;
        case D3DBLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// The names cross over: Direct3D's INCR wraps, while GL_INCR saturates. At 255 in an 8-bit buffer,
// INCRSAT stays at 255 and INCR goes to 0.
GLenum StencilOp(DWORD op) {
    switch (op) {
        case D3DSTENCILOP_ZERO: return GL_ZERO;
        case D3DSTENCILOP_REPLACE: return GL_REPLACE;
        case D3DSTENCILOP_INCRSAT: return GL_INCR;
        case D3DSTENCILOP_DECRSAT: return GL_DECR;
        case D3DSTENCILOP_INVERT: return GL_INVERT;
        case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
        case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
        default: return GL_KEEP;
    }
}
}  // namespace

GLenum GlCompareFunc(DWORD func) {
    switch (func) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
        // D3DCMP_ALWAYS and unlisted values both let everything pass.
        default: return GL_ALWAYS;
    }
}

// The array is indexed by D3DRS_ value, so it must reach the highest state read here. depthBits is
// the depth buffer's precision and matters only for the bias at the end.
void GlApplyRenderStates(const DWORD* rs, UINT depthBits, GlStateShadow& shadow) {
    const bool depthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    shadow.Enable(GL_DEPTH_TEST, depthTest);
    // GL neither tests nor writes depth in a draw while the test is off, so the function and mask
    // can wait.
    if (depthTest) {
        shadow.DepthFunc(GlCompareFunc(rs[D3DRS_ZFUNC]));
        shadow.DepthMask(rs[D3DRS_ZWRITEENABLE] != 0);
    }

    switch (rs[D3DRS_CULLMODE]) {
        // Front faces are those that look counter-clockwise on screen, so culling clockwise
        // triangles means culling GL's back faces.
        case D3DCULL_CW:
            shadow.Enable(GL_CULL_FACE, true);
            shadow.CullFace(GL_BACK);
            break;
        case D3DCULL_CCW:
            shadow.Enable(GL_CULL_FACE, true);
            shadow.CullFace(GL_FRONT);
            break;
        default: shadow.Enable(GL_CULL_FACE, false); break;
    }
    shadow.PolygonMode(rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                       : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                 : GL_FILL);

    const bool blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    shadow.Enable(GL_BLEND, blend);
    if (blend) {
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        const GLenum src = BlendFactor(rs[D3DRS_SRCBLEND]), dst = BlendFactor(rs[D3DRS_DESTBLEND]);
        // Without separate alpha blending, the alpha channel takes the colour factors, and below
        // it the colour operation.
        shadow.BlendFuncSeparate(src, dst, separate ? BlendFactor(rs[D3DRS_SRCBLENDALPHA]) : src,
                                 separate ? BlendFactor(rs[D3DRS_DESTBLENDALPHA]) : dst);
        const GLenum op = BlendOp(rs[D3DRS_BLENDOP]);
        shadow.BlendEquationSeparate(op, separate ? BlendOp(rs[D3DRS_BLENDOPALPHA]) : op);
        const DWORD c = rs[D3DRS_BLENDFACTOR];
        // The factor is packed as ARGB while GL wants RGBA. 0x80FF0000 gives red 1, green 0, blue
        // 0 and alpha 128/255, about 0.5.
        const float color[4] = {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                float(c & 0xFF) / 255.0f, float(c >> 24) / 255.0f};
        shadow.BlendColor(color);
    }
    // Sent whether or not blending is on, because the write mask applies to plain writes too.
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    shadow.ColorMask(mask & D3DCOLORWRITEENABLE_RED, mask & D3DCOLORWRITEENABLE_GREEN, mask & D3DCOLORWRITEENABLE_BLUE,
                     mask & D3DCOLORWRITEENABLE_ALPHA);

    const bool stencil = rs[D3DRS_STENCILENABLE] != 0;
    shadow.Enable(GL_STENCIL_TEST, stencil);
    if (stencil) {
        shadow.StencilFunc(GlCompareFunc(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
        shadow.StencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                         StencilOp(rs[D3DRS_STENCILPASS]));
        shadow.StencilMask(rs[D3DRS_STENCILWRITEMASK]);
    }

    // Direct3D's bias is in depth units; GL's units are the depth buffer's resolution.
    const float bias = AsFloat(rs[D3DRS_DEPTHBIAS]), slope = AsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    // Either value alone is enough to turn the offset on; with both zero it is disabled.
    const bool offset = bias != 0.0f || slope != 0.0f;
    shadow.Enable(GL_POLYGON_OFFSET_FILL, offset);
    // GL multiplies units by the smallest depth step, about 1/2^bits, so the bias is scaled up by
    // 2^bits to cancel that. A bias of 0.0001 becomes about 1678 units at 24 bits and 6.55 at 16.
    // An unknown depth of 0 counts as 24, and larger depths are capped at 24, which also keeps the
    // shift below the width of the integer.
    if (offset) shadow.PolygonOffset(slope, bias * float(1u << (depthBits ? (depthBits > 24 ? 24 : depthBits) : 24)));
}
