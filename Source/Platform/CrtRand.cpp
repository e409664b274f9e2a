// The runtime-style generator's state, its seeding and its step.
#include "Platform/CrtRand.h"

namespace {
uint32_t g_CrtRandState = 1;
}

void CrtSRand(UINT seed) { g_CrtRandState = seed; }

int CrtRand() {
    g_CrtRandState = g_CrtRandState * 214013u + 2531011u;
    return static_cast<int>((g_CrtRandState >> 16) & 0x7FFF);
}
