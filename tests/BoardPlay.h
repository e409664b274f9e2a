// Playing a loaded board headless: frames of the board's update with the
// periodic ticks and the mouse states advancing as the shell advances them,
// a scripted mouse (presses and releases in separate frames, drags), special
// pieces planted for every combination, the invariants that must hold after
// every frame, and a hash of the whole board state for replays.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Playground.h"

namespace test {

// What the mouse device reported before a frame: the buttons and the point.
struct MouseEvent {
    int frame;
    bool left, right;
    int32_t x, y;
};

class BoardDriver {
public:
    // The frames take their times from dts in turn.
    explicit BoardDriver(CPlayground& board, std::vector<float> dts = {0.04f});

    // One frame: the ticks, the board's update, then the mouse buttons as
    // the shell's frame move ends them.
    void Frame();
    void Frames(int n);
    // Plays a recording: each frame up to its last event and `after` more,
    // the events of a frame reported before it.
    void Replay(const std::vector<MouseEvent>& events, int after);
    // Frames until pred holds (checked after each); the frames it took, or
    // -1 when it did not hold within max.
    template <class Pred>
    int RunUntil(Pred pred, int max) {
        for (int i = 1; i <= max; ++i) {
            Frame();
            if (pred()) return i;
        }
        return -1;
    }
    // From the intro to the moment play opens (state 1, nothing busy).
    ::testing::AssertionResult StartPlay();

    // The mouse: a screen point, a cell's centre on the screen.
    void MoveTo(int32_t x, int32_t y);
    void MoveToCell(int32_t cx, int32_t cy);
    // The left button goes down in one frame and up in a later one.
    void Press();
    void Release();
    void Click(int32_t x, int32_t y);
    void ClickCell(int32_t cx, int32_t cy);
    // Press on one cell, move onto another while held, release.
    void DragCells(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
    void RightClick();

    CPlayground& board;
    std::vector<float> dts;
    float time = 0.0f;
    int frame = 0;                  // frames run so far
    std::vector<MouseEvent> record;  // every report of the scripted mouse

private:
    void Report(bool left, bool right, int32_t x, int32_t y);
};

// Turns pairs of neighbouring plain pieces into the pairs of every special
// combination (two wildcards, a wildcard with a bomb and with a row piece,
// two bombs, bomb and line pieces, two line pieces), then a shots piece and,
// on a time level, a time piece; as many as the board has room for.
void PlantSpecials(CPlayground& board, uint32_t seed);

// The invariants that hold after every frame, the first broken one as the
// failure: the busy count is never negative; no piece stands in the ring of
// border cells; every piece's own cell is the one holding it; an idle or
// falling piece stands in its cell's column, heads for its cell's top and is
// not below it; a swapping piece is the start or target of a swap actor; no
// level-end or time bonus, selection, hint step or wildcard partner points
// at a piece that left the grid; no goal counts past its target; and at rest
// in open play (nothing moving, no shot, sweep, swap or drop item under way,
// no power-up or wildcard running, the gate not filling, the moves or the
// time not run out) the busy count is back at zero.
::testing::AssertionResult BoardInvariants(const CPlayground& board);

// A hash of the grid, the pieces, the actors and the play state.
uint64_t BoardHash(const CPlayground& board);

}  // namespace test
