// The interface's palette, shared by every sprite set its panels, plates and
// buttons come from (the UI set, the board's interface and tiles, the map
// screen, the mini-game's HUD): deep violet with a golden rim.
#pragma once

#include "Image.h"

namespace gen {

constexpr Argb kViolet = 0xFF3B2A6E;
constexpr Argb kVioletDark = 0xFF241846;
constexpr Argb kRimDark = 0xFF4A2A08;
constexpr Argb kGold = 0xFFE9B949;
constexpr Argb kGoldLight = 0xFFFFE7A0;
constexpr Argb kGoldDeep = 0xFFB07A1E;

}  // namespace gen
