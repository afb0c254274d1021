// CRandom: the renderer's 32-bit linear congruential generator.
//
// What it is for: reproducible draws from a seed (the texture utilities' jitter vectors, the
// planet demonstration's orbits). What it is not: a source of good randomness or thread-safe.
// How it is used: CRandom r(seed); r.RandomSigned(1.0f) ... Every draw advances the state once.
#pragma once

#include <cstdint>

class CRandom {
public:
    explicit CRandom(std::uint32_t nSeed = 1) : m_nState(nSeed), m_nPrevious(nSeed) {}

    void Seed(std::uint32_t nSeed) { m_nState = m_nPrevious = nSeed; }
    // state = state * 0x5D588B65 + 0x01000001 (mod 2^32); the previous state is kept.
    std::uint32_t Next();
    std::uint32_t GetState() const { return m_nState; }
    std::uint32_t GetPrevious() const { return m_nPrevious; }

    // The draws below use the top 18 bits of Next().
    int RandomInt(int n);                 // 0 .. n - 1
    float RandomFloat(float x);           // uniform in [0, x]
    float RandomRange(float a, float b);  // uniform in [a, b]
    float RandomSigned(float x);          // uniform in [-x, x]
    float RandomSign();                   // +1 when bit 14 of the next state is clear, else -1

private:
    std::uint32_t m_nState;
    std::uint32_t m_nPrevious;
};
