// The board's actor list: spawning, the per-frame update (walked backwards, so
// an actor ending or one appended during the pass never disturbs the walk),
// the drawing by layer mask, the lookup by kind and the clearing; the text
// actors (banner, band, rising label), collected pieces flying to their goal,
// the level-end move shot's arrival, and the effects several kinds share.
#include <algorithm>
#include <cmath>
#include <new>

#include "Engine/Maths.h"
#include "Engine/MouseState.h"
#include "Engine/Playground.h"
#include "Engine/ControlsManager.h"
#include "Engine/ParticlesManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/CrtRand.h"

namespace {
constexpr size_t kFirstCapacity = 16;

uint32_t WhiteWithAlpha(float a) {
    int32_t alpha = static_cast<int32_t>(a * 255.0f);
    alpha = std::clamp(alpha, 0, 255);
    return (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
}

// A value uniform in [lo, hi] from the runtime generator.
float Uniform(float lo, float hi) {
    return lo + static_cast<float>(CrtRand()) * (hi - lo) / static_cast<float>(CRT_RAND_MAX);
}

float Distance(float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    return std::sqrt(dx * dx + dy * dy);
}

// Start and target, and the position at the start.
void SetPath(BoardActor& a, float x0, float y0, float x1, float y1) {
    a.startX = a.x = x0;
    a.startY = a.y = y0;
    a.targetX = x1;
    a.targetY = y1;
}

// The list's index of the new entry, which takes the next serial of the
// spawns counted in spawned, or E_OUTOFMEMORY when the list cannot grow.
int32_t Append(std::vector<BoardActor*>& list, BoardActor* a, uint32_t& spawned) {
    try {
        if (list.capacity() == 0) list.reserve(kFirstCapacity);
        list.push_back(a);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    a->serial = ++spawned;
    return static_cast<int32_t>(list.size()) - 1;
}

// The kinds that hold the player's input while they run: SpawnActor counts
// them in m_BusyCount, and each lowers it again when it ends.
bool ActorHoldsPlay(int32_t kind) { return kind == ACTOR_SHOT || (kind >= ACTOR_SWEEP && kind <= ACTOR_METEOR); }
}  // namespace

int32_t CPlayground::SpawnActor(int32_t kind, float x0, float y0, float x1, float y1, int32_t a, int32_t b,
                                int32_t c) {
    BoardActor* actor = new (std::nothrow) BoardActor();
    if (!actor) return E_OUTOFMEMORY;
    actor->kind = kind;
    actor->layers = 2;
    switch (kind) {
    case ACTOR_SHOT:
    case ACTOR_MOVESHOT:
    case ACTOR_TIMESHOT:
        actor->layers = 1;
        SetPath(*actor, x0, y0, x1, y1);
        actor->param = g_ParticlesManager.AllocTrail(c, 15.0f, 4.5f);
        actor->cellX = a;
        actor->cellY = b;
        actor->vx = Uniform(-100.0f, 100.0f);
        actor->vy = Uniform(-100.0f, 100.0f);
        actor->span = Uniform(0.0f, 0.4f) + Distance(x0, y0, x1, y1) / 800.0f;
        break;
    case ACTOR_SWAP:
    case ACTOR_POWERSWAP:
        // The two cells, as column and row.
        actor->layers = 4;
        actor->startX = x0;
        actor->startY = y0;
        actor->targetX = x1;
        actor->targetY = y1;
        break;
    case ACTOR_COLLECT:
        SetPath(*actor, x0, y0, x1, y1);
        actor->param = a;
        actor->span = Distance(x0, y0, x1, y1) / 500.0f;
        break;
    case ACTOR_DROPITEM:
    case ACTOR_RESHUFFLE:
        SetPath(*actor, x0, y0, x1, y1);
        break;
    case ACTOR_SWEEP: {
        actor->startX = actor->x = x0;
        actor->startY = actor->y = y0;
        actor->param = a;
        const int32_t column = static_cast<int32_t>(x1);
        actor->cellX = column;
        actor->cellY = static_cast<int32_t>(y1);
        switch (a) {
        case 0: actor->cellX += 1; break;
        case 1: actor->cellY -= 1; break;
        case 2: actor->cellX -= 1; break;
        case 3: actor->cellY += 1; break;
        default: break;
        }
        // A vertical sweep holds its column still while it runs.
        if ((a == 1 || a == 3) && m_ColumnFlags && column >= 0 && column < m_Cols)
            m_ColumnFlags[column] |= COLUMN_HOLD;
        break;
    }
    case ACTOR_STRIKE:
    case ACTOR_CHARGE:
        SetPath(*actor, x0, y0, x1, y1);
        actor->span = -std::atan2(x0 - x1, y0 - y1) - kPi / 2.0f;
        actor->param = a;
        actor->param2 = b;
        break;
    case ACTOR_COMBO:
        actor->startX = actor->x = x0;
        actor->startY = actor->y = y0;
        actor->cellX = static_cast<int32_t>(x1);
        actor->cellY = static_cast<int32_t>(y1);
        actor->span = 1.0f;
        actor->param = a;
        actor->param2 = b;
        break;
    case ACTOR_COMET:
        actor->startX = actor->x = x0;
        actor->startY = actor->y = y0;
        actor->span = static_cast<float>(a) * kPi / 180.0f;
        break;
    case ACTOR_STORM:
        actor->param = a;
        break;
    case ACTOR_METEOR:
        SetPath(*actor, x0, y0, x1, y1);
        actor->span = 1.0f;
        actor->cellX = a;
        actor->cellY = b;
        break;
    default:
        break;  // the text kinds come from SpawnLabel; here they get only their kind and layer
    }
    const int32_t index = Append(m_Actors, actor, m_ActorsSpawned);
    if (index < 0) {
        delete actor;
        return index;
    }
    if (ActorHoldsPlay(kind)) m_BusyCount += 1;
    return index;
}

int32_t CPlayground::SpawnLabel(int32_t kind, float x, float y, StringSlot string, int32_t font, float scale,
                                float hold, uint32_t colour) {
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
        a->x = -kScreenWidth;
        a->y = y;
    } else if (kind == ACTOR_RISINGLABEL) {
        a->x = x;
        a->y = y;
    }
    const int32_t index = Append(m_Actors, a, m_ActorsSpawned);
    if (index < 0) delete a;
    return index;
}

bool CPlayground::UpdateBanner(BoardActor& a, float dt) {
    switch (a.phase) {
    case 0:  // zooming in
        a.time += 3.0f * dt;
        if (a.time >= 1.0f) {
            a.time = a.hold;
            a.phase = a.hold < 0.0f ? 3 : 1;
        }
        break;
    case 1:  // holding
        a.time -= dt;
        if (a.time <= 0.0f) {
            a.time = 1.0f;
            a.phase = 2;
        }
        break;
    case 2:  // fading out
        a.time -= 3.0f * dt;
        if (a.time <= 0.0f) return true;
        break;
    case 3:  // waiting for the left button
        if (g_MouseLeft != 0) {
            a.time = 1.0f;
            a.phase = 2;
        }
        break;
    default:
        break;
    }
    return false;
}

bool CPlayground::UpdateBand(BoardActor& a, float dt) {
    switch (a.phase) {
    case 0:  // sliding in from the left
        if (a.time != 1.0f) a.time = std::min(a.time + 2.0f * dt, 1.0f);
        a.x = -(1.0f - a.time) * kScreenWidth;
        if (a.time == 1.0f) {
            a.time = 0.0f;
            a.phase = 1;
            SpawnLabel(ACTOR_BANNER, a.startX, a.startY, static_cast<StringSlot>(a.param), a.param2, a.span, a.hold,
                       0xFFFFFFFF);
        }
        break;
    case 1:  // holding while its banner plays
        if (a.time != a.hold) a.time = std::min(a.time + dt, a.hold);
        if (a.time == a.hold) {
            a.phase = 2;
            a.time = 0.0f;
        }
        break;
    case 2:  // sliding out to the right
        if (a.time != 1.0f) a.time = std::min(a.time + 2.0f * dt, 1.0f);
        a.x = a.time * kScreenWidth;
        if (a.time == 1.0f) {
            a.time = 0.0f;
            a.phase = 3;
        }
        break;
    default:
        return true;
    }
    return false;
}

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

bool CPlayground::UpdateCollectActor(BoardActor& a, float dt) {
    if (a.time != a.span) a.time = std::min(a.time + dt, a.span);
    const float f = a.span > 0.0f ? a.time / a.span : 1.0f;
    a.x = a.startX + (a.targetX - a.startX) * f;
    a.y = a.startY + (a.targetY - a.startY) * f - 100.0f * std::sin(kPi * f);
    if (a.time != a.span) return false;
    OnPieceCollected(a.param - m_ColourOffset + 1, 1);
    // The last piece to land on a moves level without moves decides a loss,
    // unless the level was decided already (a win on the last move stands).
    // While an effect is still on its way the settle step decides instead,
    // once it is done: the board counts as unsettled till then.
    bool another = false;
    for (const BoardActor* other : m_Actors)
        if (other != &a && other->kind == ACTOR_COLLECT) another = true;
    if (m_Limit == 0.0f && !another && m_Result == BOARD_RESULT_NONE && !AreGoalsMet() && EffectInFlight()) {
        m_CanPlay = 0;
    } else if (m_Limit == 0.0f && !another && m_Result == BOARD_RESULT_NONE && !AreGoalsMet()) {
        m_BusyCount += 1;
        m_State = BOARD_STATE_LEVEL_OVER;
        m_SubState = 0;
        m_Result = BOARD_RESULT_FAILED;
        g_ControlsManager.HidePopup(true);
    }
    return true;
}

void CPlayground::OnMoveShotArrived(BoardActor& a) {
    ExplodeBomb(a.cellX, a.cellY, 2, false, true);
    // The blast may take nothing (a shot among standing stones): the arrival
    // still counts as a change, so that the board settles once more after it
    // and the end rules see the last shot gone.
    m_CanPlay = 0;
    AddScore(200.0f);
    AddScoreText(a.cellX, a.cellY, FONT_INDEX_ORANGE, u"200");
}

void CPlayground::AddScoreText(int32_t cellX, int32_t cellY, int32_t font, const WCHAR* text) {
    const D3DXVECTOR2 at(static_cast<float>(cellX * m_CellW + m_OriginX),
                         static_cast<float>(cellY * m_CellH + m_OriginY - 20));
    const D3DXVECTOR2 velocity(0.0f, -40.0f);
    g_ParticlesManager.AddText(g_TexturedFontsManager.GetFontByIndex(font), text, &at, nullptr, &velocity, 0.7f, 1.0f,
                               -0.2f, 0.0f, 0.0f, 0.2f, 0.0f, 0xFFFFFFFF, 8);
}

namespace {
// One pair of puffs: the first of animation `first` (start frame 1) scaled
// within [lo, hi], the second of animation 1 (start frame 0) within
// [0.6, 1.2]; lifetime lifeLo..lifeHi, layer `layer`.
void PuffPair(float x, float y, int32_t first, float lo, float hi, float lifeLo, float lifeHi, uint8_t layer) {
    const D3DXVECTOR2 at(x, y);
    for (int i = 0; i < 2; ++i) {
        const D3DXVECTOR2 velocity(Uniform(-20.0f, 20.0f), Uniform(-20.0f, 20.0f));
        const float life = lifeLo == lifeHi ? lifeLo : Uniform(lifeLo, lifeHi);
        const float scale = i == 0 ? Uniform(lo, hi) : Uniform(0.6f, 1.2f);
        const float rotation = Uniform(0.0f, kPi);
        const float spin = Uniform(-4.0f, 4.0f);
        g_ParticlesManager.AddSprite(i == 0 ? first : 1, false, i == 0 ? 1 : 0, &at, nullptr, &velocity, life, scale,
                                     -0.2f, rotation, spin, 0.4f, 0.1f, 0xFFFFFFFF, layer);
    }
}
}  // namespace

void CPlayground::AddPuffPair(float x, float y, int32_t animation, float scaleLo, float scaleHi) {
    PuffPair(x, y, animation, scaleLo, scaleHi, 0.6f, 0.8f, 0x40);
}

void CPlayground::AddShotSparks(float x, float y) { PuffPair(x, y, 2, 0.6f, 1.2f, 1.0f, 1.0f, 0x20); }

void CPlayground::AddShellShards(float px, float py, int32_t animation, int32_t count, float vx, float vyLo) {
    const D3DXVECTOR2 gravity(0.0f, 1000.0f);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t frame = CrtRand() % 4;
        const float ox = Uniform(0.0f, static_cast<float>(m_CellW)), oy = Uniform(0.0f, static_cast<float>(m_CellH));
        const float vX = Uniform(-vx, vx), vY = Uniform(vyLo, -100.0f);
        const float rotation = Uniform(0.0f, 2.0f * kPi), spin = Uniform(-2.0f, 2.0f);
        const D3DXVECTOR2 at(px + ox, py + oy), velocity(vX, vY);
        g_ParticlesManager.AddSprite(animation, false, frame, &at, &gravity, &velocity, 3.0f, 1.0f, 0.0f, rotation,
                                     spin, 0.4f, 0.0f, 0xFFFFFFFF, 8);
    }
}

void CPlayground::UpdateActors(float dt, float time) {
    (void)time;  // no kind needs the application time to advance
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

bool CPlayground::EffectInFlight() const {
    for (const BoardActor* a : m_Actors)
        if (a->kind == ACTOR_SHOT || (a->kind >= ACTOR_SWEEP && a->kind <= ACTOR_COMBO) ||
            (a->kind >= ACTOR_COMET && a->kind <= ACTOR_METEOR))
            return true;
    return false;
}

void CPlayground::ClearActors() {
    for (size_t i = m_Actors.size(); i-- > 0;) delete m_Actors[i];
    m_Actors.clear();
    m_Actors.shrink_to_fit();
}
