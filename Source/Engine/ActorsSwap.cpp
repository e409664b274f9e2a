// The swap actors: the slide of two pieces into each other's cells, the check
// on arrival (special combinations, lines, nothing), the special-piece
// marking of long lines, the move count and the slide back.
#include <utility>

#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"

namespace {
// The run of pieces of one kind through (x, y) along (dx, dy), the cell
// itself included; pieces vanishing, recolouring, moving or swapping end it.
int32_t RunLength(const CPlayground& b, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t kind) {
    int32_t n = 1;
    for (int32_t sign = -1; sign <= 1; sign += 2)
        for (int32_t i = 1;; ++i) {
            const BoardPiece* q = b.PieceAt(x + sign * i * dx, y + sign * i * dy);
            if (!q || q->kind != kind || q->state > PIECE_MARKED) break;
            ++n;
        }
    return n;
}
}  // namespace

void CPlayground::MarkSpecialPiece(int32_t x, int32_t y, int32_t n, bool horizontalSwap) {
    BoardPiece* p = PieceAt(x, y);
    if (!p) return;
    const int32_t across = RunLength(*this, x, y, 1, 0, p->kind);
    const int32_t down = RunLength(*this, x, y, 0, 1, p->kind);
    uint16_t bit = 0;
    if (across == 5 || down == 5) bit = PF_TO_WILDCARD;
    else if (n > 4) bit = PF_TO_BOMB;
    else if (n == 4) bit = horizontalSwap ? PF_TO_ROW : PF_TO_COLUMN;
    if (!bit) return;
    p->flags |= bit;
    g_ParticlesManager.AddStarBurst(static_cast<float>(x * m_CellW + m_OriginX),
                                    static_cast<float>(y * m_CellH + m_OriginY), 1.0f, 0xFFFFFFFF, 0x20);
}

void CPlayground::CountMove(const BoardActor& a) {
    if (m_LevelType != LEVEL_MOVES || a.kind != ACTOR_SWAP) return;
    m_Limit -= 1.0f;
    m_ClockPulse = 1.0f;
    // The last move keeps the board busy until the level's end takes over.
    if (m_Limit == 0.0f) m_BusyCount += 1;
    g_StringsManager.FormatString(STR_SLOT_HUD_LIMIT, u"%d", static_cast<int32_t>(m_Limit));
}

bool CPlayground::UpdateSwapActor(BoardActor& a, float dt) {
    const int32_t sx = static_cast<int32_t>(a.startX), sy = static_cast<int32_t>(a.startY);
    const int32_t tx = static_cast<int32_t>(a.targetX), ty = static_cast<int32_t>(a.targetY);
    BoardCell* cs = CellAt(sx, sy);
    BoardCell* ct = CellAt(tx, ty);
    const float spx = static_cast<float>(sx * m_CellW), spy = static_cast<float>(sy * m_CellH);
    const float tpx = static_cast<float>(tx * m_CellW), tpy = static_cast<float>(ty * m_CellH);

    // Each piece takes the other's cell: coordinates, position, target, and
    // the cells' pointers.
    auto exchange = [&]() {
        BoardPiece* ps = cs->piece;
        BoardPiece* pt = ct->piece;
        ps->x = tx;
        ps->y = ty;
        ps->px = ps->targetX = tpx;
        ps->py = ps->targetY = tpy;
        pt->x = sx;
        pt->y = sy;
        pt->px = pt->targetX = spx;
        pt->py = pt->targetY = spy;
        std::swap(cs->piece, ct->piece);
    };
    // The two pieces between the cells at the slide's progress.
    auto place = [&]() {
        cs->piece->px = spx + a.time * (tpx - spx);
        cs->piece->py = spy + a.time * (tpy - spy);
        ct->piece->px = tpx - a.time * (tpx - spx);
        ct->piece->py = tpy - a.time * (tpy - spy);
    };

    // While sliding, both cells must still hold their swapping pieces: when
    // an effect took one, the other goes back to rest in its cell.
    if (a.phase == 0 || a.phase == 2) {
        const bool intact = cs && ct && cs->piece && ct->piece && cs->piece->state == PIECE_SWAPPING &&
                            ct->piece->state == PIECE_SWAPPING;
        if (!intact) {
            for (BoardCell* c : {cs, ct}) {
                BoardPiece* p = c ? c->piece : nullptr;
                if (!p || p->state != PIECE_SWAPPING) continue;
                p->state = PIECE_IDLE;
                p->px = p->targetX = static_cast<float>(p->x * m_CellW);
                p->py = p->targetY = static_cast<float>(p->y * m_CellH);
            }
            return true;
        }
    }

    if (a.phase == 0) {
        a.time += 4.0f * dt;
        if (a.time >= 1.0f) a.time = 1.0f;
        place();
        if (a.time < 1.0f) return false;
        a.phase = 1;
        exchange();
    }

    if (a.phase == 1) {
        if (ApplySwapCombination(sx, sy, tx, ty)) {
            CountMove(a);
            return true;
        }
        const int32_t nS = CheckMatchAt(sx, sy, false);
        const int32_t nT = CheckMatchAt(tx, ty, false);
        if (nS + nT < 3) {
            a.time = 0.0f;
            if (a.kind == ACTOR_POWERSWAP) {
                // The power swap stands without a line, and costs no move.
                cs->piece->state = PIECE_IDLE;
                ct->piece->state = PIECE_IDLE;
                return true;
            }
            a.phase = 2;  // and the slide back starts in this frame
        } else {
            for (BoardCell* c : {cs, ct})
                if (c->piece && c->piece->state == PIECE_SWAPPING) c->piece->state = PIECE_IDLE;
            const bool horizontal = sx != tx;
            MarkSpecialPiece(sx, sy, nS, horizontal);
            MarkSpecialPiece(tx, ty, nT, horizontal);
            const int32_t n = nS + nT;
            const float points = 5.0f * static_cast<float>(n * n);
            AddScore(points);
            AddScoreText(tx, ty, FONT_INDEX_MED, FormatW(u"%d", static_cast<int32_t>(points)).c_str());
            PlaySound(SND_LINE);
            if (g_pSoundManager) g_pSoundManager->SetFrequency(SND_COMBO_RISE, 3.0f);
            PlaySound(SND_COMBO_RISE);
            CountMove(a);
            return true;
        }
    }

    if (a.phase == 2) {
        a.time += 4.0f * dt;
        if (a.time >= 1.0f) a.time = 1.0f;
        place();
        if (a.time < 1.0f) return false;
        exchange();
        cs->piece->state = PIECE_IDLE;
        ct->piece->state = PIECE_IDLE;
        return true;
    }
    return false;
}
