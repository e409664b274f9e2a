// The runtime library's pseudo-random generator as the game's effects assume
// it: 15-bit results (CRT_RAND_MAX 32767) from the linear congruential step
// s = s * 214013 + 2531011, value (s >> 16) & 0x7FFF. Every place that uses
// "the runtime's generator" goes through these, never through ::rand.
#pragma once

#include "Platform/Types.h"

constexpr int CRT_RAND_MAX = 32767;

void CrtSRand(UINT seed);
int CrtRand();
