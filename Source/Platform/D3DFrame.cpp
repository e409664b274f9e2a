// Frames on the software back buffer drawn only where they change.
//
// The draws of a frame wait as pieces (a rectangle's two triangles or one
// triangle of a draw, a composed block, a clear), each holding copies of what
// its pixels depend on, a box it cannot draw outside of and a hash of it all.
// At a resolve (the present, a read of the back buffer, a change of a
// texture pending pieces read) the back buffer is cut into tiles, and a
// tile's key hashes, in order, the pieces whose boxes touch it. A tile whose
// key is the previous resolve's, and which a clear covers (so that its pixels
// do not depend on what it held before), keeps its pixels; a tile no piece
// touches keeps them too. The others are the damage, merged into a few
// rectangles, and every piece touching them is drawn with the back buffer's
// clip set to each rectangle in turn: the layer's loops step every pixel from
// the unclipped draw's own set-up, so within the clip the pixels are those of
// the unclipped draw. What SDL draws (flipped rectangles) cannot be clipped
// so: the damage grows to such a piece's whole box, which is then drawn
// unclipped.
#include <SDL.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/D3DInternal.h"
#include "Platform/D3DSpans.h"

namespace {

constexpr int kTileShift = 5;  // 32 x 32 pixel tiles
constexpr int kTile = 1 << kTileShift;
// More damage rectangles than this, or damage covering this share of its
// bounding box or more, is merged into that box (or bands of it, below):
// each rectangle costs every draw reaching into it a set-up of its own.
constexpr size_t kMaxRects = 16;
constexpr int kDenseShare = 60;  // per cent
// Merged damage is cut into bands of whole rows of tiles, each as wide as
// its rows' damage, where a band more saves more tiles of drawing than it
// costs: this many tiles, and a tile for every kCrossingsPerTile pieces
// reaching over the cut (each set up once more). Only where at least
// kBandShare per cent of the box is unchanged: denser damage gains too
// little to pay for working the bands out.
constexpr int kBandTiles = 4;
constexpr int kCrossingsPerTile = 4;
constexpr size_t kBandShare = 25;
// A frame whose changed tiles cover at least kFullShare per cent of the
// screen changes nearly everything; after kFullRun of them in a row the next
// kDirectRun frames are drawn directly. What counts is the tiles that
// changed, not the damage they are merged into for drawing: a few changes
// spread over the screen merge into a box as large as the screen, yet a
// direct frame would draw all of it and send the window all of it, where a
// deferred one sends only the changed tiles. The main menu's animations
// change about half of it, where deferring still pays. The run is short:
// when the whole screen stops changing (a camera pan coming to rest) the
// frames left in it are still drawn and sent whole, each about three times
// what a deferred frame of a still screen costs, while deferring a frame
// that does change everything costs only its bookkeeping over drawing it
// directly.
constexpr uint64_t kFullShare = 90;
constexpr int kFullRun = 3;
constexpr int kDirectRun = 8;
constexpr uint64_t kEmptyKey = 0x243F6A8885A308D3ull;

// What a resolve knows of each tile, as flags.
enum TileFlags : uint8_t {
    kTileTouched = 1,        // a piece's box touches it
    kTileCovered = 2,        // a clear covers it whole
    kTileDamaged = 4,        // drawn again
    kTileCoveredBefore = 8,  // covered before the glint block
    kTileRestored = 16,      // copied back from the copy taken before the glint block
    kTileWholeAfter = 32,    // under a piece SDL draws, from the glint block on
};

uint64_t Mix(uint64_t h) {
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

// A piece's hash, one multiply a word: each step is a bijection of the state
// for a given word, so that inputs differing in one word never meet; Mix
// finishes it (Value).
struct Hasher {
    uint64_t h = kEmptyKey;
    void Add(uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
    }
    uint64_t Value() const { return Mix(h); }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (; n >= 8; n -= 8, b += 8) {
            uint64_t v;
            std::memcpy(&v, b, 8);
            Add(v);
        }
        if (n > 0) {
            uint64_t v = 0;
            std::memcpy(&v, b, n);
            Add(v ^ (static_cast<uint64_t>(n) << 56));
        }
    }
};

// A pixel box around the vertices, with room for SDL's own rounding; far or
// broken coordinates give the whole back buffer.
void BoxAround(const SDL_Vertex* v, int n, int w, int h, FramePiece& p) {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxX = std::max(maxX, v[i].position.x);
        maxY = std::max(maxY, v[i].position.y);
    }
    constexpr float kFar = 1.0e7f;
    if (!(minX > -kFar && minY > -kFar && maxX < kFar && maxY < kFar)) {
        p.x0 = p.y0 = 0;
        p.x1 = w;
        p.y1 = h;
        return;
    }
    p.x0 = std::clamp(static_cast<int>(std::floor(minX)) - 2, 0, w);
    p.y0 = std::clamp(static_cast<int>(std::floor(minY)) - 2, 0, h);
    p.x1 = std::clamp(static_cast<int>(std::ceil(maxX)) + 2, 0, w);
    p.y1 = std::clamp(static_cast<int>(std::ceil(maxY)) + 2, 0, h);
}

// Copies the corners of a piece and hashes them.
void AddGeometryPiece(IDirect3DDevice9::Impl& d, IDirect3DTexture9* texture, const SDL_Vertex* vertices,
                      const int* corners, int n, int mode, Filter filter, bool toSdl) {
    FramePiece p;
    p.kind = FramePiece::Geometry;
    p.wholeBox = toSdl;
    p.filter = filter;
    p.mode = mode;
    p.texture = texture;
    p.firstVertex = static_cast<uint32_t>(d.frameVertices.size());
    p.firstIndex = static_cast<uint32_t>(d.frameIndices.size());
    Hasher hash;
    hash.Add(FramePiece::Geometry);
    hash.Add(reinterpret_cast<uintptr_t>(texture));
    hash.Add(texture ? texture->m_Version : 0);
    hash.Add(static_cast<uint64_t>(mode) | (static_cast<uint64_t>(filter) << 8));
    // The indices count from the frame's first vertex, so that pieces in a
    // row can be drawn together; the hash takes them from the piece's own.
    const int unique =
        d3d::AppendCorners(vertices, corners, n, static_cast<int>(p.firstVertex), d.frameVertices, d.frameIndices);
    p.vertexCount = static_cast<uint32_t>(unique);
    p.indexCount = static_cast<uint32_t>(n);
    uint32_t own[6];
    for (int i = 0; i < n; ++i) own[i] = static_cast<uint32_t>(d.frameIndices[p.firstIndex + i]) - p.firstVertex;
    hash.Bytes(own, sizeof(uint32_t) * static_cast<size_t>(n));
    hash.Bytes(&d.frameVertices[p.firstVertex], sizeof(SDL_Vertex) * static_cast<size_t>(unique));
    p.hash = hash.Value();
    BoxAround(&d.frameVertices[p.firstVertex], unique, d.width, d.height, p);
    if (texture) texture->m_FrameUse = d.frameSerial;
    d.pieces.push_back(p);
}

struct Tiles {
    int across, down;
};

// The key a per-tile block gives the tile (x0, y0)-(x1, y1): its pixels over
// the tile, where they are; false when it adds nothing there (black or no
// pixel at all), so that the tile's key is as if the block were not drawn.
bool BlockTileKey(const IDirect3DDevice9::Impl& d, const FramePiece& p, int x0, int y0, int x1, int y1, uint64_t* key) {
    x0 = std::max(x0, p.ox);
    y0 = std::max(y0, p.oy);
    x1 = std::min(x1, p.ox + p.w);
    y1 = std::min(y1, p.oy + p.h);
    if (x1 <= x0 || y1 <= y0) return false;
    const uint32_t* pixels = &d.framePixels[p.firstPixel];
    const size_t n = static_cast<size_t>(x1 - x0);
    bool adds = false;
    const __m128i colour = _mm_set1_epi32(0xFFFFFF);
    for (int y = y0; y < y1 && !adds; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y - p.oy) * p.w + (x0 - p.ox);
        // Four pixels at a time, then the rest.
        size_t i = 0;
        __m128i any = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4) any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
        adds = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, colour), _mm_setzero_si128())) != 0xFFFF;
        for (; i < n && !adds; ++i) adds = (row[i] & 0xFFFFFFu) != 0;
    }
    if (!adds) return false;
    Hasher hash;
    hash.Add(p.hash);
    hash.Add((static_cast<uint64_t>(x0) << 48) | (static_cast<uint64_t>(y0) << 32) | (static_cast<uint64_t>(x1) << 16) |
             static_cast<uint64_t>(y1));
    for (int y = y0; y < y1; ++y) hash.Bytes(pixels + static_cast<size_t>(y - p.oy) * p.w + (x0 - p.ox), n * 4);
    *key = hash.Value();
    return true;
}

// The tiles a piece's box touches, inclusive; false when it has no pixel.
bool TileRange(const FramePiece& p, int* tx0, int* ty0, int* tx1, int* ty1) {
    if (p.x1 <= p.x0 || p.y1 <= p.y0) return false;
    *tx0 = p.x0 >> kTileShift;
    *ty0 = p.y0 >> kTileShift;
    *tx1 = (p.x1 - 1) >> kTileShift;
    *ty1 = (p.y1 - 1) >> kTileShift;
    return true;
}

// Damaged tiles as rectangles of the back buffer: runs along each row of
// tiles, a run taking the same columns as one in the row above joining it.
void BuildRects(const std::vector<uint8_t>& damaged, const Tiles& t, int w, int h, std::vector<SDL_Rect>& rects) {
    rects.clear();
    std::vector<size_t> open, next;  // rects still growing down (their index)
    for (int ty = 0; ty < t.down; ++ty) {
        next.clear();
        for (int tx = 0; tx < t.across;) {
            if (!damaged[static_cast<size_t>(ty) * t.across + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < t.across && damaged[static_cast<size_t>(ty) * t.across + end]) ++end;
            const int x0 = tx << kTileShift, x1 = std::min(end << kTileShift, w);
            const int y0 = ty << kTileShift, y1 = std::min((ty + 1) << kTileShift, h);
            size_t found = SIZE_MAX;
            for (size_t o : open)
                if (rects[o].x == x0 && rects[o].w == x1 - x0) found = o;
            if (found != SIZE_MAX) {
                rects[found].h = y1 - rects[found].y;
            } else {
                found = rects.size();
                rects.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
            }
            next.push_back(found);
            tx = end;
        }
        open.swap(next);
    }
}

// Marks as damaged (kTileDamaged in state) the tiles merged damage is drawn
// over: the damaged tiles' box, columns bx0..bx1 by rows by0..by1 (hit of
// its tiles damaged, as mask says), or where enough of it is unchanged, the
// box's rows cut into bands, each as wide as its rows' damage (the light
// rays' sweep on the main menu leaves a staircase of its box unchanged).
void MarkMerged(const std::vector<FramePiece>& pieces, const std::vector<uint8_t>& mask, const Tiles& t, int bx0,
                int by0, int bx1, int by1, size_t hit, std::vector<uint8_t>& state) {
    const size_t boxTiles = static_cast<size_t>(bx1 - bx0 + 1) * (by1 - by0 + 1);
    if ((boxTiles - hit) * 100 < boxTiles * kBandShare) {
        for (int ty = by0; ty <= by1; ++ty)
            for (int tx = bx0; tx <= bx1; ++tx) state[static_cast<size_t>(ty) * t.across + tx] |= kTileDamaged;
        return;
    }
    const int rows = by1 - by0 + 1;
    std::vector<int> lo(rows, t.across), hi(rows, -1), best(rows + 1, 0), cut(rows + 1, 0);
    for (int y = 0; y < rows; ++y)
        for (int tx = bx0; tx <= bx1; ++tx)
            if (mask[static_cast<size_t>(by0 + y) * t.across + tx]) {
                lo[y] = std::min(lo[y], tx);
                hi[y] = tx;
            }
    // crossings[y]: the pieces reaching over the cut above row y.
    std::vector<int> crossings(rows, 0);
    for (const FramePiece& p : pieces) {
        int tx0, ty0, tx1, ty1;
        if (!TileRange(p, &tx0, &ty0, &tx1, &ty1) || tx1 < bx0 || tx0 > bx1) continue;
        for (int y = std::max(ty0, by0) + 1; y <= std::min(ty1, by1); ++y) ++crossings[y - by0];
    }
    // best[i]: the least cost of the first i rows cut into bands (the tiles
    // drawn, and what each band costs beyond them); cut[i]: where the last
    // of those bands starts.
    for (int i = 1; i <= rows; ++i) {
        best[i] = INT32_MAX;
        int l = t.across, h = -1;
        for (int j = i - 1; j >= 0; --j) {  // the last band: rows j..i-1
            l = std::min(l, lo[j]);
            h = std::max(h, hi[j]);
            const int cost =
                best[j] + (h >= l ? (h - l + 1) * (i - j) + kBandTiles + crossings[j] / kCrossingsPerTile : 0);
            if (cost < best[i]) {
                best[i] = cost;
                cut[i] = j;
            }
        }
    }
    for (int i = rows; i > 0; i = cut[i]) {
        int l = t.across, h = -1;
        for (int y = cut[i]; y < i; ++y) {
            l = std::min(l, lo[y]);
            h = std::max(h, hi[y]);
        }
        for (int y = cut[i]; y < i; ++y)
            for (int tx = l; tx <= h; ++tx) state[static_cast<size_t>(by0 + y) * t.across + tx] |= kTileDamaged;
    }
}

// Whether a triangle can draw in a tile: no edge has the whole tile, grown
// by a margin for the rasteriser's snapping of the corners to whole pixels
// and its pixels' centres, on its outer side.
struct TriangleReach {
    static constexpr double kMargin = 3.0;
    double a[3], b[3], c[3];  // a x + b y + c >= 0 inside, for each edge
    bool Set(const SDL_Vertex* v) {
        const double x[3] = {v[0].position.x, v[1].position.x, v[2].position.x};
        const double y[3] = {v[0].position.y, v[1].position.y, v[2].position.y};
        const double area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (!(std::fabs(area) > 1.0) || !std::isfinite(area)) return false;  // slivers: their box
        const double sign = area > 0 ? 1.0 : -1.0;
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            a[k] = sign * (y[k] - y[j]);
            b[k] = sign * (x[j] - x[k]);
            c[k] = -(a[k] * x[k] + b[k] * y[k]);
        }
        return true;
    }
    bool Touches(int x0, int y0, int x1, int y1) const {
        const double lx = x0 - kMargin, ly = y0 - kMargin, hx = x1 + kMargin, hy = y1 + kMargin;
        for (int k = 0; k < 3; ++k) {
            // The tile's corner furthest inside this edge.
            const double best = a[k] * (a[k] > 0 ? hx : lx) + b[k] * (b[k] > 0 ? hy : ly) + c[k];
            if (best < 0) return false;
        }
        return true;
    }
};

bool Overlap(const SDL_Rect& r, const FramePiece& p) {
    return p.x0 < r.x + r.w && r.x < p.x1 && p.y0 < r.y + r.h && r.y < p.y1;
}

// Fills the part of r inside the clip with a colour (a clear of a rectangle:
// SDL fills the same mapped colour on the back buffer's format).
double FillRect(SDL_Surface* out, const SDL_Rect& r, uint32_t colour) {
    const SDL_Rect& clip = out->clip_rect;
    const int x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
    const int x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return 0;
    auto* px = static_cast<uint32_t*>(out->pixels);
    const int pitch = out->pitch / 4;
    for (int y = y0; y < y1; ++y) d3d::FillSpan(px + static_cast<size_t>(y) * pitch + x0, colour, static_cast<size_t>(x1 - x0));
    return static_cast<double>(x1 - x0) * (y1 - y0);
}

// A composed block left to SDL: through the compositor's streaming texture.
void DrawBlockBySdl(IDirect3DDevice9::Impl& d, const FramePiece& p) {
    SDL_Texture* native = d3d::ComposeTexture(d);
    if (!native) return;
    const SDL_Rect area{0, 0, p.w, p.h};
    if (SDL_UpdateTexture(native, &area, &d.framePixels[p.firstPixel], p.w * 4) != 0) return;
    SDL_SetTextureBlendMode(native, static_cast<SDL_BlendMode>(p.mode));
    SDL_SetTextureScaleMode(native, SDL_ScaleModeNearest);
    SDL_RenderGeometry(d.renderer, native, &d.frameVertices[p.firstVertex], 4, &d.frameIndices[p.firstIndex], 6);
}

// Draws one piece within the back buffer's clip; a waiting clear of the
// whole back buffer stands in d.clearPending / d.clearColour.
void DrawPiece(IDirect3DDevice9* device, const FramePiece& p) {
    IDirect3DDevice9::Impl& d = *device->m_Impl;
    switch (p.kind) {
        case FramePiece::Clear:
            d.clearPending = true;
            d.clearColour = p.colour;
            return;
        case FramePiece::ClearRect: {
            d3d::ResolveClear(d);
            const double start = d.profile ? d3d::ProfileClock() : 0;
            const SDL_Rect r{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
            const double filled = FillRect(d.surface, r, p.colour);
            if (filled > 0) d3d::Profile(d, DrawProfile::Clear, SDL_BLENDMODE_NONE, start, filled);
            return;
        }
        case FramePiece::Block:
            if (!d3d::DrawBlockSoftware(d, &d.framePixels[p.firstPixel], p.w, p.h, p.texW, p.texH,
                                        &d.frameVertices[p.firstVertex], &d.frameIndices[p.firstIndex], p.mode)) {
                d3d::ResolveClear(d);
                DrawBlockBySdl(d, p);
            }
            return;
        case FramePiece::Geometry:
            d3d::DrawSoftware(device, p.texture, d.frameVertices.data(), static_cast<int>(d.frameVertices.size()),
                              &d.frameIndices[p.firstIndex], static_cast<int>(p.indexCount), p.mode, p.filter);
            return;
    }
}

int WatchEvents(void* data, SDL_Event* event) {
    auto* d = static_cast<IDirect3DDevice9::Impl*>(data);
    if (event->type != SDL_WINDOWEVENT || !d->windowRenderer) return 0;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: d->presentAll = true; break;
        default: break;
    }
    return 0;
}

// One resolve of the frame's pieces, stage by stage (ResolveFrame): the
// tiles' keys and flags, the damage they make and its rectangles, and the
// clears waiting in each rectangle while the pieces are drawn.
struct FrameResolve {
    IDirect3DDevice9* device;
    IDirect3DDevice9::Impl& d;
    const Tiles t;
    const size_t count;
    std::vector<uint64_t> keys;
    std::vector<uint8_t>& state;  // each tile's TileFlags
    // The glint block, the first per-tile block: the keys of the pieces
    // before it, over each tile, are those of the copy of the back buffer
    // they leave.
    const size_t block;
    std::vector<uint64_t> before;
    bool valid = false;     // the last resolve's keys can be compared with
    bool copyFits = false;  // the copy taken before the glint block fits the back buffer
    std::vector<uint8_t> mask;     // the tiles drawn over; from the glint block on, those copied back
    std::vector<SDL_Rect>& rects;  // the damage to draw, rectangle by rectangle
    size_t restored = 0;           // tiles copied back
    bool recording = false;
    std::vector<uint8_t> pending;  // a clear waits in each rectangle, of this colour
    std::vector<uint32_t> pendingColour;

    explicit FrameResolve(IDirect3DDevice9* dev)
        : device(dev),
          d(*dev->m_Impl),
          t{(d.width + kTile - 1) >> kTileShift, (d.height + kTile - 1) >> kTileShift},
          count(static_cast<size_t>(t.across) * t.down),
          keys(count, kEmptyKey),
          state(d.tileScratch),
          block(GlintBlock(d.pieces)),
          rects(d.damageRects) {
        state.assign(count, 0);
    }

    static size_t GlintBlock(const std::vector<FramePiece>& pieces) {
        for (size_t k = 0; k < pieces.size(); ++k)
            if (pieces[k].perTile) return k;
        return pieces.size();
    }
    bool Damaged(size_t i) const { return (state[i] & kTileDamaged) != 0; }

    // Each tile's key hashes, in order, the pieces that can draw in it.
    void KeyTiles() {
        for (size_t k = 0; k < d.pieces.size(); ++k) {
            if (k == block) {
                before = keys;
                for (size_t i = 0; i < count; ++i)
                    if (state[i] & kTileCovered) state[i] |= kTileCoveredBefore;
            }
            KeyPiece(k);
        }
    }
    void KeyPiece(size_t k) {
        const FramePiece& p = d.pieces[k];
        int tx0, ty0, tx1, ty1;
        if (!TileRange(p, &tx0, &ty0, &tx1, &ty1)) return;
        TriangleReach reach;
        const bool triangle = p.kind == FramePiece::Geometry && p.indexCount == 3 && !p.wholeBox &&
                              (tx1 > tx0 || ty1 > ty0) && reach.Set(&d.frameVertices[p.firstVertex]);
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                if (triangle && !reach.Touches(tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile)) continue;
                const size_t i = static_cast<size_t>(ty) * t.across + tx;
                if (p.wholeBox && k >= block) state[i] |= kTileWholeAfter;
                uint64_t hash = p.hash;
                if (p.perTile && !BlockTileKey(d, p, tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile, &hash))
                    continue;
                keys[i] = Mix(keys[i] ^ hash);
                state[i] |= kTileTouched;
                if (Covers(p, tx, ty)) state[i] |= kTileCovered;
            }
    }
    // Whether the piece is a clear covering tile (tx, ty) whole.
    bool Covers(const FramePiece& p, int tx, int ty) const {
        return p.kind == FramePiece::Clear ||
               (p.kind == FramePiece::ClearRect && p.x0 <= tx * kTile && p.y0 <= ty * kTile &&
                p.x1 >= std::min((tx + 1) * kTile, d.width) && p.y1 >= std::min((ty + 1) * kTile, d.height));
    }

    // A tile keeps its pixels when its pieces are the last resolve's and a
    // clear among them makes them independent of what it held, or when
    // nothing touches it at all; the others are damaged.
    void MarkDamage() {
        valid = d.tileKeysValid && !d.drawnDirectly && d.tileKeys.size() == count;
        for (size_t i = 0; i < count; ++i) {
            const bool keeps =
                valid && keys[i] == d.tileKeys[i] && (state[i] & (kTileTouched | kTileCovered)) != kTileTouched;
            if (!keeps && (state[i] & kTileTouched)) state[i] |= kTileDamaged;
        }
        // Only these tiles can come out different: the ones the damage grows
        // over below have no piece at all, or the pieces of the last resolve
        // over a clear, and are drawn again as they were; the window need not
        // take them again.
        if (d.presentTiles.size() != count) d.presentTiles.assign(count, 1);
        uint64_t changed = 0;
        for (size_t i = 0; i < count; ++i) {
            if (!Damaged(i)) continue;
            d.presentTiles[i] = 1;
            const int tx = static_cast<int>(i % t.across), ty = static_cast<int>(i / t.across);
            changed +=
                static_cast<uint64_t>(std::min(kTile, d.width - tx * kTile)) * std::min(kTile, d.height - ty * kTile);
        }
        d.frameChanged += changed;
    }

    // A damaged tile whose pieces before the glint block are those its copy
    // was taken under is copied back and only the block and what follows
    // drawn over it, unless SDL draws any of that there (its whole box).
    void RestoreFromCopy() {
        copyFits = d.prefixKeys.size() == count && d.prefixPixels.size() == static_cast<size_t>(d.width) * d.height;
        if (block >= d.pieces.size() || !copyFits) return;
        for (size_t i = 0; i < count; ++i)
            if ((state[i] & (kTileDamaged | kTileCoveredBefore | kTileWholeAfter)) ==
                    (kTileDamaged | kTileCoveredBefore) &&
                d.prefixKeys[i] == before[i])
                state[i] = (state[i] & ~kTileDamaged) | kTileRestored;
    }

    // Pieces SDL may draw take their whole box into the damage, or none of it.
    void GrowWholeBoxes() {
        for (bool changed = true; changed;) {
            changed = false;
            for (const FramePiece& p : d.pieces) {
                int tx0, ty0, tx1, ty1;
                if (!p.wholeBox || !TileRange(p, &tx0, &ty0, &tx1, &ty1)) continue;
                bool any = false, all = true;
                for (int ty = ty0; ty <= ty1; ++ty)
                    for (int tx = tx0; tx <= tx1; ++tx) {
                        const bool hit = Damaged(static_cast<size_t>(ty) * t.across + tx);
                        any = any || hit;
                        all = all && hit;
                    }
                if (!any || all) continue;
                for (int ty = ty0; ty <= ty1; ++ty)
                    for (int tx = tx0; tx <= tx1; ++tx) state[static_cast<size_t>(ty) * t.across + tx] |= kTileDamaged;
                changed = true;
            }
        }
    }

    // The damage as rectangles, merged when they are many or dense; what is
    // redrawn whole is not copied back.
    void Merge() {
        mask.resize(count);
        for (size_t i = 0; i < count; ++i) mask[i] = Damaged(i);
        BuildRects(mask, t, d.width, d.height, rects);
        int bx0 = t.across, by0 = t.down, bx1 = -1, by1 = -1;
        size_t hit = 0;
        for (int ty = 0; ty < t.down; ++ty)
            for (int tx = 0; tx < t.across; ++tx)
                if (mask[static_cast<size_t>(ty) * t.across + tx]) {
                    ++hit;
                    bx0 = std::min(bx0, tx);
                    by0 = std::min(by0, ty);
                    bx1 = std::max(bx1, tx);
                    by1 = std::max(by1, ty);
                }
        const size_t boxTiles = hit ? static_cast<size_t>(bx1 - bx0 + 1) * (by1 - by0 + 1) : 0;
        if (rects.size() > 1 && (rects.size() > kMaxRects || hit * 100 >= boxTiles * kDenseShare)) {
            MarkMerged(d.pieces, mask, t, bx0, by0, bx1, by1, hit, state);
            GrowWholeBoxes();
            for (size_t i = 0; i < count; ++i) mask[i] = Damaged(i);
            BuildRects(mask, t, d.width, d.height, rects);
        }
        for (size_t i = 0; i < count; ++i) {
            if (state[i] & kTileDamaged) state[i] &= ~kTileRestored;
            if (state[i] & kTileRestored) ++restored;
        }
        d.damagedPixels = 0;
        for (const SDL_Rect& r : rects) d.damagedPixels += static_cast<uint64_t>(r.w) * r.h;
        d.frameDamageKnown = d.frameDamageKnown && valid;
        d.restoredTiles += restored;
    }

    // The pieces over the damage, in order; a waiting clear per rectangle.
    void Draw() {
        SDL_RenderFlush(d.renderer);
        recording = d.recording;
        d.recording = false;
        d.clearPending = false;
        pending.assign(rects.size(), 0);
        pendingColour.assign(rects.size(), 0);
        if (rects.empty() && !restored) return;
        for (size_t k = 0; k < d.pieces.size(); ++k) {
            if (k == block) AtGlintBlock();
            k = DrawFrom(k);
        }
        ResolveWaiting();
    }
    // Draws the piece k, or the run of pieces from it drawn together; the
    // last piece drawn.
    size_t DrawFrom(size_t k) {
        const FramePiece& p = d.pieces[k];
        if (p.kind == FramePiece::Geometry && !p.wholeBox) return DrawRun(k);
        int tx0, ty0, tx1, ty1;
        if (!TileRange(p, &tx0, &ty0, &tx1, &ty1)) return k;
        if (p.wholeBox) {
            if (!Damaged(static_cast<size_t>(ty0) * t.across + tx0)) return k;  // all of it or none
            ResolveWaiting();
            SDL_SetClipRect(d.surface, nullptr);
            DrawPiece(device, p);
            SDL_RenderFlush(d.renderer);
            return k;
        }
        for (size_t r = 0; r < rects.size(); ++r) {
            if (!Overlap(rects[r], p)) continue;
            ClipTo(r);
            DrawPiece(device, p);
            Keep(r);
        }
        return k;
    }
    // Pieces in a row drawn by the layer from one texture with one blend and
    // filter (a draw's sprites, triangles) go down together in each rectangle:
    // their corners are copies of their own, so the draw pairs them as before.
    size_t DrawRun(size_t k) {
        const FramePiece& p = d.pieces[k];
        size_t end = k + 1;
        for (; end < d.pieces.size(); ++end) {
            const FramePiece& b = d.pieces[end];
            if (b.kind != FramePiece::Geometry || b.wholeBox || p.texture != b.texture || p.mode != b.mode ||
                p.filter != b.filter)
                break;
        }
        std::vector<int>& runIndices = d.runIndices;
        for (size_t r = 0; r < rects.size(); ++r) {
            runIndices.clear();
            for (size_t j = k; j < end; ++j) {
                const FramePiece& q = d.pieces[j];
                if (!Overlap(rects[r], q)) continue;
                runIndices.insert(runIndices.end(), d.frameIndices.begin() + q.firstIndex,
                                  d.frameIndices.begin() + q.firstIndex + q.indexCount);
            }
            if (runIndices.empty()) continue;
            ClipTo(r);
            d3d::DrawSoftware(device, p.texture, d.frameVertices.data(), static_cast<int>(d.frameVertices.size()),
                              runIndices.data(), static_cast<int>(runIndices.size()), p.mode, p.filter);
            Keep(r);
        }
        return end - 1;
    }
    // The back buffer clipped to rectangle r, its waiting clear the device's.
    void ClipTo(size_t r) {
        SDL_SetClipRect(d.surface, &rects[r]);
        d.clearPending = pending[r] != 0;
        d.clearColour = pendingColour[r];
    }
    // Rectangle r keeps the clear still waiting after a draw in it.
    void Keep(size_t r) {
        pending[r] = d.clearPending ? 1 : 0;
        pendingColour[r] = d.clearColour;
        d.clearPending = false;
    }
    // Makes the clears waiting in every rectangle.
    void ResolveWaiting() {
        for (size_t r = 0; r < rects.size(); ++r) {
            if (!pending[r]) continue;
            ClipTo(r);
            d3d::ResolveClear(d);
            Keep(r);
        }
    }
    // At the glint block: the tiles redrawn whole so far are copied, the
    // tiles to copy back copied back and taken into the damage from here on.
    void AtGlintBlock() {
        ResolveWaiting();
        SDL_RenderFlush(d.renderer);
        if (!copyFits) {
            d.prefixKeys.assign(count, 0);
            d.prefixPixels.assign(static_cast<size_t>(d.width) * d.height, 0);
        }
        for (size_t i = 0; i < count; ++i) {
            if (mask[i]) {
                d.prefixKeys[i] = (state[i] & kTileCoveredBefore) ? before[i] : 0;
                if (state[i] & kTileCoveredBefore) CopyTile(i, true);
            }
            mask[i] = (state[i] & kTileRestored) != 0;
            if (mask[i]) CopyTile(i, false);
        }
        if (!restored) return;
        std::vector<SDL_Rect> more;
        BuildRects(mask, t, d.width, d.height, more);
        for (const SDL_Rect& r : more) d.damagedPixels += static_cast<uint64_t>(r.w) * r.h;
        rects.insert(rects.end(), more.begin(), more.end());
        pending.resize(rects.size(), 0);
        pendingColour.resize(rects.size(), 0);
    }
    // Tile i of the back buffer into the copy (take), or back from it.
    void CopyTile(size_t i, bool take) {
        auto* px = static_cast<uint32_t*>(d.surface->pixels);
        const size_t pitch = static_cast<size_t>(d.surface->pitch / 4);
        const int x0 = static_cast<int>(i % t.across) * kTile, y0 = static_cast<int>(i / t.across) * kTile;
        const size_t n = static_cast<size_t>(std::min(kTile, d.width - x0)) * 4;
        for (int y = y0; y < std::min(y0 + kTile, d.height); ++y) {
            uint32_t* back = px + y * pitch + x0;
            uint32_t* kept = &d.prefixPixels[static_cast<size_t>(y) * d.width + x0];
            if (take) std::memcpy(kept, back, n);
            else std::memcpy(back, kept, n);
        }
    }

    // The keys kept for the next resolve, the pieces dropped.
    void Finish() {
        d.frameDamage += d.damagedPixels;
        SDL_RenderFlush(d.renderer);
        SDL_SetClipRect(d.surface, nullptr);
        d.recording = recording;
        d.tileKeys.swap(keys);
        d.tileKeysValid = true;
        d.drawnDirectly = false;
        d.resolvedSincePresent = true;
        d.pieces.clear();
        d.frameVertices.clear();
        d.frameIndices.clear();
        // A block taken over from the compositor goes back to it, sized.
        if (d.composePixels.empty()) d.composePixels.swap(d.framePixels);
        d.framePixels.clear();
    }
};

}  // namespace

namespace d3d {

int AppendCorners(const SDL_Vertex* vertices, const int* corners, int n, int base, std::vector<SDL_Vertex>& outVertices,
                  std::vector<int>& outIndices) {
    int local[6];
    int unique = 0;
    for (int i = 0; i < n; ++i) {
        int found = -1;
        for (int j = 0; j < i; ++j)
            if (corners[j] == corners[i]) found = local[j];
        if (found < 0) {
            found = unique++;
            outVertices.push_back(vertices[corners[i]]);
        }
        local[i] = found;
        outIndices.push_back(base + found);
    }
    return unique;
}

bool Deferring(const IDirect3DDevice9::Impl& d) {
    return d.surface && d.cpuRaster && d.deferFrames && d.directFrames == 0;
}

void EndFrame(IDirect3DDevice9::Impl& d) {
    d.counts.redrawnPixels += d.frameDamage;
    if (d.directFrames > 0) {
        --d.directFrames;
        ++d.counts.directFrames;
        d.counts.redrawnPixels += static_cast<uint64_t>(d.width) * d.height;
    } else if (Deferring(d)) {
        ++d.deferredFrames;
        const uint64_t all = static_cast<uint64_t>(d.width) * d.height;
        // A frame drawn whole because the tiles could not be compared says
        // nothing about how much the frames change.
        const bool full = d.frameDamageKnown && d.frameChanged * 100 >= all * kFullShare;
        d.fullFrames = full ? d.fullFrames + 1 : 0;
        if (d.fullFrames >= kFullRun) {
            d.fullFrames = 0;
            d.directFrames = kDirectRun;
        }
    }
    d.frameDamage = 0;
    d.frameChanged = 0;
    d.frameDamageKnown = true;
}

bool DeferOrMark(IDirect3DDevice9::Impl& d) {
    if (Deferring(d)) return true;
    if (d.surface) d.drawnDirectly = true;
    return false;
}

HRESULT DeferGeometry(IDirect3DDevice9::Impl& d, IDirect3DTexture9* texture, const SDL_Vertex* vertices,
                      const int* indices, int indexCount, int mode, Filter filter) {
    const int texW = texture ? static_cast<int>(texture->m_Width) : 0;
    const int texH = texture ? static_cast<int>(texture->m_Height) : 0;
    bool anyToSdl = false;
    // The pieces DrawSoftware makes of the draw: pairs it takes for
    // rectangles, the other triangles one by one.
    WalkTrianglePairs(
        indices, indexCount,
        [&](const int* prev, const int* cur) {
            bool toSdl = false;
            if (!SoftwareQuad(vertices, prev, cur, texW, texH, mode, &toSdl)) return false;
            const int pair[6] = {prev[0], prev[1], prev[2], cur[0], cur[1], cur[2]};
            AddGeometryPiece(d, texture, vertices, pair, 6, mode, filter, toSdl);
            anyToSdl = anyToSdl || toSdl;
            return true;
        },
        [&](const int* corners) { AddGeometryPiece(d, texture, vertices, corners, 3, mode, filter, false); });
    // SDL's copy of the texture is made now, so that a failure shows here.
    if (anyToSdl && texture && !NativeTexture(texture)) return E_FAIL;
    return S_OK;
}

void DeferBlock(IDirect3DDevice9::Impl& d, const uint32_t* pixels, int w, int h, int texW, int texH,
                const SDL_Vertex* vertices, const int* indices, int mode) {
    FramePiece p;
    p.kind = FramePiece::Block;
    p.mode = mode;
    p.w = w;
    p.h = h;
    p.texW = texW;
    p.texH = texH;
    bool toSdl = false;
    p.wholeBox = !SoftwareQuad(vertices, indices, indices + 3, texW, texH, mode, &toSdl) || toSdl;
    p.firstPixel = static_cast<uint32_t>(d.framePixels.size());
    const size_t n = static_cast<size_t>(w) * h;
    if (d.framePixels.empty() && pixels == d.composePixels.data() && d.composePixels.size() == n) {
        // The compositor's block, the frame's first: taken over, not copied
        // (the compositor fills its buffer afresh at its next draw).
        d.framePixels.swap(d.composePixels);
    } else {
        d.framePixels.insert(d.framePixels.end(), pixels, pixels + n);
    }
    p.firstVertex = static_cast<uint32_t>(d.frameVertices.size());
    d.frameVertices.insert(d.frameVertices.end(), vertices, vertices + 4);
    p.firstIndex = static_cast<uint32_t>(d.frameIndices.size());
    d.frameIndices.insert(d.frameIndices.end(), indices, indices + 6);
    Hasher hash;
    hash.Add(FramePiece::Block);
    hash.Add(static_cast<uint64_t>(mode));
    // The glints' block spans the box of all the quads shining at once (a
    // band across the board as the shine wave passes) and is black between
    // them: taken whole, every tile of that box would change with every
    // step of the wave.
    p.perTile =
        !p.wholeBox && mode == SDL_BLENDMODE_ADD && BlockOneToOne(vertices, indices, w, h, texW, texH, &p.ox, &p.oy);
    if (p.perTile) {
        p.hash = hash.Value();
        BoxAround(vertices, 4, d.width, d.height, p);
        d.pieces.push_back(p);
        return;
    }
    hash.Add((static_cast<uint64_t>(w) << 32) | static_cast<uint32_t>(h));
    hash.Add((static_cast<uint64_t>(texW) << 32) | static_cast<uint32_t>(texH));
    hash.Bytes(indices, 6 * sizeof(int));
    hash.Bytes(vertices, 4 * sizeof(SDL_Vertex));
    hash.Bytes(pixels, static_cast<size_t>(w) * h * 4);
    p.hash = hash.Value();
    BoxAround(vertices, 4, d.width, d.height, p);
    d.pieces.push_back(p);
}

void DeferClear(IDirect3DDevice9::Impl& d, const SDL_Rect* rect, D3DCOLOR colour) {
    FramePiece p;
    p.kind = rect ? FramePiece::ClearRect : FramePiece::Clear;
    p.colour = colour;
    if (rect) {
        p.x0 = std::clamp(rect->x, 0, d.width);
        p.y0 = std::clamp(rect->y, 0, d.height);
        p.x1 = std::clamp(rect->x + rect->w, p.x0, d.width);
        p.y1 = std::clamp(rect->y + rect->h, p.y0, d.height);
    } else {
        p.x1 = d.width;
        p.y1 = d.height;
    }
    Hasher hash;
    hash.Add(p.kind);
    hash.Add(colour);
    hash.Add((static_cast<uint64_t>(p.x0) << 32) | static_cast<uint32_t>(p.y0));
    hash.Add((static_cast<uint64_t>(p.x1) << 32) | static_cast<uint32_t>(p.y1));
    p.hash = hash.Value();
    d.pieces.push_back(p);
}

void ResolveIfUsing(IDirect3DTexture9* texture) {
    IDirect3DDevice9* device = texture->m_Device;
    if (!device || !device->m_Impl) return;
    if (texture->m_FrameUse == device->m_Impl->frameSerial && !device->m_Impl->pieces.empty()) ResolveFrame(device);
}

void ResolveFrame(IDirect3DDevice9* device) {
    IDirect3DDevice9::Impl& d = *device->m_Impl;
    if (d.pieces.empty() || !d.surface) return;
    ++d.frameSerial;  // the textures the pieces read are free to change from here on
    FrameResolve resolve(device);
    resolve.KeyTiles();
    resolve.MarkDamage();
    resolve.RestoreFromCopy();
    resolve.GrowWholeBoxes();
    resolve.Merge();
    resolve.Draw();
    resolve.Finish();
}

bool TakePresentRects(IDirect3DDevice9::Impl& d, std::vector<SDL_Rect>& rects) {
    rects.clear();
    const Tiles t{(d.width + kTile - 1) >> kTileShift, (d.height + kTile - 1) >> kTileShift};
    const size_t count = static_cast<size_t>(t.across) * t.down;
    // (The frame just resolved was deferred unless something drew directly,
    // whether or not the next ones are.)
    const bool known = d.cpuRaster && d.deferFrames && !d.drawnDirectly && d.presentTiles.size() == count;
    if (known) BuildRects(d.presentTiles, t, d.width, d.height, rects);
    d.presentTiles.assign(count, 0);
    return known;
}

void PaceLikeVsync(IDirect3DDevice9::Impl& d) {
    SDL_RendererInfo info;
    if (!d.windowRenderer || SDL_GetRendererInfo(d.windowRenderer, &info) != 0 ||
        !(info.flags & SDL_RENDERER_PRESENTVSYNC))
        return;
    if (d.vsyncInterval == 0) {
        // One refresh of the window's display in whole milliseconds (60 Hz
        // when it is not known), as SDL waits.
        int refresh = 60;
        SDL_Window* window = SDL_RenderGetWindow(d.windowRenderer);
        SDL_DisplayMode mode;
        if (window && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
            mode.refresh_rate > 0)
            refresh = mode.refresh_rate;
        d.vsyncInterval = static_cast<uint32_t>(1000 / refresh);
        if (d.vsyncInterval == 0) return;
    }
    const uint32_t interval = d.vsyncInterval;
    uint32_t now = SDL_GetTicks();
    uint32_t elapsed = now - d.lastPresentTicks;
    if (elapsed < interval) {
        SDL_Delay(interval - elapsed);
        now = SDL_GetTicks();
    }
    elapsed = now - d.lastPresentTicks;
    if (!d.lastPresentTicks || elapsed > 1000) d.lastPresentTicks = now;  // long since: a new timeline
    else d.lastPresentTicks += (elapsed / interval) * interval;
}

void WatchWindow(IDirect3DDevice9::Impl& d, bool on) {
    if (!d.windowRenderer) return;
    if (on) SDL_AddEventWatch(WatchEvents, &d);
    else SDL_DelEventWatch(WatchEvents, &d);
}

}  // namespace d3d
