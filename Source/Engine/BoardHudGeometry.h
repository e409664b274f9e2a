// Where the board's head-up display has its power meter, its power-up
// buttons and its moves box on the 1024 x 768 screen. The board's input and drawing use these
// places, and the generator paints the display's interface set around them:
// both compile this header, so the art and the clicks cannot drift apart.
#pragma once

#include <cstdint>

namespace board_hud {

// The power meter's area along the top bar: the mouse over it shows the
// meter's tooltip.
constexpr int32_t kMeterX = 635, kMeterY = 0, kMeterW = 220, kMeterH = 50;

// The power-up buttons stand in one column on the right-hand rail: their
// centres, for power-ups 0 to 3 (0 at the bottom).
constexpr int32_t kButtonX = 990;
constexpr int32_t kButtonY[4] = {430, 356, 287, 213};
// A press nearer a button's centre than this is the button's; the button's
// box is the square around that circle.
constexpr int32_t kButtonReach = 32;

// The moves box is drawn at the point of the moves left (its number's top
// centre), where it stands whole on the screen.
constexpr int32_t kMovesBoxX = 133, kMovesBoxY = 20;

}  // namespace board_hud
