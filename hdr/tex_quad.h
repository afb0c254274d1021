// TEXQUAD: one screen-aligned quad of an image pass, "this destination rectangle from that
// source rectangle".
//
// Pixels (x, y)..(x + w, y + h) of a W x H target receive texture coordinates (u0, v0)..(u1, v1).
// W x H is the allocated size of the bound target (0 x 0: the current viewport); pre-transformed
// quads are in pixels already and do not read it.
// How it is made: TexQuad(dest, source) is the usual pass, the requested part of dest from the
// used part of source; TexQuad(dest, u, v) reads coordinates (0, 0)..(u, v) instead.
#pragma once

#include "hdr/render_tex.h"

struct TEXQUAD {
    float W = 0.0f, H = 0.0f;                          // the target's allocated size
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;      // destination, pixels
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;  // source, texture coordinates

    // The same quad with its destination's top-left corner at (x, y).
    TEXQUAD MovedTo(float fX, float fY) const {
        TEXQUAD q = *this;
        q.x = fX;
        q.y = fY;
        return q;
    }
};

// Pixels (0, 0)..(w, h) of a W x H target from coordinates (0, 0)..(u, v).
inline TEXQUAD TexQuad(float W, float H, float w, float h, float u, float v) {
    TEXQUAD q;
    q.W = W;
    q.H = H;
    q.w = w;
    q.h = h;
    q.u1 = u;
    q.v1 = v;
    return q;
}

// The requested part of dest from coordinates (0, 0)..(u, v).
inline TEXQUAD TexQuad(const CRenderTex& dest, float u, float v) {
    return TexQuad(float(dest.GetTexWidth()), float(dest.GetTexHeight()), float(dest.GetWidth()),
                   float(dest.GetHeight()), u, v);
}

// The requested part of dest from the used part of source.
inline TEXQUAD TexQuad(const CRenderTex& dest, const CRenderTex& source) {
    return TexQuad(dest, source.GetUsedU(), source.GetUsedV());
}
