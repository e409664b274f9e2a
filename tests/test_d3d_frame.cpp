// Frames drawn only where they change, against frames drawn whole: random
// sequences of frames (sprites placed, scaled sharp and smooth, turned and
// flipped; triangles textured and not; rectangles of triangles; clears of the
// whole and of parts; the glints' two-texture triangles; textures changed
// between frames and within one), most frames changing only a few draws of
// the last, go to two headless devices, one deferring its frames and
// redrawing only what changed, the other drawing every draw as it comes.
// After every frame both back buffers must be the same, pixel for pixel; an
// unchanged frame works out no pixel at all.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "D3DTestUtil.h"
#include "Platform/D3DInternal.h"

using namespace d3dtest;

namespace {

// One draw call (or texture change) of a frame, with everything it needs.
struct Op {
    enum Kind { ClearAll, ClearParts, Sprites, Triangles, Strip, Glints, ChangeTexture, Kinds } kind;
    uint32_t seed;  // the rest of the call comes from it
    int blend;      // 0 off, 1 normal, 2 additive
    bool linear;
};

constexpr int kTextures = 3;

void PaintTexture(IDirect3DTexture9* t, uint32_t seed) {
    const uint32_t w = t->GetWidth(), h = t->GetHeight();
    std::mt19937 rng(seed);
    uint32_t* px = t->Pixels();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t rgb = ((x * 5 + seed) & 0xFF) << 16 | ((y * 3 + seed * 7) & 0xFF) << 8 | ((x ^ y) & 0xFF);
            // Quarters: opaque, clear, ramps, noise.
            uint32_t a = 255;
            if (x >= w / 2 && y < h / 2) a = 0;
            else if (x < w / 2 && y >= h / 2) a = (x * 255) / w + (y & 1) * 30;
            else if (x >= w / 2) a = rng() & 0xFF;
            px[y * w + x] = (std::min(a, 255u) << 24) | rgb;
        }
    t->Update();
}

struct Device {
    IDirect3DDevice9* dev = nullptr;
    ID3DXSprite* sprite = nullptr;
    IDirect3DTexture9* tex[kTextures] = {};

    // A headless device, or one given (not owned).
    explicit Device(bool defer, IDirect3DDevice9* given = nullptr) : owned(!given) {
        dev = given ? given : CreateHeadlessDevice();
        if (!dev) return;
        dev->m_Impl->deferFrames = defer;
        D3DXCreateSprite(dev, &sprite);
        SetGameTransforms(dev);
        const uint32_t sizes[kTextures][2] = {{256, 256}, {128, 64}, {64, 64}};
        for (int k = 0; k < kTextures; ++k) {
            dev->CreateTexture(sizes[k][0], sizes[k][1], 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex[k]);
            if (tex[k]) PaintTexture(tex[k], 11u + k);
        }
    }
    ~Device() {
        if (!dev) return;
        dev->SetTexture(0, nullptr);
        dev->SetTexture(1, nullptr);
        for (IDirect3DTexture9* t : tex)
            if (t) t->Release();
        if (sprite) sprite->Release();
        if (owned) DestroyHeadlessDevice(dev);
    }
    bool owned;
    void SetBlend(int blend) { d3dtest::SetBlend(dev, blend); }  // 0 off, 1 normal, 2 additive
    void SetFilter(bool linear) { d3dtest::SetFilter(dev, linear); }

    void Apply(const Op& op) {
        std::mt19937 rng(op.seed);
        auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        static const D3DCOLOR kColours[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFF8040u, 0x20A0FFC0u, 0xFF000000u};
        auto colour = [&]() { return kColours[rng() % 5]; };
        SetFilter(op.linear);
        switch (op.kind) {
            case Op::ClearAll: dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | (rng() & 0xFFFFFF), 1, 0); break;
            case Op::ClearParts: {
                RECT r[2];
                for (RECT& c : r) {
                    c.left = static_cast<int>(rng() % 1100) - 40;
                    c.top = static_cast<int>(rng() % 800) - 40;
                    c.right = c.left + static_cast<int>(rng() % 200);
                    c.bottom = c.top + static_cast<int>(rng() % 200);
                }
                dev->Clear(1 + rng() % 2, r, D3DCLEAR_TARGET, 0xFF000000u | (rng() & 0xFFFFFF), 1, 0);
                break;
            }
            case Op::Sprites: {
                sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
                SetBlend(op.blend);
                const int n = 1 + static_cast<int>(rng() % 6);
                for (int i = 0; i < n; ++i) {
                    IDirect3DTexture9* t = tex[rng() % kTextures];
                    const int tw = static_cast<int>(t->GetWidth()), th = static_cast<int>(t->GetHeight());
                    const int x0 = static_cast<int>(rng() % tw), y0 = static_cast<int>(rng() % th);
                    RECT src{x0, y0, x0 + 1 + static_cast<int>(rng() % (tw - x0)),
                             y0 + 1 + static_cast<int>(rng() % (th - y0))};
                    if (rng() % 4 == 0) src = RECT{0, 0, tw / 2, th / 2};  // the opaque quarter
                    D3DXMATRIX m, scale, move;
                    const float x = std::floor(u(-150, 1100)), y = std::floor(u(-150, 820));
                    switch (rng() % 7) {
                        case 0: D3DXMatrixTranslation(&m, x, y, 0); break;
                        case 1:
                        case 4:
                        case 5: {  // scaled, now and then flipped (left to SDL)
                            const float sx = u(0.2f, 2.0f), sy = rng() % 2 ? sx : u(0.2f, 2.0f);
                            D3DXMatrixScaling(&scale, rng() % 5 == 0 ? -sx : sx, sy, 1);
                            D3DXMatrixTranslation(&move, x, y, 0);
                            m = scale * move;
                            break;
                        }
                        case 2: {
                            D3DXVECTOR2 at(x, y);
                            D3DXMatrixAffineTransformation2D(&m, u(0.3f, 1.5f), nullptr, u(-3.2f, 3.2f), &at);
                            break;
                        }
                        default:
                            if (rng() % 4 == 0) {  // a background's size
                                D3DXMatrixScaling(&scale, 1024.0f / tw, 768.0f / th, 1);
                                m = scale;
                                src = RECT{0, 0, tw, th};
                            } else {
                                D3DXMatrixTranslation(&m, x, y, 0);
                            }
                            break;
                    }
                    sprite->SetTransform(&m);
                    sprite->Draw(t, &src, nullptr, nullptr, colour());
                }
                sprite->End();
                break;
            }
            case Op::Triangles:
            case Op::Strip: {
                SetBlend(op.blend);
                const bool textured = rng() % 3 != 0;
                dev->SetTexture(0, textured ? tex[rng() % kTextures] : nullptr);
                dev->SetFVF(D3DFVF_TLVERTEX);
                if (op.kind == Op::Triangles) {
                    const int n = 1 + static_cast<int>(rng() % 4);
                    std::vector<D3DTLVERTEX> v(static_cast<size_t>(n) * 3);
                    const float spread = rng() % 8 == 0 ? 600.0f : 60.0f;
                    for (int i = 0; i < n; ++i) {
                        const float cx = u(-50, 1070), cy = u(-50, 810);
                        const bool one = rng() % 2;
                        const D3DCOLOR c = colour();
                        for (int k = 0; k < 3; ++k)
                            v[i * 3 + k] = {cx + u(-spread, spread), cy + u(-spread, spread), 0, 1, one ? c : colour(),
                                            u(0, 1), u(0, 1)};
                    }
                    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(n), v.data(), sizeof(D3DTLVERTEX));
                } else {
                    // An upright rectangle of two triangles (drawn as a rectangle).
                    const float x = std::floor(u(-100, 1000)), y = std::floor(u(-100, 740));
                    const float w = std::floor(u(1, 200)), h = std::floor(u(1, 150));
                    const float u0 = u(0, 0.5f), v0 = u(0, 0.5f), u1 = u(0.5f, 1), v1 = u(0.5f, 1);
                    const D3DCOLOR c = colour();
                    const D3DTLVERTEX v[4] = {{x - 0.5f, y - 0.5f, 0, 1, c, u0, v0},
                                              {x + w - 0.5f, y - 0.5f, 0, 1, c, u1, v0},
                                              {x - 0.5f, y + h - 0.5f, 0, 1, c, u0, v1},
                                              {x + w - 0.5f, y + h - 0.5f, 0, 1, c, u1, v1}};
                    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(D3DTLVERTEX));
                }
                dev->SetTexture(0, nullptr);
                break;
            }
            case Op::Glints: {
                SetBlend(op.blend == 0 ? 2 : op.blend);
                dev->SetTexture(0, tex[0]);
                dev->SetTexture(1, tex[2]);
                dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
                dev->SetFVF(D3DFVF_TLVERTEX2);
                const float cx = u(0, 1024), cy = u(0, 768);
                if (rng() % 2) {
                    // Upright quads on whole pixels, as the board's glints: a
                    // block the frame keys tile by tile.
                    const int n = 1 + static_cast<int>(rng() % 4);
                    std::vector<D3DTLVERTEX2> v;
                    for (int i = 0; i < n; ++i) {
                        const float x = std::floor(cx + u(-100, 100)), y = std::floor(cy + u(-100, 100));
                        const float s = std::floor(u(8, 64)), t0 = u(0, 0.5f), t1 = u(0, 0.5f);
                        const D3DCOLOR c = colour();
                        const D3DTLVERTEX2 tl{x, y, 0, 1, c, t0, t0, t1, t1},
                            tr{x + s, y, 0, 1, c, t0 + s / 256, t0, t1 + s / 64, t1},
                            bl{x, y + s, 0, 1, c, t0, t0 + s / 256, t1, t1 + s / 64},
                            br{x + s, y + s, 0, 1, c, t0 + s / 256, t0 + s / 256, t1 + s / 64, t1 + s / 64};
                        v.insert(v.end(), {tl, tr, br, tl, br, bl});
                    }
                    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(n) * 2, v.data(),
                                         sizeof(D3DTLVERTEX2));
                } else {
                    D3DTLVERTEX2 v[6];
                    for (D3DTLVERTEX2& c : v)
                        c = {cx + u(-60, 60), cy + u(-60, 60), 0, 1, colour(), u(-0.1f, 1), u(0, 1), u(0, 1), u(0, 1)};
                    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(D3DTLVERTEX2));
                }
                dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
                dev->SetTexture(1, nullptr);
                dev->SetTexture(0, nullptr);
                break;
            }
            case Op::ChangeTexture: {
                // A block of one texture repainted (between draws that read it).
                IDirect3DTexture9* t = tex[rng() % kTextures];
                const uint32_t w = t->GetWidth(), h = t->GetHeight();
                const uint32_t x0 = rng() % w, y0 = rng() % h, c = rng();
                uint32_t* px = t->Pixels();
                for (uint32_t y = y0; y < std::min(h, y0 + 16); ++y)
                    for (uint32_t x = x0; x < std::min(w, x0 + 16); ++x) px[y * w + x] = c;
                t->Update();
                break;
            }
            case Op::Kinds: break;
        }
    }
};

Op RandomOp(std::mt19937& rng) {
    // Weighted towards the draws the game makes most.
    static const Op::Kind kinds[] = {Op::Sprites, Op::Sprites, Op::Sprites,    Op::Triangles,
                                     Op::Triangles, Op::Strip, Op::ClearParts, Op::Glints};
    Op op;
    op.kind = kinds[rng() % (sizeof(kinds) / sizeof(kinds[0]))];
    op.seed = static_cast<uint32_t>(rng());
    op.blend = static_cast<int>(rng() % 3);
    op.linear = rng() % 2;
    return op;
}

size_t CountDifferences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, size_t* first) {
    size_t differ = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i] && differ++ == 0) *first = i;
    return differ + (a.size() != b.size());
}

// The two devices' frames, pixel for pixel.
void ExpectSameFrame(Device& deferred, Device& whole) {
    std::vector<uint32_t> a, b;
    ASSERT_TRUE(deferred.dev->ReadPixels(a));
    ASSERT_TRUE(whole.dev->ReadPixels(b));
    size_t at = 0;
    EXPECT_EQ(CountDifferences(a, b, &at), 0u) << "first at (" << at % 1024 << ", " << at / 1024 << ")";
}

// A glint as the board draws it: a 60 x 60 quad of two textures (the first
// sampled over 0..0.4, the second across it, 0.9 at the far corners).
void AddGlintQuad(std::vector<D3DTLVERTEX2>& v, float x, float y, uint32_t c) {
    const D3DTLVERTEX2 tl{x, y, 0, 1, c, 0, 0, 0, 0}, tr{x + 60, y, 0, 1, c, 0.4f, 0, 0.9f, 0};
    const D3DTLVERTEX2 bl{x, y + 60, 0, 1, c, 0, 0.4f, 0, 0.9f}, br{x + 60, y + 60, 0, 1, c, 0.4f, 0.4f, 0.9f, 0.9f};
    v.insert(v.end(), {tl, tr, br, tl, br, bl});
}

// The quads added in, tex[0] modulated by tex[2], then the stages as they were.
void DrawGlints(Device& d, const std::vector<D3DTLVERTEX2>& v) {
    d.SetBlend(2);
    d.dev->SetTexture(0, d.tex[0]);
    d.dev->SetTexture(1, d.tex[2]);
    d.dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d.dev->SetFVF(D3DFVF_TLVERTEX2);
    d.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(v.size() / 3), v.data(), sizeof(D3DTLVERTEX2));
    d.dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d.dev->SetTexture(1, nullptr);
    d.dev->SetTexture(0, nullptr);
}

// Each seed is a case of its own, so that the three run side by side and none
// alone nears a test's time limit on a busy machine.
class D3DFrameRandom : public ::testing::TestWithParam<uint32_t> {};

TEST_P(D3DFrameRandom, ChangedTilesGiveTheWholeRedrawsPixels) {
    const uint32_t seed = GetParam();
    Device deferred(true), whole(false);
    ASSERT_NE(deferred.dev, nullptr);
    ASSERT_NE(whole.dev, nullptr);
    std::mt19937 rng(seed);
    std::vector<Op> frame;
    frame.push_back(Op{Op::ClearAll, 5, 0, false});
    for (int i = 0; i < 30; ++i) frame.push_back(RandomOp(rng));
    bool wentDirect = false, cameBack = false;
    for (int f = 0; f < 60; ++f) {
        SCOPED_TRACE(f);
        // A run of frames that change everything (a new background colour
        // and a few draws) between runs of small changes: the deferring
        // device goes over to drawing directly for a few frames and back again,
        // well before the last frame.
        const bool changeAll = f >= 10 && f < 16;
        if (changeAll) {
            if (frame[0].kind != Op::ClearAll) frame.insert(frame.begin(), Op{Op::ClearAll, 0, 0, false});
            frame[0].seed = static_cast<uint32_t>(rng());
            frame[1 + rng() % (frame.size() - 1)] = RandomOp(rng);
        } else if (f > 0 && frame[0].kind != Op::ClearAll && rng() % 2) {
            frame.insert(frame.begin(), Op{Op::ClearAll, static_cast<uint32_t>(rng()), 0, false});
        } else if (f > 0) {
            switch (rng() % 6) {
                case 0: break;  // the same frame again
                case 1:         // no clear: what was there shows through and adds up
                    if (frame[0].kind == Op::ClearAll) frame.erase(frame.begin());
                    else frame.insert(frame.begin(), Op{Op::ClearAll, static_cast<uint32_t>(rng()), 0, false});
                    break;
                case 2: frame.insert(frame.begin() + 1 + rng() % (frame.size() - 1), RandomOp(rng)); break;
                case 3:
                    if (frame.size() > 3) frame.erase(frame.begin() + 1 + rng() % (frame.size() - 1));
                    break;
                default:  // one to three draws change
                    for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k)
                        frame[1 + rng() % (frame.size() - 1)] = RandomOp(rng);
                    break;
            }
        }
        // Now and then a read of the back buffer, or a change of a texture
        // the frame reads, in the middle of the frame (either resolves
        // it there), or a texture changed between frames.
        const size_t readAt = rng() % 6 == 0 ? rng() % frame.size() : frame.size();
        const size_t changeAt = rng() % 5 == 0 ? rng() % (frame.size() + 1) : frame.size() + 1;
        const Op change{Op::ChangeTexture, static_cast<uint32_t>(rng()), 0, false};
        for (Device* d : {&deferred, &whole}) {
            for (size_t i = 0; i <= frame.size(); ++i) {
                if (i == readAt) {
                    std::vector<uint32_t> px;
                    d->dev->ReadPixels(px);
                }
                if (i == changeAt) d->Apply(change);
                if (i < frame.size()) d->Apply(frame[i]);
            }
            d->dev->Present();
        }
        std::vector<uint32_t> a, b;
        ASSERT_TRUE(deferred.dev->ReadPixels(a));
        ASSERT_TRUE(whole.dev->ReadPixels(b));
        size_t first = 0;
        const size_t differ = CountDifferences(a, b, &first);
        ASSERT_EQ(differ, 0u) << "first at (" << first % 1024 << ", " << first / 1024 << "): " << std::hex
                              << a[first] << " redrawn in part, " << b[first] << " redrawn whole";
        const bool deferring = d3d::Deferring(*deferred.dev->m_Impl);
        wentDirect = wentDirect || !deferring;
        cameBack = cameBack || (wentDirect && deferring);
    }
    EXPECT_TRUE(wentDirect);
    EXPECT_TRUE(cameBack);
}

INSTANTIATE_TEST_SUITE_P(Seeds, D3DFrameRandom, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<uint32_t>& p) { return std::to_string(p.param); });

// Frames that change nearly the whole screen, a few in a row, have the device
// draw the next ones directly, and then defer again, the first of those
// frames redrawn whole; frames that change four fifths of it stay deferred,
// and so do frames whose few changed tiles are spread over the whole screen
// (their damage is merged for drawing, into bands along them).
TEST(D3DFrame, FramesThatChangeNearlyEverythingAreDrawnDirectlyForAWhile) {
    struct Case {
        int changedRows;  // of the 24 rows of tiles, the top ones change every frame
        bool spread;      // or one tile in each row, on a diagonal from corner to corner
        bool direct;
    } cases[] = {{24, false, true}, {22, false, true}, {19, false, false}, {2, false, false}, {24, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.changedRows << (c.spread ? " spread" : ""));
        Device d(true);
        ASSERT_NE(d.dev, nullptr);
        IDirect3DDevice9::Impl& impl = *d.dev->m_Impl;
        uint32_t colour = 0xFF102030u;
        auto draw = [&](bool change) {
            if (change) colour += 0x010203u;
            d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
            if (c.spread) {
                for (int row = 0; row < c.changedRows; ++row) {
                    const int x = row * 32 * 31 / 23;
                    RECT tile{x, row * 32, x + 32, row * 32 + 32};
                    d.dev->Clear(1, &tile, D3DCLEAR_TARGET, colour, 1, 0);
                }
            } else {
                RECT top{0, 0, 1024, c.changedRows * 32};
                d.dev->Clear(1, &top, D3DCLEAR_TARGET, colour, 1, 0);
            }
            d.dev->Present();
        };
        draw(true);  // the first frame, whole
        for (int f = 0; f < 3; ++f) draw(true);
        const uint32_t lastDeferred = colour;
        EXPECT_EQ(impl.deferredFrames, 4u);
        EXPECT_EQ(d3d::Deferring(impl), !c.direct);
        if (c.spread) {
            // Too many rectangles, merged: not into their box (the whole
            // screen) but into bands of rows along the diagonal.
            EXPECT_GE(impl.damagedPixels, 24u * 32u * 32u);
            EXPECT_LT(impl.damagedPixels, 1024u * 768u / 4);
        }
        if (!c.direct) continue;
        int direct = 0;
        for (; !d3d::Deferring(impl) && direct < 100; ++direct) draw(true);
        EXPECT_GE(direct, 5);
        EXPECT_LT(direct, 100);
        EXPECT_EQ(impl.deferredFrames, 4u);
        // Deferring again: the first frame is drawn whole, though it is the
        // last deferred frame again (the direct ones drew over its pixels).
        colour = lastDeferred;
        draw(false);
        EXPECT_EQ(impl.damagedPixels, 1024u * 768u);
        EXPECT_EQ(impl.deferredFrames, 5u);
        std::vector<uint32_t> px;
        ASSERT_TRUE(d.dev->ReadPixels(px));
        EXPECT_EQ(px[0] & 0xFFFFFFu, lastDeferred & 0xFFFFFFu);
        draw(false);
        EXPECT_EQ(impl.damagedPixels, 0u);
        EXPECT_TRUE(d3d::Deferring(impl));
    }
}

// The pixels drawn on the back buffer (the glints' blocks are composed as
// they are drawn, before they wait).
double ProfiledPixels(const DrawProfile& p) {
    double sum = 0;
    for (int kind = 0; kind < DrawProfile::KindCount; ++kind)
        for (const DrawProfile::Entry& e : p.entries[kind])
            if (kind != DrawProfile::Compose) sum += e.pixels;
    return sum;
}

TEST(D3DFrame, AnUnchangedFrameWorksOutNothingAndAMovedSpriteLittle) {
    Device d(true);
    ASSERT_NE(d.dev, nullptr);
    std::mt19937 rng(9);
    std::vector<Op> frame{Op{Op::ClearAll, 5, 0, false}};
    for (int i = 0; i < 30; ++i) frame.push_back(RandomOp(rng));
    // (No flipped sprites, which would take the damage over their whole box.)
    frame.erase(std::remove_if(frame.begin(), frame.end(), [](const Op& op) { return op.kind == Op::Sprites; }),
                frame.end());
    auto draw = [&]() {
        for (const Op& op : frame) d.Apply(op);
        d.dev->Present();
    };
    draw();
    EXPECT_EQ(d.dev->m_Impl->damagedPixels, 1024u * 768u);  // the first frame whole
    DrawProfile profile;
    d.dev->SetDrawProfile(&profile);
    draw();
    d.dev->SetDrawProfile(nullptr);
    EXPECT_EQ(d.dev->m_Impl->damagedPixels, 0u);
    EXPECT_EQ(ProfiledPixels(profile), 0.0);
    // One small sprite more: a few tiles around it.
    d.dev->m_Impl->damagedPixels = 0;
    for (const Op& op : frame) d.Apply(op);
    d.SetFilter(false);
    d.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    D3DXMATRIX id;
    d.sprite->SetTransform(D3DXMatrixIdentity(&id));
    D3DXVECTOR3 at(500, 300, 0);
    RECT src{0, 0, 20, 20};
    d.sprite->Draw(d.tex[0], &src, nullptr, &at, 0xFFFFFFFFu);
    d.sprite->End();
    d.dev->Present();
    EXPECT_GT(d.dev->m_Impl->damagedPixels, 0u);
    EXPECT_LE(d.dev->m_Impl->damagedPixels, 4u * 32u * 32u);
}

// The glints' additive block spans the box of all its quads, black between
// them: a change in one corner redraws the tiles there, not the whole box,
// and the frame is still the whole redraw's.
TEST(D3DFrame, AGlintBlockChangingInOneCornerRedrawsOnlyThere) {
    Device deferred(true), whole(false);
    ASSERT_NE(deferred.dev, nullptr);
    ASSERT_NE(whole.dev, nullptr);
    auto draw = [](Device& d, uint32_t corner) {
        d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040u, 1, 0);
        std::vector<D3DTLVERTEX2> v;
        AddGlintQuad(v, 40, 40, corner);
        AddGlintQuad(v, 900, 680, 0xFFFFFFFFu);
        DrawGlints(d, v);
        d.dev->Present();
    };
    IDirect3DDevice9::Impl& impl = *deferred.dev->m_Impl;
    for (uint32_t corner : {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF808080u}) {
        SCOPED_TRACE(testing::Message() << std::hex << corner);
        const bool first = impl.tileKeysValid == false;
        draw(deferred, corner);
        draw(whole, corner);
        ASSERT_NO_FATAL_FAILURE(ExpectSameFrame(deferred, whole));
        if (first) continue;
        if (corner == 0xFFFFFFFFu) {
            EXPECT_EQ(impl.damagedPixels, 0u);
        } else {
            EXPECT_GT(impl.damagedPixels, 0u);
        }
        EXPECT_LE(impl.damagedPixels, 9u * 32u * 32u);
    }
}

// Damage dense enough to be merged, shaped as a staircase (the light rays'
// sweep on the main menu): row y of tiles changes from column 2y on, for ten
// rows. It is drawn in bands of rows, each as wide as its rows' damage, not
// as its whole box, with a large turned triangle and a sprite crossing the
// bands' edges; every frame is still the whole redraw's.
TEST(D3DFrame, AStaircaseOfDamageIsDrawnInBandsNotItsWholeBox) {
    Device deferred(true), whole(false);
    ASSERT_NE(deferred.dev, nullptr);
    ASSERT_NE(whole.dev, nullptr);
    constexpr int kRows = 10;
    int changed = 0;
    for (int y = 0; y < kRows; ++y) changed += 32 - 2 * y;
    auto draw = [&](Device& d, D3DCOLOR tint) {
        d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1, 0);
        d.SetFilter(false);
        d.SetBlend(1);
        d.dev->SetTexture(0, d.tex[0]);
        d.dev->SetFVF(D3DFVF_TLVERTEX);
        const D3DTLVERTEX tri[3] = {{-20, 10, 0, 1, 0xFFFFFFFFu, 0, 0},
                                    {900, 60, 0, 1, 0xC0FFFFFFu, 1, 0.2f},
                                    {120, 700, 0, 1, 0xFFFFFFFFu, 0.3f, 1}};
        d.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(D3DTLVERTEX));
        d.dev->SetTexture(0, nullptr);
        D3DXMATRIX id;
        d.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        d.sprite->SetTransform(D3DXMatrixIdentity(&id));
        const RECT big{0, 0, 256, 256};
        const D3DXVECTOR3 across(40, 100, 0);
        d.sprite->Draw(d.tex[0], &big, nullptr, &across, 0xFFFFFFFFu);
        d.sprite->End();
        d.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        d.sprite->SetTransform(D3DXMatrixIdentity(&id));
        d.SetBlend(2);
        const RECT dot{0, 0, 8, 8};
        for (int y = 0; y < kRows; ++y)
            for (int x = 2 * y; x < 32; ++x) {
                const D3DXVECTOR3 at(x * 32.0f + 12, y * 32.0f + 12, 0);
                d.sprite->Draw(d.tex[2], &dot, nullptr, &at, tint);
            }
        d.sprite->End();
        d.dev->Present();
    };
    IDirect3DDevice9::Impl& impl = *deferred.dev->m_Impl;
    const D3DCOLOR tints[] = {0xFFFFFFFFu, 0xFF80FF40u, 0xFF4080FFu};
    for (size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        draw(deferred, tints[f]);
        draw(whole, tints[f]);
        ASSERT_NO_FATAL_FAILURE(ExpectSameFrame(deferred, whole));
        if (f == 0) continue;
        EXPECT_GE(impl.damagedPixels, static_cast<uint64_t>(changed) * 32 * 32);
        EXPECT_LT(impl.damagedPixels, static_cast<uint64_t>(kRows) * 32 * 32 * 32);  // the box
    }
}

// Glints changing every frame over a board that mostly stays as it was: the
// tiles the glints alone change are copied back from the back buffer as the
// board left it and only the glints drawn over them. What lies beneath
// changes now and then (a sprite moves under the glints and back, a texture
// it reads is repainted, a frame with no clear, a frame drawn directly, a
// read of the back buffer between the board and the glints, a device reset);
// each frame must be the one drawn whole, and the copy is used where nothing
// beneath changed.
TEST(D3DFrame, GlintsOverAnUnchangedBoardAreDrawnOverItsCopy) {
    Device deferred(true), whole(false);
    ASSERT_NE(deferred.dev, nullptr);
    ASSERT_NE(whole.dev, nullptr);
    struct Step {
        const char* what;
        int spriteX;  // the sprite under the glints
        int repaint;  // the background's texture painted afresh from this seed
        bool clear;
        bool direct;  // the deferring device draws this frame directly
        bool readBetween;
        bool reset;   // the device's textures restored before the frame
        bool copied;  // tiles must come from the copy
    } steps[] = {
        {"first", 100, 0, true, false, false, false, false},
        {"glints changed", 100, 0, true, false, false, false, true},
        {"and again", 100, 0, true, false, false, false, true},
        {"sprite moved under them", 130, 0, true, false, false, false, false},
        {"sprite back", 100, 0, true, false, false, false, false},
        {"background repainted", 100, 99, true, false, false, false, false},
        {"glints changed over it", 100, 0, true, false, false, false, true},
        {"no clear", 100, 0, false, false, false, false, false},
        {"clear again", 100, 0, true, false, false, false, false},
        {"glints changed after it", 100, 0, true, false, false, false, true},
        {"drawn directly, sprite elsewhere", 160, 0, true, true, false, false, false},
        // (every tile as it was under the copy: all of it copied back)
        {"deferred again", 100, 0, true, false, false, false, true},
        {"glints changed once more", 100, 0, true, false, false, false, true},
        {"read between", 100, 0, true, false, true, false, false},
        {"a device reset", 100, 0, true, false, false, true, false},
        {"after it", 100, 0, true, false, false, false, true},
    };
    auto draw = [](Device& d, const Step& s, int f) {
        if (s.clear) d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040u, 1, 0);
        d.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        D3DXMATRIX m;
        D3DXMatrixScaling(&m, 4.0f, 3.0f, 1);  // tex[0] over the whole screen
        d.sprite->SetTransform(&m);
        d.sprite->Draw(d.tex[0], nullptr, nullptr, nullptr, 0xFFFFFFFFu);
        D3DXMatrixTranslation(&m, static_cast<float>(s.spriteX), 60, 0);
        d.sprite->SetTransform(&m);
        d.sprite->Draw(d.tex[1], nullptr, nullptr, nullptr, 0xFFFFFFFFu);
        d.sprite->End();
        if (s.readBetween) {
            std::vector<uint32_t> px;
            d.dev->ReadPixels(px);
        }
        std::vector<D3DTLVERTEX2> v;
        const uint32_t c = f % 2 ? 0xFF808080u : 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i) AddGlintQuad(v, 90.0f + 40.0f * i, 50, c);
        DrawGlints(d, v);
        d.dev->Present();
    };
    IDirect3DDevice9::Impl& impl = *deferred.dev->m_Impl;
    for (int f = 0; f < static_cast<int>(sizeof(steps) / sizeof(steps[0])); ++f) {
        const Step& s = steps[f];
        SCOPED_TRACE(s.what);
        for (Device* d : {&deferred, &whole}) {
            if (s.repaint) PaintTexture(d->tex[0], static_cast<uint32_t>(s.repaint));
            if (s.reset) RestoreDeviceTextures(d->dev);
        }
        impl.deferFrames = !s.direct;
        const uint64_t copiedBefore = impl.restoredTiles;
        draw(deferred, s, f);
        draw(whole, s, f);
        impl.deferFrames = true;
        ASSERT_NO_FATAL_FAILURE(ExpectSameFrame(deferred, whole));
        if (s.copied) {
            EXPECT_GT(impl.restoredTiles, copiedBefore);
        }
    }
}

// A window (SDL's dummy video driver gives it a surface) with SDL's software
// renderer and a device presenting into it.
class D3DFrameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("frame", 0, 0, 1024, 768, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        dev = CreateDeviceForRenderer(renderer);
        ASSERT_NE(dev, nullptr);
    }
    void TearDown() override {
        if (dev) DestroyDevice(dev);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    IDirect3DDevice9* dev = nullptr;
};

// In a window (SDL's dummy video driver has a window surface): only the
// changed rectangles are written into the window's surface, which must hold
// the back buffer after every present; an exposure has it written whole.
TEST_F(D3DFrameWindow, TheWindowSurfaceHoldsTheBackBufferAfterEveryPresent) {
    auto surfaceMatches = [&](const std::vector<uint32_t>& back) {
        SDL_Surface* out = SDL_GetWindowSurface(window);
        if (!out || out->w != 1024 || out->h != 768) return false;
        for (int y = 0; y < 768; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(out->pixels) + y * out->pitch);
            for (int x = 0; x < 1024; ++x)
                if ((row[x] & 0xFFFFFFu) != (back[y * 1024 + x] & 0xFFFFFFu)) return false;
        }
        return true;
    };
    {
        Device d(true, dev);
        std::mt19937 rng(5);
        std::vector<Op> frame{Op{Op::ClearAll, 5, 0, false}};
        for (int i = 0; i < 20; ++i) frame.push_back(RandomOp(rng));
        for (int f = 0; f < 45; ++f) {
            SCOPED_TRACE(f);
            // Frames 4 to 7 change everything (the device then draws directly
            // for a while, and defers again before the end).
            if (f >= 4 && f < 8) frame[0].seed = static_cast<uint32_t>(rng());
            if (f % 3 != 2) frame[1 + rng() % (frame.size() - 1)] = RandomOp(rng);
            for (const Op& op : frame) d.Apply(op);
            ASSERT_EQ(dev->Present(), S_OK);
            std::vector<uint32_t> back;
            ASSERT_TRUE(dev->ReadPixels(back));
            ASSERT_TRUE(surfaceMatches(back));
        }
        // X lost the window's contents: the next present, of a frame that
        // changed nothing, writes it whole.
        SDL_Surface* out = SDL_GetWindowSurface(window);
        ASSERT_NE(out, nullptr);
        SDL_FillRect(out, nullptr, 0);
        SDL_Event exposed{};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        exposed.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&exposed);
        SDL_PumpEvents();
        for (const Op& op : frame) d.Apply(op);
        ASSERT_EQ(dev->Present(), S_OK);
        std::vector<uint32_t> back;
        ASSERT_TRUE(dev->ReadPixels(back));
        EXPECT_TRUE(surfaceMatches(back));
    }
}

// Damage merged into a box is drawn whole, but the window takes only the
// tiles whose pixels can have changed: the others of the box are drawn again
// as they were.
TEST_F(D3DFrameWindow, TheWindowTakesOnlyTheTilesThatChanged) {
    // Six of the nine tiles of a box three tiles wide change colour; the
    // other three (marked .) stay: dense enough for the box to be drawn whole.
    const char* changing[3] = {"##.", ".##", "#.#"};
    constexpr int kLeft = 10, kTop = 6;  // the box's first tile
    auto draw = [&](D3DCOLOR colour) {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
        for (int ty = 0; ty < 3; ++ty)
            for (int tx = 0; tx < 3; ++tx) {
                const int x = (kLeft + tx) * 32, y = (kTop + ty) * 32;
                const RECT r{x, y, x + 32, y + 32};
                dev->Clear(1, &r, D3DCLEAR_TARGET, changing[ty][tx] == '#' ? colour : 0xFF406080u, 1, 0);
            }
        return dev->Present();
    };
    ASSERT_EQ(draw(0xFF102030u), S_OK);  // the first frame, whole
    // What the window holds is painted over, so that a pixel the present
    // writes shows.
    SDL_Surface* out = SDL_GetWindowSurface(window);
    ASSERT_NE(out, nullptr);
    const uint32_t scribble = SDL_MapRGB(out->format, 0x12, 0xEF, 0x34);
    SDL_FillRect(out, nullptr, scribble);
    ASSERT_EQ(draw(0xFF705030u), S_OK);
    EXPECT_EQ(dev->m_Impl->damagedPixels, 9u * 32u * 32u);  // drawn: the whole box
    std::vector<uint32_t> back;
    ASSERT_TRUE(dev->ReadPixels(back));
    out = SDL_GetWindowSurface(window);
    ASSERT_NE(out, nullptr);
    int wrong = 0;
    for (int y = 0; y < 768; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < 1024; ++x) {
            const int tx = x / 32 - kLeft, ty = y / 32 - kTop;
            const bool changed = tx >= 0 && tx < 3 && ty >= 0 && ty < 3 && changing[ty][tx] == '#';
            const uint32_t want = changed ? back[y * 1024 + x] & 0xFFFFFFu : scribble & 0xFFFFFFu;
            if ((row[x] & 0xFFFFFFu) != want && wrong++ == 0)
                ADD_FAILURE() << "at " << x << "," << y << (changed ? ": not presented" : ": presented, unchanged");
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
