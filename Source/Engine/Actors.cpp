// The board's actor list: spawning the text labels, the per-frame update
// (walked backwards, so an actor ending or one appended during the pass never
// disturbs the walk), the drawing by layer mask and the clearing. Of the
// kinds, the rising label (9) is built so far; the other kinds are kept in
// the list and left alone.
#include <algorithm>
#include <new>

#include "Engine/Playground.h"
#include "Engine/TexturedFont.h"

namespace {
constexpr size_t kFirstCapacity = 16;

uint32_t WhiteWithAlpha(float a) {
    int32_t alpha = static_cast<int32_t>(a * 255.0f);
    alpha = std::clamp(alpha, 0, 255);
    return (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
}

// One step of a rising label; true when it has ended.
bool UpdateRisingLabel(BoardActor& a, float dt) {
    a.y -= 100.0f * dt;
    switch (a.phase) {
    case 0:
        a.time = std::min(a.time + dt, 1.0f);
        a.sprite.colour = WhiteWithAlpha(a.time);
        if (a.time == 1.0f) a.phase = 1;
        break;
    case 1:
        a.time = std::min(a.time + dt, a.hold - 1.0f);
        if (a.time == a.hold - 1.0f) a.phase = 2;
        break;
    case 2:
        a.time = std::min(a.time + dt, a.hold);
        a.sprite.colour = WhiteWithAlpha(a.hold - a.time);
        if (a.time == a.hold) return true;
        break;
    default:
        break;
    }
    return false;
}
}  // namespace

int32_t CPlayground::SpawnLabel(int32_t kind, float x, float y, int32_t string, int32_t font, float scale, float hold,
                                uint32_t colour) {
    BoardActor* a = new (std::nothrow) BoardActor();
    if (!a) return E_OUTOFMEMORY;
    a->kind = kind;
    a->layers = 2;
    a->startX = x;
    a->startY = y;
    a->param = string;
    a->param2 = font;
    a->span = scale;
    a->hold = hold;
    a->sprite.colour = colour;
    if (kind == 8) {
        a->x = -1024.0f;
        a->y = y;
    } else if (kind == ACTOR_RISINGLABEL) {
        a->x = x;
        a->y = y;
    }
    if (m_Actors.capacity() == 0) m_Actors.reserve(kFirstCapacity);
    m_Actors.push_back(a);
    return static_cast<int32_t>(m_Actors.size()) - 1;
}

void CPlayground::UpdateActors(float dt) {
    for (size_t i = m_Actors.size(); i-- > 0;) {
        BoardActor* a = m_Actors[i];
        bool ended = false;
        switch (a->kind) {
        case ACTOR_RISINGLABEL:
            ended = UpdateRisingLabel(*a, dt);
            break;
        default:
            break;  // kinds not built yet, and unknown kinds, stand still
        }
        if (ended) {
            delete a;
            m_Actors.erase(m_Actors.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CPlayground::RenderActors(float, uint8_t layers) {
    for (BoardActor* a : m_Actors) {
        if (layers != 0 && (a->layers & layers) == 0) continue;
        if (a->kind == ACTOR_RISINGLABEL) {
            TexturedFont* font = g_TexturedFontsManager.GetFontByIndex(a->param2);
            if (font)
                font->DrawText(a->param, static_cast<int32_t>(a->x), static_cast<int32_t>(a->y), 34, a->sprite.colour);
        }
    }
}

void CPlayground::ClearActors() {
    for (size_t i = m_Actors.size(); i-- > 0;) delete m_Actors[i];
    m_Actors.clear();
    m_Actors.shrink_to_fit();
}
