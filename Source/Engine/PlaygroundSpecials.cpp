// What special pieces do when they go off: the bonuses of removed pieces
// (bomb, shots, line sweeps, time shots) and the wildcard with its strikes
// and charges; the special combinations of a swap (two wildcards, a wildcard
// with an ordinary piece, two line pieces, two bombs, a bomb with a line
// piece); the level-end shots of a moves level and the time bonuses at a time
// level's end.
#include <algorithm>

#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Platform/CrtRand.h"

namespace {
// Random draws of a cell before a search gives up.
constexpr int32_t kCellDraws = 1000;

void Drop(std::vector<BoardPiece*>& list, const BoardPiece* p) {
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}
}  // namespace

bool CPlayground::DrawRandomPieceCell(int32_t& x, int32_t& y) {
    if (m_Cols <= 0 || m_Rows <= 0) return false;
    for (int32_t i = 0; i < kCellDraws; ++i) {
        x = CrtRand() % m_Cols;
        y = CrtRand() % m_Rows;
        if (PieceAt(x, y)) return true;
    }
    return false;
}

void CPlayground::FireBonus(BoardPiece& p) {
    const bool reserved = (p.flags & PF_RESERVED) != 0;
    switch (p.bonus) {
    case 1:
        if (!reserved) FireBomb(p);
        break;
    case 2: FireShots(p); break;
    case 3:
    case 4:
        if (!reserved) FireLineSweeps(p);
        break;
    case 5: FireTimeShots(p); break;
    default: break;
    }
}

void CPlayground::FireBomb(BoardPiece& p) {
    AddScore(100.0f);
    AddScoreText(p.x, p.y, FONT_INDEX_ORANGE, u"100");
    ExplodeBomb(p.x, p.y, 2, true, true);
}

void CPlayground::FireShots(BoardPiece& p) {
    const float cx = p.px + static_cast<float>(m_OriginX), cy = p.py + static_cast<float>(m_OriginY);
    g_ParticlesManager.AddStarBurst(cx, cy, 2.0f, 0xFFA1FDFF, 0x20);
    PlaySound(SND_BONUS);
    if (m_Cols <= 2 || m_Rows <= 2) return;
    for (int32_t shot = 0; shot < 10; ++shot) {
        for (int32_t attempt = 0; attempt < 20; ++attempt) {
            const int32_t x = CrtRand() % (m_Cols - 2) + 1;
            const int32_t y = CrtRand() % (m_Rows - 2) + 1;
            BoardPiece* q = PieceAt(x, y);
            if (!q || q->state != PIECE_IDLE || q->selected || q->kind > PIECE_PLAYABLE_LAST ||
                (q->flags & PF_RESERVED))
                continue;
            q->flags |= PF_RESERVED;
            SpawnActor(ACTOR_SHOT, cx, cy, q->px + static_cast<float>(m_OriginX), q->py + static_cast<float>(m_OriginY),
                       x, y, 1);
            break;
        }
    }
}

void CPlayground::FireLineSweeps(BoardPiece& p) {
    const float cx = p.px + static_cast<float>(m_OriginX), cy = p.py + static_cast<float>(m_OriginY);
    const int32_t first = p.bonus == BONUS_ROW ? 0 : 1, second = p.bonus == BONUS_ROW ? 2 : 3;
    SpawnActor(ACTOR_SWEEP, cx, cy, static_cast<float>(p.x), static_cast<float>(p.y), first, 0, 0);
    SpawnActor(ACTOR_SWEEP, cx, cy, static_cast<float>(p.x), static_cast<float>(p.y), second, 0, 0);
    PlaySound(SND_SWEEP);
}

void CPlayground::FireTimeShots(BoardPiece& p) {
    // Out of the list whatever the clock shows: the piece is on its way out.
    Drop(m_TimeBonus, &p);
    if (m_Limit <= 0.99f) return;
    for (int32_t i = 0; i < 5; ++i) SpawnActor(ACTOR_TIMESHOT, p.px, p.py, 118.0f, 30.0f, p.x, p.y, 0);
}

void CPlayground::FireWildcard(BoardPiece& p) {
    const float cx = p.px + static_cast<float>(m_OriginX), cy = p.py + static_cast<float>(m_OriginY);
    g_ParticlesManager.AddGlowRing(cx, cy, 0xFFFFFFFF, 15.0f, 0x40);
    const BoardPiece* q = m_WildcardPartner;
    m_WildcardPartner = nullptr;
    const int32_t partnerBonus = q ? q->bonus : 0;
    const int32_t kind = q ? q->kind : CrtRand() % m_ColourCount + m_ColourOffset;
    const bool charges = partnerBonus == 3 || partnerBonus == 4;

    int32_t sent = 0;
    for (int32_t x = 0; x < m_Cols; ++x) {
        for (int32_t y = 0; y < m_Rows; ++y) {
            const BoardPiece* t = PieceAt(x, y);
            if (!t || t->kind != kind) continue;
            const float tx = t->px + static_cast<float>(m_OriginX), ty = t->py + static_cast<float>(m_OriginY);
            if (SpawnActor(charges ? ACTOR_CHARGE : ACTOR_STRIKE, cx, cy, tx, ty, x, y, 0) >= 0) ++sent;
            if (!charges) PlaySound(SND_STRIKE);
        }
    }
    if (sent > 0) HoldAllColumns(true);

    if (partnerBonus == 1) {
        // The wildcard waits for its strikes, then goes off once more on a
        // colour of its own choosing.
        m_BusyCount += 1;
        m_WildcardActive = 1;
        p.state = PIECE_IDLE;
        p.flags |= PF_RESERVED;
        p.removeDelay = 1.0f;
    } else {
        p.state = PIECE_VANISHING;
        p.removeDelay = 0.6f;
    }
}

bool CPlayground::ApplySwapCombination(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
    BoardPiece* a = PieceAt(sx, sy);
    BoardPiece* b = PieceAt(tx, ty);
    if (!a || !b) return false;
    const float ax = a->px + static_cast<float>(m_OriginX), ay = a->py + static_cast<float>(m_OriginY);
    const float bx = b->px + static_cast<float>(m_OriginX), by = b->py + static_cast<float>(m_OriginY);

    const SwapCombination combination = CombinationOf(*a, *b);
    switch (combination) {
    case SwapCombination::None:
        return false;

    case SwapCombination::TwoWildcards:
        // Both vanish into twenty comets.
        a->state = PIECE_VANISHING;
        b->state = PIECE_VANISHING;
        g_ParticlesManager.AddBigBurst(ax, ay, 0xFFFFFFFF, 0x40);
        g_ParticlesManager.AddBigBurst(bx, by, 0xFFFFFFFF, 0x40);
        for (int32_t i = 0; i < 10; ++i) SpawnActor(ACTOR_COMET, ax, ay, 0.0f, 0.0f, 60 + CrtRand() % 61, 0, 0);
        for (int32_t i = 0; i < 10; ++i) SpawnActor(ACTOR_COMET, bx, by, 0.0f, 0.0f, 60 + CrtRand() % 61, 0, 0);
        return true;

    case SwapCombination::Wildcard: {
        // The wildcard takes the partner's colour.
        BoardPiece* partner = a->kind == PIECE_WILDCARD ? b : a;
        a->state = PIECE_MARKED;
        b->state = PIECE_MARKED;
        partner->flags |= PF_RESERVED;
        m_WildcardPartner = partner;
        return true;
    }

    case SwapCombination::TwoLines: {
        // A cross, or each its own line.
        a->state = PIECE_MARKED;
        b->state = PIECE_MARKED;
        const bool same = a->bonus == b->bonus;
        const BoardPiece* order[2] = {a, b};
        const float at[2][2] = {{ax, ay}, {bx, by}};
        for (int32_t i = 0; i < 2; ++i) {
            const BoardPiece* p = order[i];
            const bool vertical = same ? i == 0 : p->bonus == BONUS_COLUMN;
            const int32_t first = vertical ? 1 : 0, second = vertical ? 3 : 2;
            const float col = static_cast<float>(p->x), row = static_cast<float>(p->y);
            SpawnActor(ACTOR_SWEEP, at[i][0], at[i][1], col, row, first, 0, 0);
            SpawnActor(ACTOR_SWEEP, at[i][0], at[i][1], col, row, second, 0, 0);
            PlaySound(SND_SWEEP);
        }
        a->bonus = BONUS_NONE;
        b->bonus = BONUS_NONE;
        return true;
    }

    case SwapCombination::TwoBombs:
        // One big blast at once.
        a->state = PIECE_MARKED;
        b->state = PIECE_MARKED;
        a->bonus = BONUS_NONE;
        b->bonus = BONUS_NONE;
        AddScore(250.0f);
        AddScoreText(tx, ty, FONT_INDEX_ORANGE, u"250");
        ExplodeBomb(tx, ty, 4, true, true);
        return true;

    case SwapCombination::BombAndColumn:
    case SwapCombination::BombAndRow: {
        // The combination clears around the cell, then sweeps three columns
        // (column piece) or three rows (row piece).
        a->state = PIECE_MARKED;
        b->state = PIECE_MARKED;
        a->bonus = BONUS_NONE;
        b->bonus = BONUS_NONE;
        const float px = static_cast<float>(tx * m_CellW + m_OriginX), py = static_cast<float>(ty * m_CellH + m_OriginY);
        SpawnActor(ACTOR_COMBO, px, py, static_cast<float>(tx), static_cast<float>(ty), b->kind,
                   combination == SwapCombination::BombAndColumn ? 1 : 0, 0);
        PlaySound(SND_STRIKE);
        for (int32_t c = tx - 1; c <= tx + 1; ++c)
            if (c >= 0 && c < m_Cols && m_ColumnFlags) m_ColumnFlags[c] |= COLUMN_HOLD;
        return true;
    }
    }
    return false;
}

void CPlayground::UpdateLevelEndShots(float dt) {
    if (m_LevelType != LEVEL_MOVES || m_SubState != 3 || m_Limit < 1.0f) return;
    if (m_ShotTimer > 0.0f) m_ShotTimer = std::max(0.0f, m_ShotTimer - dt);
    if (m_ShotTimer != 0.0f) return;

    int32_t x = 0, y = 0;
    // A board with no piece to aim at lets the move go without its shot, and
    // the board is looked at again as after a shot's arrival.
    if (DrawRandomPieceCell(x, y)) {
        PlaySound(SND_SHOT);
        SpawnActor(ACTOR_MOVESHOT, 135.0f, 30.0f, static_cast<float>(x * m_CellW + m_OriginX),
                   static_cast<float>(y * m_CellH + m_OriginY), x, y, 1);
    } else {
        m_CanPlay = 0;
    }
    m_Limit = std::max(0.0f, m_Limit - 1.0f);
    g_StringsManager.FormatString(STR_SLOT_HUD_LIMIT, u"%d", static_cast<int32_t>(m_Limit));
    if (m_ShotInterval > 0.15f) m_ShotInterval = std::max(0.15f, m_ShotInterval - 0.1f);
    m_ShotTimer = m_ShotInterval;
}

void CPlayground::FireTimeBonus() {
    if (m_TimeBonus.empty()) return;
    const size_t i = static_cast<size_t>(CrtRand()) % m_TimeBonus.size();
    BoardPiece* p = m_TimeBonus[i];
    m_TimeBonus.erase(m_TimeBonus.begin() + static_cast<std::ptrdiff_t>(i));
    if (!p) return;
    const int32_t x = p->x, y = p->y;
    ExplodeBomb(x, y, 2, false, true);
    AddScore(200.0f);
    AddScoreText(x, y, FONT_INDEX_ORANGE, u"200");
}
