// The move rule of the board: which pieces the player can take, when a click
// or a drag makes a swap of two of them, what special combination a swap sets
// off, whether it lines up pieces, and the list of the swaps that achieve
// something. The input, the swap actor, the tests and the bots all ask here.
#include <cstdlib>

#include "Engine/Playground.h"

namespace {
// True only for orthogonal neighbours: same row with columns one apart, or same column with rows
// one apart. Diagonal pairs and a piece paired with itself give false.
bool Neighbours(const BoardPiece& a, const BoardPiece& b) {
    return (a.y == b.y && std::abs(a.x - b.x) == 1) || (a.x == b.x && std::abs(a.y - b.y) == 1);
}

bool IsLinePiece(const BoardPiece& p) { return p.bonus == BONUS_ROW || p.bonus == BONUS_COLUMN; }
}  // namespace

// A piece can be taken only while idle, of a kind no higher than PIECE_PLAYABLE_LAST, and neither
// locked nor frozen.
bool CPlayground::IsFree(const BoardPiece& p) {
    return p.state == PIECE_IDLE && p.kind <= PIECE_PLAYABLE_LAST && !p.locked && !p.frozen;
}

// Both the cell pointer and its piece pointer are tested before IsFree reads the piece.
bool CPlayground::Selectable(int32_t x, int32_t y) const {
    const BoardCell* c = CellAt(x, y);
    return c && c->hasPiece && c->piece && IsFree(*c->piece);
}

// Same kind, not wildcards, and at most one of the two carries a bonus. SwapsWith refuses such
// pairs, while two same-kind pieces that both carry bonuses may still swap.
bool CPlayground::MovesSelection(const BoardPiece& s, const BoardPiece& p) {
    return s.kind == p.kind && p.kind != PIECE_WILDCARD && (s.bonus == BONUS_NONE || p.bonus == BONUS_NONE);
}

bool CPlayground::SwapsWith(const BoardPiece& s, const BoardPiece& p) {
    return Neighbours(s, p) && !MovesSelection(s, p);
}

// PieceAt is dereferenced only after Selectable has found a free piece in both cells.
bool CPlayground::CanSwap(int32_t ax, int32_t ay, int32_t bx, int32_t by) const {
    if (!Selectable(ax, ay) || !Selectable(bx, by)) return false;
    return SwapsWith(*PieceAt(ax, ay), *PieceAt(bx, by));
}

// The order of tests decides the result. A wildcard beside anything but a drop item wins over
// every bonus pair. TwoLines and TwoBombs come before the mixed cases, and column is tested before
// row. For example, a bomb swapped with a column piece gives BombAndColumn, and two plain pieces
// give None.
SwapCombination CPlayground::CombinationOf(const BoardPiece& a, const BoardPiece& b) {
    const bool aWild = a.kind == PIECE_WILDCARD, bWild = b.kind == PIECE_WILDCARD;
    if (aWild && bWild) return SwapCombination::TwoWildcards;
    if ((aWild && b.kind != PIECE_DROPITEM) || (bWild && a.kind != PIECE_DROPITEM)) return SwapCombination::Wildcard;
    if (IsLinePiece(a) && IsLinePiece(b)) return SwapCombination::TwoLines;
    if (a.bonus == BONUS_BOMB && b.bonus == BONUS_BOMB) return SwapCombination::TwoBombs;
    const bool bomb = a.bonus == BONUS_BOMB || b.bonus == BONUS_BOMB;
    if (bomb && (a.bonus == BONUS_COLUMN || b.bonus == BONUS_COLUMN)) return SwapCombination::BombAndColumn;
    if (bomb && (a.bonus == BONUS_ROW || b.bonus == BONUS_ROW)) return SwapCombination::BombAndRow;
    return SwapCombination::None;
}

// The swapped cells are skipped here because their new kinds are supplied by the caller, not read
// from the board.
int32_t CPlayground::KindAfterSwap(const BoardSwap& s, int32_t x, int32_t y) const {
    if ((x == s.ax && y == s.ay) || (x == s.bx && y == s.by)) return -1;
    const BoardPiece* p = PieceAt(x, y);
    if (!p || p->state > PIECE_MARKED) return -1;
    return p->kind;
}

// The counts below stop at the first cell whose kind differs. KindAfterSwap returns -1 for both
// swapped cells, for empty or missing pieces, and for pieces past PIECE_MARKED, so any of these
// ends a run.
bool CPlayground::SwapMakesLine(const BoardSwap& s) const {
    const BoardPiece* a = PieceAt(s.ax, s.ay);
    const BoardPiece* b = PieceAt(s.bx, s.by);
    if (!a || !b) return false;
    // Each cell with the other's piece in it.
    const int32_t ends[2][3] = {{s.ax, s.ay, b->kind}, {s.bx, s.by, a->kind}};
    for (const auto& e : ends) {
        const int32_t x = e[0], y = e[1], kind = e[2];
        // Kinds above PIECE_PLAYABLE_LAST never start a line from their new cell.
        if (kind > PIECE_PLAYABLE_LAST) continue;
        const int32_t axes[2][2] = {{1, 0}, {0, 1}};
        for (const auto& d : axes) {
            // n counts the moved piece itself. The sign loop walks first backward and then forward
            // along the axis. For example, a kind-3 piece moved to (4,2) with kind 3 at (2,2) and
            // (3,2) gives n = 3 and a line. Runs on the two axes are not added together.
            int32_t n = 1;
            for (int32_t sign = -1; sign <= 1; sign += 2)
                for (int32_t i = 1; KindAfterSwap(s, x + sign * i * d[0], y + sign * i * d[1]) == kind; ++i) ++n;
            if (n >= 3) return true;
        }
    }
    return false;
}

// Each neighbouring pair is visited once by looking only right and down, column by column. A pair
// is listed when it sets off a combination or makes a line. The list is empty when no cells exist.
std::vector<BoardSwap> CPlayground::LegalSwaps() const {
    std::vector<BoardSwap> swaps;
    if (!m_Cells) return swaps;
    for (int32_t x = 0; x < m_Cols; ++x)
        for (int32_t y = 0; y < m_Rows; ++y) {
            const int32_t next[2][2] = {{x + 1, y}, {x, y + 1}};
            for (const auto& n : next) {
                if (!CanSwap(x, y, n[0], n[1])) continue;
                const BoardSwap s{x, y, n[0], n[1]};
                if (CombinationOf(*PieceAt(x, y), *PieceAt(n[0], n[1])) != SwapCombination::None || SwapMakesLine(s))
                    swaps.push_back(s);
            }
        }
    return swaps;
}
