// CRandom: seeding the Mersenne Twister, drawing the next word, and a draw
// below a bound.
#include "Engine/Random.h"

namespace {
constexpr int N = 624;
constexpr int M = 397;
constexpr uint32_t MATRIX_A = 0x9908B0DFu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;
}  // namespace

// m_Index starts at N + 1, so the first Next() seeds with 4357 before drawing; Seed sets it to N,
// so the next draw regenerates the state from the new seed.
CRandom::CRandom() : m_Seed(0), m_State{}, m_Index(625) {}

void CRandom::Seed(uint32_t seed) {
    m_Seed = seed;
    m_State[0] = seed;
    // Each word is the previous one times 69069, wrapping modulo 2^32.
    for (int i = 1; i < N; ++i) m_State[i] = 69069u * m_State[i - 1];
    m_Index = N;
}

uint32_t CRandom::Next() {
    static const uint32_t mag01[2] = {0u, MATRIX_A};
    // Once all 624 words are used, the state is rebuilt in place: words 0 to 226 read ahead by M,
    // words 227 to 622 wrap back by M - N, and the last pairs with word 0.
    if (m_Index >= N) {
        if (m_Index == N + 1) Seed(4357);
        int k = 0;
        for (; k < N - M; ++k) {
            uint32_t y = (m_State[k] & UPPER_MASK) | (m_State[k + 1] & LOWER_MASK);
            m_State[k] = m_State[k + M] ^ (y >> 1) ^ mag01[y & 1];
        }
        for (; k < N - 1; ++k) {
            uint32_t y = (m_State[k] & UPPER_MASK) | (m_State[k + 1] & LOWER_MASK);
            m_State[k] = m_State[k + (M - N)] ^ (y >> 1) ^ mag01[y & 1];
        }
        uint32_t y = (m_State[N - 1] & UPPER_MASK) | (m_State[0] & LOWER_MASK);
        m_State[N - 1] = m_State[M - 1] ^ (y >> 1) ^ mag01[y & 1];
        m_Index = 0;
    }
    uint32_t y = m_State[m_Index++];
    // Tempering scrambles the returned copy only; the stored state is left unchanged.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint32_t CRandom::Random(uint32_t n) {
    if (n == 0) return 0;
    // When n does not divide 2^32, the modulo makes smaller results slightly more likely.
    return Next() % n;
}
