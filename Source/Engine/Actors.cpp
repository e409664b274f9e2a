// The board's actor list: spawning, the per-frame update (walked backwards, so
// an actor ending or one appended during the pass never disturbs the walk),
// the drawing by layer mask, the lookup by kind and the clearing; the text
// actors (banner, band, rising label), collected pieces flying to their goal,
// the level-end move shot's arrival, and the effects several kinds share.
#include <algorithm>
#include <new>

#include "Engine/Playground.h"

namespace {
constexpr size_t kFirstCapacity = 16;

uint32_t WhiteWithAlpha(float a) {
    int32_t alpha = static_cast<int32_t>(a * 255.0f);
    alpha = std::clamp(alpha, 0, 255);
    return (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
}

int32_t Append(std::vector<BoardActor*>& list, BoardActor* a) {
    if (list.capacity() == 0) list.reserve(kFirstCapacity);
    list.push_back(a);
    return static_cast<int32_t>(list.size()) - 1;
}
}  // namespace

int32_t CPlayground::SpawnActor(int32_t kind, float x0, float y0, float x1, float y1, int32_t a, int32_t b,
                                int32_t c) {
    BoardActor* actor = new (std::nothrow) BoardActor();
    if (!actor) return E_OUTOFMEMORY;
    actor->kind = kind;
    actor->layers = 2;
    actor->startX = x0;
    actor->startY = y0;
    actor->targetX = x1;
    actor->targetY = y1;
    actor->x = x0;
    actor->y = y0;
    (void)a;
    (void)b;
    (void)c;
    return Append(m_Actors, actor);
}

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
    if (kind == ACTOR_BAND) {
        a->x = -1024.0f;
        a->y = y;
    } else if (kind == ACTOR_RISINGLABEL) {
        a->x = x;
        a->y = y;
    }
    return Append(m_Actors, a);
}

bool CPlayground::UpdateBanner(BoardActor&, float) { return false; }
bool CPlayground::UpdateBand(BoardActor&, float) { return false; }

bool CPlayground::UpdateRisingLabel(BoardActor& a, float dt) {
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

bool CPlayground::UpdateCollectActor(BoardActor&, float) { return false; }
void CPlayground::OnMoveShotArrived(BoardActor&) {}
void CPlayground::AddScoreText(int32_t, int32_t, int32_t, const WCHAR*) {}
void CPlayground::AddPuffPair(float, float, int32_t, float, float) {}
void CPlayground::AddShotSparks(float, float) {}

void CPlayground::UpdateActors(float dt, float time) {
    (void)time;
    for (size_t i = m_Actors.size(); i-- > 0;) {
        BoardActor* a = m_Actors[i];
        bool ended = false;
        switch (a->kind) {
        case ACTOR_SHOT:
        case ACTOR_MOVESHOT:
        case ACTOR_TIMESHOT: ended = UpdateShotActor(*a, dt); break;
        case ACTOR_SWAP:
        case ACTOR_POWERSWAP: ended = UpdateSwapActor(*a, dt); break;
        case ACTOR_COLLECT: ended = UpdateCollectActor(*a, dt); break;
        case ACTOR_DROPITEM: ended = UpdateDropItemActor(*a, dt); break;
        case ACTOR_BANNER: ended = UpdateBanner(*a, dt); break;
        case ACTOR_BAND: ended = UpdateBand(*a, dt); break;
        case ACTOR_RISINGLABEL: ended = UpdateRisingLabel(*a, dt); break;
        case ACTOR_RESHUFFLE: ended = UpdateReshuffleActor(*a, dt); break;
        case ACTOR_SWEEP: ended = UpdateSweepActor(*a, dt); break;
        case ACTOR_STRIKE:
        case ACTOR_CHARGE: ended = UpdatePointerActor(*a, dt); break;
        case ACTOR_COMBO: ended = UpdateComboActor(*a, dt); break;
        case ACTOR_COMET: ended = UpdateCometActor(*a, dt); break;
        case ACTOR_STORM: ended = UpdateStormActor(*a, dt); break;
        case ACTOR_METEOR: ended = UpdateMeteorActor(*a, dt); break;
        default: break;  // unknown kinds stand still
        }
        if (ended) {
            // Actors spawned meanwhile were appended behind it: i still holds it.
            delete a;
            m_Actors.erase(m_Actors.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CPlayground::RenderActors(float time, uint8_t layers) {
    for (BoardActor* a : m_Actors) {
        if (layers != 0 && (a->layers & layers) == 0) continue;
        if (a->kind < 0 || a->kind >= ACTOR_KIND_COUNT) continue;
        RenderActor(*a, time);
    }
}

BoardActor* CPlayground::FindActor(int32_t kind) {
    for (BoardActor* a : m_Actors)
        if (a->kind == kind) return a;
    return nullptr;
}

void CPlayground::ClearActors() {
    for (size_t i = m_Actors.size(); i-- > 0;) delete m_Actors[i];
    m_Actors.clear();
    m_Actors.shrink_to_fit();
}
