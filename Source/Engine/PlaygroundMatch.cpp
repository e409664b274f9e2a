// The rules that decide what lines do: finding and marking the lines through a
// cell and scoring them, the blockers a removal breaks, the drop item leaving
// at the bottom edge and the gate it opens, the counting of goals and the
// board's completion, the win test of a moves level.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Engine/ControlsManager.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/Progress.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/Text.h"

namespace {
// The three blocker kinds lie next to each other in the piece kinds, so one range test covers
// them.
bool IsBlocker(int32_t kind) { return kind >= PIECE_BLOCKER1 && kind <= PIECE_BLOCKER3; }

// A floating score text rising from a point.
void AddRisingText(int32_t font, const WCHAR* text, float x, float y, D3DCOLOR colour) {
    const D3DXVECTOR2 position(x, y);
    // Negative y makes the text rise at 40 pixels per second.
    const D3DXVECTOR2 velocity(0.0f, -40.0f);
    g_ParticlesManager.AddText(g_TexturedFontsManager.GetFontByIndex(font), text, &position, nullptr, &velocity,
                               0.7f, 1.0f, -0.2f, 0.0f, 0.0f, 0.2f, 0.0f, colour, 8);
}
}  // namespace

// Returns how many pieces this call newly marked. For example, a row of 4 crossing a column of 3
// at (x,y) marks 4 and then 2 more, since the shared piece is already marked, so n is 6.
int32_t CPlayground::CheckMatchAt(int32_t x, int32_t y, bool scoring) {
    BoardPiece* p = PieceAt(x, y);
    if (!p) return 0;
    const int32_t k = p->kind;
    // Pieces of kind above 10 never form lines.
    if (k > 10) return 0;
    // A run goes on over pieces of the kind that are idle, falling or marked.
    auto continues = [&](int32_t cx, int32_t cy) {
        const BoardPiece* q = PieceAt(cx, cy);
        return q && q->kind == k && q->state <= PIECE_MARKED;
    };
    int32_t left = x, right = x, top = y, bottom = y;
    while (continues(left - 1, y)) --left;
    while (continues(right + 1, y)) ++right;
    while (continues(x, top - 1)) --top;
    while (continues(x, bottom + 1)) ++bottom;

    int32_t n = 0;
    auto mark = [&](int32_t cx, int32_t cy) {
        BoardPiece* q = PieceAt(cx, cy);
        // A piece that is already marked is not counted again, so a piece shared by two lines, or
        // by two calls, adds to n only once.
        if (q->state != PIECE_MARKED) {
            q->state = PIECE_MARKED;
            ++n;
        }
    };
    if (right - left + 1 >= 3)
        for (int32_t i = left; i <= right; ++i) mark(i, y);
    if (bottom - top + 1 >= 3)
        for (int32_t j = top; j <= bottom; ++j) mark(x, j);

    // When not scoring, a line of 3 or more new marks sets the combo back to 0 and awards no
    // points.
    if (!scoring) {
        if (n >= 3) m_Combo = 0;
        return n;
    }
    // Fewer than 3 new marks gives no score; for example, a line that an earlier call already
    // marked returns 0 here.
    if (n < 3) return n;

    // With n = 6 and a combo of 0: 5*36 + 10*1 = 190 points.
    const float points = 5.0f * static_cast<float>(n * n) + 10.0f * static_cast<float>(m_Combo + 1);
    AddScore(points);
    const float cx = static_cast<float>(x * m_CellW + m_OriginX);
    const float cy = static_cast<float>(y * m_CellH + m_OriginY) - 20.0f;
    WCHAR text[64];
    StringCchPrintfW(text, 64, u"%d", static_cast<int32_t>(std::floor(points)));
    AddRisingText(FONT_INDEX_MED, text, cx, cy, 0xFFFFFFFF);
    // The combo text shows m_Combo + 1, so a combo of 1 reads as 2X.
    if (m_Combo >= 1) {
        StringCchPrintfW(text, 64, u"%dX %s", m_Combo + 1, g_StringsManager.GetText(STR_COMBO));
        AddRisingText(FONT_INDEX_MED, text, cx, cy - 16.0f, 0xFFF6FF00);
    }
    return n;
}

// Each column is scanned from the bottom up. A piece is checked only while it carries PF_CHECK,
// and the flag is cleared first, so each landing is tested once.
bool CPlayground::CheckLandedPieces() {
    bool line = false;
    for (int32_t x = 0; x < m_Cols; ++x)
        for (int32_t y = m_Rows - 1; y >= 0; --y) {
            BoardPiece* p = PieceAt(x, y);
            if (!p || !(p->flags & PF_CHECK) || p->state > PIECE_MARKED) continue;
            p->flags &= static_cast<uint16_t>(~PF_CHECK);
            if (CheckMatchAt(x, y, true) >= 3) line = true;
        }
    return line;
}

void CPlayground::AddScore(float points) {
    m_Score += points;
    // The score is kept as a float; the shown texts use its floor, and the total text also adds
    // the saved TotalScore.
    const int32_t s = static_cast<int32_t>(std::floor(m_Score));
    g_StringsManager.FormatString(STR_SLOT_SCORE, u"%d", s);
    g_StringsManager.FormatString(STR_SLOT_SCORE_TOTAL, u"%d", s + static_cast<int32_t>(g_UserProgress.TotalScore));
}

// Only idle blockers on the four sides are marked, each with a tiny removal delay; the count of
// blockers hit is returned.
int32_t CPlayground::DamageBlockers(int32_t x, int32_t y) {
    static const int32_t kSides[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    int32_t count = 0;
    for (const auto& d : kSides) {
        BoardPiece* q = PieceAt(x + d[0], y + d[1]);
        if (q && IsBlocker(q->kind) && q->state == PIECE_IDLE) {
            q->removeDelay = 0.001f;
            q->state = PIECE_MARKED;
            ++count;
        }
    }
    return count;
}

// Only interior cells are scanned, and a drop item leaves only from a cell whose cell below has a
// non-zero borderMask. At most one item leaves per call, and the columns and the busy count stay
// held while it flies to the gate.
bool CPlayground::CollectDropItem() {
    if (!m_Cells) return false;
    for (int32_t x = 1; x < m_Cols - 1; ++x) {
        for (int32_t y = 1; y < m_Rows - 1; ++y) {
            const BoardPiece* p = m_Cells[x][y].piece;
            if (!p || p->kind != PIECE_DROPITEM || p->state != PIECE_IDLE) continue;
            if (m_Cells[x][y + 1].borderMask == 0) continue;
            SpawnActor(ACTOR_DROPITEM, static_cast<float>(x * m_CellW), static_cast<float>(y * m_CellH),
                       static_cast<float>((m_GateCellX + 1) * m_CellW + m_OriginX),
                       static_cast<float>((m_GateCellY + 1) * m_CellH + m_OriginY), PIECE_DROPITEM, 0, 0);
            DeletePieceAt(x, y);
            HoldAllColumns(true);
            m_BusyCount += 1;
            PlaySound(SND_COLLECT);
            return true;
        }
    }
    return false;
}

// Each covered cell gets a new piece. Its appear and scale delays grow by 0.3 per ring of distance
// from the gate; for example, with the gate at (3,3), cell (5,4) is in ring 2 and gets -0.6.
void CPlayground::FillBoard() {
    if (!m_Cells) return;
    const int32_t W = m_Cols - 2, H = m_Rows - 2;
    const int32_t gx = m_GateCellX + 1, gy = m_GateCellY + 1;
    auto ring = [&](int32_t x, int32_t y) { return static_cast<float>(std::max(std::abs(gx - x), std::abs(gy - y))); };

    for (int32_t x = 1; x <= W; ++x) {
        for (int32_t y = 1; y <= H; ++y) {
            BoardCell& cell = m_Cells[x][y];
            if (!cell.covered) continue;
            const float d = ring(x, y);
            cell.appear = -0.3f * d;
            DeletePieceAt(x, y);
            BoardPiece* p = new BoardPiece();
            p->appear = 1.0f;
            p->kind = RandomPieceColour(x, y, &p->colour);
            ApplyCellContent(*p, cell.content, false);
            p->px = p->targetX = static_cast<float>(x * m_CellW);
            p->py = p->targetY = static_cast<float>(y * m_CellH);
            p->x = x;
            p->y = y;
            p->scale = -0.3f * d;
            cell.piece = p;
            cell.hasPiece = 1;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    BoardCell* n = CellAt(x + dx, y + dy);
                    // Neighbouring cells of kind 0 get a slightly longer delay, -0.35 per ring, so
                    // they appear after the pieces around them.
                    if ((dx != 0 || dy != 0) && n && n->kind == 0) n->appear = -0.35f * ring(x + dx, y + dy);
                }
        }
    }

    // The opened pieces complete no line; cells outside the grid count as empty.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t x = 1; x <= W; ++x) {
            for (int32_t y = 1; y <= H; ++y) {
                BoardCell& cell = m_Cells[x][y];
                BoardPiece* p = cell.piece;
                // Only playable kinds are recoloured, until none of the six patterns holds: the
                // piece in the middle of three, or at either end of three, across or down.
                if (cell.covered && p && p->kind <= PIECE_PLAYABLE_LAST) {
                    auto same = [&](int32_t cx, int32_t cy) {
                        const BoardPiece* q = PieceAt(cx, cy);
                        return q && q->kind == p->kind;
                    };
                    auto inLine = [&]() {
                        return (same(x - 1, y) && same(x + 1, y)) || (same(x, y - 1) && same(x, y + 1)) ||
                               (same(x - 1, y) && same(x - 2, y)) || (same(x + 1, y) && same(x + 2, y)) ||
                               (same(x, y - 1) && same(x, y - 2)) || (same(x, y + 1) && same(x, y + 2));
                    };
                    while (inLine()) p->kind = RandomPieceColour(x, y, &p->colour);
                }
                // covered is cleared only at the end of the second pass, so that pass recolours
                // the same cells again, checking against neighbours that the first pass may have
                // changed.
                if (pass == 1) cell.covered = 0;
            }
        }
    }
    PlaceFillers();
    UpdateAllBorders();
    RefreshGoalText();
}

// In time levels nothing is counted. A goal that reaches its target moves up by its height plus
// 20, and every later goal moves left by its width plus 5.
void CPlayground::OnPieceCollected(int32_t type, int32_t count) {
    (void)count;  // every call counts one
    if (m_LevelType == LEVEL_TIME) return;
    bool all = true;
    for (size_t i = 0; i < m_Goals.size(); ++i) {
        LevelGoal* g = m_Goals[i];
        if (g->type == type && g->count < g->target) {
            g->count += 1;
            if (g->count == g->target) {
                g->done = 1;
                g->targetY -= g->h + 20;
                for (size_t j = i + 1; j < m_Goals.size(); ++j) m_Goals[j]->targetX -= g->w + 5;
            } else {
                g->flash = 1.0f;
            }
            RefreshGoalText();
            g_StringsManager.FormatString(g->textSlot, u"%d", g->target - g->count);
        }
        // all stays true only if every goal has reached its target, including goals this call did
        // not touch.
        if (g->count < g->target) all = false;
    }
    if (type == GOAL_SPECIAL_TILES) m_TilesCleared += 1;
    g_StringsManager.FormatString(STR_SLOT_HUD_SPECIALTILES, u"x %d", m_SpecialTiles - m_TilesCleared);
    // The board counts as complete only when every goal is met and every special tile is cleared.
    if (!all || m_TilesCleared != m_SpecialTiles) return;

    // The board is complete.
    m_BusyCount += 1;
    m_SelectedPowerUp = -1;
    ClearSelection(false);
    ClearHint();
    // If landed pieces still form a line, the win waits, because the cascade comes first.
    const bool line = CheckLandedPieces();
    if (!line && m_CanPlay == 1 && m_Result == BOARD_RESULT_NONE) {
        m_Result = BOARD_RESULT_WON;
        g_ControlsManager.HidePopup(true);
        SpawnLabel(ACTOR_BANNER, kScreenCentreX, kScreenCentreY, STR_BANNER_LEVELOVER, FONT_INDEX_ORANGE, 1.0f, 2.0f,
                   0xFFFFFFFF);
        // Sub-state 1 stops the hover shine and the hint timer, both of which run only in
        // sub-state 0.
        m_SubState = 1;
        StopShineWave();
        StartShineWave();
        m_WaveTimer = 20.0f;
        return;
    }
    // Not won now (a cascade first, the board still moving, or decided
    // already): the hold goes again, so the player is never locked out.
    m_BusyCount -= 1;
}

void CPlayground::UpdateTilesPercent() { RefreshGoalText(); }

// Besides the goals and the special tiles, the score must reach WinningScore. For example, a first
// threshold of 50 with a factor of 2000 needs 1000 points.
bool CPlayground::AreGoalsMet() {
    if (m_TilesCleared != m_SpecialTiles) return false;
    for (const LevelGoal* g : m_Goals)
        if (g->count != g->target) return false;
    return m_Score >= WinningScore();
}

// The threshold's percent of the factor, taken so that a whole value comes
// out whole: a score equal to it wins.
float CPlayground::WinningScore() const { return m_Thresholds[0] * m_ScoreFactor / 100.0f; }
