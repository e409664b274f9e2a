// Playing a loaded board headless: the frame driver and scripted mouse, the
// planted specials, the invariants and the board hash.
#include "BoardPlay.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "Engine/Common.h"
#include "Main/Input.h"

namespace test {

// Reports an all-up mouse at (0, 0) and clears the button states, so no press from an earlier
// driver carries over.
BoardDriver::BoardDriver(CPlayground& b, std::vector<float> steps) : board(b), dts(std::move(steps)) {
    MouseProc(false, false, false, false, false, 0, 0, 0);
    g_MouseLeft = g_MouseRight = 0;
}

void BoardDriver::Frame() {
    // The steps repeat in turn: with steps {a, b}, frames 0, 1 and 2 use a, b and a.
    const float dt = dts[static_cast<size_t>(frame) % dts.size()];
    g_Ticker.Update(dt);
    // The board gets the time at the frame's start; time grows only after the update. The buttons
    // are stepped after the board, which is why a reported state reaches the board a frame later.
    board.Update(dt, time);
    time += dt;
    UpdateMouseButtons();
    ++frame;
}

void BoardDriver::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// Events must be in ascending frame order and none may be earlier than the current frame. The
// events of a frame are reported before it runs. From frame 0, with the last event at frame 10 and
// after 5, frames 0 to 15 run. With no events, it runs until frame passes after.
void BoardDriver::Replay(const std::vector<MouseEvent>& events, int after) {
    size_t next = 0;
    const int last = events.empty() ? 0 : events.back().frame;
    while (frame <= last + after) {
        for (; next < events.size() && events[next].frame == frame; ++next)
            Report(events[next].left, events[next].right, events[next].x, events[next].y);
        Frame();
    }
}

void BoardDriver::Report(bool left, bool right, int32_t x, int32_t y) {
    MouseProc(left, right, false, false, false, 0, x, y);
    // Every report is kept with its frame, in the form Replay takes.
    record.push_back({frame, left, right, x, y});
}

::testing::AssertionResult BoardDriver::StartPlay() {
    // A negative count means the condition did not hold within 400 frames. Play counts as open
    // when the board is playing, its state time is back at zero and nothing is busy.
    const int frames =
        RunUntil([&] { return board.m_State == BOARD_STATE_PLAYING && board.m_StateTime == 0.0f && board.m_BusyCount == 0; }, 400);
    if (frames < 0)
        return ::testing::AssertionFailure() << "play never opened: state " << board.m_State << ", busy "
                                             << board.m_BusyCount;
    return ::testing::AssertionSuccess();
}

// Moves the pointer and keeps both buttons as they are.
void BoardDriver::MoveTo(int32_t x, int32_t y) { Report(g_MouseLeftDown, g_MouseRightDown, x, y); }

void BoardDriver::MoveToCell(int32_t cx, int32_t cy) {
    // The cell's position in board space goes through the board's matrix to screen space and is
    // then truncated to whole pixels.
    const D3DXVECTOR2 centre(static_cast<float>(cx * board.m_CellW + board.m_OriginX),
                             static_cast<float>(cy * board.m_CellH + board.m_OriginY));
    D3DXVECTOR2 screen;
    D3DXVec2TransformCoord(&screen, &centre, &board.m_BoardMatrix);
    MoveTo(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y));
}

// The states reach the board a frame after the device reports them: down,
// then the board sees 1 (pressed) and then 2 (held); up, then 2 and then 3
// (released).
void BoardDriver::Press() {
    Report(true, g_MouseRightDown, g_MouseX, g_MouseY);
    Frame();
    Frame();
}

void BoardDriver::Release() {
    Report(false, g_MouseRightDown, g_MouseX, g_MouseY);
    Frame();
    Frame();
}

void BoardDriver::Click(int32_t x, int32_t y) {
    MoveTo(x, y);
    Press();
    Release();
}

void BoardDriver::ClickCell(int32_t cx, int32_t cy) {
    MoveToCell(cx, cy);
    Press();
    Release();
}

// The frame after the move lets the board see the pointer over the target cell while the button is
// still held, before the release.
void BoardDriver::DragCells(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    MoveToCell(fromX, fromY);
    Press();
    MoveToCell(toX, toY);
    Frame();
    Release();
}

// Uses the same two frames for each state change as Press and Release, and leaves the left button
// as it is.
void BoardDriver::RightClick() {
    Report(g_MouseLeftDown, true, g_MouseX, g_MouseY);
    Frame();
    Frame();
    Report(g_MouseLeftDown, false, g_MouseX, g_MouseY);
    Frame();
    Frame();
}

// Up to 400 random tries pick up to eight pairs side by side. x is drawn from 1 to m_Cols - 3 so
// that x + 1 stays inside the ring. std::max(1, ...) keeps the modulus above zero on very small
// boards. A crowded board can yield fewer pairs, and then only the first plants are used.
void PlantSpecials(CPlayground& b, uint32_t seed) {
    std::mt19937 rng(seed);
    // Neighbouring pairs of plain colour pieces, across, each cell used once.
    std::vector<BoardSwap> pairs;
    std::set<std::pair<int32_t, int32_t>> used;
    auto plain = [&](int32_t x, int32_t y) {
        const BoardPiece* p = b.PieceAt(x, y);
        // A cell qualifies when it is selectable, its kind is below PIECE_DROPITEM, it has no
        // bonus and it is in no pair yet.
        return b.Selectable(x, y) && p->kind < PIECE_DROPITEM && p->bonus == BONUS_NONE && !used.count({x, y});
    };
    for (int tries = 0; tries < 400 && pairs.size() < 8; ++tries) {
        const int32_t x = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(std::max(1, b.m_Cols - 3)));
        const int32_t y = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(std::max(1, b.m_Rows - 2)));
        if (!plain(x, y) || !plain(x + 1, y)) continue;
        used.insert({x, y});
        used.insert({x + 1, y});
        pairs.push_back({x, y, x + 1, y});
    }
    // One pair for each combination, then a shots piece and, on a time
    // level, a time piece.
    struct Plant {
        int32_t kindA, bonusA, kindB, bonusB;
    };
    const bool time = b.m_LevelType == LEVEL_TIME;
    // A kind of -1 keeps the piece's own kind and colour; only the wildcard entries change the
    // kind. The second piece of the last pair gets bonus 5 on a time level and 0 otherwise.
    const Plant plants[8] = {
        {PIECE_WILDCARD, 0, PIECE_WILDCARD, 0}, {PIECE_WILDCARD, 0, -1, 1}, {PIECE_WILDCARD, 0, -1, 3},
        {-1, 1, -1, 1},  {-1, 1, -1, 4}, {-1, 3, -1, 1}, {-1, 3, -1, 4}, {-1, 2, -1, time ? 5 : 0},
    };
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Plant& pl = plants[i];
        BoardPiece* a = b.PieceAt(pairs[i].ax, pairs[i].ay);
        BoardPiece* c = b.PieceAt(pairs[i].bx, pairs[i].by);
        for (auto [p, kind, bonus] : {std::tuple{a, pl.kindA, pl.bonusA}, std::tuple{c, pl.kindB, pl.bonusB}}) {
            if (kind == PIECE_WILDCARD) {
                p->kind = PIECE_WILDCARD;
                p->colour = 10;
            }
            p->bonus = bonus;
        }
    }
}

::testing::AssertionResult BoardInvariants(const CPlayground& b) {
    // A negative busy count fails even on an unloaded board.
    if (b.m_BusyCount < 0) return ::testing::AssertionFailure() << "busy count " << b.m_BusyCount;
    // Without cells nothing else is checked.
    if (!b.m_Cells) return ::testing::AssertionSuccess();
    std::set<const BoardPiece*> live;
    bool allIdle = true;
    for (int32_t x = 0; x < b.m_Cols; ++x)
        for (int32_t y = 0; y < b.m_Rows; ++y) {
            const BoardCell& c = b.m_Cells[x][y];
            const BoardPiece* p = c.piece;
            if (!p) continue;
            live.insert(p);
            std::ostringstream at;
            at << "cell (" << x << ", " << y << ")";
            if (x == 0 || y == 0 || x == b.m_Cols - 1 || y == b.m_Rows - 1)
                return ::testing::AssertionFailure() << "a piece in the ring at " << at.str();
            if (p->x != x || p->y != y)
                return ::testing::AssertionFailure() << at.str() << " holds the piece of (" << p->x << ", " << p->y
                                                     << ")";
            if (p->state != PIECE_IDLE) allIdle = false;
            const float cx = static_cast<float>(x * b.m_CellW), cy = static_cast<float>(y * b.m_CellH);
            // An idle or falling piece must stand exactly in its column, aim at its own cell's y
            // and not be past it. For example, with cell height 40 at y 3, cy is 120: a piece at
            // py 100 passes and one at py 125 fails.
            if ((p->state == PIECE_IDLE || p->state == PIECE_FALLING) &&
                (p->px != cx || p->targetY != cy || p->py > cy))
                return ::testing::AssertionFailure() << at.str() << " state " << p->state << " at (" << p->px << ", "
                                                     << p->py << ") heading for " << p->targetY;
            // A swapping piece needs a swap or power swap actor that starts or ends on its cell.
            if (p->state == PIECE_SWAPPING) {
                bool swapped = false;
                for (const BoardActor* a : b.m_Actors) {
                    if (a->kind != ACTOR_SWAP && a->kind != ACTOR_POWERSWAP) continue;
                    if ((static_cast<int32_t>(a->startX) == x && static_cast<int32_t>(a->startY) == y) ||
                        (static_cast<int32_t>(a->targetX) == x && static_cast<int32_t>(a->targetY) == y))
                        swapped = true;
                }
                if (!swapped) return ::testing::AssertionFailure() << at.str() << " swaps without a swap";
            }
        }
    // A pointer is dangling when it is not null and no cell holds that piece.
    auto dangling = [&](const BoardPiece* p) { return p && !live.count(p); };
    for (const BoardPiece* p : b.m_LevelEndBonus)
        if (dangling(p)) return ::testing::AssertionFailure() << "a freed piece among the level-end bonuses";
    for (const BoardPiece* p : b.m_TimeBonus)
        if (dangling(p)) return ::testing::AssertionFailure() << "a freed piece among the time bonuses";
    // At most two selection entries are read, whatever the count says.
    for (int32_t i = 0; i < b.m_SelectionCount && i < 2; ++i)
        if (dangling(b.m_Selection[i])) return ::testing::AssertionFailure() << "a freed piece selected";
    for (int32_t i = 0; i < b.m_HintLength; ++i)
        if (dangling(b.m_HintPath[i])) return ::testing::AssertionFailure() << "a freed piece in the hint";
    if (dangling(b.m_WildcardPartner)) return ::testing::AssertionFailure() << "a freed wildcard partner";
    for (const LevelGoal* g : b.m_Goals)
        if (g->count > g->target)
            return ::testing::AssertionFailure() << "goal type " << g->type << " at " << g->count << " of "
                                                 << g->target;

    // At rest in open play nothing holds the board (a drop item's flight
    // holds it from its take-off to the end of the gate's fill).
    bool holding = false;
    // Every actor kind from ACTOR_SWEEP upward counts as holding the board.
    for (const BoardActor* a : b.m_Actors)
        if (a->kind == ACTOR_SHOT || a->kind >= ACTOR_SWEEP || a->kind == ACTOR_SWAP || a->kind == ACTOR_POWERSWAP ||
            a->kind == ACTOR_DROPITEM)
            holding = true;
    // A moves level with no moves left, or a time level under 0.99, is ending, so a busy count
    // there is not a fault.
    const bool lastMove = b.m_LevelType == LEVEL_MOVES && b.m_Limit == 0.0f;
    const bool timeOut = b.m_LevelType == LEVEL_TIME && b.m_Limit <= 0.99f;
    // Only when every sign of rest holds at once must the busy count be zero.
    if (b.m_State == BOARD_STATE_PLAYING && b.m_SubState == 0 && b.m_StateTime == 0.0f && b.m_CanPlay && allIdle && !holding &&
        b.m_RunningPowerUp == -1 && !b.m_WildcardActive && b.m_Result == BOARD_RESULT_NONE && b.m_GateState != 1 && !lastMove &&
        !timeOut && b.m_BusyCount != 0)
        return ::testing::AssertionFailure() << "at rest with the busy count at " << b.m_BusyCount;
    return ::testing::AssertionSuccess();
}

namespace {
struct Hasher {
    // 64-bit FNV-1a: the standard offset basis and prime, xor then multiply per byte.
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the value's raw bytes, so struct padding is included and 0.0f and -0.0f hash apart.
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
};
}  // namespace

// The hash covers every cell, the ring included, so two runs hash alike only when these fields
// match byte for byte. It leaves out fields such as colour and targetY.
uint64_t BoardHash(const CPlayground& b) {
    Hasher h;
    h.Add(b.m_State);
    h.Add(b.m_SubState);
    h.Add(b.m_StateTime);
    h.Add(b.m_Result);
    h.Add(b.m_Stars);
    h.Add(b.m_Score);
    h.Add(b.m_Limit);
    h.Add(b.m_BusyCount);
    h.Add(b.m_PowerMeter);
    h.Add(b.m_Combo);
    for (int32_t x = 0; x < b.m_Cols; ++x)
        for (int32_t y = 0; y < b.m_Rows; ++y) {
            const BoardCell& c = b.m_Cells[x][y];
            h.Add(c.kind);
            h.Add(c.covered);
            const BoardPiece* p = c.piece;
            // The presence byte keeps an empty cell apart from a cell whose piece fields happen to
            // hash the same.
            h.Add(p != nullptr);
            if (!p) continue;
            h.Add(p->kind);
            h.Add(p->state);
            h.Add(p->flags);
            h.Add(p->bonus);
            h.Add(p->locked);
            h.Add(p->frozen);
            h.Add(p->px);
            h.Add(p->py);
            h.Add(p->removeDelay);
        }
    // The actors are hashed in list order, so the same actors in another order give another hash.
    for (const BoardActor* a : b.m_Actors) {
        h.Add(a->kind);
        h.Add(a->phase);
        h.Add(a->x);
        h.Add(a->y);
        h.Add(a->time);
    }
    for (const LevelGoal* g : b.m_Goals) h.Add(g->count);
    return h.h;
}

}  // namespace test
