// The board actors' drawing, by kind: the text actors, collected pieces, the
// drop item's flight, pointers, comets, meteors and the bomb-and-line actor.
#include "Engine/Playground.h"
#include "Engine/TexturedFont.h"

void CPlayground::RenderActor(const BoardActor& a, float time) {
    (void)time;
    if (a.kind == ACTOR_RISINGLABEL) {
        TexturedFont* font = g_TexturedFontsManager.GetFontByIndex(a.param2);
        if (font) font->DrawText(a.param, static_cast<int32_t>(a.x), static_cast<int32_t>(a.y), 34, a.sprite.colour);
    }
}
