// The chapter map's five pictures (interlevel animation 5): small storybook
// vignettes of each chapter's level background, 240 x 300, painted inside the
// card border's rounded window.
#pragma once

#include "Image.h"

namespace gen {

constexpr int kChapterPictures = 5;
constexpr int kChapterPicW = 240, kChapterPicH = 300;

// Chapter 0 the meadow village, 1 the seaside cliffs, 2 the autumn forest,
// 3 the snowy mountains, 4 the starlit palace.
Image ChapterPicture(int chapter);

}  // namespace gen
