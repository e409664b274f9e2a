// The board's drawing: tiles and borders, pieces with their states and
// bonuses, the hint, particles and actors, the level-over band, the results
// panel; the batch of glint quads that draws the shine wave. The head-up
// display is in PlaygroundHud.cpp.
#include <cmath>

#include "Engine/Back.h"
#include "Engine/ControlsManager.h"
#include "Engine/Framework.h"
#include "Engine/Maths.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/PlaygroundDraw.h"
#include "Engine/ResultsPanel.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/Text.h"

// The shared vertex store that AddQuad fills during the board pass. DrawGlintBatch draws and
// empties it once per frame.
BoardQuadVertex g_QuadBatch[QUAD_BATCH_VERTICES];
int32_t g_QuadBatchCount = 0;

namespace board_draw {

// Clamps to [0, 255] and truncates. NaN and negative values give 0 because of the negated
// comparison.
uint32_t Byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
}

// Alpha is given as a fraction: 0.5 gives 127, and anything outside [0, 1] is clamped by Byte.
D3DCOLOR White(float alpha) { return D3DCOLOR_ARGB(Byte(255.0f * alpha), 255, 255, 255); }

// The matrix scales and rotates about the origin, then translates to (x, y). The frame is
// therefore drawn at 0,0 so that it turns about its own anchor. The transform is reset afterwards
// so later sprites are unaffected.
void DrawTransformed(const SpriteCollection& sc, float x, float y, float scale, float rotation, int32_t animation,
                     int32_t frame, D3DCOLOR colour) {
    D3DXMATRIX m;
    const D3DXVECTOR2 at(x, y);
    D3DXMatrixAffineTransformation2D(&m, scale, nullptr, rotation, &at);
    g_pSprite->SetTransform(&m);
    DrawSpriteFrame(sc, 0.0f, 0.0f, animation, frame, colour);
    g_pSprite->SetTransform(&g_matIdentity);
}

}  // namespace board_draw

using namespace board_draw;

namespace {

// The first 13 cells of the blast table: a level-3 blast, the bomb power-up's reach.
constexpr int32_t kBlast13[13][2] = {{0, 0},  {1, 0},  {0, 1},   {-1, 0}, {0, -1}, {1, -1}, {1, 1},
                                     {-1, 1}, {-1, -1}, {0, -2}, {2, 0},  {0, 2},  {-2, 0}};

// Built on floor, so negative input still gives [0, 1): -0.25 gives 0.75.
float Fraction(float v) { return v - std::floor(v); }

}  // namespace

// A quad is two triangles, six vertices. When the store lacks room it is dropped and false is
// returned. Texel coordinates become UVs on a 512-pixel texture, shifted by half a texel: texel
// 256 maps to 255.5/512.
bool CPlayground::AddQuad(const RECT& screen, const RECT& texels1, const RECT& texels2) {
    if (g_QuadBatchCount + 6 > QUAD_BATCH_VERTICES) return false;
    auto corner = [&](int32_t sx, int32_t sy, int32_t u1, int32_t v1, int32_t u2, int32_t v2) {
        BoardQuadVertex& v = g_QuadBatch[g_QuadBatchCount++];
        v.x = static_cast<float>(sx);
        v.y = static_cast<float>(sy);
        v.z = 0.0f;
        v.rhw = 1.0f;
        v.u1 = (static_cast<float>(u1) - 0.5f) / 512.0f;
        v.v1 = (static_cast<float>(v1) - 0.5f) / 512.0f;
        v.u2 = (static_cast<float>(u2) - 0.5f) / 512.0f;
        v.v2 = (static_cast<float>(v2) - 0.5f) / 512.0f;
    };
    const RECT& s = screen;
    const RECT& a = texels1;
    const RECT& b = texels2;
    // (top-left, top-right, bottom-left) and (bottom-left, top-right, bottom-right).
    corner(s.left, s.top, a.left, a.top, b.left, b.top);
    corner(s.right, s.top, a.right, a.top, b.right, b.top);
    corner(s.left, s.bottom, a.left, a.bottom, b.left, b.bottom);
    corner(s.left, s.bottom, a.left, a.bottom, b.left, b.bottom);
    corner(s.right, s.top, a.right, a.top, b.right, b.top);
    corner(s.right, s.bottom, a.right, a.bottom, b.right, b.bottom);
    return true;
}

namespace {
// The world transform of the board: its matrix with the zoom about the origin.
D3DXMATRIX BoardWorld(const CPlayground& b) {
    // The zoom is multiplied before the board matrix, so it scales about the board's own origin
    // before the shake translation.
    D3DXMATRIX zoom, world;
    D3DXMatrixScaling(&zoom, b.m_Zoom, b.m_Zoom, 1.0f);
    D3DXMatrixMultiply(&world, &zoom, &b.m_BoardMatrix);
    return world;
}

// The single module of (animation, frame), or null.
const FrameModule* OnlyModule(const SpriteCollection& sc, int32_t animation, int32_t frame) {
    // Only the first module of the frame is used. The result is null when the frame is missing or
    // has no modules.
    const AnimationFrame* f = sc.FindFrame(animation, frame);
    if (!f || f->moduleCount < 1) return nullptr;
    return sc.m_FrameModules[f->modules[0]];
}

// A glint quad over the piece sprite of kind at the board point (cx, cy).
void AddGlint(CPlayground& b, const D3DXMATRIX& world, int32_t kind, float cx, float cy, float shine) {
    // Both frames must come from the same image, because DrawGlintBatch binds that one texture to
    // both stages. The corners are transformed by world here, since the batch vertices are screen
    // positions.
    const FrameModule* piece = OnlyModule(b.m_Tiles, kind + 2, 0);
    const FrameModule* glint = OnlyModule(b.m_Tiles, 14, 0);
    if (!piece || !glint || piece->image != glint->image) return;
    D3DXVECTOR2 tl(cx + static_cast<float>(piece->OX), cy + static_cast<float>(piece->OY));
    D3DXVECTOR2 br(tl.x + static_cast<float>(piece->src.right - piece->src.left),
                   tl.y + static_cast<float>(piece->src.bottom - piece->src.top));
    D3DXVec2TransformCoord(&tl, &tl, &world);
    D3DXVec2TransformCoord(&br, &br, &world);
    RECT screen;
    screen.left = static_cast<int32_t>(tl.x);
    screen.top = static_cast<int32_t>(tl.y);
    screen.right = static_cast<int32_t>(br.x);
    screen.bottom = static_cast<int32_t>(br.y);
    RECT sweep = glint->src;
    // The glint's texel window slides with shine: shine 1 moves it 50 texels right, 0.5 leaves it
    // in place and 0 moves it 50 left.
    const int32_t dx = static_cast<int32_t>((2.0f * shine - 1.0f) * 50.0f);
    sweep.left += dx;
    sweep.right += dx;
    b.AddQuad(screen, piece->src, sweep);
}

void DrawGlintBatch(CPlayground& b) {
    if (g_QuadBatchCount <= 0) return;
    const FrameModule* glint = OnlyModule(b.m_Tiles, 14, 0);
    IDirect3DDevice9* dev = b.m_pDevice;
    // Vertices are copied with a white diffuse colour. The sprite batch is flushed first so the
    // sprites queued earlier lie beneath the glints. Stage 1 modulates the glint with the piece's
    // texels, and both stages are then unbound again.
    if (glint && glint->image < b.m_Tiles.m_Images.size() && b.m_Tiles.m_Images[glint->image]->texture) {
        IDirect3DTexture9* tex = b.m_Tiles.m_Images[glint->image]->texture;
        // Our two-texture draw takes vertices with a diffuse colour: white,
        // as a vertex without one reads.
        static D3DTLVERTEX2 vertices[QUAD_BATCH_VERTICES];
        for (int32_t i = 0; i < g_QuadBatchCount; ++i) {
            const BoardQuadVertex& q = g_QuadBatch[i];
            vertices[i] = {q.x, q.y, q.z, q.rhw, 0xFFFFFFFFu, q.u1, q.v1, q.u2, q.v2};
        }
        g_pSprite->Flush();
        BeginAdditiveBlend(dev);
        dev->SetTransform(D3DTS_WORLD, &g_matIdentity);
        dev->SetFVF(D3DFVF_TLVERTEX2);
        dev->SetTexture(0, tex);
        dev->SetTexture(1, tex);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        // Three vertices make one triangle, so each quad counts as two primitives.
        dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(g_QuadBatchCount / 3), vertices,
                             sizeof(D3DTLVERTEX2));
        dev->SetTexture(1, nullptr);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        dev->SetTexture(0, nullptr);
        EndAdditiveBlend(dev);
    }
    // The count is reset even when no texture was found, so quads never carry over into the next
    // frame.
    g_QuadBatchCount = 0;
}

}  // namespace

void CPlayground::Render() {
    // Without every resource, only the background is drawn.
    if (!m_Loaded || !g_pSprite || !m_pDevice || !m_Tiles.m_Loaded || !m_Interface.m_Loaded || !m_Cells) {
        g_Back.Render();
        return;
    }
    // The level's background.
    g_Back.Render();

    // The board's transform: shaken by whole pixels while a shake runs.
    if (m_ShakeAmplitude != 0.0f)
        D3DXMatrixTranslation(&m_BoardMatrix, std::trunc(m_ShakeX), std::trunc(m_ShakeY), 0.0f);
    // While a shake runs, the board matrix is replaced by a translation truncated to whole pixels.
    // Otherwise the last matrix stands. The flush before SetTransform makes queued sprites draw
    // with the old transform.
    const D3DXMATRIX world = BoardWorld(*this);
    g_pSprite->Flush();
    m_pDevice->SetTransform(D3DTS_WORLD, &world);

    const float ox = static_cast<float>(m_OriginX), oy = static_cast<float>(m_OriginY);

    // Tiles are drawn only before the results state, and targets up to and including playing.
    if (m_State < BOARD_STATE_RESULTS) {
        RenderTiles();
        RenderTilePulse();
    }
    if (m_State <= BOARD_STATE_PLAYING) RenderTargets();

    // The bomb's halo behind its piece.
    if (m_State < BOARD_STATE_RESULTS) {
        // Two halo layers turn in opposite directions with different pulses and scale with appear.
        // Cells of kind below 1 and pieces not yet shown are skipped.
        for (int32_t y = 0; y < m_Rows; ++y)
            for (int32_t x = 0; x < m_Cols; ++x) {
                const BoardCell& c = m_Cells[x][y];
                const BoardPiece* p = c.piece;
                if (!p || c.kind < 1 || p->bonus != BONUS_BOMB || !(p->appear > 0.0f)) continue;
                const float px = p->px + ox, py = p->py + oy;
                DrawTransformed(m_Tiles, px, py, (0.9f + 0.04f * std::sin(6.0f * m_Time)) * p->appear, m_Time / 3.0f,
                                15, 0, 0xE5FFFFFFu);
                DrawTransformed(m_Tiles, px, py, (0.9f + 0.02f * std::cos(6.0f * m_Time)) * p->appear,
                                -m_Time / 3.0f, 15, 0, 0xE5FFFFFFu);
            }
    }

    // The pieces.
    for (int32_t y = 0; y < m_Rows; ++y)
        for (int32_t x = 0; x < m_Cols; ++x) {
            BoardPiece* p = m_Cells[x][y].piece;
            // Pieces are drawn only on open tiles, and after all halos, so no halo covers a
            // neighbouring piece.
            if (p && IsOpenTile(x, y)) RenderPiece(*p, world);
        }

    // Bonus decorations.
    for (int32_t y = 0; y < m_Rows; ++y)
        for (int32_t x = 0; x < m_Cols; ++x) {
            const BoardCell& c = m_Cells[x][y];
            if (c.piece && c.kind >= 1) RenderBonus(*c.piece);
        }

    RenderHint();

    // Particles and shots in board space.
    g_ParticlesManager.RenderSprites(0x08, false);
    g_ParticlesManager.RenderSprites(0x20, true);
    g_ParticlesManager.RenderTexts(0x08, false);
    RenderActors(m_Time, 1);

    // The shine wave's glints, in screen space.
    DrawGlintBatch(*this);

    // Back to the screen.
    g_pSprite->Flush();
    // The glints are already drawn in screen space. The world transform returns to identity for
    // the goals and everything after them.
    m_pDevice->SetTransform(D3DTS_WORLD, &g_matIdentity);

    // The goals reach full alpha once m_BoardAlpha is 0.5.
    RenderGoals(std::fmin(2.0f * m_BoardAlpha, 1.0f));

    // The level-over band.
    if (m_State == BOARD_STATE_LEVEL_OVER) {
        SpriteCollection& ui = g_ControlsManager.GetSprites();
        const IntRect band = ModuleBounds(&ui, 9, 0);
        // The band is centred vertically, enters from m_LevelEndSlide, and is tiled across the
        // screen width.
        CSprite s(9, static_cast<float>(m_LevelEndSlide), kScreenCentreY - static_cast<float>(band.height / 2), 0,
                  0xFFFFFFFFu);
        s.RenderTiled(ui, kScreenWidth, -1);
    }
    if (m_State == BOARD_STATE_RESULTS) RenderResults();

    // Screen-space particles, trails, actors and the running power-up.
    g_ParticlesManager.RenderSprites(0x01, false);
    g_ParticlesManager.RenderTexts(0x01, false);
    g_ParticlesManager.RenderSprites(0x40, true);
    g_ParticlesManager.RenderTrails();
    RenderActors(m_Time, 2);
    RenderPowerUp();
    g_pSprite->SetTransform(&g_matIdentity);
}

void CPlayground::RenderTiles() {
    const float cw = static_cast<float>(m_CellW), ch = static_cast<float>(m_CellH);
    for (int32_t y = 0; y < m_Rows; ++y)
        for (int32_t x = 0; x < m_Cols; ++x) {
            const BoardCell& c = m_Cells[x][y];
            const float px = static_cast<float>(x) * cw, py = static_cast<float>(y) * ch;
            if (IsOpenTile(x, y) && c.appear > 0.0f) {
                // Special tiles of kind 2 or more use their kind as the frame. Others alternate
                // frames 0 and 1 in a checkerboard by (x + y) % 2.
                const int32_t frame = c.kind >= 2 ? c.kind : (x + y) % 2;
                DrawSpriteFrame(m_Tiles, px, py, 1, frame, White(c.appear * m_BoardAlpha));
            }
            // The border fades in over the one it replaces.
            const float t = std::fmax(c.appear, 0.0f);
            // New and old borders cross-fade by appear: at appear 0.25 the new border shows at 25%
            // and the old at 75%. Corner bits 0 to 3 draw frames 16 to 19.
            const float in = t * m_BoardAlpha, out = (1.0f - t) * m_BoardAlpha;
            if (c.borderMask && in > 0.0f) DrawSpriteFrame(m_Tiles, px, py, 0, c.borderMask, White(in));
            if (c.prevBorderMask && out > 0.0f) DrawSpriteFrame(m_Tiles, px, py, 0, c.prevBorderMask, White(out));
            for (int32_t bit = 0; bit < 4; ++bit) {
                if ((c.cornerMask >> bit & 1) && in > 0.0f) DrawSpriteFrame(m_Tiles, px, py, 0, 16 + bit, White(in));
                if ((c.prevCornerMask >> bit & 1) && out > 0.0f)
                    DrawSpriteFrame(m_Tiles, px, py, 0, 16 + bit, White(out));
            }
        }
}

void CPlayground::RenderTilePulse() {
    const int32_t left = m_SpecialTiles - m_TilesCleared;
    // The pulse starts when the special tiles left are at most 20% of all of them, or at most 5.
    // For example, with 40 tiles and 8 left, 8 ≤ 8 turns it on. It beats with |sin| at a period of
    // pi seconds.
    if (!(static_cast<float>(left) <= 0.2f * static_cast<float>(m_SpecialTiles) || left <= 5)) return;
    const float pulse = std::fabs(std::sin(m_Time));
    BeginAdditiveBlend(m_pDevice);
    for (int32_t y = 0; y < m_Rows; ++y)
        for (int32_t x = 0; x < m_Cols; ++x) {
            const BoardCell& c = m_Cells[x][y];
            if (c.kind < 2 || !IsOpenTile(x, y)) continue;
            DrawSpriteFrame(m_Tiles, static_cast<float>(x * m_CellW), static_cast<float>(y * m_CellH), 1, 5,
                            White(std::fmax(c.appear, 0.0f) * m_BoardAlpha * pulse));
        }
    EndAdditiveBlend(m_pDevice);
}

void CPlayground::RenderTargets() {
    const float ox = static_cast<float>(m_OriginX), oy = static_cast<float>(m_OriginY);
    BeginAdditiveBlend(m_pDevice);
    // The selected power-up's reach around the hovered cell.
    if (m_SelectedPowerUp >= 1 && m_SelectedPowerUp <= 3) {
        // Power-up 3 lights the 13 cells of kBlast13 around the hovered cell, and power-ups 1 and
        // 2 light only that cell. Only blastable kinds are lit, plus fillers for power-up 3.
        const int32_t n = m_SelectedPowerUp == 3 ? 13 : 1;
        const D3DCOLOR lit = White(0.8f + 0.2f * std::sin(4.0f * m_Time));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = m_HoverX + kBlast13[i][0], y = m_HoverY + kBlast13[i][1];
            const BoardCell* c = CellAt(x, y);
            if (!c || !c->piece || c->kind < 1) continue;
            const int32_t kind = c->piece->kind;
            if (!(kind <= PIECE_BLASTABLE_LAST || (m_SelectedPowerUp == 3 && kind == PIECE_FILLER))) continue;
            DrawSpriteFrame(m_Tiles, static_cast<float>(x * m_CellW), static_cast<float>(y * m_CellH), 1, c->kind - 1,
                            lit);
        }
    }
    // The selection glow, turning slowly behind the piece.
    for (int32_t y = 0; y < m_Rows; ++y)
        for (int32_t x = 0; x < m_Cols; ++x) {
            const BoardCell& c = m_Cells[x][y];
            const BoardPiece* p = c.piece;
            // Only idle playable pieces with some glow get the ring. It turns at a fifth of a
            // radian per second.
            if (!p || c.kind < 1 || p->state != PIECE_IDLE || p->kind > PIECE_PLAYABLE_LAST || !(p->glow > 0.0f))
                continue;
            DrawTransformed(m_Tiles, p->px + ox, p->py + oy, 1.1f, m_Time / 5.0f, 15, 1, White(p->glow));
        }
    EndAdditiveBlend(m_pDevice);
}

void CPlayground::RenderPiece(BoardPiece& p, const D3DXMATRIX& world) {
    const float cx = p.px + static_cast<float>(m_OriginX), cy = p.py + static_cast<float>(m_OriginY);
    const int32_t kind = p.kind;
    if (kind == PIECE_PERMANENT) {
        DrawSpriteFrame(m_Tiles, cx, cy, 11, 0, White(std::fmax(p.scale * m_BoardAlpha, 0.0f)));
        return;
    }
    if (kind >= 0 && kind <= PIECE_DROPITEM) {
        // removeDelay runs from 1 to 0. In the first half the piece swells to 1.4 at full alpha; d
        // = 0.75 gives 1.2. In the second half it shrinks from 1.4 to 0.4, spins up to -4 rad and
        // fades as scale = 2d. This writes p.scale, so the piece is not const.
        if (p.state == PIECE_VANISHING) {
            // A piece taken by a blast or a sweep vanishes in its effect's particles.
            if (p.flags & PF_BLAST) return;
            const float d = p.removeDelay;
            float size = 1.0f, turn = 0.0f;
            if (d > 0.5f) {
                size = 1.0f + (1.0f - (d - 0.5f) * 2.0f) * 0.4f;
                p.scale = 1.0f;
            } else {
                size = 2.0f * d + 0.4f;
                p.scale = 2.0f * d;
                turn = -8.0f * (0.5f - d);
            }
            DrawTransformed(m_Tiles, cx, cy, size, turn, kind + 2, 0, White(std::fmax(p.scale * m_BoardAlpha, 0.0f)));
        } else {
            RenderStandingPiece(p, cx, cy, world);
        }
        // The ice overlay is drawn last, over the piece in every state.
        if (p.frozen) DrawSpriteFrame(m_Tiles, cx, cy, 13, 0, White(std::fmax(p.scale * m_BoardAlpha, 0.0f)));
        return;
    }
    if (kind == PIECE_WILDCARD) {
        if (p.state == PIECE_VANISHING) return;
        // Alpha is clamped to [0, 1], and the size follows whichever is smaller, alpha or appear.
        // The spinning frame lies under the still one. An extra additive pulse grows the still
        // frame by up to a third while a wildcard is active.
        const float a = std::fmin(std::fmax(p.scale * m_BoardAlpha, 0.0f), 1.0f);
        const float s = std::fmin(a, p.appear);
        DrawTransformed(m_Tiles, cx, cy, s, m_Time, 17, 0, White(a));
        DrawTransformed(m_Tiles, cx, cy, s, 0.0f, 17, 1, White(a));
        if (m_WildcardActive) {
            BeginAdditiveBlend(m_pDevice);
            DrawTransformed(m_Tiles, cx, cy, s + std::fabs(std::sin(3.0f * m_Time)) / 3.0f, 0.0f, 17, 1, White(a));
            EndAdditiveBlend(m_pDevice);
        }
        return;
    }
    if (kind >= PIECE_BLOCKER1 && kind <= PIECE_BLOCKER3 && p.state != PIECE_VANISHING) {
        const float a = std::fmin(std::fmax(p.scale * m_BoardAlpha, 0.0f), 1.0f);
        DrawSpriteFrame(m_Tiles, p.px, p.py, 16, kind - PIECE_BLOCKER1, White(a));
    }
    // Fillers and other kinds draw nothing of their own.
}

void CPlayground::RenderStandingPiece(BoardPiece& p, float cx, float cy, const D3DXMATRIX& world) {
    const int32_t anim = p.kind + 2;
    const float A = std::fmax(p.scale * m_BoardAlpha, 0.0f);
    const D3DCOLOR colour = White(A);
    SpriteCollection& ui = g_ControlsManager.GetSprites();
    auto dropArrow = [&] {
        if (p.kind != PIECE_DROPITEM) return;
        DrawSpriteFrame(ui, cx, cy - 10.0f * std::fabs(std::sin(3.0f * m_Time)), 12, 4, White(0.7f * A));
    };
    // Frozen or locked pieces never draw as selected. Lock frames come in pairs, behind and in
    // front: locked 1 uses frames 0 and 1, locked 2 uses frames 2 and 3.
    const bool selected = p.selected && !p.frozen && !p.locked;
    if (!selected) {
        if (!(p.appear > 0.0f)) return;
        const bool locked = p.locked > 0;
        const int32_t lockBack = 2 * p.locked - 2, lockFront = 2 * p.locked - 1;
        if (p.appear < 1.0f) {
            if (locked) DrawSpriteFrame(m_Tiles, cx, cy, 12, lockBack, colour);
            DrawTransformed(m_Tiles, cx, cy, p.appear, 0.0f, anim, 0, colour);
            if (p.glow > 0.0f) DrawTransformed(m_Tiles, cx, cy, p.appear, 0.0f, anim, 0, White(p.glow * A));
            if (locked) DrawSpriteFrame(m_Tiles, cx, cy, 12, lockFront, colour);
        } else {
            if (locked) DrawSpriteFrame(m_Tiles, cx, cy, 12, lockBack, colour);
            dropArrow();
            DrawSpriteFrame(m_Tiles, cx, cy, anim, 0, colour);
            // Once fully shown, bonus pieces pulse additively at up to 0.8 alpha, and that pulse
            // replaces the glow overlay.
            if (p.bonus > BONUS_NONE) {
                BeginAdditiveBlend(m_pDevice);
                DrawSpriteFrame(m_Tiles, cx, cy, anim, 0, White(0.8f * std::fabs(std::sin(3.0f * m_Time)) * A));
                EndAdditiveBlend(m_pDevice);
            } else if (p.glow > 0.0f) {
                DrawSpriteFrame(m_Tiles, cx, cy, anim, 0, White(p.glow * A));
            }
            if (locked) DrawSpriteFrame(m_Tiles, cx, cy, 12, lockFront, colour);
        }
    } else {
        dropArrow();
        // With no power-up chosen, a ring turns under the piece at one radian per second of
        // selection. With a power-up, the piece wobbles up to 0.2 rad and shakes by its jitter,
        // scaled by m_GlowTarget.
        if (m_SelectedPowerUp == 0) {
            DrawSpriteFrame(m_Tiles, cx, cy, anim, 0, 0xFFFFFFFFu);
            DrawTransformed(m_Interface, cx, cy, 1.0f, p.selectTime, 3, 0, 0xFFFFFFFFu);
        } else {
            const float jx = cx + m_GlowTarget * p.jitterX, jy = cy + m_GlowTarget * p.jitterY;
            const float turn = 0.2f * std::sin(8.0f * p.selectTime);
            DrawTransformed(m_Tiles, jx, jy, 1.0f, turn, anim, 0, 0xFFFFFFFFu);
            DrawTransformed(m_Tiles, jx, jy, 1.0f, turn, anim, 0, White(p.glow));
        }
    }
    // Only shine in (0, 1] queues a glint. Unselected pieces with appear at or below 0 have
    // already returned.
    if (p.shine > 0.0f && p.shine <= 1.0f) AddGlint(*this, world, p.kind, cx, cy, p.shine);
}

void CPlayground::RenderBonus(const BoardPiece& p) {
    const float cx = p.px + static_cast<float>(m_OriginX), cy = p.py + static_cast<float>(m_OriginY);
    // The cases follow the bonus value. For value 2, std::trunc makes both layers turn in
    // whole-radian steps rather than smoothly.
    switch (p.bonus) {
    case 2:
        DrawTransformed(m_Tiles, cx, cy, p.appear, std::trunc(-15.0f * m_Time), 15, 1, 0x7FFFFFFFu);
        DrawTransformed(m_Tiles, cx, cy, p.appear, std::trunc(10.0f * m_Time), 15, 1, 0x7FFFFFFFu);
        break;
    case 3:
    case 4: {
        if (!(p.appear > 0.0f)) break;
        // Each side has two arrows whose alphas take |cos| and |sin| in turn. Each arrow sits 10
        // to 20 px from the centre and moves in and out with the same wave.
        const float s = std::fabs(std::sin(2.0f * m_Time)), c = std::fabs(std::cos(2.0f * m_Time));
        const D3DCOLOR ac = White(c * m_BoardAlpha), as = White(s * m_BoardAlpha);
        SpriteCollection& parts = g_ParticlesManager.m_Sprites;
        BeginAdditiveBlend(m_pDevice);
        if (p.bonus == BONUS_ROW) {
            DrawTransformed(parts, cx - 20.0f + 10.0f * s, cy, p.appear, kPi, 5, 5, ac);
            DrawTransformed(parts, cx - 20.0f + 10.0f * c, cy, p.appear, kPi, 5, 5, as);
            DrawTransformed(parts, cx + 20.0f - 10.0f * s, cy, p.appear, 0.0f, 5, 5, ac);
            DrawTransformed(parts, cx + 20.0f - 10.0f * c, cy, p.appear, 0.0f, 5, 5, as);
        } else {
            DrawTransformed(parts, cx, cy - 20.0f + 10.0f * s, p.appear, 3.0f * kPi / 2.0f, 5, 5, ac);
            DrawTransformed(parts, cx, cy - 20.0f + 10.0f * c, p.appear, 3.0f * kPi / 2.0f, 5, 5, as);
            DrawTransformed(parts, cx, cy + 20.0f - 10.0f * s, p.appear, kPi / 2.0f, 5, 5, ac);
            DrawTransformed(parts, cx, cy + 20.0f - 10.0f * c, p.appear, kPi / 2.0f, 5, 5, as);
        }
        EndAdditiveBlend(m_pDevice);
        break;
    }
    case 5:
        // A half-size icon offset from the centre rocks by up to pi/12 either way.
        DrawTransformed(m_Interface, cx + 10.0f, cy + 7.0f, 0.5f, (kPi / 12.0f) * std::sin(2.0f * m_Time), 0, 6,
                        White(m_BoardAlpha));
        break;
    default:
        break;
    }
}

void CPlayground::RenderHint() {
    // A hint needs at least two path entries. The arrow on the first piece points to the second: 0
    // for right, pi for left, pi/2 for down, -pi/2 for up.
    if (m_HintLength < 2) return;
    const auto centre = [this](const BoardPiece* p) {
        return D3DXVECTOR2(p->px + static_cast<float>(m_OriginX), p->py + static_cast<float>(m_OriginY));
    };
    const BoardPiece* first = m_HintPath[0];
    const BoardPiece* second = m_HintPath[1];
    if (!first || !second) return;
    SpriteCollection& ui = g_ControlsManager.GetSprites();
    const D3DXVECTOR2 a = centre(first), b = centre(second);
    float turn = 0.0f;
    if (b.x < a.x) turn = kPi;
    else if (b.y > a.y) turn = kPi / 2.0f;
    else if (b.y < a.y) turn = -kPi / 2.0f;
    // The alpha rises and falls once over the hint: 0 at phase 0 and at phase m_HintLength, and 1
    // at the midpoint.
    const float alpha = std::sin(kPi * m_HintPhase / static_cast<float>(m_HintLength));
    DrawTransformed(ui, a.x, a.y, 1.0f, turn, 12, 3, White(alpha));

    // The hand walks the path; past its end it rests on the last piece.
    const int32_t i = static_cast<int32_t>(std::floor(m_HintPhase));
    // The whole part of the phase picks the step and the fractional part the point along it. With
    // length 3 and phase 1.25, the hand is a quarter of the way from path[1] to path[2]. At or
    // past the last entry it rests there, with frame 0 under it instead of 1.
    if (i >= 0 && i + 1 < m_HintLength && m_HintPath[i] && m_HintPath[i + 1]) {
        const D3DXVECTOR2 from = centre(m_HintPath[i]), to = centre(m_HintPath[i + 1]);
        const float f = Fraction(m_HintPhase);
        const float x = from.x + (to.x - from.x) * f, y = from.y + (to.y - from.y) * f;
        DrawSpriteFrame(ui, x, y + 25.0f, 12, 1, 0xFFFFFFFFu);
        DrawSpriteFrame(ui, x, y, 12, 2, 0xFFFFFFFFu);
    } else if (i >= m_HintLength - 1 && m_HintPath[m_HintLength - 1]) {
        const D3DXVECTOR2 last = centre(m_HintPath[m_HintLength - 1]);
        DrawSpriteFrame(ui, last.x, last.y + 25.0f, 12, 0, 0xFFFFFFFFu);
        DrawSpriteFrame(ui, last.x, last.y, 12, 2, 0xFFFFFFFFu);
    }
}

void CPlayground::RenderResults() {
    ResultsPanel panel;
    // The panel is rebuilt every frame. Appear clamps the state time to [0, 1], and stars show
    // only for a win.
    panel.appear = std::fmin(std::fmax(m_StateTime, 0.0f), 1.0f);
    panel.shown = m_SubState >= 1;
    panel.levelNumber = m_LevelIndex + 1;
    panel.won = m_Result == BOARD_RESULT_WON;
    panel.stars = panel.won ? m_Stars : 0;
    const std::u16string score = FormatW(u"%d", static_cast<int32_t>(m_Score));
    // Moves levels show one detail line, the score. Other levels show the target and the score. A
    // missing target string falls back to empty text.
    if (m_LevelType == LEVEL_MOVES) {
        panel.reason = STR_LOST_GOAL;
        panel.details[0] = {STR_SCORE, score};
        panel.detailCount = 1;
    } else {
        const WCHAR* target = g_StringsManager.GetText(STR_SLOT_HUD_TARGET);
        panel.reason = STR_LOST_TIMEUP;
        panel.details[0] = {STR_HUD_TARGET, target ? target : u""};
        panel.details[1] = {STR_RESULT_YOURSCORE, score};
        panel.detailCount = 2;
    }
    DrawResultsPanel(m_pDevice, panel);
}
