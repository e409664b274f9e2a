// The Direct3D 9 device subset over SDL_Renderer: states, transforms, clear,
// present, pre-transformed triangles from user memory, textures, the draw
// record for tests and the headless device.
#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>

#include "Platform/D3DInternal.h"
#include "Platform/D3DSpans.h"
#include "Platform/Letterbox.h"

namespace {

// D3D9 puts pixel centres at integers, SDL at +0.5.
constexpr float kPixelShift = 0.5f;

// D3DCOLOR keeps alpha in the top byte, then red, green and blue; the shifts unpack it into SDL's
// separate fields, so 0x80FF0000 becomes r 255, g 0, b 0, a 128.
SDL_Color ToSdlColor(D3DCOLOR c) {
    return SDL_Color{static_cast<Uint8>((c >> 16) & 0xFF), static_cast<Uint8>((c >> 8) & 0xFF),
                     static_cast<Uint8>(c & 0xFF), static_cast<Uint8>(c >> 24)};
}

// Identity transforms and opaque ONE/ZERO blending, which CurrentBlendMode reads as no blending.
// Every sampler starts wrapped and point-filtered, so LinearFilter is false until a caller asks
// for linear. Stage 0 modulates and stage 1 is disabled, so DrawUserTriangles uses at most one
// texture until stage 1 is switched on.
void SetDefaultStates(IDirect3DDevice9::Impl& d) {
    D3DXMatrixIdentity(&d.world);
    D3DXMatrixIdentity(&d.view);
    D3DXMatrixIdentity(&d.projection);
    d.renderState[D3DRS_ZENABLE] = 1;
    d.renderState[D3DRS_ZWRITEENABLE] = 1;
    d.renderState[D3DRS_SHADEMODE] = 2;  // Gouraud
    d.renderState[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    d.renderState[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    d.renderState[D3DRS_CULLMODE] = 3;  // counter-clockwise
    d.renderState[D3DRS_ALPHABLENDENABLE] = 0;
    d.renderState[D3DRS_LIGHTING] = 1;
    for (auto& s : d.samplerState) {
        s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    }
    d.stageState[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    d.stageState[1][D3DTSS_COLOROP] = D3DTOP_DISABLE;
}

// Vertices needed by a primitive count, 0 when the type is unknown.
uint32_t VertexCountFor(D3DPRIMITIVETYPE type, uint32_t primitives) {
    // Zero primitives gives 0, which DrawUserTriangles refuses just like an unknown type. Four
    // triangles need 12 vertices as a list but only 6 as a strip or fan, since each triangle after
    // the first adds one vertex.
    if (primitives == 0) return 0;
    switch (type) {
        case D3DPT_TRIANGLELIST: return primitives * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return primitives + 2;
    }
    return 0;
}

// Index of the k-th corner (0..2) of triangle t in a list, strip or fan.
uint32_t CornerIndex(D3DPRIMITIVETYPE type, uint32_t t, uint32_t k) {
    // For a strip, triangle t uses t, t+1 and t+2. For a fan every triangle shares vertex 0, so
    // triangle 2 uses 0, 3 and 4. For a list, triangle 2 uses 6, 7 and 8.
    switch (type) {
        case D3DPT_TRIANGLESTRIP: return t + k;
        case D3DPT_TRIANGLEFAN: return k == 0 ? 0 : t + k;
        default: return t * 3 + k;
    }
}

// A NaN fails the v > 0 test and so comes out as 0, like any negative value; 1.3 comes out as 1
// and -0.2 as 0.
float ClampUnit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// This is 4194304 primitives, so primitives * 3 (12582912) fits both uint32_t and the int casts
// made when the triangles are handed to SDL.
constexpr uint32_t kMaxPrimitives = 1u << 22;

}  // namespace

// ---------------------------------------------------------------------------
// Internals shared with the textures and the sprite batch.
namespace d3d {

// Seconds on the steady clock; only differences between two readings mean anything. Profile treats
// a start of 0 as "not timed".
double ProfileClock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Adds a draw to the bucket for its kind and its blend; any SDL mode other than blend or add falls
// into NoBlend. A start of 0 adds no time, which is what callers pass when profiling is off at the
// start.
void Profile(IDirect3DDevice9::Impl& d, DrawProfile::Kind kind, int sdlBlend, double start, double pixels,
             uint64_t draws) {
    if (!d.profile) return;
    const int blend = sdlBlend == SDL_BLENDMODE_BLEND  ? DrawProfile::Normal
                      : sdlBlend == SDL_BLENDMODE_ADD ? DrawProfile::Additive
                                                      : DrawProfile::NoBlend;
    DrawProfile::Entry& e = d.profile->entries[kind][blend];
    e.draws += draws;
    e.pixels += pixels;
    // A single draw covering at least 90% of the back buffer counts as full-screen; for a 640 by
    // 480 buffer that is 276480 pixels or more.
    if (pixels >= 0.9 * d.width * d.height && draws == 1) ++e.fullScreen;
    if (start > 0) e.seconds += ProfileClock() - start;
}

namespace {

// Cuts r to the smallest rectangle holding every pixel of the back buffer
// that differs from the copy last presented, and brings the copy up to
// date there; false when no pixel differs.
bool TightenToChange(IDirect3DDevice9::Impl& d, const uint32_t* in, size_t inPitch, SDL_Rect& r) {
    // x0 starts at the right edge and x1 at the left, so the first differing row sets both through
    // min and max. y0 of -1 marks "no differing row yet".
    int x0 = r.x + r.w, y0 = -1, x1 = r.x, y1 = -1;
    const size_t n = static_cast<size_t>(r.w);
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint32_t* now = in + static_cast<size_t>(y) * inPitch + r.x;
        uint32_t* then = &d.presented[static_cast<size_t>(y) * d.width + r.x];
        // A row that equals the stored copy is skipped. Once memcmp reports a difference, each of
        // the two scans below is certain to stop inside the row.
        if (std::memcmp(now, then, n * 4) == 0) continue;
        int a = 0, b = static_cast<int>(n) - 1;
        while (now[a] == then[a]) ++a;
        while (now[b] == then[b]) --b;
        // Only the differing span is copied into the stored copy, so the next present compares
        // against exactly what was scaled out this time.
        std::memcpy(then + a, now + a, static_cast<size_t>(b - a + 1) * 4);
        x0 = std::min(x0, r.x + a);
        x1 = std::max(x1, r.x + b + 1);
        if (y0 < 0) y0 = y;
        y1 = y + 1;
    }
    // With no differing pixel, the caller skips scaling this rectangle entirely.
    if (y0 < 0) return false;
    // For r = {0, 0, 100, 100} where row 10 differs in columns 5 to 8 and row 12 in column 20, the
    // result is {5, 10, 16, 3}: x0 5, x1 21, y0 10, y1 13.
    r = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

// Returns false without writing to the window when the surface is missing or empty, not 32-bit
// RGB888/ARGB8888, has a pitch that is not whole pixels, yields an empty letterbox, or the scaler
// cannot be set; Present then falls back to the texture path. Otherwise it sends either the
// changed rectangles alone or the whole surface with its bars.
bool PresentToWindowSurface(IDirect3DDevice9::Impl& d) {
    SDL_Window* window = SDL_RenderGetWindow(d.windowRenderer);
    SDL_Surface* out = window ? SDL_GetWindowSurface(window) : nullptr;
    // Both the window surface and the back buffer must exist, and the window surface must be at
    // least one pixel each way.
    if (!out || !d.surface || out->w < 1 || out->h < 1) return false;
    const Uint32 format = out->format->format;
    // Pixels are copied as raw 32-bit words, so only these two layouts are accepted.
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return false;
    // Pitches are converted to whole-pixel strides below, so a pitch that is not a multiple of 4
    // cannot be used.
    if (out->pitch % 4 != 0 || d.surface->pitch % 4 != 0) return false;
    // Letterboxed into the part of the surface the window really shows: the
    // largest size of the back buffer's shape that fits, centred, black
    // around it.
    const int shownW = d.outputW > 0 ? std::min(d.outputW, out->w) : out->w;
    // An output size of 0 means no limit, so the whole window surface is used.
    const int shownH = d.outputH > 0 ? std::min(d.outputH, out->h) : out->h;
    const Letterbox box = FitLetterbox(shownW, shownH, d.width, d.height);
    if (box.Empty()) return false;
    LetterboxScaler& scaler = d.presentScaler;
    // The scaler is rebuilt only when the box or the back buffer size differs from the last call.
    // A failed rebuild returns false before anything is locked.
    if (!scaler.Matches(box, d.width, d.height) && !scaler.Set(box, d.width, d.height)) return false;
    d.letterbox = box;
    // A surface that needs locking is locked before its pixels are touched; if the lock fails, the
    // function returns before writing.
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
    auto* to = static_cast<uint32_t*>(out->pixels);
    const auto* in = static_cast<const uint32_t*>(d.surface->pixels);
    // Both strides are in uint32_t pixels, not bytes.
    const size_t outPitch = static_cast<size_t>(out->pitch / 4), inPitch = static_cast<size_t>(d.surface->pitch / 4);
    // Only what changed since the last present, when the window surface
    // still holds the rest (the same surface at the same size, not exposed
    // since): each changed rectangle of the back buffer scaled into the
    // window pixels it reaches, and only those sent.
    std::vector<SDL_Rect>& rects = d.damageRects;
    std::vector<SDL_Rect>& sent = d.presentedRects;
    sent.clear();
    // The window surface can only be trusted to hold the earlier frame if it is the same surface
    // pointer at the same shown size.
    const bool sameSurface = out == d.presentSurface && shownW == d.presentW && shownH == d.presentH;
    // On false the damage is unknown, and the whole box is used below.
    const bool known = d3d::TakePresentRects(d, rects);
    // The whole surface and its bars are repainted when the surface changed or presentAll was set.
    // Present sets it after a frame the layer did not draw, and RestoreDeviceTextures sets it as
    // well.
    const bool bars = !sameSurface || d.presentAll;
    // These are recorded before any drawing, so the next present compares against this one;
    // presentAll is used up here.
    d.presentSurface = out;
    d.presentW = shownW;
    d.presentH = shownH;
    d.presentAll = false;
    ++d.counts.presents;
    if (!bars) {
        // Not known (a frame drawn directly): the whole box, still not the
        // bars.
        if (!known) rects.assign(1, SDL_Rect{0, 0, d.width, d.height});
        // Scaled, a tile that was drawn again is often the same but for a
        // few pixels: each rectangle is cut to the pixels that differ from
        // those last scaled into the window (kept for this), since comparing
        // costs a fraction of scaling.
        const bool scaled = box.width != d.width || box.height != d.height;
        // The unscaled path does not maintain the stored copy. Marking it invalid stops a later
        // scaled present from comparing against stale pixels until a whole present refreshes it.
        if (!scaled) d.presentedValid = false;
        for (SDL_Rect& r : rects) {
            // While the stored copy is valid, a scaled rectangle with no differing pixel is
            // dropped, and the rest are cut to the differing area.
            if (scaled && d.presentedValid && !TightenToChange(d, in, inPitch, r)) continue;
            const PixelRect area = scaler.Reach(PixelRect{r.x, r.y, r.w, r.h});
            if (area.Empty()) continue;
            scaler.Scale(in, inPitch, to, outPitch, area);
            sent.push_back(SDL_Rect{area.x, area.y, area.w, area.h});
            // counts.pixelsSent totals the window pixels written across presents.
            d.counts.pixelsSent += static_cast<uint64_t>(area.w) * area.h;
        }
        if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
        // A frame that changed nothing sends nothing.
        if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
        d3d::PaceLikeVsync(d);
        return true;
    }
    // The whole path scales the full back buffer into the box.
    scaler.Scale(in, inPitch, to, outPitch, PixelRect{box.x, box.y, box.width, box.height});
    // A full copy of the back buffer is kept beside the window surface, so later partial presents
    // can tell which pixels really changed.
    d.presented.resize(static_cast<size_t>(d.width) * d.height);
    for (int y = 0; y < d.height; ++y)
        std::memcpy(&d.presented[static_cast<size_t>(y) * d.width], in + static_cast<size_t>(y) * inPitch,
                    static_cast<size_t>(d.width) * 4);
    d.presentedValid = true;
    // The bars around it, and whatever of the surface the window does not
    // show.
    for (int y = 0; y < out->h; ++y) {
        uint32_t* o = to + static_cast<size_t>(y) * outPitch;
        if (y < box.y || y >= box.y + box.height) {
            std::fill(o, o + out->w, 0u);
        } else {
            std::fill(o, o + box.x, 0u);
            std::fill(o + box.x + box.width, o + out->w, 0u);
        }
    }
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    ++d.counts.wholePresents;
    d.counts.pixelsSent += static_cast<uint64_t>(out->w) * out->h;
    // The single full-surface rectangle is what presentedRects reports after a whole present.
    sent.push_back(SDL_Rect{0, 0, out->w, out->h});
    SDL_UpdateWindowSurface(window);
    d3d::PaceLikeVsync(d);
    return true;
}

// Applies only to devices that draw straight into the renderer (no back-buffer surface). On any
// failure, or an empty box, the earlier viewport and scale stay as they were. If FitLetterbox gave
// a 960 by 720 box at (160, 0) for a 640 by 480 back buffer, the scale would be 1.5 by 1.5,
// scaledOutput true and barsShown true.
void ApplyRendererLetterbox(IDirect3DDevice9::Impl& d) {
    if (d.surface || !d.renderer) return;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(d.renderer, &outW, &outH) != 0) return;
    if (d.outputW > 0) outW = std::min(outW, d.outputW);
    if (d.outputH > 0) outH = std::min(outH, d.outputH);
    const Letterbox box = FitLetterbox(outW, outH, d.width, d.height);
    if (box.Empty()) return;
    // The viewport in the output's own pixels (SDL takes it in scaled ones),
    // then the scale that maps the back buffer's pixels onto it.
    SDL_RenderSetScale(d.renderer, 1.0f, 1.0f);
    const SDL_Rect viewport{box.x, box.y, box.width, box.height};
    SDL_RenderSetViewport(d.renderer, &viewport);
    SDL_RenderSetScale(d.renderer, static_cast<float>(box.width) / static_cast<float>(d.width),
                       static_cast<float>(box.height) / static_cast<float>(d.height));
    d.letterbox = box;
    // PrepareDraw reads this to decide whether the compositor's texture may use linear filtering.
    d.scaledOutput = box.width != d.width || box.height != d.height;
    // Clear reads this to keep the bars black when it clears the whole target.
    d.barsShown = box.x != 0 || box.y != 0 || box.width != outW || box.height != outH;
}

// Fills a deferred clear into the back buffer, skipping the overwritten rectangle that the coming
// drawing replaces anyway, and staying inside clip_rect. With 640 by 480 and overwritten {100, 50,
// 200, 100}, the bands are: rows 0 to 49 in full; columns 0 to 99 and 300 to 639 on rows 50 to
// 149; and rows 150 to 479 in full.
void ResolveClear(IDirect3DDevice9::Impl& d, const SDL_Rect* overwritten) {
    // The flag is dropped first, so each Clear fills at most once.
    if (!d.clearPending) return;
    d.clearPending = false;
    const double start = d.profile ? ProfileClock() : 0;
    auto* px = static_cast<uint32_t*>(d.surface->pixels);
    const int pitch = d.surface->pitch / 4, w = d.surface->w, h = d.surface->h;
    // Only inside the back buffer's clip (a deferred frame's damage).
    const SDL_Rect& clip = d.surface->clip_rect;
    // The part of the back buffer the drawing overwrites, cut to it.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (overwritten) {
        // The rectangle is clamped into the buffer, with x1 and y1 kept at or past x0 and y0, so a
        // rectangle partly outside is cut and one wholly outside becomes empty.
        x0 = std::clamp(overwritten->x, 0, w);
        y0 = std::clamp(overwritten->y, 0, h);
        x1 = std::clamp(overwritten->x + overwritten->w, x0, w);
        y1 = std::clamp(overwritten->y + overwritten->h, y0, h);
    }
    // An empty or absent rectangle becomes all zeros. The above, left and right bands are then
    // empty, and the below band fills the whole buffer.
    if (x1 <= x0 || y1 <= y0) x0 = x1 = y0 = y1 = 0;
    double filled = 0;
    // Each band is clipped to the surface's clip rectangle and dropped if nothing is left.
    auto fill = [&](int fx0, int fy0, int fx1, int fy1) {
        fx0 = std::max(fx0, clip.x);
        fy0 = std::max(fy0, clip.y);
        fx1 = std::min(fx1, clip.x + clip.w);
        fy1 = std::min(fy1, clip.y + clip.h);
        if (fx1 <= fx0 || fy1 <= fy0) return;
        for (int y = fy0; y < fy1; ++y)
            FillSpan(px + static_cast<size_t>(y) * pitch + fx0, d.clearColour, static_cast<size_t>(fx1 - fx0));
        filled += static_cast<double>(fx1 - fx0) * (fy1 - fy0);
    };
    fill(0, 0, w, y0);         // above
    fill(0, y0, x0, y1);       // left
    fill(x1, y0, w, y1);       // right
    fill(0, y1, w, h);         // below
    // Only clears that wrote pixels are profiled.
    if (filled > 0) Profile(d, DrawProfile::Clear, SDL_BLENDMODE_NONE, start, filled);
}

// Draws each sprite batch that still has queued work. Every state change, scene end, clear and
// present calls this first, so queued sprites render with the states they were queued under. A
// null device or one without state does nothing.
void FlushSprites(IDirect3DDevice9* device) {
    if (!device || !device->m_Impl) return;
    for (ID3DXSprite* s : device->m_Impl->sprites)
        if (SpriteHasPending(s)) FlushSprite(s);
}

// Blending off, and ONE/ZERO, both map to no blending; SRCALPHA with INVSRCALPHA maps to normal,
// and with ONE to additive. Any other pair returns false with normal as the fallback, which the
// callers assert against.
bool CurrentBlendMode(const IDirect3DDevice9::Impl& d, int* mode) {
    if (!d.renderState[D3DRS_ALPHABLENDENABLE]) {
        *mode = SDL_BLENDMODE_NONE;
        return true;
    }
    const DWORD src = d.renderState[D3DRS_SRCBLEND], dst = d.renderState[D3DRS_DESTBLEND];
    if (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_INVSRCALPHA) {
        *mode = SDL_BLENDMODE_BLEND;
        return true;
    }
    if (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_ONE) {
        *mode = SDL_BLENDMODE_ADD;
        return true;
    }
    if (src == D3DBLEND_ONE && dst == D3DBLEND_ZERO) {
        *mode = SDL_BLENDMODE_NONE;
        return true;
    }
    *mode = SDL_BLENDMODE_BLEND;
    return false;
}

// Only sampler 0 is consulted; linear on either magnification or minification is enough.
bool LinearFilter(const IDirect3DDevice9::Impl& d) {
    return d.samplerState[0][D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR ||
           d.samplerState[0][D3DSAMP_MINFILTER] == D3DTEXF_LINEAR;
}

namespace {

// Sets the blend (and, for a texture, the filter) the next geometry draws with.
int PrepareDraw(IDirect3DDevice9::Impl& d, SDL_Texture* native) {
    // Returns the SDL mode so the caller can file its profile entry under it.
    int mode = SDL_BLENDMODE_BLEND;
    const bool known = CurrentBlendMode(d, &mode);
    assert(known && "blend pair other than normal or additive");
    (void)known;
    // A textured draw sets the blend and scale mode on the texture itself; an untextured draw sets
    // the renderer's draw blend mode instead.
    if (native) {
        SDL_SetTextureBlendMode(native, static_cast<SDL_BlendMode>(mode));
        // The compositor's block maps texel for pixel, unless the renderer
        // scales the back buffer into the window.
        const bool linear = LinearFilter(d) && (native != d.composeTexture || d.scaledOutput);
        SDL_SetTextureScaleMode(native, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else {
        SDL_SetRenderDrawBlendMode(d.renderer, static_cast<SDL_BlendMode>(mode));
    }
    return mode;
}

// Does nothing unless recording is on. With blending off it records ONE/ZERO, as Clear does.
// vertexCount holds the index count, and the bounds span all count vertices, including ones no
// index uses.
void RecordDraw(IDirect3DDevice9::Impl& d, const IDirect3DTexture9* recordTexture, const SDL_Vertex* vertices,
                int count, int indexCount, DrawRecord::Kind kind, D3DCOLOR colour) {
    if (!d.recording) return;
    DrawRecord r{};
    r.kind = kind;
    r.blendSrc = d.renderState[D3DRS_ALPHABLENDENABLE] ? d.renderState[D3DRS_SRCBLEND] : D3DBLEND_ONE;
    r.blendDest = d.renderState[D3DRS_ALPHABLENDENABLE] ? d.renderState[D3DRS_DESTBLEND] : D3DBLEND_ZERO;
    r.texture = recordTexture;
    r.vertexCount = static_cast<uint32_t>(indexCount);
    r.color = colour;
    r.x0 = r.y0 = 1e30f;
    r.x1 = r.y1 = -1e30f;
    for (int i = 0; i < count; ++i) {
        r.x0 = std::min(r.x0, vertices[i].position.x);
        r.y0 = std::min(r.y0, vertices[i].position.y);
        r.x1 = std::max(r.x1, vertices[i].position.x);
        r.y1 = std::max(r.y1, vertices[i].position.y);
    }
    d.records.push_back(r);
}

}  // namespace

// Order matters: blend and filter are set first, and a pending clear is written into the back
// buffer before SDL draws, otherwise its later fill would cover this draw. An SDL failure returns
// E_FAIL before anything is profiled or recorded.
HRESULT DrawGeometryNative(IDirect3DDevice9* device, SDL_Texture* native, const IDirect3DTexture9* recordTexture,
                           const SDL_Vertex* vertices, int count, const int* indices, int indexCount,
                           DrawRecord::Kind kind, D3DCOLOR colour) {
    IDirect3DDevice9::Impl& d = *device->m_Impl;
    const int mode = PrepareDraw(d, native);
    if (d.surface) ResolveClear(d);
    const double start = d.profile ? ProfileClock() : 0;
    if (SDL_RenderGeometry(d.renderer, native, vertices, count, indices, indexCount) != 0) return E_FAIL;
    if (d.profile) {
        double pixels = 0;
        // Profiled pixels are the sum of the triangles' areas, from half the cross product; (0,0),
        // (10,0), (0,10) gives 50. Overlapping triangles count twice.
        for (int i = 0; i + 2 < indexCount; i += 3) {
            const SDL_FPoint a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position;
            const SDL_FPoint c = vertices[indices[i + 2]].position;
            pixels += 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        }
        // (The glints' block is profiled with their composition.)
        if (!native || native != d.composeTexture)
            Profile(d, native ? DrawProfile::Triangles : DrawProfile::Untextured, mode, start, pixels);
    }
    RecordDraw(d, recordTexture, vertices, count, indexCount, kind, colour);
    return S_OK;
}

// Records a draw without issuing it, for callers that did the drawing some other way.
void RecordGeometry(IDirect3DDevice9::Impl& d, const IDirect3DTexture9* recordTexture, const SDL_Vertex* vertices,
                    int count, int indexCount, DrawRecord::Kind kind, D3DCOLOR colour) {
    RecordDraw(d, recordTexture, vertices, count, indexCount, kind, colour);
}

// Without a back-buffer surface or CPU rasterising, the draw goes to SDL, and a texture without a
// native copy fails. Otherwise the layer either defers the geometry or rasterises it now, as
// DeferOrMark decides. A draw is recorded only if it succeeded.
HRESULT DrawGeometry(IDirect3DDevice9* device, IDirect3DTexture9* texture, const SDL_Vertex* vertices, int count,
                     const int* indices, int indexCount, DrawRecord::Kind kind, D3DCOLOR colour) {
    IDirect3DDevice9::Impl& d = *device->m_Impl;
    if (!d.surface || !d.cpuRaster) {
        SDL_Texture* native = texture ? NativeTexture(texture) : nullptr;
        if (texture && !native) return E_FAIL;
        return DrawGeometryNative(device, native, texture, vertices, count, indices, indexCount, kind, colour);
    }
    // The layer draws from the texture's CPU pixels (and makes SDL's copy
    // only for what it leaves to SDL).
    int mode = SDL_BLENDMODE_BLEND;
    const bool known = CurrentBlendMode(d, &mode);
    assert(known && "blend pair other than normal or additive");
    (void)known;
    // Sprites turned by the batch's transform and blended normally (or not
    // at all) are sampled as smoothly as scaled ones: their outlines show.
    // Additive ones (glows, rays, sparkles: soft art with no outline) and
    // pre-transformed triangles (meshes drawn about one to one) keep SDL's
    // nearest texels, several times cheaper a pixel.
    const bool outlined = kind == DrawRecord::Sprite && mode != SDL_BLENDMODE_ADD;
    // No texture, or no linear sampling, gives Nearest. Linear non-additive sprites get Smooth,
    // and the other linear draws get Scaled.
    const Filter filter = !texture || !LinearFilter(d) ? Filter::Nearest : outlined ? Filter::Smooth : Filter::Scaled;
    const HRESULT hr = DeferOrMark(d)
                           ? DeferGeometry(d, texture, vertices, indices, indexCount, mode, filter)
                           : DrawSoftware(device, texture, vertices, count, indices, indexCount, mode, filter);
    if (SUCCEEDED(hr)) RecordDraw(d, texture, vertices, count, indexCount, kind, colour);
    return hr;
}

// Appends without checking for duplicates. The destructor and RestoreDeviceTextures walk this list
// to drop or rebuild native textures.
void RegisterTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
    if (device->m_Impl) device->m_Impl->textures.push_back(texture);
}

// Removes the first match by moving the last entry into its place, so the order of the list is not
// kept.
void UnregisterTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
    if (!device->m_Impl) return;
    auto& v = device->m_Impl->textures;
    auto it = std::find(v.begin(), v.end(), texture);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}

// Removes every entry equal to sprite.
void UnregisterSprite(IDirect3DDevice9* device, ID3DXSprite* sprite) {
    if (!device->m_Impl) return;
    auto& v = device->m_Impl->sprites;
    v.erase(std::remove(v.begin(), v.end(), sprite), v.end());
}

}  // namespace d3d

// ---------------------------------------------------------------------------
IDirect3DDevice9::IDirect3DDevice9() : m_Impl(new Impl) { SetDefaultStates(*m_Impl); }

// Teardown order: stop watching the window and drop pieces before any texture goes. Sprites are
// detached by walking a copy of the list, so the loop is unaffected if detaching edits it. Then
// the stage references are released.
IDirect3DDevice9::~IDirect3DDevice9() {
    Impl& d = *m_Impl;
    d3d::WatchWindow(d, false);
    d.pieces.clear();  // their textures may be gone already
    for (ID3DXSprite* s : std::vector<ID3DXSprite*>(d.sprites)) d3d::DetachSprite(s);
    d.sprites.clear();
    for (auto& t : d.texture) {
        if (t) t->Release();
        t = nullptr;
    }
    for (IDirect3DTexture9* t : d.textures) {
        // Each registered texture loses its native copy and its device pointer, so a texture that
        // outlives the device no longer reaches it.
        if (t->m_Native) SDL_DestroyTexture(static_cast<SDL_Texture*>(t->m_Native));
        t->m_Native = nullptr;
        t->m_Device = nullptr;
    }
    d.textures.clear();
    if (d.composeTexture) SDL_DestroyTexture(d.composeTexture);
    if (d.presentTexture) SDL_DestroyTexture(d.presentTexture);
    // A renderer the device created is destroyed before the surface it renders into; a renderer
    // the caller supplied is left alone.
    if (d.ownsRenderer && d.renderer) SDL_DestroyRenderer(d.renderer);
    if (d.surface) SDL_FreeSurface(d.surface);
    delete m_Impl;
    m_Impl = nullptr;
}

// Only the colour target is cleared; z and stencil are ignored. There are four paths: a whole
// clear that is deferred; a whole clear kept pending for CPU rasterising; a whole clear through
// SDL; and a list of rectangles. The recorded bounds span the whole back buffer for whole clears,
// or the union of the rectangles otherwise.
HRESULT IDirect3DDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    d3d::FlushSprites(this);
    if (!(flags & D3DCLEAR_TARGET)) return S_OK;  // no depth or stencil buffers
    Impl& d = *m_Impl;
    const SDL_Color c = ToSdlColor(color);
    SDL_SetRenderDrawColor(d.renderer, c.r, c.g, c.b, c.a);
    float x0 = 0, y0 = 0, x1 = static_cast<float>(d.width), y1 = static_cast<float>(d.height);
    const double start = d.profile ? d3d::ProfileClock() : 0;
    const bool deferring = d3d::DeferOrMark(d);
    if (deferring && (count == 0 || !rects)) {
        d3d::DeferClear(d, nullptr, color);
    } else if ((count == 0 || !rects) && d.surface && d.cpuRaster) {
        // SDL's queued commands are run into the surface first, so they land before the pending
        // fill instead of over it.
        SDL_RenderFlush(d.renderer);
        d.clearPending = true;
        // ResolveClear later writes this value straight into pixels, and lets drawing that covers
        // a region skip filling it.
        d.clearColour = color;  // what SDL maps the colour to on an ARGB8888 surface
    } else if (count == 0 || !rects) {
        if (d.barsShown) {
            // SDL clears the whole window, bars and all: the bars are kept
            // black and the colour goes into the back buffer's box alone.
            SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
            if (SDL_RenderClear(d.renderer) != 0) return E_FAIL;
            SDL_SetRenderDrawColor(d.renderer, c.r, c.g, c.b, c.a);
            SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
            const SDL_FRect whole{0, 0, static_cast<float>(d.width), static_cast<float>(d.height)};
            if (SDL_RenderFillRectF(d.renderer, &whole) != 0) return E_FAIL;
        } else if (SDL_RenderClear(d.renderer) != 0) {
            return E_FAIL;
        }
        d3d::Profile(d, DrawProfile::Clear, SDL_BLENDMODE_NONE, start, static_cast<double>(d.width) * d.height);
    } else {
        // A whole clear still pending is filled before the rectangles are drawn, so its later fill
        // cannot cover them.
        if (d.surface && !deferring) d3d::ResolveClear(d);
        // Blending is disabled so the colour, alpha included, is written as given.
        SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
        x0 = y0 = 1e30f;
        x1 = y1 = -1e30f;
        for (DWORD i = 0; i < count; ++i) {
            const RECT& r = rects[i];
            // Empty or inverted rectangles are skipped and add nothing to the recorded bounds.
            if (r.right <= r.left || r.bottom <= r.top) continue;
            SDL_Rect sr{r.left, r.top, r.right - r.left, r.bottom - r.top};
            if (deferring) {
                d3d::DeferClear(d, &sr, color);
            } else {
                SDL_RenderFillRect(d.renderer, &sr);
                d3d::Profile(d, DrawProfile::Clear, SDL_BLENDMODE_NONE, start, static_cast<double>(sr.w) * sr.h);
            }
            x0 = std::min(x0, static_cast<float>(r.left));
            y0 = std::min(y0, static_cast<float>(r.top));
            x1 = std::max(x1, static_cast<float>(r.right));
            y1 = std::max(y1, static_cast<float>(r.bottom));
        }
    }
    if (d.recording) {
        DrawRecord r{};
        r.kind = DrawRecord::Clear;
        r.blendSrc = D3DBLEND_ONE;
        r.blendDest = D3DBLEND_ZERO;
        r.texture = nullptr;
        r.vertexCount = 0;
        r.color = color;
        r.x0 = x0;
        r.y0 = y0;
        r.x1 = x1;
        r.y1 = y1;
        d.records.push_back(r);
    }
    return S_OK;
}

// Nested scenes are refused, and EndScene needs a matching BeginScene; EndScene also flushes
// sprites so their batches finish inside the scene.
HRESULT IDirect3DDevice9::BeginScene() {
    if (m_Impl->inScene) return D3DERR_INVALIDCALL;
    m_Impl->inScene = true;
    return S_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    if (!m_Impl->inScene) return D3DERR_INVALIDCALL;
    d3d::FlushSprites(this);
    m_Impl->inScene = false;
    return S_OK;
}

// Back-buffer devices first finish the frame and fill any pending clear. Devices without a window
// renderer (headless ones, or ones drawing straight into a renderer) present their own renderer.
// The others try the window surface, then fall back to a streaming texture.
HRESULT IDirect3DDevice9::Present() {
    d3d::FlushSprites(this);
    Impl& d = *m_Impl;
    if (d.surface) {
        // A frame that drew nothing through the layer: whatever wrote the
        // back buffer, all of it is taken as changed.
        if (d.pieces.empty() && !d.resolvedSincePresent) {
            d.tileKeysValid = false;
            d.presentAll = true;
        }
        d3d::ResolveFrame(this);
        d3d::EndFrame(d);
        d.resolvedSincePresent = false;
        // Runs after ResolveFrame and EndFrame, so a pending clear that nothing drew over is
        // filled before the buffer is shown.
        d3d::ResolveClear(d);
    }
    if (!d.windowRenderer) {
        SDL_RenderPresent(d.renderer);
        return S_OK;
    }
    if (d3d::PresentToWindowSurface(d)) return S_OK;
    // The back buffer to the window through a texture, letterboxed as above.
    if (!d.presentTexture) {
        // The back buffer's bytes as the window's own format when that is
        // XRGB (the alpha byte ignored): the copy to the window is then a
        // plain copy, not a conversion.
        SDL_Window* window = SDL_RenderGetWindow(d.windowRenderer);
        const Uint32 format = window && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888
                                  ? SDL_PIXELFORMAT_RGB888
                                  : SDL_PIXELFORMAT_ARGB8888;
        // Created once and kept until RestoreDeviceTextures or the destructor frees it.
        d.presentTexture = SDL_CreateTexture(d.windowRenderer, format, SDL_TEXTUREACCESS_STREAMING, d.width, d.height);
        if (!d.presentTexture) return E_FAIL;
        SDL_SetTextureBlendMode(d.presentTexture, SDL_BLENDMODE_NONE);
        // Linear scaling suits a box whose size may not be a whole multiple of the back buffer.
        SDL_SetTextureScaleMode(d.presentTexture, SDL_ScaleModeLinear);
    }
    // Any queued software drawing is run into the surface before its pixels are uploaded.
    SDL_RenderFlush(d.renderer);
    if (SDL_UpdateTexture(d.presentTexture, nullptr, d.surface->pixels, d.surface->pitch) != 0) return E_FAIL;
    SDL_SetRenderDrawColor(d.windowRenderer, 0, 0, 0, 255);
    // Clearing to black first leaves the bars around the box black.
    SDL_RenderClear(d.windowRenderer);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(d.windowRenderer, &outW, &outH);
    if (d.outputW > 0) outW = std::min(outW, d.outputW);
    if (d.outputH > 0) outH = std::min(outH, d.outputH);
    const Letterbox box = FitLetterbox(outW, outH, d.width, d.height);
    const SDL_Rect to{box.x, box.y, box.width, box.height};
    // With an empty box nothing is copied and a black window is presented; the stored letterbox
    // stays as it was.
    if (!box.Empty()) {
        d.letterbox = box;
        SDL_RenderCopy(d.windowRenderer, d.presentTexture, nullptr, &to);
    }
    SDL_RenderPresent(d.windowRenderer);
    return S_OK;
}

// Sprites are flushed before a matrix changes, so queued sprites keep the old matrix. A null
// matrix or an unknown state is refused.
HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX* m) {
    if (!m) return D3DERR_INVALIDCALL;
    d3d::FlushSprites(this);
    switch (state) {
        case D3DTS_WORLD: m_Impl->world = *m; return S_OK;
        case D3DTS_VIEW: m_Impl->view = *m; return S_OK;
        case D3DTS_PROJECTION: m_Impl->projection = *m; return S_OK;
    }
    return D3DERR_INVALIDCALL;
}

// A refused state returns before the flush, so an invalid call leaves the sprite batch queued.
HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= 256) return D3DERR_INVALIDCALL;
    d3d::FlushSprites(this);
    m_Impl->renderState[state] = value;
    return S_OK;
}

// Reading a state does not flush sprites.
HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const {
    if (state >= 256 || !value) return D3DERR_INVALIDCALL;
    *value = m_Impl->renderState[state];
    return S_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= 2 || type >= 16) return D3DERR_INVALIDCALL;
    d3d::FlushSprites(this);
    m_Impl->samplerState[sampler][type] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= 2 || type >= 32) return D3DERR_INVALIDCALL;
    d3d::FlushSprites(this);
    m_Impl->stageState[stage][type] = value;
    return S_OK;
}

// Each slot holds one reference. The same pointer returns early without touching the count; the
// new texture gains its reference before the old one is released.
HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
    if (stage >= 2) return D3DERR_INVALIDCALL;
    d3d::FlushSprites(this);
    IDirect3DTexture9*& slot = m_Impl->texture[stage];
    if (slot == texture) return S_OK;
    if (texture) texture->AddRef();
    IDirect3DTexture9* old = slot;
    slot = texture;
    if (old) old->Release();
    return S_OK;
}

// DrawUserTriangles reads the stored FVF for the XYZRHW and TEX2 flags.
HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
    d3d::FlushSprites(this);
    m_Impl->fvf = fvf;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material) {
    // Lighting is never on: the material is accepted and has no effect.
    return material ? S_OK : D3DERR_INVALIDCALL;
}

// The light is accepted but not stored.
HRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light) {
    return light ? S_OK : D3DERR_INVALIDCALL;
}

// ---------------------------------------------------------------------------
// Pre-transformed triangles.
namespace {

struct TriangleSource {
    const uint8_t* vertices;
    uint32_t stride;
    uint32_t vertexCount;
};

// Reads the indices of a primitive into corner order; false on a bad index.
bool BuildCorners(D3DPRIMITIVETYPE type, uint32_t primitives, const void* indices, D3DFORMAT indexFormat,
                  uint32_t vertexLimit, std::vector<int>& out) {
    // The output holds three indices per triangle. Without an index buffer, the corner's position
    // is itself the vertex index.
    out.resize(static_cast<size_t>(primitives) * 3);
    for (uint32_t t = 0; t < primitives; ++t)
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t pos = CornerIndex(type, t, k);
            uint32_t idx = pos;
            if (indices) {
                if (indexFormat == D3DFMT_INDEX16) {
                    uint16_t v;
                    // memcpy reads each index from a buffer that may not be aligned; 16-bit
                    // indices sit 2 bytes apart and 32-bit ones 4.
                    std::memcpy(&v, static_cast<const uint8_t*>(indices) + pos * 2, 2);
                    idx = v;
                } else {
                    uint32_t v;
                    std::memcpy(&v, static_cast<const uint8_t*>(indices) + pos * 4, 4);
                    idx = v;
                }
            }
            // Any index at or past vertexLimit fails the call, so the later vertex reads stay
            // below vertexLimit. A 2-triangle fan with indices {7, 3, 9, 4} gives triangle 1
            // positions 0, 2 and 3, which are indices 7, 9 and 4; with vertexLimit 8, the 9 fails.
            if (idx >= vertexLimit) return false;
            out[t * 3 + k] = static_cast<int>(idx);
        }
    return true;
}

// Only pre-transformed (XYZRHW) vertices are drawn, with a stride at least as large as the vertex
// structure that the FVF's texture count implies. With a second textured stage, the triangles go
// to the two-texture path. Otherwise every vertex below vertexLimit becomes an SDL_Vertex, and the
// triangles are drawn through DrawGeometry.
HRESULT DrawUserTriangles(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, uint32_t primitives,
                          const void* indices, D3DFORMAT indexFormat, uint32_t vertexLimit, const void* vertices,
                          uint32_t stride) {
    IDirect3DDevice9::Impl& d = *device->m_Impl;
    if (!vertices || primitives == 0 || primitives > kMaxPrimitives || VertexCountFor(type, primitives) == 0)
        return D3DERR_INVALIDCALL;
    const bool twoPairs = (d.fvf & D3DFVF_TEX2) != 0;
    const uint32_t need = twoPairs ? sizeof(D3DTLVERTEX2) : sizeof(D3DTLVERTEX);
    if (!(d.fvf & D3DFVF_XYZRHW) || stride < need) return D3DERR_INVALIDCALL;
    // Sprites are flushed only once the arguments are known to be good.
    d3d::FlushSprites(device);

    // Scratch vectors on the device are reused between calls, so each call does not reallocate
    // them.
    std::vector<int>& corners = d.indexScratch;
    if (!BuildCorners(type, primitives, indices, indexFormat, vertexLimit, corners)) return D3DERR_INVALIDCALL;
    const auto* base = static_cast<const uint8_t*>(vertices);

    // A stage counts only if its colour op is enabled and a texture is bound; stage 1 also needs
    // stage 0, and vertices that carry two coordinate pairs.
    const bool stage0 = d.stageState[0][D3DTSS_COLOROP] != D3DTOP_DISABLE && d.texture[0];
    const bool stage1 = stage0 && twoPairs && d.stageState[1][D3DTSS_COLOROP] != D3DTOP_DISABLE && d.texture[1];
    if (stage1) {
        // Each corner's vertex is copied, so every triangle is three consecutive entries; ptrs
        // points at the start of each.
        std::vector<D3DTLVERTEX2> tri(corners.size());
        for (size_t i = 0; i < corners.size(); ++i)
            std::memcpy(&tri[i], base + static_cast<size_t>(corners[i]) * stride, sizeof(D3DTLVERTEX2));
        std::vector<const D3DTLVERTEX2*> ptrs(corners.size() / 3);
        for (size_t t = 0; t < ptrs.size(); ++t) ptrs[t] = &tri[t * 3];
        return d3d::DrawTwoTextureTriangles(device, ptrs.data(), ptrs.size());
    }

    std::vector<SDL_Vertex>& out = d.vertexScratch;
    // All vertices below vertexLimit are converted, even unused ones, so the corner indices index
    // straight into out.
    out.resize(vertexLimit);
    D3DCOLOR first = 0;
    for (uint32_t i = 0; i < vertexLimit; ++i) {
        D3DTLVERTEX v;
        std::memcpy(&v, base + static_cast<size_t>(i) * stride, sizeof(D3DTLVERTEX));
        // The recorded colour is that of the first corner's vertex.
        if (i == static_cast<uint32_t>(corners[0])) first = v.color;
        // A vertex at D3D pixel (3, 4) becomes (3.5, 4.5) here, SDL's centre of the same pixel,
        // before it is snapped.
        out[i].position.x = d3d::SnapCoord(v.x + kPixelShift);
        out[i].position.y = d3d::SnapCoord(v.y + kPixelShift);
        out[i].color = ToSdlColor(v.color);
        // SDL refuses coordinates outside 0..1: they are clamped (the game's
        // single-texture draws stay inside; only its glints reach outside).
        out[i].tex_coord.x = ClampUnit(v.u);
        out[i].tex_coord.y = ClampUnit(v.v);
    }
    return d3d::DrawGeometry(device, stage0 ? d.texture[0] : nullptr, out.data(), static_cast<int>(vertexLimit),
                             corners.data(), static_cast<int>(corners.size()), DrawRecord::Triangles, first);
}

}  // namespace

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                          uint32_t stride) {
    // With no indices, the vertex limit is the count the primitives imply, e.g. 7 for a 5-triangle
    // strip. The min keeps the product in range; DrawUserTriangles still refuses counts past the
    // cap.
    const uint32_t n = VertexCountFor(type, std::min(primitiveCount, kMaxPrimitives));
    return DrawUserTriangles(this, type, primitiveCount, nullptr, D3DFMT_INDEX16, n, vertices, stride);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                                 uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                                 const void* vertices, uint32_t stride) {
    // Only 16-bit or 32-bit index buffers are taken.
    if (!indices || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    // Both caps are 2^24, so minIndex + vertexCount fits in uint32_t and in int. Indices are
    // checked against that sum, and vertices are read from 0 up to it.
    if (vertexCount == 0 || vertexCount > (1u << 24) || minIndex > (1u << 24)) return D3DERR_INVALIDCALL;
    return DrawUserTriangles(this, type, primitiveCount, indices, indexFormat, minIndex + vertexCount, vertices,
                             stride);
}

// ---------------------------------------------------------------------------
HRESULT IDirect3DDevice9::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, DWORD usage,
                                        D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** out) {
    // out is nulled first, so every failure leaves it null.
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // Only single-level A8R8G8B8 textures are supported.
    if (width == 0 || height == 0 || levels > 1 || format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
    // A limit of 0 (the renderer query failed) is ignored, but the 16384 cap still holds.
    const uint32_t maxW = GetMaxTextureWidth(), maxH = GetMaxTextureHeight();
    if ((maxW && width > maxW) || (maxH && height > maxH) || width > 16384 || height > 16384)
        return D3DERR_INVALIDCALL;
    auto* t = new IDirect3DTexture9(this, width, height);
    // If the upload fails, the new texture is released and the call reports out of memory.
    if (!d3d::UploadTexture(t)) {
        t->Release();
        return E_OUTOFMEMORY;
    }
    *out = t;
    return S_OK;
}

// 0 when SDL cannot describe the renderer; CreateTexture treats that as no renderer limit.
uint32_t IDirect3DDevice9::GetMaxTextureWidth() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_Impl->renderer, &info) != 0) return 0;
    return static_cast<uint32_t>(info.max_texture_width);
}

uint32_t IDirect3DDevice9::GetMaxTextureHeight() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_Impl->renderer, &info) != 0) return 0;
    return static_cast<uint32_t>(info.max_texture_height);
}

// Flushes sprites, resolves the frame and any pending clear, then reads the renderer's pixels in
// ARGB8888. It returns false when the viewport times the scale does not match the back buffer
// size, so the read would not line up pixel for pixel.
bool IDirect3DDevice9::ReadPixels(std::vector<uint32_t>& out) const {
    d3d::FlushSprites(const_cast<IDirect3DDevice9*>(this));
    Impl& d = *m_Impl;
    if (d.surface) d3d::ResolveFrame(const_cast<IDirect3DDevice9*>(this));
    if (d.surface) d3d::ResolveClear(d);
    SDL_Rect viewport;
    SDL_RenderGetViewport(d.renderer, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(d.renderer, &sx, &sy);
    if (static_cast<int>(viewport.w * sx) != d.width || static_cast<int>(viewport.h * sy) != d.height) return false;
    out.assign(static_cast<size_t>(d.width) * d.height, 0u);
    return SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), d.width * 4) == 0;
}

// Draws and clears add to Records only while this is on.
void IDirect3DDevice9::SetRecording(bool on) { m_Impl->recording = on; }
// The profile is not owned; null turns profiling off.
void IDirect3DDevice9::SetDrawProfile(DrawProfile* profile) { m_Impl->profile = profile; }

const char* DrawProfile::KindName(int kind) {
    static const char* const names[KindCount] = {"clear",     "rectangle copied", "rectangle", "rectangle scaled",
                                                 "triangles", "untextured",       "glints composed"};
    // An out-of-range kind gives an empty name rather than reading past the table.
    return kind >= 0 && kind < KindCount ? names[kind] : "";
}

const char* DrawProfile::BlendName(int blend) {
    static const char* const names[BlendCount] = {"no blending", "normal", "additive"};
    return blend >= 0 && blend < BlendCount ? names[blend] : "";
}
const std::vector<DrawRecord>& IDirect3DDevice9::Records() const { return m_Impl->records; }
void IDirect3DDevice9::ClearRecords() { m_Impl->records.clear(); }

// ---------------------------------------------------------------------------
namespace {

// A device over a software renderer onto a screen-sized back buffer of its own.
IDirect3DDevice9* CreateBackBufferDevice() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto* device = new IDirect3DDevice9;
    device->m_Impl->renderer = renderer;
    device->m_Impl->ownsRenderer = true;
    device->m_Impl->surface = surface;
    return device;
}

}  // namespace

// A software renderer gets its own back-buffer device, which presents into that renderer's window
// without owning it. Any other renderer, including one whose info query fails, is drawn into
// directly and is not owned.
IDirect3DDevice9* CreateDeviceForRenderer(void* sdlRenderer) {
    if (!sdlRenderer) return nullptr;
    auto* renderer = static_cast<SDL_Renderer*>(sdlRenderer);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        IDirect3DDevice9* device = CreateBackBufferDevice();
        if (device) {
            device->m_Impl->windowRenderer = renderer;
            d3d::WatchWindow(*device->m_Impl, true);
        }
        return device;
    }
    auto* device = new IDirect3DDevice9;
    device->m_Impl->renderer = renderer;
    device->m_Impl->ownsRenderer = false;
    return device;
}

// A back-buffer device with no window renderer, so Present only presents its own software
// renderer.
IDirect3DDevice9* CreateHeadlessDevice() { return CreateBackBufferDevice(); }

void DestroyDevice(IDirect3DDevice9* device) { delete device; }
void DestroyHeadlessDevice(IDirect3DDevice9* device) { delete device; }

void SetDeviceOutputSize(IDirect3DDevice9* device, int width, int height) {
    if (!device) return;
    // Non-positive sizes become 0, meaning no limit; the letterbox is reapplied at once for
    // devices that draw straight into a renderer.
    device->m_Impl->outputW = width > 0 ? width : 0;
    device->m_Impl->outputH = height > 0 ? height : 0;
    d3d::ApplyRendererLetterbox(*device->m_Impl);
}

bool GetDeviceLetterbox(const IDirect3DDevice9* device, Letterbox* box) {
    // False until a present or renderer setup has stored a non-empty box.
    if (!device || !device->m_Impl || device->m_Impl->letterbox.Empty()) return false;
    *box = device->m_Impl->letterbox;
    return true;
}

// The pending frame is resolved first, and then the cached tile and prefix keys are dropped and a
// full present is forced. Each registered texture is then rebuilt from its CPU pixels. The compose
// and present textures are freed and composeW and composeH zeroed; Present recreates its texture
// when it finds it null.
void RestoreDeviceTextures(IDirect3DDevice9* device) {
    if (!device) return;
    d3d::ResolveFrame(device);
    device->m_Impl->tileKeysValid = false;
    device->m_Impl->prefixKeys.clear();
    device->m_Impl->presentAll = true;
    for (IDirect3DTexture9* t : device->m_Impl->textures) {
        if (t->m_Native) SDL_DestroyTexture(static_cast<SDL_Texture*>(t->m_Native));
        t->m_Native = nullptr;
        d3d::UploadTexture(t);
    }
    if (device->m_Impl->composeTexture) SDL_DestroyTexture(device->m_Impl->composeTexture);
    device->m_Impl->composeTexture = nullptr;
    if (device->m_Impl->presentTexture) SDL_DestroyTexture(device->m_Impl->presentTexture);
    device->m_Impl->presentTexture = nullptr;
    device->m_Impl->composeW = device->m_Impl->composeH = 0;
}
