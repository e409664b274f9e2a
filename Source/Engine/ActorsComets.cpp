// Comets out of a double-wildcard swap, the storm that schedules the meteors,
// the meteors, the reshuffle's sweep and the drop item's flight to the gate.
#include <algorithm>
#include <cmath>

#include "Engine/Common.h"
#include "Engine/Maths.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/SoundManager.h"
#include "Platform/CrtRand.h"

namespace {
float Uniform(float lo, float hi) { return lo + static_cast<float>(CrtRand()) * (hi - lo) / CRT_RAND_MAX; }
}  // namespace

bool CPlayground::UpdateCometActor(BoardActor& a, float dt) {
    if (a.time != 1.0f) a.time = std::min(a.time + 0.9f * dt, 1.0f);
    if (g_Ticker.Flag(50)) AddPuffPair(a.x, a.y, 5, 0.6f, 1.2f);
    a.x += 600.0f * dt * cosf(a.span);
    a.y -= 600.0f * dt * sinf(a.span);
    if (a.time != 1.0f) return false;

    m_BusyCount -= 1;
    bool otherComet = false;
    for (const BoardActor* o : m_Actors)
        if (o != &a && o->kind == ACTOR_COMET) otherComet = true;
    // The storm's positions are never read: only its count of strikes.
    if (!otherComet)
        SpawnActor(ACTOR_STORM, kScreenWidth, 0.0f, cosf(kPi / 6.0f) * kScreenHeight, kScreenHeight, 15, 0, 0);
    return true;
}

bool CPlayground::UpdateStormActor(BoardActor& a, float) {
    if (a.param > 0 && g_Ticker.Flag(250)) {
        int32_t x = 0, y = 0;
        // A board without a piece to strike lets this strike go.
        if (DrawRandomPieceCell(x, y)) {
            const BoardPiece* p = PieceAt(x, y);
            const float px = p->px + static_cast<float>(m_OriginX);
            SpawnActor(ACTOR_METEOR, px, -200.0f, px, p->py + static_cast<float>(m_OriginY), x, y, 0);
        }
        a.param -= 1;
    }
    if (a.param > 0) return false;
    m_BusyCount -= 1;
    return true;
}

bool CPlayground::UpdateMeteorActor(BoardActor& a, float dt) {
    if (a.time != 1.0f) a.time = std::min(a.time + dt, 1.0f);
    if (g_Ticker.Flag(70)) AddPuffPair(a.x, a.y, 5, 1.6f, 2.2f);
    a.x = a.startX + a.time * (a.targetX - a.startX);
    a.y = a.startY + a.time * (a.targetY - a.startY);
    if (a.time != 1.0f) return false;
    // The blast goes off at its cell whatever stands there now.
    ExplodeBomb(a.cellX, a.cellY, 2, true, false);
    m_BusyCount -= 1;
    return true;
}

bool CPlayground::UpdateReshuffleActor(BoardActor& a, float dt) {
    a.time += 0.5f * dt;
    a.x = a.startX + a.time * (a.targetX - a.startX);
    a.y = a.startY + a.time * (a.targetY - a.startY);
    m_ShakeAmplitude = 8.0f;
    if (g_Ticker.Flag(50)) {
        const float sx = a.x + Uniform(-150.0f, 150.0f);
        const float sy = a.y + Uniform(-150.0f, 150.0f);
        const float lifetime = Uniform(1.5f, 2.0f);
        const float scale = Uniform(2.0f, 3.0f);
        const float rotation = Uniform(0.0f, 2.0f * kPi);
        const float spin = Uniform(-1.0f, 1.0f);
        D3DXVECTOR2 screen(sx, sy), board;
        D3DXVec2TransformCoord(&board, &screen, &m_InverseMatrix);
        g_ParticlesManager.AddSprite(5, false, 2, &board, nullptr, nullptr, lifetime, scale, 1.0f, rotation, spin, 1.0f,
                                     0.5f, 0xFFFFFFFF, 0x20);
    }
    return a.time >= 1.0f;
}

bool CPlayground::UpdateDropItemActor(BoardActor& a, float dt) {
    a.time += 0.6f * dt;
    const float wobble = 40.0f * sinf(2.0f * kPi * a.time);
    a.x = a.startX + a.time * (a.targetX - a.startX) + wobble;
    a.y = a.startY + a.time * (a.targetY - a.startY) + wobble;
    a.angle += 8.0f * dt;
    if (g_Ticker.Flag(20)) AddPuffPair(a.x, a.y, 2, 0.6f, 1.2f);
    if (a.time < 1.0f) return false;

    g_ParticlesManager.AddBigBurst(a.targetX, a.targetY, 0xFFFFFFFF, 0x40);
    PlaySound(SND_BONUS_APPLIED);
    FillBoard();
    // Every flight that left raised the busy count once, and the end of the
    // gate's fill lowers it once: a flight landing while an earlier one's fill
    // still runs gives its own share back here.
    if (m_GateState == 1) m_BusyCount -= 1;
    m_GateState = 1;
    if (BoardPiece* gate = PieceAt(m_GateCellX + 1, m_GateCellY + 1)) gate->state = PIECE_VANISHING;
    return true;
}
