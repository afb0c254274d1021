// CSatellite: one body of the planet demonstration, circling the planet on its own tilted orbit.
//
// What it is for: the motion of the 20 satellites shown around the default sphere. Three angles
// advance at their own speeds: the orbit angle about the satellite's axis, a bobbing phase (up to
// 30 degrees above and below the orbit plane) and a tumbling phase about the satellite's own x
// axis. The previous frame's angles are kept, so sub-frames can be drawn between the two frames.
// InitSatelliteOrbits draws new orbits for all 20 from clock seeds.
// What it is not: drawing (the application applies the slot's material and draws the model mesh
// with GetTransform(w) x the model's world matrix) or the slots' owner.
// How it is used: per frame Advance(m_fFrameStep) while the view animation runs, else
// HoldStill(); per sub-frame GetTransform(w), w from 0 (previous frame) to 1 (this frame).
#pragma once

#include <cstdint>

#include "platform/d3dx/d3dx9_math.h"

class CSatellite {
public:
    CSatellite();

    // The normalised axis becomes the frame's Y; the orbit starts at (angle0, angle1, 0).
    void Init(float fSize, float fRadius, float fAngle0, float fAngle1, float fSpeed0, float fSpeed1,
              const D3DXVECTOR3& vAxis, float fSpeed2);
    // Previous angles = current angles, then each angle moves by fStep x its speed; an angle that
    // reaches a whole turn is brought back by one together with its previous value.
    void Advance(float fStep);
    // No motion between the previous frame and this one.
    void HoldStill();
    // scaling(size) x translation(0, 0, radius) x yaw-pitch-roll(a0, pi/6 sin a1, 0)
    // x rotation-x(2 pi sin a2) x frame, with the angles a interpolated at w.
    D3DXMATRIX GetTransform(float w) const;

    float m_afAngle[3];      // orbit angle, bobbing phase, tumbling phase (radians)
    float m_afPrevAngle[3];  // the angles at the previous frame
    float m_fSize;           // uniform scale of the mesh
    float m_fRadius;         // orbit radius
    float m_afSpeed[3];      // radians per second
    D3DXMATRIX m_matFrame;   // rows X, Y (the orbit axis), Z; translation 0
};

constexpr int SATELLITE_COUNT = 20;

// One satellite and the index of its material in the material table.
struct SATELLITESLOT {
    CSatellite* pSatellite;
    int nMaterial;
};

// New orbits, sizes and materials for all 20 slots (each must hold a satellite), drawn from four
// generators seeded with t1 | 1, 10 t2 | 1, 100 t3 | 1 and 1000 t4 | 1 from four millisecond
// timer readings. The first four always circle the vertical axis at radii 1.4 ... 2.87.
void InitSatelliteOrbits(SATELLITESLOT aSlot[SATELLITE_COUNT], const std::uint32_t adwMilliseconds[4]);

// The four millisecond readings that seed a new set of orbits: the clock's, or with a fixed seed
// (nFixedSeed >= 0) that seed plus the number of sets drawn before, so that seeded runs repeat
// while every set still differs from the one before.
void SatelliteSeeds(int nFixedSeed, unsigned nSetsBefore, std::uint32_t adwMilliseconds[4]);
