/*
 * Turns each step of a 32-bit congruential state into one number, dropping the low 14 bits because
 * the low bits of such generators cycle quickly.
 */
#include "hdr/random.h"

namespace {
// The float nearest 1 / 262143: 18-bit draws then span [0, 1] with both ends reachable.
constexpr float kInv18Bits = 3.8147118e-6f;
}  // namespace

std::uint32_t CRandom::Next() {
    m_nPrevious = m_nState;
    m_nState = m_nState * 0x5D588B65u + 0x01000001u;
    return m_nState;
}

// A count of 0 or less returns 0 without advancing the state.
int CRandom::RandomInt(int n) { return n > 0 ? int((Next() >> 14) % std::uint32_t(n)) : 0; }

float CRandom::RandomFloat(float x) { return float(Next() >> 14) * x * kInv18Bits; }

float CRandom::RandomRange(float a, float b) { return a + (b - a) * RandomFloat(1.0f); }

float CRandom::RandomSigned(float x) { return (2.0f * RandomFloat(1.0f) - 1.0f) * x; }

float CRandom::RandomSign() { return (Next() & (1u << 14)) ? -1.0f : 1.0f; }
