// Culling of boxes against the view volume: what lies wholly beyond one side or behind the near
// plane (guard band included) is culled; anything touching the view, straddling a plane, inside the guard band or
// crossing the eye plane is kept.
#include <gtest/gtest.h>

#include "app/view_cull.h"

namespace {

// A camera at the origin looking down +z with a 90 degree view (x and y run to +-z), near 1.
D3DXMATRIX ObjectToClip(const D3DXVECTOR3& translation) {
    D3DXMATRIX world, proj;
    D3DXMatrixTranslation(&world, translation.x, translation.y, translation.z);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 1.0f, 1.0f, 100.0f);
    return world * proj;
}

TEST(ViewCull, CullsOnlyBoxesWhollyBeyondOnePlaneWithTheGuardBand) {
    const D3DXVECTOR3 lo(-0.5f, -0.5f, -0.5f), hi(0.5f, 0.5f, 0.5f);
    struct Case {
        const char* what;
        D3DXVECTOR3 centre;
        bool culled;
    };
    const Case cases[] = {
        {"in the middle of the view", {0, 0, 10}, false},
        {"far to the right", {20, 0, 10}, true},
        {"far to the left", {-20, 0, 10}, true},
        {"far above", {0, 20, 10}, true},
        {"far below", {0, -20, 10}, true},
        {"behind the eye", {0, 0, -5}, true},
        {"straddling the right edge", {10, 0, 10}, false},
        {"just outside the right edge, inside the guard band", {11.3f, 0, 10}, false},
        {"just outside the right edge, beyond the guard band", {12.0f, 0, 10}, true},
        {"around the eye, nearer than the near plane", {0, 0, 0}, true},
        {"straddling the near plane", {0, 0, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBoxOutsideView(lo, hi, ObjectToClip(c.centre), VIEW_CULL_GUARD), c.culled) << c.what;
}

TEST(ViewCull, ABoxBesideTheViewButSpanningBothSidesOfTheEyeIsKept) {
    // From behind the eye to well in front, to the right: its far end reaches into the view.
    const D3DXVECTOR3 lo(2.0f, -0.5f, -10.0f), hi(3.0f, 0.5f, 10.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXMATRIX m = identity * ObjectToClip(D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(IsBoxOutsideView(lo, hi, m, VIEW_CULL_GUARD));
}

}  // namespace
