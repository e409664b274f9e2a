// Drawing the mini-game: sky, clouds, hills, bodies, the waiting row, the
// launcher and its bands, dots, particles, the ground and the drag hint
// under the world transform; the HUD and the results panel in screen pixels.
#include <algorithm>
#include <cmath>

#include "Engine/Box.h"
#include "Engine/ControlsManager.h"
#include "Engine/Framework.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Progress.h"
#include "Engine/ResultsPanel.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/Text.h"

namespace {

constexpr int32_t kFrameGroundFill = 0;
constexpr int32_t kFrameGroundEdge = 1;
constexpr int32_t kFrameNearHills = 2;
constexpr int32_t kFrameSky = 6;
constexpr int32_t kFrameClouds = 7;
constexpr int32_t kFrameBand = 1;
constexpr int32_t kTile = kScreenWidth;  // hills and ground repeat every screen width

// UI set animations.
constexpr int32_t kUiHint = 12;

// An alpha from 0..1 as a byte, truncated and kept in range.
uint32_t AlphaByte(float a) {
    const float v = 255.0f * a;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
}

void SetBatchTransform(float scale, float rotation, float x, float y) {
    if (!g_pSprite) return;
    D3DXMATRIX m;
    const D3DXVECTOR2 t(x, y);
    D3DXMatrixAffineTransformation2D(&m, scale, nullptr, rotation, &t);
    g_pSprite->SetTransform(&m);
}

void ResetBatchTransform() {
    if (g_pSprite) g_pSprite->SetTransform(&g_matIdentity);
}

// Calls draw(k) for k = -1 down to -n, then 0, then 1 up to n: the tiles
// around the one under the camera, in the order the layers are laid.
template <typename F>
void ForTiles(int32_t n, F draw) {
    for (int32_t k = -1; k >= -n; --k) draw(k);
    draw(0);
    for (int32_t k = 1; k <= n; ++k) draw(k);
}

// A band of the sling from anchor k of the launcher frame to the back of a
// projectile of animation `type` at p: the back band (k = 1) or the front
// band (k = 0).
void DrawBand(const CBox& box, int32_t anchor, float px, float py, int32_t type, uint32_t colour) {
    SpritePoint a;
    if (FAILED(box.levelSprites.GetPoint(BOX_ANIM_LAUNCHER, 0, anchor, &a))) return;
    const IntRect r = box.levelSprites.GetFrameRect(type, 0);
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    float ex, ey;
    const float dx = box.launcherX - px, dy = box.launcherY - py;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) {
        ex = px - dx / length * (w + 3.0f) * 0.5f;
        ey = py - dy / length * (h + 3.0f) * 0.5f;
    } else {
        // At rest on the launcher: both bands reach round its left side.
        ex = px - (anchor == 1 ? w + 3.0f : w - 3.0f) * 0.5f;
        ey = py;
    }
    CSprite band(BOX_ANIM_LAUNCHER, 0.0f, 0.0f, kFrameBand, colour);
    band.RenderAlongSegment(box.levelSprites, static_cast<float>(a.X), static_cast<float>(a.Y), ex, ey);
}

// The six dots of a launch's first tenths of a second from the point p.
void DrawPreviewCurve(const CBox& box, float px, float py, uint32_t colour) {
    const float qx = box.launcherX - px, qy = box.launcherY - py;
    for (int32_t i = 0; i <= 5; ++i) {
        const float k = static_cast<float>(i);
        DrawSpriteFrame(box.levelSprites, px + k * 1.2f * qx, py + k * 1.2f * qy + 4.9f * k * k, BOX_ANIM_DOT, 0,
                        colour);
    }
}

}  // namespace

int32_t BoxBodyFrame(const BoxObject& o, int32_t frameCount) {
    if (o.kind != BOX_KIND_BLOCK || o.hitPoints == o.maxHitPoints || !(o.maxHitPoints > 0.0f)) return 0;
    const int32_t f = static_cast<int32_t>(3.0f - std::floor(o.hitPoints / (o.maxHitPoints * 0.25f)));
    return std::max(0, std::min(f, frameCount - 1));
}

void CBox::GetWorldTransform(D3DXMATRIX* out) const {
    D3DXMATRIX a, b, c, ab;
    D3DXMatrixTranslation(&a, -cameraX, 0.0f, 0.0f);
    D3DXMatrixScaling(&b, zoom, zoom, 1.0f);
    D3DXMatrixTranslation(&c, kScreenCentreX, -cameraYOffset, 0.0f);
    D3DXMatrixMultiply(&ab, &a, &b);
    D3DXMatrixMultiply(out, &ab, &c);
}

void CBox::Render(float time) {
    if (!IsLoaded() || !(zoom > 0.0f)) return;
    const SpriteCollection& sc = levelSprites;
    const float groundRow = cameraYOffset + kScreenHeight;  // world y of the screen's bottom at zoom 1

    // 1. Sky, ten times its size, tiled around the camera.
    const int32_t skyW = sc.GetFrameRect(BOX_ANIM_SCENERY, kFrameSky).width;
    if (skyW > 0) {
        SetBatchTransform(10.0f, 0.0f, 0.0f, cameraYOffset);
        const int32_t a = static_cast<int32_t>(cameraX / (10.0f * static_cast<float>(skyW)));
        const int32_t b = static_cast<int32_t>(1.0f / zoom);
        ForTiles(b, [&](int32_t k) {
            DrawSpriteFrame(sc, static_cast<float>((a + k) * skyW), 0.0f, BOX_ANIM_SCENERY, kFrameSky, 0x7FFFFFFF);
        });
        ResetBatchTransform();
    }

    // 2. Clouds: two rows drifting left, each wrapping every P pixels.
    const int32_t P = worldWidth - launcherXInt + 600;
    if (P > 0) {
        const int32_t r1 = static_cast<int32_t>(time * 75.0f * 0.5f) % P;
        const int32_t r2 = static_cast<int32_t>(time * 75.0f) % P;
        for (int32_t x : {-r1, P - r1})
            DrawSpriteFrame(sc, static_cast<float>(x), cameraYOffset - 100.0f, BOX_ANIM_SCENERY, kFrameClouds,
                            0xFFFFFFFF);
        for (int32_t x : {-r2, P - r2})
            DrawSpriteFrame(sc, static_cast<float>(x), cameraYOffset - 500.0f, BOX_ANIM_SCENERY, kFrameClouds,
                            0xFFFFFFFF);
    }

    // 3. Hills: three far rows with parallax, then the near row fixed to the world.
    const int32_t m = static_cast<int32_t>(1.0f / zoom + 1.0f);
    const int32_t g = static_cast<int32_t>(cameraX / static_cast<float>(kTile));
    const struct {
        int32_t frame;
        float from;
    } rows[] = {{5, 0.95f * cameraX}, {4, 0.9f * cameraX}, {3, 0.85f * cameraX},
                {kFrameNearHills, static_cast<float>(g * kTile)}};
    for (const auto& row : rows)
        ForTiles(m, [&](int32_t k) {
            DrawSpriteFrame(sc, row.from + static_cast<float>(k * kTile), groundRow, BOX_ANIM_SCENERY, row.frame,
                            0xFFFFFFFF);
        });

    // 4. Bodies, each turned about its centre.
    for (b2Body* body : objects) {
        const BoxObject* o = BoxObjectOf(body);
        if (!o) continue;
        objectSprite.colour = 0xFFFFFFFF;
        objectSprite.animation = o->type;
        objectSprite.frame = BoxBodyFrame(*o, sc.GetAnimFrameCount(o->type));
        if (o->kind == BOX_KIND_BLOCK && o->state == BOX_STATE_DOOMED) {
            // Doomed blocks darken: half bright while the timer is at most 1.
            const uint32_t v = AlphaByte(std::fmax(0.5f, o->doomTimer / 3.0f));
            objectSprite.colour = 0xFF000000 | v << 16 | v << 8 | v;
        }
        const b2Vec2& p = body->GetPosition();
        SetBatchTransform(1.0f, body->GetAngle(), BOX_PIXELS_PER_METRE * p.x, BOX_PIXELS_PER_METRE * p.y);
        objectSprite.Render(sc);
        ResetBatchTransform();
    }

    // 5. The waiting row.
    const int32_t queued = std::min(queueCount, static_cast<int32_t>(queuePositions.size()));
    for (int32_t i = nextProjectile + 1; i < queued; ++i)
        DrawSpriteFrame(sc, queuePositions[i].x, queuePositions[i].y, queue[i] + BOX_ANIM_SPLIT, 0, 0xFFFFFFFF);

    // 6. The projectile on the launcher between its bands (none while it hops on).
    if (nextProjectile < queued) {
        projectileX = queuePositions[nextProjectile].x;
        projectileY = queuePositions[nextProjectile].y;
        const int32_t type = queue[nextProjectile] + BOX_ANIM_SPLIT;
        if (loadTimer == 0.0f) DrawBand(*this, 1, projectileX, projectileY, type, 0xFFFFFFFF);
        DrawSpriteFrame(sc, projectileX, projectileY, type, 0, 0xFFFFFFFF);
        if (loadTimer == 0.0f) DrawBand(*this, 0, projectileX, projectileY, type, 0xFFFFFFFF);
    }

    // 7. The launcher.
    DrawSpriteFrame(sc, static_cast<float>(launcherXInt), 0.0f, BOX_ANIM_LAUNCHER, 0, 0xFFFFFFFF);

    // 8. The flight trail, then the aiming preview.
    for (const D3DXVECTOR2& d : trailDots) DrawSpriteFrame(sc, d.x, d.y, BOX_ANIM_DOT, 0, 0xFFFFFFFF);
    for (const D3DXVECTOR2& d : previewDots) DrawSpriteFrame(sc, d.x, d.y, BOX_ANIM_DOT, 0, 0xFFFFFFFF);

    // 9. Particles in world pixels: chips, texts, puffs, shards; the doomed glow.
    g_ParticlesManager.RenderSprites(1, false);
    g_ParticlesManager.RenderSprites(4, true);
    g_ParticlesManager.RenderTexts(1, false);

    // 10. The ground over everything: the fill tiled down from the bottom
    // row, then its edge reaching up to the ground line.
    const int32_t fillH = sc.GetFrameRect(BOX_ANIM_SCENERY, kFrameGroundFill).height;
    const int32_t fillRows = fillH > 0 ? static_cast<int32_t>(groundRow / zoom / static_cast<float>(fillH) + 1.0f) : 0;
    ForTiles(m, [&](int32_t k) {
        const float x = static_cast<float>((g + k) * kTile);
        for (int32_t j = 0; j < fillRows; ++j)
            DrawSpriteFrame(sc, x, groundRow + static_cast<float>(j * fillH), BOX_ANIM_SCENERY, kFrameGroundFill,
                            0xFFFFFFFF);
    });
    ForTiles(m, [&](int32_t k) {
        DrawSpriteFrame(sc, static_cast<float>((g + k) * kTile), groundRow, BOX_ANIM_SCENERY, kFrameGroundEdge,
                        0xFFFFFFFF);
    });

    // 11. The drag hint until the player first takes the projectile.
    if (hintDismissed == 0) RenderHint();
}

void CBox::RenderHint() {
    if (queueCount <= 0) return;
    const int32_t type = queue[0] + BOX_ANIM_SPLIT;
    DrawBand(*this, 1, hintX, hintY, type, 0x7FFFFFFF);
    DrawSpriteFrame(levelSprites, hintX, hintY, type, 0, 0xB2FFFFFF);
    DrawBand(*this, 0, hintX, hintY, type, 0x7FFFFFFF);
    DrawPreviewCurve(*this, hintX, hintY, 0xB2FFFFFF);
    const SpriteCollection& ui = g_ControlsManager.GetSprites();
    DrawSpriteFrame(ui, hintX, hintY, kUiHint, 2, 0xFFFFFFFF);
    DrawSpriteFrame(ui, hintX + 25.0f, hintY + 25.0f, kUiHint, 1, 0xFFFFFFFF);
}

void CBox::RenderHUD() {
    if (!IsLoaded()) return;
    const SpriteCollection& sc = levelSprites;
    if (gameState == BOX_GAME_PLAYING || gameState == BOX_GAME_BONUS) {
        const uint32_t A = AlphaByte(fadeTimer);
        const uint32_t c = A << 24 | 0xFFFFFF;
        // The pause button, dimmed until hovered, and its glow.
        const uint32_t grey = AlphaByte(0.8f + 0.2f * pauseGlow);
        DrawSpriteFrame(sc, 0.0f, 0.0f, BOX_ANIM_HUD, 1, A << 24 | grey << 16 | grey << 8 | grey);
        const float glow = g_ControlsManager.GetShownCount() > 0 ? 0.5f * fadeTimer : pauseGlow * fadeTimer;
        DrawSpriteFrame(sc, 0.0f, 0.0f, BOX_ANIM_HUD, 1, AlphaByte(glow) << 24 | 0xFFFFFF);
        DrawSpriteFrame(sc, 0.0f, 0.0f, BOX_ANIM_HUD, 0, c);
        if (g_pFontMed) g_pFontMed->DrawText(STR_HUD_POWER, 742, 722, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, c);

        // The score bar filled as far as the displayed score, then its frame.
        const IntRect bar = sc.GetFrameRect(BOX_ANIM_HUD, 3);
        CSprite hud(BOX_ANIM_HUD, 0.0f, 0.0f, 3, c);
        hud.RenderClipped(sc, bar.x, bar.y, static_cast<int32_t>(static_cast<float>(bar.width) * scoreBar), bar.height);
        hud.frame = 2;
        hud.Render(sc);
        // The star thresholds, grey until the bar reaches them.
        for (int32_t i = 0; i < 3; ++i) {
            const uint32_t tick = starThresholds[i] <= scoreBar ? c : A << 24 | 0xCCCCCC;
            DrawSpriteFrame(sc, static_cast<float>(bar.width) * starThresholds[i] + static_cast<float>(bar.x), 748.0f,
                            BOX_ANIM_HUD, 4 + i, tick);
        }
        if (g_pFontMed) {
            g_pFontMed->DrawText(STR_SLOT_HUD_LEVEL, 509, 700, TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM, c);
            g_pFontMed->DrawText(STR_SLOT_HUD_LEVELNUM, 509, 722, TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM, c);
            g_pFontMed->DrawText(STR_SCORE, 509, 744, TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM, c);
            g_pFontMed->DrawText(STR_SLOT_SCORE, 509, 765, TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM, c);
        }
    } else if (gameState == BOX_GAME_RESULTS) {
        ResultsPanel panel;
        panel.appear = phaseTimer;
        panel.shown = subState > 0;
        panel.levelNumber = g_UserProgress.CurrentLevel + 1;
        panel.won = result == BOX_RESULT_WON;
        panel.stars = stars;
        panel.reason = STR_LOST_GOAL;
        panel.details[0] = {STR_SCORE, FormatW(u"%d", score)};
        panel.detailCount = 1;
        DrawResultsPanel(device, panel);
        g_ParticlesManager.RenderSprites(0x20, true);
    }
    g_ParticlesManager.RenderSprites(0x40, true);
}
