// Smoothly scaled rectangles on the software back buffer: SDL's bilinear
// stretch (its software blitter's scaler, in its SSE form) worked out only for
// the pixels that show, skipping what reads only transparent texels under a
// blend, and the large stretches kept from one frame to the next and put down
// again while their texture, place and blend stay the same.
#include <SDL.h>

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Platform/D3DRaster.h"

namespace d3d::raster {

namespace {

// SDL's smooth stretch (the bilinear scaler of its software blitter, in its
// SSE form) of a w x h rectangle onto a dstW x dstH one, in 7-bit fixed point:
// the source position of each target pixel's centre, whole texels and
// sevenths of a 128th, with the pixels before the first texel centre and past
// the last one padded with the edge texels. Each target pixel depends on its
// own position only, so any part of the target can be worked out alone.
struct LinearAxis {
    // For target pixel j: the texel, its neighbour (the same at the edges)
    // and the weight of the neighbour (0..128).
    struct Tap {
        int first, second, weight;
    };
    int step = 0, start = 0, count = 0;
    void Set(int srcCount, int dstCount) {
        count = srcCount;
        step = static_cast<int>((static_cast<uint32_t>(srcCount) << 16) / static_cast<uint32_t>(dstCount));
        // The first centre at half a step (rounded as the scaler does), taken
        // back to the texel's origin.
        start = ((step + 1) >> 1) - 0x8000;
    }
    Tap At(int j) const {
        const int64_t fp = start + static_cast<int64_t>(j) * step;
        if (fp < 0) return Tap{0, std::min(1, count - 1), 0};
        const int index = static_cast<int>(fp >> 16);
        if (index > count - 2) return Tap{count - 1, count - 1, 0};  // (the last pair, wholly its second)
        return Tap{index, index + 1, static_cast<int>((fp >> 9) & 127)};
    }
};

// One target row of the smooth stretch, pixels [from, to) of it: the two
// source rows blended by the row's weight into 16-bit lanes over the texels
// the pixels reach, then each pixel as its two texels blended by its weight,
// all in one shift at the end, as the scaler rounds.
void StretchRowLinear(const uint32_t* row0, const uint32_t* row1, int rowWeight, const LinearAxis::Tap* taps, int n,
                      std::vector<uint64_t>& lanes, uint32_t* out) {
    const int lo = taps[0].first, hi = taps[n - 1].second;
    lanes.resize(static_cast<size_t>(hi - lo + 2));
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(128 - rowWeight));
    const __m128i take = _mm_set1_epi16(static_cast<int16_t>(rowWeight));
    uint64_t* v = lanes.data() - lo;
    int k = lo;
    for (; k + 2 <= hi + 1; k += 2) {
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + k)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + k)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + k),
                         _mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)));
    }
    if (k <= hi) {
        const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row0[k])), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row1[k])), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + k),
                         _mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)));
    }
    // A pixel's four channels in 32-bit lanes: its two texels' lanes weighed.
    auto weigh = [&](const LinearAxis::Tap& t) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + t.first));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + t.second));
        const __m128i w = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(t.weight) << 16) |
                                                          static_cast<uint32_t>(128 - t.weight)));
        return _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), w), 14);
    };
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128i both = _mm_packs_epi32(weigh(taps[i]), weigh(taps[i + 1]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(both, both));
    }
    if (i < n) {
        const __m128i one = _mm_packs_epi32(weigh(taps[i]), weigh(taps[i]));
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
    }
}

// The smooth stretch of a rectangle of the texture onto dst (as a whole),
// worked out for the pixels [x0, x1) x [y0, y1) of the target only: put(y,
// x, texels, n) takes each run of n stretched texels from pixel (x, y) on.
// With clear blocks given, runs of kSkip pixels reading only transparent
// texels are left out (they change nothing under a blend).
template <typename Put>
void StretchLinear(const uint32_t* pixels, size_t texWidth, const SDL_Rect& src, const SDL_Rect& dst, int x0, int y0,
                   int x1, int y1, const ClearBlocks& clear, Put put) {
    static thread_local std::vector<uint64_t> lanes;
    LinearAxis across, down;
    across.Set(src.w, dst.w);
    down.Set(src.h, dst.h);
    LinearAxis::Tap taps[kChunk];
    uint32_t stretched[kChunk];
    const uint32_t* base = pixels + static_cast<size_t>(src.y) * texWidth + src.x;
    constexpr int kSkip = 32;
    const bool skipClear = clear.blocks != nullptr;
    // Down the target in strips of kChunk columns, their taps worked out once.
    for (int x = x0; x < x1;) {
        const int n = std::min(kChunk, x1 - x);
        for (int i = 0; i < n; ++i) taps[i] = across.At(x + i - dst.x);
        for (int y = y0; y < y1; ++y) {
            const LinearAxis::Tap r = down.At(y - dst.y);
            const uint32_t* row0 = base + static_cast<size_t>(r.first) * texWidth;
            const uint32_t* row1 = base + static_cast<size_t>(r.second) * texWidth;
            for (int i = 0; i < n;) {
                int end = n;
                if (skipClear) {
                    // The next run that reads something, up to the next one that does not.
                    auto clearRun = [&](int at) {
                        const int last = std::min(at + kSkip, n) - 1;
                        return clear.Clear(src.x + taps[at].first, src.y + r.first, src.x + taps[last].second,
                                           src.y + r.second);
                    };
                    while (i < n && clearRun(i)) i += kSkip;
                    if (i >= n) break;
                    end = i + kSkip;
                    while (end < n && !clearRun(end)) end += kSkip;
                    end = std::min(end, n);
                }
                StretchRowLinear(row0, row1, r.weight, taps + i, end - i, lanes, stretched);
                put(y, x + i, stretched, end - i);
                i = end;
            }
        }
        x += n;
    }
}

// Smoothly scaled quads kept from one frame to the next: a quad drawn again
// from the same texture contents onto the same target with the same blend
// (a layer of a zoomed world while the camera stands still) is put down
// from its stretched texels instead of being stretched again. Drawn first
// onto a waiting clear, what it makes of the clear's colour is kept, and put
// down as a copy (the clear is then made only around it). A quad is kept the
// second time it is met, so that what moves costs about what the stretch
// alone does; only quads of at least kMinKept pixels in the back buffer are
// kept, and no more than kBudget bytes of them. Room is made by dropping
// what was not drawn since the quad was last drawn (what a frame no longer
// draws); when that is not enough the quad is stretched as it comes, so that
// a frame drawing more than fits keeps what it can and never drops what it
// draws again.
class KeptStretches {
public:
    static constexpr int64_t kMinKept = 16384;
    static constexpr size_t kBudget = size_t{16} << 20;
    static constexpr size_t kMaxEntries = 32;

    struct Key {
        uint64_t version;  // the texture's pixels
        SDL_Rect src, dst;
        SDL_Rect region;  // the part of dst inside the back buffer: what is kept
        int mode;
        Formula f;
        uint32_t mod;
        bool overClear;  // drawn onto a waiting clear of this colour
        uint32_t clear;
        bool operator==(const Key& o) const {
            auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
                return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
            };
            return version == o.version && same(src, o.src) && same(dst, o.dst) && same(region, o.region) &&
                   mode == o.mode && f == o.f && mod == o.mod && overClear == o.overClear && clear == o.clear;
        }
    };
    struct Entry {
        Key key;
        uint64_t used = 0, before = 0;  // when last met, and the time before that
        bool built = false;
        // region.w x region.h pixels: the stretched texels, or over a clear
        // the quad's pixels on it.
        std::vector<uint32_t> pixels;
        // Per row of the region, the columns [first, last) that change the
        // back buffer (those holding texels not wholly transparent, under a blend).
        std::vector<std::pair<int, int>> rows;
    };

    // The entry for key, met once more; null when it is met the first time
    // (it is remembered, not built).
    Entry* Meet(const Key& key) {
        ++m_Clock;
        for (Entry& e : m_Entries)
            if (e.key == key) {
                e.before = e.used;
                e.used = m_Clock;
                return &e;
            }
        if (m_Entries.size() >= kMaxEntries) {
            auto oldest = std::min_element(m_Entries.begin(), m_Entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.used < b.used; });
            Release(*oldest);
            *oldest = std::move(m_Entries.back());
            m_Entries.pop_back();
        }
        m_Entries.push_back(Entry{key, m_Clock, 0, false, {}, {}});
        return nullptr;
    }
    // True when e may be built: room made for its region's pixels.
    bool MakeRoom(const Entry& e) {
        const size_t bytes = static_cast<size_t>(e.key.region.w) * e.key.region.h * 4;
        while (m_Held + bytes > kBudget) {
            Entry* oldest = nullptr;
            for (Entry& o : m_Entries)
                if (o.built && o.used < e.before && (!oldest || o.used < oldest->used)) oldest = &o;
            if (!oldest) return false;
            Release(*oldest);
        }
        return true;
    }
    void Built(Entry& e) {
        e.built = true;
        m_Held += e.pixels.size() * 4;
    }

private:
    void Release(Entry& e) {
        if (!e.built) return;
        m_Held -= e.pixels.size() * 4;
        std::vector<uint32_t>().swap(e.pixels);
        std::vector<std::pair<int, int>>().swap(e.rows);
        e.built = false;
    }
    std::vector<Entry> m_Entries;
    uint64_t m_Clock = 0;
    size_t m_Held = 0;  // bytes of built entries' pixels
};

KeptStretches& Kept() {
    static KeptStretches kept;
    return kept;
}

// Stretches the entry's region (see KeptStretches) from the texture.
void BuildKept(KeptStretches::Entry& e, const uint32_t* pixels, size_t texWidth, const ClearBlocks& clear) {
    const KeptStretches::Key& k = e.key;
    const SDL_Rect& r = k.region;
    const size_t w = static_cast<size_t>(r.w);
    e.pixels.assign(w * r.h, k.overClear ? k.clear : 0u);
    StretchLinear(pixels, texWidth, k.src, k.dst, r.x, r.y, r.x + r.w, r.y + r.h,
                  k.f != Formula::Copy ? clear : ClearBlocks{}, [&](int y, int x, const uint32_t* texels, int n) {
                      uint32_t* o = e.pixels.data() + static_cast<size_t>(y - r.y) * w + (x - r.x);
                      if (k.overClear) PutSpan(k.f, k.mode, o, texels, k.mod, n);
                      else CopySpan(o, texels, n);
                  });
    e.rows.assign(static_cast<size_t>(r.h), std::pair<int, int>(0, r.w));
    if (!k.overClear && k.f != Formula::Copy) {
        // Wholly transparent texels leave the pixels under a blend as they are.
        for (int y = 0; y < r.h; ++y) {
            const uint32_t* row = e.pixels.data() + static_cast<size_t>(y) * w;
            int first = 0, last = r.w;
            while (first < last && (row[first] >> 24) == 0) ++first;
            while (last > first && (row[last - 1] >> 24) == 0) --last;
            e.rows[static_cast<size_t>(y)] = {first, last};
        }
    }
}

}  // namespace

// A rectangle of the texture smoothly scaled onto dst as SDL's software
// renderer draws it: stretched (as a whole, then cut to the back buffer) and
// blended on one to one, which is what SDL does through its intermediate
// surface. Only the pixels that show are worked out; under a blend, what
// reads only transparent texels is skipped.
void BlitRectLinear(SDL_Surface* out, const uint32_t* pixels, size_t texWidth, const SDL_Rect& src, const SDL_Rect& dst,
                    int mode, Formula f, SDL_Color c, const ClearBlocks& clear) {
    int x0, y0, x1, y1;
    if (!ClipToBuffer(out, dst, &x0, &y0, &x1, &y1)) return;
    const int pitch = out->pitch / 4;
    const uint32_t mod = Pack(c);
    auto* o = static_cast<uint32_t*>(out->pixels);
    StretchLinear(pixels, texWidth, src, dst, x0, y0, x1, y1, f != Formula::Copy ? clear : ClearBlocks{},
                  [&](int y, int x, const uint32_t* texels, int n) {
                      PutSpan(f, mode, o + static_cast<size_t>(y) * pitch + x, texels, mod, n);
                  });
}

// Draws the quad from its kept stretch when it has one (see KeptStretches);
// false leaves it to be stretched. beforeDrawing as DrawQuad's.
bool DrawKept(SDL_Surface* out, const Source& tex, const SDL_Rect& src, const SDL_Rect& dst, int mode, Formula f,
              SDL_Color c, const ClearBlocks& clear, const uint32_t* underClear, const BeforeDrawing& beforeDrawing) {
    if (!tex.texture) return false;
    const int rx0 = std::max(dst.x, 0), ry0 = std::max(dst.y, 0);
    const int rx1 = std::min(dst.x + dst.w, out->w), ry1 = std::min(dst.y + dst.h, out->h);
    if (rx1 <= rx0 || ry1 <= ry0 || static_cast<int64_t>(rx1 - rx0) * (ry1 - ry0) < KeptStretches::kMinKept)
        return false;
    int x0, y0, x1, y1;
    if (!ClipToBuffer(out, dst, &x0, &y0, &x1, &y1)) return false;
    const bool overClear = underClear && f != Formula::Copy;
    const KeptStretches::Key key{tex.texture->m_Version, src, dst, SDL_Rect{rx0, ry0, rx1 - rx0, ry1 - ry0}, mode, f,
                                 Pack(c), overClear, overClear ? *underClear : 0u};
    KeptStretches& kept = Kept();
    KeptStretches::Entry* e = kept.Meet(key);
    if (!e) return false;
    if (!e->built) {
        if (!kept.MakeRoom(*e)) return false;
        BuildKept(*e, tex.pixels, tex.pitch, clear);
        kept.Built(*e);
    }
    const SDL_Rect shown{x0, y0, x1 - x0, y1 - y0};
    const bool whole = overClear || f == Formula::Copy;
    beforeDrawing(whole ? &shown : nullptr);
    const int pitch = out->pitch / 4;
    const size_t w = static_cast<size_t>(rx1 - rx0);
    for (int y = y0; y < y1; ++y) {
        uint32_t* o = static_cast<uint32_t*>(out->pixels) + static_cast<size_t>(y) * pitch;
        const uint32_t* row = e->pixels.data() + static_cast<size_t>(y - ry0) * w - rx0;
        if (whole) {
            std::memcpy(o + x0, row + x0, static_cast<size_t>(x1 - x0) * 4);
            continue;
        }
        const std::pair<int, int>& span = e->rows[static_cast<size_t>(y - ry0)];
        const int from = std::max(x0, rx0 + span.first), to = std::min(x1, rx0 + span.second);
        if (to > from) PutSpan(f, mode, o + from, row + from, key.mod, to - from);
    }
    return true;
}

}  // namespace d3d::raster
