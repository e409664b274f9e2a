// The board's random generator: the 1998 MT19937 Mersenne Twister, seeded with
// mt[0] = seed, mt[i] = 69069 * mt[i-1]; 4357 when never seeded.
#pragma once

#include "Platform/Types.h"

class CRandom {
public:
    CRandom();
    void Seed(uint32_t seed);
    uint32_t Next();
    // Next() % n; 0 for n = 0 without drawing.
    uint32_t Random(uint32_t n);

    uint32_t m_Seed;
    uint32_t m_State[624];
    int32_t m_Index;  // 625: never seeded
};

extern CRandom g_Random;
