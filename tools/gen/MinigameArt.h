// The painters of the mini-game's sprite set, by part: the scenery and the
// head-up display (MinigameScenery.cpp); the bodies, the projectiles and the
// launcher are painted in MinigameArt.cpp, which writes the set.
#pragma once

#include "SpriteSet.h"

namespace gen::minigame {

// Animation 0: ground fill and edge, the four hill rows, the sky, the clouds.
void PaintScenery(SpriteSet& set);
// Animation 60: panel, pause button, the score bar's frame and fill, the
// three threshold ticks.
void PaintHud(SpriteSet& set);

}  // namespace gen::minigame
