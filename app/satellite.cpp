/*
 * Moves satellites along tilted orbits and draws random sets of them. Init fixes size, radius,
 * speeds and a frame built on the orbit axis; Advance or HoldStill then updates the current and
 * previous angles, and GetTransform blends each pair into one matrix. SatelliteSeeds fills the
 * four values from which InitSatelliteOrbits seeds its generators. The satellites share those
 * generators, so changing the order of the draws changes the orbits that a given seed produces.
 */
#include "app/satellite.h"

#include <cmath>

#include "hdr/random.h"
#include "platform/os/os_clock.h"

namespace {
constexpr float kTwoPi = 2.0f * D3DX_PI;
constexpr float kDegree = 0.017453292f;  // pi / 180

// Materials of the first four satellites, and the choices of the others.
const int g_anFirstMaterial[4] = {4, 16, 5, 7};
// Repeated entries weight the draw: 1, 3, 4, 5, 6 and 7 hold two of the 15 places each, while 12,
// 15 and 17 hold one.
const int g_anMaterialChoice[15] = {1, 1, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 12, 15, 17};

float SignOf(float f) { return f > 0.0f ? 1.0f : f < 0.0f ? -1.0f : 0.0f; }
}  // namespace

CSatellite::CSatellite() { Init(0.1f, 2.5f, 0.0f, 0.0f, 1.93732f, 0.263545f, D3DXVECTOR3(0, 1, 0), 0.0389208f); }

void CSatellite::Init(float fSize, float fRadius, float fAngle0, float fAngle1, float fSpeed0, float fSpeed1,
                      const D3DXVECTOR3& vAxis, float fSpeed2) {
    m_afAngle[0] = m_afPrevAngle[0] = fAngle0;
    m_afAngle[1] = m_afPrevAngle[1] = fAngle1;
    m_afAngle[2] = m_afPrevAngle[2] = 0.0f;
    m_fSize = fSize;
    m_fRadius = fRadius;
    m_afSpeed[0] = fSpeed0;
    m_afSpeed[1] = fSpeed1;
    m_afSpeed[2] = fSpeed2;

    D3DXVECTOR3 vX, vY, vZ;
    D3DXVec3Normalize(&vY, &vAxis);
    // The reference must not be parallel to the axis, or the cross product would be zero; an axis
    // along z therefore takes y instead. The axis (0, 1, 0) gives X = (1, 0, 0) and Z = (0, 0, 1),
    // the identity frame.
    const D3DXVECTOR3 vRef = vY.x == 0.0f && vY.y == 0.0f ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(0, 0, 1);
    D3DXVec3Cross(&vX, &vY, &vRef);
    D3DXVec3Normalize(&vX, &vX);
    D3DXVec3Cross(&vZ, &vX, &vY);
    const D3DXVECTOR3* apRow[3] = {&vX, &vY, &vZ};
    for (int r = 0; r < 3; ++r) {
        m_matFrame.m[r][0] = apRow[r]->x;
        m_matFrame.m[r][1] = apRow[r]->y;
        m_matFrame.m[r][2] = apRow[r]->z;
        m_matFrame.m[r][3] = 0.0f;
    }
    m_matFrame.m[3][0] = m_matFrame.m[3][1] = m_matFrame.m[3][2] = 0.0f;
    m_matFrame.m[3][3] = 1.0f;
}

void CSatellite::Advance(float fStep) {
    for (int k = 0; k < 3; ++k) {
        m_afPrevAngle[k] = m_afAngle[k];
        m_afAngle[k] += fStep * m_afSpeed[k];
        // The turn is taken off in the direction the angle lies, so that an angle which starts
        // beyond a turn against its motion comes back instead of running away.
        if (std::fabs(m_afAngle[k]) >= kTwoPi) {
            // Both angles shift by the same turn, which preserves the motion between them: 6.2 to
            // 6.4 becomes about -0.083 to 0.117. Wrapping only the current angle would make
            // interpolated sub-frames sweep backwards through almost a whole turn.
            const float fTurn = SignOf(m_afAngle[k]) * kTwoPi;
            m_afAngle[k] -= fTurn;
            m_afPrevAngle[k] -= fTurn;
        }
    }
}

void CSatellite::HoldStill() {
    for (int k = 0; k < 3; ++k) m_afPrevAngle[k] = m_afAngle[k];
}

D3DXMATRIX CSatellite::GetTransform(float w) const {
    float a[3];
    for (int k = 0; k < 3; ++k) a[k] = m_afPrevAngle[k] + (m_afAngle[k] - m_afPrevAngle[k]) * w;
    D3DXMATRIX matScale, matOffset, matOrbit, matTumble;
    D3DXMatrixScaling(&matScale, m_fSize, m_fSize, m_fSize);
    D3DXMatrixTranslation(&matOffset, 0.0f, 0.0f, m_fRadius);
    D3DXMatrixRotationYawPitchRoll(&matOrbit, a[0], (D3DX_PI / 6.0f) * std::sin(a[1]), 0.0f);
    D3DXMatrixRotationX(&matTumble, kTwoPi * std::sin(a[2]));
    // Factors apply from left to right: the mesh is scaled, pushed out along z, swung by the orbit
    // and bobbing angles, turned about x and tilted into the frame. The x rotation comes after the
    // offset, so it moves the body's position too.
    return matScale * matOffset * matOrbit * matTumble * m_matFrame;
}

void InitSatelliteOrbits(SATELLITESLOT aSlot[SATELLITE_COUNT], const std::uint32_t adwMilliseconds[4]) {
    // The factors separate equal readings, which a fixed seed produces: four readings of 5 seed 5,
    // 51, 501 and 5001. The low bit keeps a reading of 0 from giving a zero seed.
    CRandom r1(adwMilliseconds[0] | 1u), r2((10u * adwMilliseconds[1]) | 1u), r3((100u * adwMilliseconds[2]) | 1u),
        r4((1000u * adwMilliseconds[3]) | 1u);
    for (int i = 0; i < SATELLITE_COUNT; ++i) {
        D3DXVECTOR3 vAxis(0.0f, 1.0f, 0.0f);
        float fSize, fRadius;
        if (i < 4) {
            aSlot[i].nMaterial = g_anFirstMaterial[i];
            fSize = 0.12f * 7.0f * 0.15f;
            fRadius = (0.7f * i + 2.0f) * 7.0f * 0.1f;
        } else {
            vAxis.z = r3.RandomSigned(1.0f);
            vAxis.y = r2.RandomSigned(1.0f);
            vAxis.x = r1.RandomSigned(1.0f);
            // Init cannot build a frame from an axis of zero length.
            if (vAxis.x == 0.0f && vAxis.y == 0.0f && vAxis.z == 0.0f) vAxis.y = 1.0f;
            // s sets both distance and size: 2 gives radius 1.4 and a size of about 0.067 to
            // 0.101, 10 gives radius 7 and about 0.134 to 0.202.
            const float s = r2.RandomRange(2.0f, 10.0f);
            aSlot[i].nMaterial = g_anMaterialChoice[r4.RandomInt(15)];
            fSize = r1.RandomRange(0.01f, 0.015f) * (s + 6.0f) * 0.12f * 7.0f;
            fRadius = 7.0f * s * 0.1f;
        }
        const float fAngle0 = r1.RandomFloat(360.0f) * kDegree;
        const float fAngle1 = r1.RandomFloat(360.0f) * kDegree;
        // The sign is drawn in its own statement because C++ does not fix the order in which the
        // operands of a product are evaluated.
        float fSign = r2.RandomSign();
        const float fSpeed0 = r2.RandomRange(20.0f, 100.0f) * kDegree * fSign;
        fSign = r2.RandomSign();
        const float fSpeed1 = r2.RandomRange(1.0f, 10.0f) * kDegree * fSign;
        fSign = r2.RandomSign();
        const float fSpeed2 = r2.RandomRange(0.1f, 2.0f) * kDegree * fSign;
        aSlot[i].pSatellite->Init(fSize, fRadius, fAngle0, fAngle1, fSpeed0, fSpeed1, vAxis, fSpeed2);
    }
}

void SatelliteSeeds(int nFixedSeed, unsigned nSetsBefore, std::uint32_t adwMilliseconds[4]) {
    for (int i = 0; i < 4; ++i)
        adwMilliseconds[i] = nFixedSeed >= 0 ? (std::uint32_t)nFixedSeed + nSetsBefore : OsGetTickCount();
}
