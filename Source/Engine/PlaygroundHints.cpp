// The board's helping and destroying rules: the search for a possible move
// (the hint, and whether the board must be reshuffled), clearing the hint and
// the selection, the reshuffle's colour map and phases, the bomb blast and the
// paid power-ups.
#include <algorithm>
#include <cmath>

#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/SoundManager.h"
#include "Platform/CrtRand.h"

namespace {
// Left, up, right, down: direction d and (d + 2) % 4 are opposite.
const int32_t kDirections[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

// The blast's cells: a plus, the 3 x 3 square, four more in line, the 5 x 5
// square without its corners.
const int32_t kBlast[21][2] = {
    {0, 0},  {1, 0},  {0, 1},  {-1, 0}, {0, -1}, {1, -1}, {1, 1},  {-1, 1}, {-1, -1}, {0, -2}, {2, 0},
    {0, 2},  {-2, 0}, {1, -2}, {2, -1}, {2, 1},  {1, 2},  {-1, 2}, {-2, 1}, {-2, -1}, {-1, -2},
};

int32_t BlastCells(int32_t level) {
    switch (level) {
    case 1: return 5;
    case 2: return 9;
    case 3: return 13;
    case 4: return 21;
    default: return 1;
    }
}

bool Movable(const BoardPiece* p) { return p && !p->locked && !p->frozen; }
}  // namespace

int32_t CPlayground::FindHint(int32_t flag) {
    (void)flag;
    m_HintLength = 0;
    if (!m_Cells) return 0;
    auto at = [&](int32_t x, int32_t y, int32_t d, int32_t steps) {
        return PieceAt(x + kDirections[d][0] * steps, y + kDirections[d][1] * steps);
    };
    auto found = [&](BoardPiece* first, BoardPiece* second) {
        m_HintPath[0] = first;
        m_HintPath[1] = second;
        m_HintLength = 2;
        return 1;
    };
    const int32_t W = m_Cols - 2, H = m_Rows - 2;
    for (int32_t x = 1; x <= W; ++x) {
        for (int32_t y = 1; y <= H; ++y) {
            BoardPiece* p = m_Cells[x][y].piece;
            if (!p || p->kind > PIECE_PLAYABLE_LAST) continue;
            const int32_t k = p->kind;
            // Two in a line and a third that can slide into the cell after them.
            for (int32_t d = 0; d < 4; ++d) {
                const BoardPiece* a = at(x, y, d, 1);
                BoardPiece* b = at(x, y, d, 2);
                if (!a || a->kind != k || !Movable(b) || b->kind > PIECE_PLAYABLE_LAST) continue;
                const int32_t bx = x + 2 * kDirections[d][0], by = y + 2 * kDirections[d][1];
                for (int32_t e = 0; e < 4; ++e) {
                    if (e == (d + 2) % 4) continue;
                    BoardPiece* c = at(bx, by, e, 1);
                    if (Movable(c) && c->kind == k) return found(c, b);
                }
            }
            // A gap between two that a third can slide into.
            if (!Movable(p)) continue;
            for (int32_t d = 0; d < 4; ++d) {
                const BoardPiece* a = at(x, y, d, 1);
                const BoardPiece* b = at(x, y, (d + 2) % 4, 1);
                if (!a || a->kind > PIECE_PLAYABLE_LAST || !b || b->kind != a->kind) continue;
                for (int32_t f = 0; f < 4; ++f) {
                    if (f == d || f == (d + 2) % 4) continue;
                    BoardPiece* c = at(x, y, f, 1);
                    if (Movable(c) && c->kind == a->kind) return found(c, p);
                }
            }
        }
    }
    // No line move: a wildcard, else the last pair of neighbouring bonus pieces.
    static const int32_t kPairOrder[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    BoardPiece* pair[2] = {nullptr, nullptr};
    for (int32_t x = 1; x <= W; ++x) {
        for (int32_t y = 1; y <= H; ++y) {
            BoardPiece* p = m_Cells[x][y].piece;
            if (!p) continue;
            if (p->kind == PIECE_WILDCARD) {
                m_HintPath[0] = p;
                m_HintLength = 1;
                return 1;
            }
            if (p->kind > PIECE_PLAYABLE_LAST || p->bonus <= BONUS_NONE) continue;
            for (const auto& o : kPairOrder) {
                BoardPiece* q = PieceAt(x + o[0], y + o[1]);
                if (q && q->bonus > BONUS_NONE) {
                    pair[0] = p;
                    pair[1] = q;
                    break;
                }
            }
        }
    }
    if (pair[0]) return found(pair[0], pair[1]);
    if (m_LevelType == LEVEL_MOVES && m_PowerMeter >= 100.0f)
        return std::min(static_cast<int32_t>(std::floor(m_PowerMeter / 100.0f)), g_PowerUpsUnlocked) - 5;
    return 0;
}

bool CPlayground::CanEverMove() {
    if (!m_Cells) return false;
    // A drop item collected, or on its way to the gate, opens covered cells:
    // the board may yet change without a move.
    if (m_GateState == 1 || FindActor(ACTOR_DROPITEM)) return true;
    for (int32_t x = 1; x < m_Cols - 1; ++x)
        for (int32_t y = 1; y < m_Rows - 1; ++y) {
            const BoardPiece* p = m_Cells[x][y].piece;
            if (p && p->kind == PIECE_DROPITEM && m_Cells[x][y + 1].borderMask != 0) return true;
        }
    auto swappable = [&](const BoardPiece* p) {
        return p && p->kind <= PIECE_PLAYABLE_LAST && !p->locked && !p->frozen;
    };
    // The kind a piece can have after a reshuffle: -2 when it never takes
    // part in a line, its own kind when a reshuffle leaves it (a drop item),
    // the kind of its colour when it keeps that (locked and frozen pieces),
    // else -1: any colour.
    auto lineKind = [&](const BoardPiece* p) {
        if (!p || p->kind > PIECE_PLAYABLE_LAST) return -2;
        if (p->kind == PIECE_DROPITEM || p->kind == PIECE_PLAYABLE_LAST) return p->kind;
        if ((p->locked || p->frozen) && p->colour >= 0 && p->colour < m_ColourCount) return m_ColourTable[p->colour];
        return -1;
    };
    auto agree = [](int32_t a, int32_t b) { return a != -2 && b != -2 && (a == -1 || b == -1 || a == b); };
    // The piece from (fx, fy) lands on (tx, ty): a line of three through
    // its new cell that leaves out the cell it came from.
    auto linesUp = [&](int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
        const int32_t moving = lineKind(PieceAt(fx, fy));
        for (const auto& d : kDirections) {
            if (d[0] < 0 || d[1] < 0) continue;  // each axis once
            for (int32_t start = -2; start <= 0; ++start) {
                int32_t kinds[2];
                int32_t n = 0;
                bool fits = true;
                for (int32_t i = start; i < start + 3 && fits; ++i) {
                    if (i == 0) continue;
                    const int32_t x = tx + d[0] * i, y = ty + d[1] * i;
                    if (x == fx && y == fy) fits = false;
                    else kinds[n++] = lineKind(PieceAt(x, y));
                }
                if (fits && agree(moving, kinds[0]) && agree(moving, kinds[1]) && agree(kinds[0], kinds[1]))
                    return true;
            }
        }
        return false;
    };
    for (int32_t x = 1; x < m_Cols - 1; ++x)
        for (int32_t y = 1; y < m_Rows - 1; ++y) {
            if (!swappable(PieceAt(x, y))) continue;
            for (const auto& d : kDirections) {
                if (d[0] < 0 || d[1] < 0) continue;  // each pair once
                const int32_t nx = x + d[0], ny = y + d[1];
                if (!swappable(PieceAt(nx, ny))) continue;
                if (linesUp(x, y, nx, ny) || linesUp(nx, ny, x, y)) return true;
            }
        }
    return false;
}

void CPlayground::ClearHint() {
    m_HintTimer = 5.0f;
    m_HintShown = 0;
    for (int32_t i = 0; i < m_HintLength; ++i) {
        BoardPiece* p = m_HintPath[i];
        bool selected = false;
        for (int32_t s = 0; s < m_SelectionCount && s < 2; ++s) selected = selected || m_Selection[s] == p;
        if (p && !selected) p->selected = 0;
    }
    m_HintLength = 0;
    m_HintPhase = 0.0f;
}

void CPlayground::ClearSelection(bool clearGlow) {
    m_SelectionCount = 0;
    m_Selecting = 0;
    m_PressActive = 0;
    m_Selection[0] = m_Selection[1] = nullptr;
    if (m_Cells) {
        for (int32_t x = 0; x < m_Cols; ++x)
            for (int32_t y = 0; y < m_Rows; ++y)
                if (BoardPiece* p = m_Cells[x][y].piece) {
                    p->selected = 0;
                    if (clearGlow) p->glow = 0.0f;
                }
    }
    ClearHint();
}

void CPlayground::ShuffleColourMap() {
    if (!m_Cells) return;
    // Locked and frozen pieces keep their colour: their entries are fixed.
    auto fixed = [&](int32_t x, int32_t y) {
        const BoardPiece* p = PieceAt(x, y);
        return p && (p->locked || p->frozen) && p->colour >= 0 && p->colour < m_ColourCount;
    };
    for (int32_t y = 0; y < m_Rows; ++y) {
        for (int32_t x = 0; x < m_Cols; ++x) {
            m_ColourMap[x][y] = CrtRand() % m_ColourCount;
            if (fixed(x, y)) m_ColourMap[x][y] = m_Cells[x][y].piece->colour;
        }
    }
    auto entry = [&](int32_t x, int32_t y) { return m_ColourMap[x][y]; };
    // Redraws one entry of a line through (x, y): the middle, or an end when
    // the middle is fixed. False when every entry of the line is fixed.
    auto breakLine = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
        const int32_t cells[3][2] = {{x, y}, {x + dx, y + dy}, {x - dx, y - dy}};
        for (const auto& c : cells)
            if (!fixed(c[0], c[1])) {
                m_ColourMap[c[0]][c[1]] = CrtRand() % m_ColourCount;
                return true;
            }
        return false;
    };
    // Passes until one changes nothing. Every column of the board is a
    // middle, the first one included.
    for (int32_t pass = 0; pass < 16; ++pass) {
        bool changed = false;
        for (int32_t y = m_Rows - 2; y >= 1; --y) {
            for (int32_t x = 1; x <= m_Cols - 2; ++x) {
                for (int32_t tries = 0; tries < 64; ++tries) {
                    const int32_t v = entry(x, y);
                    const bool across = v == entry(x - 1, y) && v == entry(x + 1, y);
                    const bool down = v == entry(x, y - 1) && v == entry(x, y + 1);
                    if (!across && !down) break;
                    if (!breakLine(x, y, across ? 1 : 0, across ? 0 : 1)) break;
                    changed = true;
                }
            }
        }
        if (!changed) break;
    }
}

int32_t CPlayground::ExplodeBomb(int32_t x, int32_t y, uint8_t level, bool shake, bool hitsTiles) {
    BoardCell* cell = CellAt(x, y);
    if (!cell || !cell->piece || cell->kind < 1) return 0;
    if (level >= 1)
        g_ParticlesManager.AddExplosion(cell->piece->px + static_cast<float>(m_OriginX),
                                        cell->piece->py + static_cast<float>(m_OriginY),
                                        static_cast<float>(level - 1) * 0.5f + 1.0f, 0x20);
    PlaySound(SND_EXPLOSION);
    if (shake) {
        if (level == 1 || level == 2) m_ShakeAmplitude = 8.0f;
        else if (level == 3 || level == 4) m_ShakeAmplitude = 16.0f;
    }
    int32_t count = 0;
    const int32_t cells = BlastCells(level);
    for (int32_t i = 0; i < cells; ++i) {
        BoardPiece* p = PieceAt(x + kBlast[i][0], y + kBlast[i][1]);
        if (!p || p->kind > PIECE_BLASTABLE_LAST || p->kind == PIECE_DROPITEM || p->state != PIECE_IDLE) continue;
        p->state = PIECE_MARKED;
        ++count;
        if (p->kind <= PIECE_COLOUR_LAST && !p->frozen) {
            p->flags |= hitsTiles ? PF_BLAST : static_cast<uint16_t>(PF_BLAST | PF_SPARE_TILE);
            if (p->bonus) p->removeDelay = 0.2f;
        }
    }
    return count;
}

bool CPlayground::PowerUpTakes(int32_t type, const BoardPiece& p) {
    const int32_t highest = type == 2 ? PIECE_PLAYABLE_LAST : PIECE_TARGETABLE_LAST;
    return p.kind <= highest && p.kind != PIECE_DROPITEM && p.kind != PIECE_PERMANENT;
}

bool CPlayground::ApplyPowerUp(int32_t type, int32_t x, int32_t y) {
    // A reshuffle waits while a paid power-up runs; its caller asks again.
    if (type == 5 && m_RunningPowerUp != -1) return false;
    m_PowerUpTime = 0.0f;
    m_PowerUpPhase = 0;
    if (type == 5) {
        m_RunningPowerUp = 5;
        m_PowerUpX = x;
        m_PowerUpY = y;
        ShuffleColourMap();
        m_BusyCount += 1;
        ClearSelection(true);
        return true;
    }
    if (type != 1 && type != 2 && type != 3) return true;
    const BoardPiece* p = PieceAt(x, y);
    if (!p || !PowerUpTakes(type, *p)) {
        PlaySound(SND_REFUSED);
        return false;
    }
    m_RunningPowerUp = type;
    m_PowerUpX = x;
    m_PowerUpY = y;
    PlaySound(SND_POWERUP_START);
    if (type == 2) PlaySound(SND_BONUS);
    m_BusyCount += 1;
    ClearSelection(true);
    return true;
}

void CPlayground::UpdatePowerUp(float dt, float time) {
    (void)time;
    if (m_RunningPowerUp == -1) return;
    if (!m_Cells) {
        m_RunningPowerUp = -1;
        return;
    }
    if (m_RunningPowerUp == 5) {
        switch (m_PowerUpPhase) {
        case 0:
            if (m_CanPlay == 0) return;
            HoldAllColumns(true);
            m_PowerUpTime = 1.0f;
            m_PowerUpPhase = 1;
            // The sweep crosses the board while the recolouring is prepared.
            SpawnActor(ACTOR_RESHUFFLE, 412.0f, 918.0f, 412.0f, -250.0f, 0, 0, 0);
            break;
        case 1:
            m_PowerUpTime -= 10.0f * dt;
            if (m_PowerUpTime > 0.0f) return;
            m_PowerUpTime = 1.0f;
            m_PowerUpPhase = 2;
            for (int32_t x = 0; x < m_Cols; ++x)
                for (int32_t y = 0; y < m_Rows; ++y) {
                    BoardPiece* p = m_Cells[x][y].piece;
                    if (!m_Cells[x][y].hasPiece || !p || p->kind > PIECE_WILDCARD || p->kind == PIECE_DROPITEM)
                        continue;
                    p->removeDelay = 0.3f * static_cast<float>(x) + 0.3f * static_cast<float>(y);
                    p->state = PIECE_RECOLOUR;
                }
            break;
        default:
            m_PowerUpTime -= dt;
            if (m_PowerUpTime > 0.0f || FindActor(ACTOR_RESHUFFLE)) return;
            m_PowerUpTime = 0.0f;
            StartShineWave();
            HoldAllColumns(false);
            m_BusyCount -= 1;
            m_RunningPowerUp = -1;
            break;
        }
        return;
    }
    if (m_RunningPowerUp < 1 || m_RunningPowerUp > 3) {
        m_RunningPowerUp = -1;
        return;
    }
    m_PowerUpTime += dt;
    if (m_PowerUpTime < 1.0f) return;

    const float cx = static_cast<float>(m_PowerUpX * m_CellW + m_OriginX);
    const float cy = static_cast<float>(m_PowerUpY * m_CellH + m_OriginY);
    // The cell may have changed in the second since the click: the effect
    // takes only a piece that may still take it.
    BoardPiece* p = PieceAt(m_PowerUpX, m_PowerUpY);
    const bool live =
        p && (p->state == PIECE_IDLE || p->state == PIECE_FALLING) && PowerUpTakes(m_RunningPowerUp, *p);
    switch (m_RunningPowerUp) {
    case 1:
        if (live) {
            p->state = PIECE_MARKED;
            p->flags |= PF_WHOLE_TILE;
        }
        g_ParticlesManager.AddGlowRing(cx, cy, 0xFF7DC0FF, 40.0f, 0x20);
        g_ParticlesManager.AddFlare(cx, cy, 0xFF7DC0FF, 0x20);
        m_ShakeAmplitude = 16.0f;
        PlaySound(SND_POWERUP_EFFECT);
        break;
    case 2: {
        ClearSelection(false);
        static const int32_t kWeights[4] = {35, 35, 20, 10};
        static const uint16_t kBecomes[4] = {PF_TO_COLUMN, PF_TO_ROW, PF_TO_BOMB, PF_TO_WILDCARD};
        int32_t r = CrtRand() % 10000;
        int32_t i = 0;
        for (; i < 3; ++i) {
            r -= 100 * kWeights[i];
            if (r <= 0) break;
        }
        if (live) p->flags |= kBecomes[i];
        g_ParticlesManager.AddStarBurst(cx, cy, 1.0f, 0xFFFFFFFF, 0x20);
        PlaySound(SND_EXPLOSION);
        break;
    }
    default:
        ClearSelection(false);
        ExplodeBomb(m_PowerUpX, m_PowerUpY, 3, true, true);
        m_ShakeAmplitude = 16.0f;
        PlaySound(SND_EXPLOSION);
        break;
    }
    m_BusyCount -= 1;
    m_RunningPowerUp = -1;
}
