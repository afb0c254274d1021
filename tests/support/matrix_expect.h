// GoogleTest checks for D3DX matrices and vectors, element by element within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "platform/d3dx/d3dx9_math.h"

inline void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual, float fTolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected.m[r][c], actual.m[r][c], fTolerance) << "element [" << r << "][" << c << "]";
}

inline void ExpectVectorNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual, float fTolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, fTolerance);
    EXPECT_NEAR(expected.y, actual.y, fTolerance);
    EXPECT_NEAR(expected.z, actual.z, fTolerance);
}
