// The art pipeline of the generator, in one include. Stages that make
// pictures (UI set, particles, menus, backgrounds, board tiles, mini-game)
// build on these pieces:
//
//   Image      (Image.h)    RGBA pixels, 0xAARRGGBB straight alpha; Crop, Blit,
//                           Mix/Lighten/Darken/WithAlpha for colours; EncodePng
//                           (deterministic bytes).
//   Canvas     (Canvas.h)   Cairo drawing: shapes (Rect, RoundRect, Circle,
//                           Ellipse, Polygon, RegularPolygon, Star, Diamond,
//                           Heart, Drop, Crescent), then layers on the same
//                           path: Shadow / Glow first, Fill with a Paint (solid,
//                           Linear, Vertical, Radial), InnerShade, Stroke,
//                           Highlight; DrawImage; ToImage. Cr() for raw Cairo.
//   Atlas      (Atlas.h)    deterministic shelf packer, 2 px gutters, optional
//                           edge extrusion, power-of-two or fixed page sizes.
//                           Usually used through SpriteSet.
//   SpriteSet  (SpriteSet.h) the .bsx model: sheets (atlas options per image
//                           group), pictures, frames (parts at offsets, bbox,
//                           points), animations by position, a requirement
//                           table checked on Write, which writes the XML and
//                           its PNGs under the game folder.
//   Pieces     (Pieces.h)   the eight board pieces, each its own silhouette.
//
// A typical stage:
//
//   GEN_STAGE(40, "particles") {
//       gen::SpriteSet set("Data/particles.bsx", {.powerOfTwo = true});
//       gen::Canvas c(32, 32);
//       c.Circle(16, 16, 12).Glow(4, 0xC0FFFFFF).Fill(gen::Paint::Radial(16, 16, 0, 12, {
//           {0, 0xFFFFFFFF}, {1, 0x00FFFFFF}}));
//       int spark = set.FrameCentered(set.AddPicture(c.ToImage()));
//       set.SetAnimation(1, "SPARKS", {{spark, 10}});
//       set.Require({{1, 1, "sparks"}, {32, 1, "mini-game chips"}});
//       set.Write(ctx);   // gaps up to the highest index become placeholders
//   }
//
// Everything is deterministic: no clock, no unordered containers, fixed
// seeds (gen::Rng) for any randomness in the art.
#pragma once

#include "Atlas.h"
#include "Canvas.h"
#include "Image.h"
#include "Pieces.h"
#include "SpriteSet.h"
