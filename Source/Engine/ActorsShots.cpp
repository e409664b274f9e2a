// Shots (to a cell, the level-end move shot's flight, the time shot), sweeps
// along a row or column, the pointers that strike or charge a piece, and the
// bomb-and-line combination actor.
#include <cmath>

#include "Engine/Common.h"
#include "Engine/Maths.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/SoundManager.h"
#include "Platform/CrtRand.h"

namespace {
constexpr float kSweepSpeed = 750.0f;    // pixels per second
constexpr float kPointerSpeed = 400.0f;  // pixels per second

// Only a piece at rest or falling may be marked by an effect: a piece under a
// swap, or one already on its way out, is left to what holds it.
bool Markable(const BoardPiece* p) { return p && (p->state == PIECE_IDLE || p->state == PIECE_FALLING); }

// Stricter than Markable: falling pieces, non-blastable kinds and the drop item are passed over by
// sweeps.
bool Sweepable(const BoardPiece* p) {
    return p && p->state == PIECE_IDLE && p->kind <= PIECE_BLASTABLE_LAST && p->kind != PIECE_DROPITEM;
}

// Other actors of a kind than the one given.
bool AnyOtherActor(const std::vector<BoardActor*>& actors, const BoardActor& self, int32_t kind) {
    // Lets an ending actor tell whether it is the last of its kind before shared state is
    // released.
    for (const BoardActor* a : actors)
        if (a != &self && a->kind == kind) return true;
    return false;
}

}  // namespace

// s is the share of the flight done. The Hermite value eases the move from start to target, and
// sin(s·π) bows the path by the random (vx, vy) from SpawnActor; the bow is full at s 0.5 and zero
// at both ends. The trail is fed in screen coordinates, so the board point goes through
// m_BoardMatrix first.
bool CPlayground::UpdateShotActor(BoardActor& a, float dt) {
    const float s = a.span > 0.0f ? a.time / a.span : 1.0f;
    const float h = EvalHermiteCurve(s);
    const float w = sinf(s * kPi);
    a.x = (1.0f - h) * a.startX + h * a.targetX + w * a.vx;
    a.y = (1.0f - h) * a.startY + h * a.targetY + w * a.vy;
    if (g_Ticker.Flag(50) && CrtRand() % 1000 < 500) AddShotSparks(a.x, a.y);
    D3DXVECTOR2 board(a.x, a.y), screen;
    D3DXVec2TransformCoord(&screen, &board, &m_BoardMatrix);
    g_ParticlesManager.PushTrailPoint(a.param, screen.x, screen.y, 12.0f);
    a.time += dt;
    // The flight lasts span seconds, which SpawnActor set to a random 0 to 0.4 plus distance/800;
    // a 400-pixel flight takes 0.5 to 0.9 seconds.
    if (a.time < a.span) return false;

    switch (a.kind) {
    case ACTOR_SHOT: {
        PlaySoundUnlessPlaying(SND_LINE);
        BoardPiece* p = PieceAt(a.cellX, a.cellY);
        if (Markable(p)) {
            // A selected piece drops the selection before it is marked, so no marked piece stays
            // selected.
            if (p->selected) ClearSelection(false);
            p->state = PIECE_MARKED;
            p->flags |= PF_BLAST;
        }
        m_ShakeAmplitude = 4.0f;
        g_ParticlesManager.AddStarBurst(a.x, a.y, 1.0f, 0xFFA1FDFF, 0x20);
        break;
    }
    case ACTOR_MOVESHOT: OnMoveShotArrived(a); break;
    case ACTOR_TIMESHOT:
        m_Limit += 1.0f;
        PlaySound(SND_TIME_SHOT);
        PrintClock(static_cast<int32_t>(m_Limit), STR_SLOT_HUD_LIMIT);
        break;
    default: break;
    }
    m_BusyCount -= 1;
    return true;
}

bool CPlayground::UpdateSweepActor(BoardActor& a, float dt) {
    a.time += dt;
    const float step = kSweepSpeed * dt;
    int32_t visitX = -1, visitY = -1;
    bool done = false;
    switch (a.param) {
    case 0:  // right
        a.x += step;
        // cellX is the next cell to visit, one beyond the sweep's own cell from SpawnActor. A cell
        // is visited once x passes its left edge pixel, then the index moves on: with cells 60
        // wide and cellX 3, the visit comes at x > 180. At most one cell is visited per frame.
        if (a.cellX < m_Cols && a.x > static_cast<float>(a.cellX * m_CellW)) visitX = a.cellX++, visitY = a.cellY;
        // The sweep keeps moving past the last cell until it leaves the screen.
        done = a.x > kScreenWidth;
        break;
    case 1:  // up
        a.y -= step;
        if (a.cellY > 0 && a.y < static_cast<float>(a.cellY * m_CellH)) visitX = a.cellX, visitY = a.cellY--;
        done = a.y < 0.0f;
        break;
    case 2:  // left
        a.x -= step;
        if (a.cellX > 0 && a.x < static_cast<float>(a.cellX * m_CellW)) visitX = a.cellX--, visitY = a.cellY;
        done = a.x < 0.0f;
        break;
    default:  // down
        a.y += step;
        if (a.cellY < m_Rows && a.y > static_cast<float>(a.cellY * m_CellH)) visitX = a.cellX, visitY = a.cellY++;
        done = a.y > kScreenHeight;
        break;
    }
    // visitX stays -1 when no edge was crossed in this frame.
    if (visitX >= 0) {
        BoardPiece* p = PieceAt(visitX, visitY);
        if (Sweepable(p)) {
            p->state = PIECE_MARKED;
            p->flags |= PF_BLAST;
            AddScore(15.0f);
            AddScoreText(visitX, visitY, FONT_INDEX_MED, u"15");
        }
    }
    if (g_Ticker.Flag(20)) AddPuffPair(a.x, a.y, 5, 0.6f, 1.2f);
    if (!done) return false;

    const bool vertical = a.param == 1 || a.param == 3;
    // SpawnActor set COLUMN_HOLD for a vertical sweep's column. It is released only if no other
    // vertical sweep still runs in that column (a combo sends one up and one down the same
    // column), and is left as it is while m_GateState is 1.
    if (vertical && m_GateState != 1 && a.cellX >= 0 && a.cellX < m_Cols && m_ColumnFlags) {
        bool columnStillSwept = false;
        for (const BoardActor* o : m_Actors)
            if (o != &a && o->kind == ACTOR_SWEEP && (o->param == 1 || o->param == 3) && o->cellX == a.cellX)
                columnStillSwept = true;
        if (!columnStillSwept) m_ColumnFlags[a.cellX] &= static_cast<uint8_t>(~COLUMN_HOLD);
    }
    m_BusyCount -= 1;
    return true;
}

bool CPlayground::UpdatePointerActor(BoardActor& a, float dt) {
    a.time += dt;
    a.x += kPointerSpeed * dt * cosf(a.span);
    a.y += kPointerSpeed * dt * sinf(a.span);
    if (g_Ticker.Flag(50)) AddPuffPair(a.x, a.y, 5, 0.5f, 0.8f);
    const float dx = a.x - a.targetX, dy = a.y - a.targetY;
    // The pointer flies straight along span at kPointerSpeed and arrives within 10 pixels of its
    // target (100 is the squared distance).
    if (dx * dx + dy * dy > 100.0f) return false;

    BoardPiece* p = PieceAt(a.param, a.param2);
    if (a.kind == ACTOR_STRIKE) {
        g_ParticlesManager.AddGlowRing(a.targetX, a.targetY, 0xFFFFFFFF, 15.0f, 0x40);
        // A strike marks the piece without PF_BLAST and scores 10. A charge, below, charges any
        // piece present, whatever its state.
        if (Markable(p)) {
            p->state = PIECE_MARKED;
            AddScore(10.0f);
        }
    } else {
        g_ParticlesManager.AddBigBurst(a.targetX, a.targetY, 0xFFFFFFFF, 0x40);
        if (p) ChargePiece(*p);
    }
    m_BusyCount -= 1;
    // Only the last pointer of its kind releases the hold on all columns.
    if (!AnyOtherActor(m_Actors, a, a.kind)) HoldAllColumns(false);
    return true;
}

void CPlayground::ChargePiece(BoardPiece& p) {
    // The random low bit picks BONUS_ROW or the value after it. Ice and lock are each broken at
    // most once, each with its shards, and the piece is appended to m_LevelEndBonus on every call,
    // so a second charge appends it again.
    p.bonus = BONUS_ROW + (CrtRand() & 1);
    if (p.frozen) {
        p.frozen = 0;
        OnPieceCollected(GOAL_ICE, 1);
        UpdateTilesPercent();
        AddShellShards(p.px, p.py, 15, 7, 150.0f, -350.0f);
    }
    if (p.locked) {
        p.locked = 0;
        PlaySoundUnlessPlaying(SND_LOCK_BREAK);
        AddShellShards(p.px, p.py, 8, 8, 200.0f, -400.0f);
        RemoveFillersBelow(p.x, p.y);
    }
    m_LevelEndBonus.push_back(&p);
}

bool CPlayground::UpdateComboActor(BoardActor& a, float dt) {
    a.time += dt;
    const float before = a.span;
    // span starts at 1 from SpawnActor and grows by 2 per second, so it crosses 2 after 0.5
    // seconds and the ring of eight neighbours is marked once, at that crossing.
    a.span += 2.0f * dt;
    if (before < 2.0f && a.span >= 2.0f) {
        // Left column top to bottom, below, right column bottom to top, above.
        static const int32_t kRing[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
        for (const auto& d : kRing) {
            BoardPiece* p = PieceAt(a.cellX + d[0], a.cellY + d[1]);
            if (Markable(p) && p->kind <= PIECE_BLASTABLE_LAST && p->kind != PIECE_DROPITEM) p->state = PIECE_MARKED;
        }
    }
    // time reaches 1 after one second; then the combo clears the hold on the three columns around
    // its cell and launches its sweeps.
    if (a.time < 1.0f) return false;

    m_BusyCount -= 1;
    g_ParticlesManager.AddBigBurst(a.x, a.y, 0xFFFFFFFF, 0x40);
    for (int32_t c = a.cellX - 1; c <= a.cellX + 1; ++c)
        if (c >= 0 && c < m_Cols && m_ColumnFlags) m_ColumnFlags[c] &= static_cast<uint8_t>(~COLUMN_HOLD);
    // param2 1 sweeps three columns, each up (1) and down (3); any other value sweeps three rows,
    // each right (0) and left (2). Lines off the board are skipped: with columns at cellX 0, the
    // line at offset -1 goes, leaving two lines and four sweeps.
    const bool columns = a.param2 == 1;
    for (int32_t i = 0; i < 3; ++i) {
        // The line through the cell first, then the one before it, then the one after.
        const int32_t off = i == 0 ? 0 : (i == 1 ? -1 : 1);
        const int32_t c = columns ? a.cellX + off : a.cellX;
        const int32_t r = columns ? a.cellY : a.cellY + off;
        if (columns ? (c < 0 || c >= m_Cols) : (r < 0 || r >= m_Rows)) continue;
        const float px = static_cast<float>(c * m_CellW + m_OriginX);
        const float py = static_cast<float>(r * m_CellH + m_OriginY);
        const int32_t first = columns ? 1 : 0, second = columns ? 3 : 2;
        // Both sweeps start from the line's cell in opposite directions, and each raises
        // m_BusyCount through SpawnActor.
        SpawnActor(ACTOR_SWEEP, px, py, static_cast<float>(c), static_cast<float>(r), first, 0, 0);
        SpawnActor(ACTOR_SWEEP, px, py, static_cast<float>(c), static_cast<float>(r), second, 0, 0);
        PlaySound(SND_SWEEP);
    }
    return true;
}
