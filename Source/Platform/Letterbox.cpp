// Fitting the picture into the window, and mapping a window point back into
// the picture's pixels.
#include "Platform/Letterbox.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_AVX2_ROWS 1
#endif

namespace {

// Rounded towards minus infinity, for a positive divisor.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// One axis: window pixel p's centre, p + 1/2, scaled from the box's extent
// to the picture's.
int32_t ToPicture(int32_t p, int32_t boxStart, int32_t boxSize, int32_t pictureSize) {
    const int64_t twice = 2 * (static_cast<int64_t>(p) - boxStart) + 1;
    return static_cast<int32_t>(FloorDiv(twice * pictureSize, 2 * static_cast<int64_t>(boxSize)));
}

// a and b mixed as (256 - w) : w, each of the four channels rounded to
// nearest. Two channels at a time, 16 bits apart: 255 x 256 + 128 still
// fits in 16, so no channel spills into the next.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(VELMORA_AVX2_ROWS)
// MixRows eight pixels at a time, where the processor has AVX2 (each half
// of a register unpacked and packed again in its own lanes, so the pixels
// keep their order); the pixels left over are returned for the rest.
__attribute__((target("avx2"))) size_t MixRowsAvx2(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out,
                                                   size_t n) {
    const __m256i weight = _mm256_set1_epi16(static_cast<int16_t>(w));
    const __m256i rest = _mm256_set1_epi16(static_cast<int16_t>(256 - w));
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        // (Written out twice: a lambda would not take the function's target.)
        __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pa, zero), rest),
                                       _mm256_mullo_epi16(_mm256_unpacklo_epi8(pb, zero), weight));
        __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(pa, zero), rest),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(pb, zero), weight));
        low = _mm256_srli_epi16(_mm256_add_epi16(low, half), 8);
        high = _mm256_srli_epi16(_mm256_add_epi16(high, half), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
    }
    return i;
}

const bool g_HasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

// out[i] = Mix(a[i], b[i], w) for n pixels.
void MixRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, size_t n) {
    size_t i = 0;
#if defined(VELMORA_AVX2_ROWS)
    if (g_HasAvx2) i = MixRowsAvx2(a, b, w, out, n);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, spread to 16-bit lanes.
    const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(w));
    const __m128i rest = _mm_set1_epi16(static_cast<int16_t>(256 - w));
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    auto lanes = [&](__m128i x, __m128i y) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(x, rest), _mm_mullo_epi16(y, weight));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i low = lanes(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
        const __m128i high = lanes(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) out[i] = Mix(a[i], b[i], w);
}

// The first index in [0, n) at which pred holds, n when none; pred must hold
// from some index on and nowhere before it.
template <typename Pred>
int32_t FirstWhere(int32_t n, Pred pred) {
    int32_t lo = 0, hi = n;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (pred(mid)) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

}  // namespace

Letterbox FitLetterbox(int32_t outW, int32_t outH, int32_t pictureW, int32_t pictureH) {
    Letterbox box;
    if (outW < 1 || outH < 1 || pictureW < 1 || pictureH < 1) return box;
    // Whole numbers only: the side that fills the window is exact, the other
    // is cut down, so the box never exceeds the window.
    const int64_t w = outW, h = outH;
    if (w * pictureH <= h * pictureW) {
        box.width = outW;
        box.height = static_cast<int32_t>(w * pictureH / pictureW);
    } else {
        box.height = outH;
        box.width = static_cast<int32_t>(h * pictureW / pictureH);
    }
    if (box.Empty()) return Letterbox{};
    box.x = (outW - box.width) / 2;
    box.y = (outH - box.height) / 2;
    return box;
}

bool WindowToPicture(const Letterbox& box, int32_t pictureW, int32_t pictureH, int32_t x, int32_t y, int32_t* px,
                     int32_t* py) {
    if (box.Empty()) return false;
    *px = ToPicture(x, box.x, box.width, pictureW);
    *py = ToPicture(y, box.y, box.height, pictureH);
    return true;
}

// ---------------------------------------------------------------------------
bool ScaleAxis::Set(int32_t from, int32_t to) {
    m_First.clear();
    m_Second.clear();
    m_Weight.clear();
    m_Lanes.clear();
    m_PairEnd = 0;
    m_From = 0;
    if (from < 1 || to < 1) return false;
    m_From = from;
    m_First.resize(static_cast<size_t>(to));
    m_Second.resize(static_cast<size_t>(to));
    m_Weight.resize(static_cast<size_t>(to));
    // Destination pixel i's centre, i + 1/2, is at (i + 1/2) from / to in
    // the source, which is between the centres of pixels s and s + 1 for
    // s = floor((i + 1/2) from / to - 1/2): in units of 1 / (2 to), the
    // numerator below. Whole numbers throughout, so one to one is exact.
    const int64_t den = 2 * static_cast<int64_t>(to);
    for (int32_t i = 0; i < to; ++i) {
        const int64_t num = (2 * static_cast<int64_t>(i) + 1) * from - to;
        int64_t first = FloorDiv(num, den);
        const int64_t rest = num - first * den;  // 0 <= rest < den
        int64_t weight = (rest * 256 + to) / den;
        if (weight >= 256) {
            ++first;
            weight = 0;
        }
        if (first < 0) first = 0, weight = 0;
        if (first >= from - 1) first = from - 1, weight = 0;
        m_First[static_cast<size_t>(i)] = static_cast<int32_t>(first);
        m_Second[static_cast<size_t>(i)] = static_cast<int32_t>(std::min<int64_t>(first + 1, from - 1));
        m_Weight[static_cast<size_t>(i)] = static_cast<uint16_t>(weight);
    }
    // Each pixel's two weights, first's then second's, four lanes each.
    m_Lanes.resize(static_cast<size_t>(to) * 8);
    for (size_t i = 0; i < static_cast<size_t>(to); ++i)
        for (size_t k = 0; k < 4; ++k) {
            m_Lanes[i * 8 + k] = static_cast<uint16_t>(256 - m_Weight[i]);
            m_Lanes[i * 8 + 4 + k] = m_Weight[i];
        }
    m_PairEnd = 0;
    while (m_PairEnd < to && m_First[static_cast<size_t>(m_PairEnd)] + 1 < from) ++m_PairEnd;
    return true;
}

void ScaleAxis::MixAcross(const uint32_t* in, int32_t x0, int32_t x1, uint32_t* out) const {
    int32_t i = x0;
#if defined(__SSE2__)
    // Two pixels at a time, each from its two source pixels loaded as one
    // pair and spread to 16-bit lanes, times its pair of weights, the two
    // halves then summed: only where the first source pixel has another
    // after it (not at the right edge).
    const int32_t end = std::min(x1, m_PairEnd);
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    auto two = [&](int32_t c) {
        const __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + First(c))), zero);
        const __m128i q =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + First(c + 1))), zero);
        const auto* w = reinterpret_cast<const __m128i*>(&m_Lanes[static_cast<size_t>(c) * 8]);
        const __m128i mp = _mm_mullo_epi16(p, _mm_loadu_si128(w));
        const __m128i mq = _mm_mullo_epi16(q, _mm_loadu_si128(w + 1));
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(mp, mq), _mm_unpackhi_epi64(mp, mq));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    };
    for (; i + 4 <= end; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (i - x0)), _mm_packus_epi16(two(i), two(i + 2)));
#endif
    for (; i < x1; ++i) out[i - x0] = Mix(in[First(i)], in[Second(i)], Weight(i));
}

void ScaleAxis::Reach(int32_t a, int32_t b, int32_t* begin, int32_t* end) const {
    a = std::max(a, 0);
    b = std::min(b, m_From);
    const int32_t n = To();
    if (a >= b) {
        *begin = *end = 0;
        return;
    }
    // Both ends move right with i: a pixel takes from [a, b) from the first
    // whose own pixel, or weighted second, is at a or beyond, up to the first
    // whose own pixel is at b or beyond.
    *begin = FirstWhere(n, [&](int32_t i) { return First(i) >= a || (Weight(i) > 0 && Second(i) >= a); });
    *end = FirstWhere(n, [&](int32_t i) { return First(i) >= b; });
    if (*end < *begin) *end = *begin;
}

// ---------------------------------------------------------------------------
bool LetterboxScaler::Set(const Letterbox& box, int32_t pictureW, int32_t pictureH) {
    m_RowOf[0] = m_RowOf[1] = -1;
    if (box.Empty() || !m_X.Set(pictureW, box.width) || !m_Y.Set(pictureH, box.height)) {
        m_Box = Letterbox{};
        m_X.Set(0, 0);
        m_Y.Set(0, 0);
        return false;
    }
    m_Box = box;
    for (auto& row : m_Rows) row.resize(static_cast<size_t>(box.width));
    return true;
}

PixelRect LetterboxScaler::Reach(const PixelRect& changed) const {
    PixelRect out;
    if (m_Box.Empty() || changed.Empty()) return out;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    m_X.Reach(changed.x, changed.x + changed.w, &x0, &x1);
    m_Y.Reach(changed.y, changed.y + changed.h, &y0, &y1);
    if (x1 <= x0 || y1 <= y0) return out;
    return PixelRect{m_Box.x + x0, m_Box.y + y0, x1 - x0, y1 - y0};
}

const uint32_t* LetterboxScaler::Row(const uint32_t* picture, size_t picturePitch, int32_t y, int32_t x0,
                                     int32_t x1) {
    const uint32_t* in = picture + static_cast<size_t>(y) * picturePitch;
    if (m_X.Identity()) return in + x0;
    for (int k = 0; k < 2; ++k)
        if (m_RowOf[k] == y) {
            m_NextRow = 1 - k;  // keep this one for the next request
            return m_Rows[k].data();
        }
    const int k = m_NextRow;
    uint32_t* out = m_Rows[k].data();
    m_X.MixAcross(in, x0, x1, out);
    m_RowOf[k] = y;
    m_NextRow = 1 - k;
    return out;
}

void LetterboxScaler::Scale(const uint32_t* picture, size_t picturePitch, uint32_t* window, size_t windowPitch,
                            const PixelRect& area) {
    if (m_Box.Empty()) return;
    const int32_t x0 = std::max(area.x, m_Box.x) - m_Box.x, y0 = std::max(area.y, m_Box.y) - m_Box.y;
    const int32_t x1 = std::min(area.x + area.w, m_Box.x + m_Box.width) - m_Box.x;
    const int32_t y1 = std::min(area.y + area.h, m_Box.y + m_Box.height) - m_Box.y;
    if (x1 <= x0 || y1 <= y0) return;
    // The filtered rows hold these columns only.
    m_RowOf[0] = m_RowOf[1] = -1;
    const size_t n = static_cast<size_t>(x1 - x0);
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* out = window + static_cast<size_t>(m_Box.y + y) * windowPitch + m_Box.x + x0;
        const uint32_t w = m_Y.Weight(y);
        const uint32_t* a = Row(picture, picturePitch, m_Y.First(y), x0, x1);
        if (w == 0) {
            std::memcpy(out, a, n * 4);
            continue;
        }
        const uint32_t* b = Row(picture, picturePitch, m_Y.Second(y), x0, x1);
        MixRows(a, b, w, out, n);
    }
}
