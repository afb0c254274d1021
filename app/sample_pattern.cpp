#include "app/sample_pattern.h"

#include <cmath>
#include <new>

namespace {
// A lattice ((i A) mod N, (i B) mod N), i < N = n + d, of which the first d points are dropped.
struct LATTICE {
    UINT A, B, d;
};

UINT Gcd(UINT a, UINT b) {
    while (a != b) {
        if (a > b)
            a -= b;
        else
            b -= a;
    }
    return a;
}

// The first coprime A > B >= 1 with A^2 + B^2 - d = n.
bool FindSumOfSquares(UINT n, UINT d, LATTICE* pLattice) {
    for (UINT A = 2; A <= n && A * A < n + d; ++A)
        for (UINT B = 1; B < A; ++B)
            if (A * A + B * B - d == n && Gcd(A, B) == 1) {
                *pLattice = {A, B, d};
                return true;
            }
    return false;
}

bool FindLattice(UINT n, LATTICE* p) {
    if (n <= 2) {
        *p = {1, 1, 2 - n};
        return true;
    }
    if (FindSumOfSquares(n, 0, p) || FindSumOfSquares(n, 1, p)) return true;
    // Exact for every 32-bit n: a double square root never rounds up to the next integer.
    const UINT nFloor = (UINT)std::floor(std::sqrt((double)n));
    const UINT nCeil = nFloor * nFloor == n ? nFloor : nFloor + 1;
    const auto found = [p](UINT A, UINT d) {
        *p = {A, 1, d};
        return true;
    };
    UINT A = nFloor;
    if (A * (A + 1) - 1 == n || (A >= 5 && A % 2 == 1 && A * A + 2 == n)) return found(A, 0);
    A = nCeil;
    if (A * A - 1 == n || (A >= 5 && A % 2 == 1 && A * (A - 1) + 2 == n)) return found(A, 0);
    A = nCeil + 1;
    if (A >= 7 && A % 3 == 1) {
        if (A * (A - 3) + 4 == n) return found(A, 0);
        if (A * (A - 3) + 3 == n) return found(A, 1);
    }
    A = nFloor;
    if (A * (A + 1) - 2 == n) return found(A, 1);
    A = nCeil;
    if (A * A - 2 == n) return found(A, 1);
    if (A * (A - 1) + 1 == n) return found(A, 0);
    if (A * (A - 1) == n) return found(A, 1);
    return false;
}

// The integer grid points of an n the lattice rules cover.
void FillLattice(UINT n, const LATTICE& lattice, D3DXVECTOR2* pv) {
    const UINT N = n + lattice.d;
    UINT hx = 0, hy = 0;
    // Without dropped points the lattice starts in the corner; the shift moves it off.
    if (lattice.d == 0 && n != 3) {
        hx = n % 2 ? n / 2 : (n + lattice.A) / 2;
        hy = n % 2 ? n / 2 : (n + lattice.B) / 2;
    }
    for (UINT i = lattice.d; i < N; ++i) {
        UINT x = (i * lattice.A) % N, y = (i * lattice.B) % N;
        if (lattice.d > 0) {
            x -= lattice.d;
            y -= lattice.d;
        } else {
            x = (x + hx) % n;
            y = (y + hy) % n;
        }
        pv[i - lattice.d] = D3DXVECTOR2((float)x, (float)y);
    }
}

const D3DXVECTOR2 kSixPoints[6] = {{2, 0}, {4, 1}, {0, 2}, {3, 3}, {1, 4}, {5, 5}};
}  // namespace

void CSamplePattern::Free() {
    delete[] m_pvSamples;
    m_pvSamples = nullptr;
    m_nSamples = 0;
}

HRESULT CSamplePattern::Create(UINT n, bool bNormalise) {
    Free();
    LATTICE lattice{};
    if (n == 0 || (n != 6 && !FindLattice(n, &lattice))) return E_FAIL;
    D3DXVECTOR2* pv = new (std::nothrow) D3DXVECTOR2[n];
    if (!pv) return E_OUTOFMEMORY;
    if (n == 6) {
        for (UINT i = 0; i < 6; ++i) pv[i] = kSixPoints[i];
    } else {
        FillLattice(n, lattice, pv);
    }
    if (bNormalise) {
        // Cell k's centre, in pixels from the pixel centre.
        const float fCell = 1.0f / (float)n;
        for (UINT i = 0; i < n; ++i)
            pv[i] = D3DXVECTOR2(pv[i].x * fCell + 0.5f * fCell - 0.5f, pv[i].y * fCell + 0.5f * fCell - 0.5f);
    }
    m_pvSamples = pv;
    m_nSamples = n;
    return S_OK;
}

D3DXVECTOR2 CSamplePattern::Get(UINT i) const {
    if (m_nSamples == 0) return D3DXVECTOR2(0.0f, 0.0f);
    return m_pvSamples[i % m_nSamples];
}

D3DXMATRIX* JitteredPerspective(D3DXMATRIX* pOut, float fFovY, float fAspect, float fZNear, float fZFar, UINT nWidth,
                                UINT nHeight, const D3DXVECTOR2& vOffset) {
    const float hy = fZNear * std::tan(fFovY / 2.0f);
    const float hx = hy * fAspect;
    const float sx = 2.0f * hx * vOffset.x / (float)nWidth;
    const float sy = 2.0f * hy * vOffset.y / (float)nHeight;
    return D3DXMatrixPerspectiveOffCenterLH(pOut, sx - hx, sx + hx, sy - hy, sy + hy, fZNear, fZFar);
}
