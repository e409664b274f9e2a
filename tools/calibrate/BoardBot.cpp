// The board's bot: the frame driver with its scripted mouse, the value of a
// swap and of a power-up's target, and the game loop from the intro to the
// results.
#include "BoardBot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/Random.h"
#include "Main/Input.h"
#include "Main/UserFiles.h"
#include "Platform/CrtRand.h"
#include "Platform/Text.h"

namespace bot {

namespace {

constexpr float kDt = 0.04f;  // the shell's longest frame, the one it clamps to
// The power-up buttons' centres by power-up, and their costs.
constexpr int32_t kButtonX = 990;
constexpr int32_t kButtonY[4] = {430, 356, 287, 213};

// What the bot values besides points, in points.
constexpr float kTileValue = 30.0f;        // a hit on a special tile still to clear
constexpr float kLayerValue = 10.0f;       // each layer above the last
constexpr float kTileHitGoal = 15.0f;      // a hit a tile-hit goal still counts
constexpr float kIceGoal = 35.0f, kIce = 8.0f;
constexpr float kLock = 15.0f, kFillerFreed = 5.0f;
constexpr float kColourGoal = 8.0f;
constexpr float kBlockerGoal = 30.0f, kBlocker = 6.0f;
constexpr float kUnderDropItem = 60.0f;    // a piece below the drop item, which moves it down
constexpr float kLowRow = 0.4f;            // a line lower down shakes more loose

// ---- The frame driver ----

class Driver {
public:
    explicit Driver(CPlayground& b) : board(b) {
        MouseProc(false, false, false, false, false, 0, 0, 0);
        g_MouseLeft = g_MouseRight = 0;
    }

    // One frame as the shell's frame move runs it for the board screen.
    void Frame() {
        g_Ticker.Update(kDt);
        UpdateMouseMovement();
        board.Update(kDt, time);
        time += kDt;
        UpdateMouseButtons();
        ++frames;
    }

    // A left click: the button goes down before one frame and up two frames
    // later; the board sees the press in between.
    void Click(int32_t x, int32_t y) {
        Report(false, x, y);
        Frame();
        Report(true, x, y);
        Frame();
        Frame();
        Report(false, x, y);
        Frame();
        Frame();
    }

    void ClickCell(int32_t cx, int32_t cy) {
        const D3DXVECTOR2 centre(static_cast<float>(cx * board.m_CellW + board.m_OriginX),
                                 static_cast<float>(cy * board.m_CellH + board.m_OriginY));
        D3DXVECTOR2 screen;
        D3DXVec2TransformCoord(&screen, &centre, &board.m_BoardMatrix);
        Click(static_cast<int32_t>(std::lround(screen.x)), static_cast<int32_t>(std::lround(screen.y)));
    }

    // The right button, which drops a selection or a chosen power-up.
    void RightClick() {
        MouseProc(false, true, false, false, false, 0, g_MouseX, g_MouseY);
        Frame();
        Frame();
        MouseProc(false, false, false, false, false, 0, g_MouseX, g_MouseY);
        Frame();
        Frame();
    }

    CPlayground& board;
    float time = 0.0f;
    int frames = 0;

private:
    static void Report(bool left, int32_t x, int32_t y) { MouseProc(left, false, false, false, false, 0, x, y); }
};

// ---- What the board holds and what the goals still want ----

bool IsLine(const BoardPiece& p) { return p.bonus == BONUS_ROW || p.bonus == BONUS_COLUMN; }

struct Wants {
    bool tiles = false, hits3 = false, hits4 = false, ice = false, blockers = false;
    bool colour[32] = {};  // by piece kind
    int32_t dropX = -1, dropY = -1;  // the drop item, while the gate is closed
};

Wants ReadWants(const CPlayground& b) {
    Wants w;
    w.tiles = b.m_TilesCleared < b.m_SpecialTiles;
    for (const LevelGoal* g : b.m_Goals) {
        if (g->count >= g->target) continue;
        if (g->type >= GOAL_COLOUR_FIRST && g->type <= GOAL_COLOUR_LAST) w.colour[b.m_ColourTable[g->type - GOAL_COLOUR_FIRST]] = true;
        if (g->type == GOAL_HITS3) w.hits3 = true;
        if (g->type == GOAL_HITS4) w.hits4 = true;
        if (g->type == GOAL_ICE) w.ice = true;
        if (g->type == GOAL_BLOCKERS) w.blockers = true;
    }
    if (b.m_GateState == 0)
        for (int32_t x = 1; x < b.m_Cols - 1; ++x)
            for (int32_t y = 1; y < b.m_Rows - 1; ++y) {
                const BoardPiece* p = b.PieceAt(x, y);
                if (p && p->kind == PIECE_DROPITEM) {
                    w.dropX = x;
                    w.dropY = y;
                }
            }
    return w;
}

// What removing the piece of (x, y) does for the goals, the tile under it
// and the bonus it carries.
float RemovalValue(const CPlayground& b, const Wants& w, int32_t x, int32_t y) {
    const BoardCell* c = b.CellAt(x, y);
    const BoardPiece* p = c ? c->piece : nullptr;
    if (!p) return 0.0f;
    float v = 0.0f;
    if (c->kind >= 2) {
        if (w.tiles) v += kTileValue + kLayerValue * static_cast<float>(c->kind - 2);
        if ((c->kind == 3 && w.hits3) || (c->kind == 4 && w.hits4)) v += kTileHitGoal;
    }
    if (p->frozen) v += w.ice ? kIceGoal : kIce;
    if (p->locked) {
        v += kLock;
        for (int32_t r = y + 1; r < b.m_Rows; ++r) {
            const BoardPiece* q = b.PieceAt(x, r);
            if (!q || q->kind != PIECE_FILLER) break;
            v += kFillerFreed;
        }
    }
    if (p->kind < 32 && w.colour[p->kind]) v += kColourGoal;
    if (p->bonus == BONUS_BOMB) v += 60.0f;
    else if (p->bonus >= BONUS_SHOTS && p->bonus <= BONUS_COLUMN) v += 40.0f;
    if (w.dropX == x && y > w.dropY) v += kUnderDropItem;
    return v;
}

float BlockerValue(const Wants& w) { return w.blockers ? kBlockerGoal : kBlocker; }

// ---- The value of a swap ----

// The board as the line check sees it once the two cells have exchanged
// their pieces (CPlayground::KindAfterSwap).
class SwappedBoard {
public:
    SwappedBoard(const CPlayground& b, const BoardSwap& s) : m_Board(b), m_Swap(s) {}

    int32_t Kind(int32_t x, int32_t y) const { return m_Board.KindAfterSwap(m_Swap, x, y); }

    // The cells of the lines through (x, y) for a piece of `kind` standing
    // there; the run lengths across and down.
    void Lines(int32_t x, int32_t y, int32_t kind, std::vector<std::pair<int32_t, int32_t>>& cells, int32_t& across,
               int32_t& down) const {
        int32_t l = x, r = x, t = y, d = y;
        while (Kind(l - 1, y) == kind) --l;
        while (Kind(r + 1, y) == kind) ++r;
        while (Kind(x, t - 1) == kind) --t;
        while (Kind(x, d + 1) == kind) ++d;
        across = r - l + 1;
        down = d - t + 1;
        if (across >= 3)
            for (int32_t i = l; i <= r; ++i) cells.push_back({i, y});
        if (down >= 3)
            for (int32_t j = t; j <= d; ++j)
                if (j != y || across < 3) cells.push_back({x, j});
    }

private:
    const CPlayground& m_Board;
    BoardSwap m_Swap;
};

// What the removal of a set of cells is worth: each cell's value and the
// blockers next to them (each once).
float CellsValue(const CPlayground& b, const Wants& w, const std::vector<std::pair<int32_t, int32_t>>& cells) {
    float v = 0.0f;
    std::vector<std::pair<int32_t, int32_t>> blockers;
    for (auto [x, y] : cells) {
        v += RemovalValue(b, w, x, y);
        static const int32_t kSides[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        for (const auto& s : kSides) {
            const BoardPiece* q = b.PieceAt(x + s[0], y + s[1]);
            if (q && q->kind >= PIECE_BLOCKER1 && q->kind <= PIECE_BLOCKER3 && q->state == PIECE_IDLE &&
                std::find(blockers.begin(), blockers.end(), std::make_pair(x + s[0], y + s[1])) == blockers.end())
                blockers.push_back({x + s[0], y + s[1]});
        }
    }
    return v + BlockerValue(w) * static_cast<float>(blockers.size());
}

// The cells inside the board within a square of radius r around (x, y).
std::vector<std::pair<int32_t, int32_t>> Around(const CPlayground& b, int32_t x, int32_t y, int32_t r) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t dx = -r; dx <= r; ++dx)
        for (int32_t dy = -r; dy <= r; ++dy)
            if (b.PieceAt(x + dx, y + dy)) cells.push_back({x + dx, y + dy});
    return cells;
}

// A row and a column through (x, y), or three of each for a wide sweep.
std::vector<std::pair<int32_t, int32_t>> Cross(const CPlayground& b, int32_t x, int32_t y, int32_t halfWidth) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i < b.m_Cols; ++i)
        for (int32_t j = 0; j < b.m_Rows; ++j)
            if ((std::abs(i - x) <= halfWidth || std::abs(j - y) <= halfWidth) && b.PieceAt(i, j))
                cells.push_back({i, j});
    return cells;
}

// What a special combination of two pieces swapped into each other sets
// off (the board classifies the pair).
float CombinationValue(const CPlayground& b, const Wants& w, SwapCombination combination, const BoardPiece& p,
                       const BoardPiece& q) {
    switch (combination) {
    case SwapCombination::None:
        break;
    case SwapCombination::TwoWildcards:
        return 900.0f;
    case SwapCombination::Wildcard: {
        const BoardPiece& partner = p.kind == PIECE_WILDCARD ? q : p;
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t x = 0; x < b.m_Cols; ++x)
            for (int32_t y = 0; y < b.m_Rows; ++y) {
                const BoardPiece* t = b.PieceAt(x, y);
                if (t && t->kind == partner.kind) cells.push_back({x, y});
            }
        const float each = IsLine(partner) ? 60.0f : 15.0f;
        return 60.0f + each * static_cast<float>(cells.size()) + CellsValue(b, w, cells);
    }
    case SwapCombination::TwoLines:
        return 150.0f + CellsValue(b, w, Cross(b, q.x, q.y, 0));
    case SwapCombination::TwoBombs:
        return 250.0f + CellsValue(b, w, Around(b, q.x, q.y, 2));
    case SwapCombination::BombAndColumn:
    case SwapCombination::BombAndRow:
        return 400.0f + CellsValue(b, w, Cross(b, q.x, q.y, 1));
    }
    return 0.0f;
}

// A line swap's value: the points of its lines, the bonus piece a long line
// earns, and what the removal does.
float LineValue(const CPlayground& b, const Wants& w, const BoardSwap& swap) {
    const int32_t ax = swap.ax, ay = swap.ay, bx = swap.bx, by = swap.by;
    const SwappedBoard s(b, swap);
    const BoardPiece& p = *b.PieceAt(ax, ay);
    const BoardPiece& q = *b.PieceAt(bx, by);
    std::vector<std::pair<int32_t, int32_t>> cells;
    float special = 0.0f;
    const int32_t ends[2][3] = {{ax, ay, q.kind}, {bx, by, p.kind}};
    for (const auto& e : ends) {
        if (e[2] > 10) continue;
        const size_t before = cells.size();
        int32_t across = 0, down = 0;
        s.Lines(e[0], e[1], e[2], cells, across, down);
        const int32_t n = static_cast<int32_t>(cells.size() - before);
        if (across == 5 || down == 5) special += 150.0f;
        else if (n > 4) special += 90.0f;
        else if (n == 4) special += 45.0f;
    }
    const int32_t n = static_cast<int32_t>(cells.size());
    if (n < 3) return -1.0f;
    float rows = 0.0f;
    for (auto [x, y] : cells) rows += static_cast<float>(y);
    // (The two swapped cells are valued by the pieces standing there before
    // the swap: near enough, since both are free colour pieces.)
    float v = 5.0f * static_cast<float>(n * n) + special + kLowRow * rows / static_cast<float>(n);
    v += CellsValue(b, w, cells);
    // Moving the drop item down by the swap itself.
    if (p.kind == PIECE_DROPITEM && by > ay) v += kUnderDropItem;
    if (q.kind == PIECE_DROPITEM && ay > by) v += kUnderDropItem;
    return v;
}

// ---- Power-ups ----

// The unlocked power-up the meter pays for that the bot would use now, or -1.
// The last few special tiles, where lines are hard to make, go to power-up 1
// (it clears a whole stack) as soon as the meter pays for it.
constexpr int32_t kLastTiles = 3;

int32_t PowerUpToUse(const CPlayground& b, bool anyAffordable) {
    const int32_t unlocked = std::min(g_PowerUpsUnlocked, 4);
    if (unlocked <= 0 || b.m_LevelType != LEVEL_MOVES) return -1;
    const int32_t best = unlocked - 1;
    if (b.m_PowerMeter >= static_cast<float>((best + 1) * 100)) return best;
    const int32_t tilesLeft = b.m_SpecialTiles - b.m_TilesCleared;
    if (unlocked >= 2 && b.m_PowerMeter >= 200.0f && tilesLeft > 0 && tilesLeft <= kLastTiles) return 1;
    if (!anyAffordable) return -1;
    for (int32_t p = best; p >= 0; --p)
        if (b.m_PowerMeter >= static_cast<float>((p + 1) * 100)) return p;
    return -1;
}

// The best cell to aim power-up 1, 2 or 3 at; false when none takes it.
bool PowerUpTarget(const CPlayground& b, int32_t powerUp, int32_t& tx, int32_t& ty) {
    const Wants w = ReadWants(b);
    float best = -1.0f;
    for (int32_t x = 1; x < b.m_Cols - 1; ++x)
        for (int32_t y = 1; y < b.m_Rows - 1; ++y) {
            const BoardCell* c = b.CellAt(x, y);
            const BoardPiece* p = c->piece;
            if (!c->hasPiece || !p || p->state != PIECE_IDLE) continue;
            if (!CPlayground::PowerUpTakes(powerUp, *p)) continue;
            float v = 0.0f;
            if (powerUp == 1) {
                // A whole stack of layers, a blocker, or the piece under the drop item.
                if (c->kind >= 2 && w.tiles) v += kTileValue * static_cast<float>(c->kind - 1);
                if (p->kind >= PIECE_BLOCKER1 && p->kind <= PIECE_BLOCKER3) v += BlockerValue(w);
                v += RemovalValue(b, w, x, y) * 0.5f;
            } else if (powerUp == 2) {
                if (p->kind > PIECE_COLOUR_LAST || p->bonus != BONUS_NONE) continue;
                v = CellsValue(b, w, Around(b, x, y, 1));
            } else {
                std::vector<std::pair<int32_t, int32_t>> cells;
                for (int32_t dx = -2; dx <= 2; ++dx)
                    for (int32_t dy = -2; dy <= 2; ++dy)
                        if (std::abs(dx) + std::abs(dy) <= 2 || (std::abs(dx) == 1 && std::abs(dy) == 1))
                            if (b.PieceAt(x + dx, y + dy)) cells.push_back({x + dx, y + dy});
                v = CellsValue(b, w, cells) + 10.0f * static_cast<float>(cells.size());
            }
            v += 0.01f * static_cast<float>(y);  // lower, for the same value
            if (v > best) {
                best = v;
                tx = x;
                ty = y;
            }
        }
    return best >= 0.0f;
}

// Two neighbours of different kinds that a player may swap, lowest first.
bool AnyPair(const CPlayground& b, Move& m) {
    for (int32_t y = b.m_Rows - 1; y >= 0; --y)
        for (int32_t x = 0; x < b.m_Cols; ++x) {
            const int32_t next[2][2] = {{x + 1, y}, {x, y - 1}};
            for (const auto& n : next)
                if (b.CanSwap(x, y, n[0], n[1]) && b.PieceAt(x, y)->kind != b.PieceAt(n[0], n[1])->kind) {
                    m = {x, y, n[0], n[1], 0.0f};
                    return true;
                }
        }
    return false;
}

// ---- The game ----

bool Ready(CPlayground& b) {
    return b.m_State == BOARD_STATE_PLAYING && b.m_SubState == 0 && b.m_StateTime == 0.0f && b.m_BusyCount == 0 && b.m_CanPlay &&
           b.m_RunningPowerUp == -1 && b.m_SelectionCount == 0 && b.m_SelectedPowerUp == -1 &&
           !b.FindActor(ACTOR_SWAP) && !b.FindActor(ACTOR_POWERSWAP) && !g_ControlsManager.m_InputBlocked;
}

bool AtResults(const CPlayground& b) { return b.m_State == BOARD_STATE_RESULTS && b.m_SubState == 4; }

class Player {
public:
    Player(CPlayground& b, const Style& s) : m_Board(b), m_Style(s), m_Driver(b) {}

    Game Run() {
        CPlayground& b = m_Board;
        const float startLimit = b.m_Limit;
        float waited = 0.0f;
        int notReady = 0, nothingToDo = 0;
        int lastRunning = -1;
        while (m_Driver.frames < m_Style.maxFrames) {
            if (b.m_RunningPowerUp == 5 && lastRunning != 5) ++m_Game.reshuffles;
            lastRunning = b.m_RunningPowerUp;
            if (b.m_GateState != 0 && m_Game.gateMoves < 0 && b.m_LevelType == LEVEL_MOVES)
                m_Game.gateMoves = static_cast<int>(startLimit - b.m_Limit);
            if (b.m_Result != BOARD_RESULT_NONE && m_Game.decidedMoves < 0) {
                m_Game.decidedMoves = b.m_LevelType == LEVEL_MOVES ? static_cast<int>(startLimit - b.m_Limit) : 0;
                m_Game.decidedSeconds = b.m_LevelType == LEVEL_TIME ? startLimit - b.m_Limit : 0.0f;
                m_Game.decidedScore = b.m_Score;
                if (m_Style.stopAtDecision) break;
            }
            if (AtResults(b)) break;
            if (!Ready(b)) {
                waited = 0.0f;
                nothingToDo = 0;
                // Play that is open but never takes input again is stuck.
                if (b.m_State == BOARD_STATE_PLAYING && b.m_SubState == 0 && ++notReady > 3000) {
                    m_Game.problem = "the board never took input again";
                    break;
                }
                m_Driver.Frame();
                continue;
            }
            notReady = 0;
            if (waited < m_Style.thinkSeconds) {
                waited += kDt;
                m_Driver.Frame();
                continue;
            }
            waited = 0.0f;
            if (!Act()) {
                // Nothing to do: the hint timer's reshuffle comes within 5 s.
                if (++nothingToDo > 1000) {
                    m_Game.problem = "no move and no reshuffle";
                    break;
                }
                m_Driver.Frame();
            } else {
                nothingToDo = 0;
            }
        }
        if (m_Game.problem.empty() && !AtResults(b) && !(m_Style.stopAtDecision && b.m_Result != BOARD_RESULT_NONE))
            m_Game.problem = "out of frames";
        m_Game.finished = m_Game.problem.empty();
        if (!m_Game.finished) m_Game.problem += "\n" + Describe(b);
        m_Game.result = b.m_Result;
        m_Game.stars = b.m_Result == BOARD_RESULT_WON ? b.m_Stars : 0;
        m_Game.score = b.m_Score;
        m_Game.frames = m_Driver.frames;
        return m_Game;
    }

private:
    // One turn: a power-up or the best swap. False when there is nothing to do.
    bool Act() {
        CPlayground& b = m_Board;
        if (m_Style.followHints) {
            if (b.FindHint(0) != 1 || b.m_HintLength < 2) return false;
            const BoardPiece& p = *b.m_HintPath[0];
            const BoardPiece& q = *b.m_HintPath[1];
            return Swap({p.x, p.y, q.x, q.y, 0.0f});
        }
        const std::vector<Move> swaps = RankSwaps(b);
        if (m_Style.powerUps) {
            const int32_t p = PowerUpToUse(b, swaps.empty());
            if (p >= 1) {
                int32_t x = 0, y = 0;
                if (PowerUpTarget(b, p, x, y)) {
                    m_Driver.Click(kButtonX, kButtonY[p]);
                    if (b.m_SelectedPowerUp != p) return Recover();
                    m_Driver.ClickCell(x, y);
                    if (b.m_SelectedPowerUp != -1) return Recover();
                    ++m_Game.powerUps;
                    return true;
                }
            } else if (p == 0) {
                // A free move; with no line left, the swap that stands opens
                // the board up again.
                Move m;
                if (!swaps.empty()) m = swaps.front();
                else if (!AnyPair(b, m)) return false;
                m_Driver.Click(kButtonX, kButtonY[0]);
                if (b.m_SelectedPowerUp != 0) return Recover();
                ++m_Game.powerUps;
                return Swap(m);
            }
        }
        if (swaps.empty()) return false;
        return Swap(swaps.front());
    }

    bool Swap(const Move& m) {
        m_Driver.ClickCell(m.ax, m.ay);
        m_Driver.ClickCell(m.bx, m.by);
        if (m_Board.m_SelectionCount != 0 || m_Board.m_SelectedPowerUp != -1) return Recover();
        ++m_Game.swaps;
        return true;
    }

    // A click that did not do what the bot meant: drop what it left chosen.
    bool Recover() {
        m_Driver.RightClick();
        if (m_Board.m_SelectedPowerUp != -1) m_Driver.RightClick();
        return true;
    }

    CPlayground& m_Board;
    Style m_Style;
    Driver m_Driver;
    Game m_Game;
};

}  // namespace

Style StyleFor(int levelType) {
    Style s;
    s.thinkSeconds = levelType == LEVEL_TIME ? 2.0f : 0.1f;
    return s;
}

void PrepareRun(int index, uint32_t seed) {
    std::memset(&g_UserProgress, 0, sizeof g_UserProgress);
    g_UserProgress.LevelsCompleted = index;
    g_UserProgress.CurrentLevel = index;
    for (int32_t& word : g_UserProgress.HintShown) word = 1;
    g_ControlsManager.HidePopup(true);
    g_ParticlesManager.Clear();
    g_Ticker.Reset();
    g_Random.Seed(seed);
    CrtSRand(seed);
}

int32_t LoadForRun(CPlayground& board, int index, uint32_t seed) {
    board.UnloadLevel();
    PrepareRun(index, seed);
    WCHAR tiles[MAX_PATH], igm[MAX_PATH];
    StringCchPrintfW(tiles, MAX_PATH, u"%s\\levels\\tiles1.bsx", g_DataFolder);
    StringCchPrintfW(igm, MAX_PATH, u"%s\\interfaces\\igminterface.bsx", g_DataFolder);
    const HRESULT sprites = board.LoadSprites(tiles, igm);
    if (FAILED(sprites)) return sprites;
    return board.LoadLevel(index);
}

Game Play(CPlayground& board, const Style& style) { return Player(board, style).Run(); }

std::vector<Move> RankSwaps(const CPlayground& b) {
    std::vector<Move> moves;
    if (!b.m_Cells) return moves;
    const Wants w = ReadWants(b);
    for (const BoardSwap& s : b.LegalSwaps()) {
        const BoardPiece& p = *b.PieceAt(s.ax, s.ay);
        const BoardPiece& q = *b.PieceAt(s.bx, s.by);
        const SwapCombination combination = CPlayground::CombinationOf(p, q);
        const float v =
            combination != SwapCombination::None ? CombinationValue(b, w, combination, p, q) : LineValue(b, w, s);
        if (v >= 0.0f) moves.push_back({s.ax, s.ay, s.bx, s.by, v});
    }
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& c) { return a.value > c.value; });
    return moves;
}

std::string Describe(const CPlayground& b) {
    std::ostringstream s;
    s << "state " << b.m_State << "." << b.m_SubState << " busy " << b.m_BusyCount << " canPlay "
      << static_cast<int>(b.m_CanPlay) << " limit " << b.m_Limit << " result " << b.m_Result << " score "
      << b.m_Score << " power-up " << b.m_RunningPowerUp << "/" << b.m_SelectedPowerUp << " wildcard "
      << static_cast<int>(b.m_WildcardActive) << " gate " << b.m_GateState << " actors:";
    for (const BoardActor* a : b.m_Actors) s << " " << a->kind;
    s << "\n";
    for (int32_t y = 1; b.m_Cells && y < b.m_Rows - 1; ++y) {
        for (int32_t x = 1; x < b.m_Cols - 1; ++x) {
            const BoardCell* c = b.CellAt(x, y);
            const BoardPiece* p = c->piece;
            char ch = c->kind == 0 ? '.' : ' ';
            if (p) {
                if (p->kind <= PIECE_COLOUR_LAST) ch = static_cast<char>('0' + p->kind);
                else if (p->kind == PIECE_DROPITEM) ch = 'v';
                else if (p->kind == PIECE_WILDCARD) ch = '*';
                else if (p->kind >= PIECE_BLOCKER1 && p->kind <= PIECE_BLOCKER3) ch = 'x';
                else if (p->kind == PIECE_PERMANENT) ch = '#';
                else if (p->kind == PIECE_FILLER) ch = 'f';
                else ch = '?';
                if (p->state != PIECE_IDLE) ch = static_cast<char>('a' + p->state);
            }
            s << ch;
        }
        s << "\n";
    }
    return s.str();
}

}  // namespace bot
