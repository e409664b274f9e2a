// The mini-game's damage and destruction: the contact listener's damage per
// kind and material, the state processing after each physics step, blasts,
// chips, the doomed effect, score popups and the per-frame object rules.
// Contacts only mark states; bodies are made and destroyed after the step.
#include <cmath>

#include "Engine/Box.h"
#include "Engine/ParticlesManager.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/CrtRand.h"

namespace {

// The sounds of an object starting to explode, of an object being doomed, and of a target broken
// by a contact.
constexpr Sound kSoundExplode = SND_EXPLOSION;
constexpr Sound kSoundDoomed = SND_SWEEP;
constexpr Sound kSoundTarget = SND_THRESHOLD;
// The destruction sound of a block by material (none for 4 to 7).
constexpr Sound kBlockSounds[4] = {SND_STONE_BREAK, SND_WOOD_BREAK, SND_GLASS_BREAK, SND_METAL_BREAK};

// The particle animations of the doomed effect and of the chips, and the two layers drawn to: the
// world layer for chips, puffs, shards and score text, the glow layer for the doomed effect.
constexpr int32_t kParticleDoomed = 18;
constexpr int32_t kParticleChips = 32;
constexpr uint8_t kLayerWorld = 1;
constexpr uint8_t kLayerGlow = 4;

// Starts the countdown that ProcessObjectStates runs down at 2 per second: at 1/60 s a frame it
// reaches 0 after 30 frames, and the object is then destroyed, or made to explode if it is an
// explosive.
void Doom(BoxObject* x) {
    x->doomTimer = 1.0f;
    x->state = BOX_STATE_DOOMED;
    PlaySound(kSoundDoomed);
}

// Sparks and bombs doom what they touch.
bool Dooms(const BoxObject* o) { return o && (o->type == 7 || o->kind == BOX_KIND_SPARK); }

// The quarter of its strength a block's hit points lie in: 0 to 3 from the
// top, or -1 above the maximum or at the bottom.
int32_t QuarterBand(float hitPoints, float maxHitPoints) {
    // Walks the four quarters down from the maximum, each open below and closed above; with 100
    // maximum points, 80 gives 0, 60 gives 1, 50 gives 2 (50 is not above 50, so it is not in band
    // 1), and 0, a negative value or 120 gives -1.
    const float q = maxHitPoints * 0.25f;
    float top = maxHitPoints;
    for (int32_t k = 0; k < 4; ++k) {
        const float below = top - q;
        if (below < hitPoints && hitPoints <= top) return k;
        top = below;
    }
    return -1;
}

// The same 100 pixels to the metre as BOX_PIXELS_PER_METRE.
b2Vec2 Pixels(const b2Vec2& metres) { return 100.0f * metres; }

}  // namespace

// The impulse Box2D passes is not used: damage comes from the other body's momentum. This runs
// inside the step, so it only sets states, timers and flags and adds particles and sounds; bodies
// go later, in ProcessObjectStates.
void CustomContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    const b2Manifold* manifold = contact->GetManifold();
    b2Vec2 normal = manifold->localNormal;
    normal.Normalize();  // circle against circle has none: no impact

    // Each contact is judged twice, once with each body as the one taking damage; a body without a
    // BoxObject or not dynamic takes none. A static body has zero mass in Box2D, so the ground and
    // static objects bring no impact.
    for (int side = 0; side < 2; ++side) {
        b2Body* xb = side == 0 ? a : b;
        b2Body* ob = side == 0 ? b : a;
        BoxObject* x = BoxObjectOf(xb);
        if (!x || xb->GetType() != b2_dynamicBody) continue;
        const BoxObject* o = BoxObjectOf(ob);  // null for the ground
        // Only the other body's momentum along the normal counts.
        const float impact = std::fabs(b2Dot(normal, ob->GetMass() * ob->GetLinearVelocity()));
        // Blocks and explosives only take damage from a body that is awake and can move, so a
        // resting pile does not wear itself down through its standing contacts.
        const bool otherMoving = ob->IsAwake() && ob->GetType() != b2_staticBody;

        switch (x->kind) {
        case BOX_KIND_PROJECTILE:
            x->touched = 1;
            // Projectile type 7 detonates at its first contact of any strength.
            if (x->type == 7) {
                x->state = BOX_STATE_DETONATE;
                const b2Vec2 p = Pixels(xb->GetPosition());
                g_ParticlesManager.AddPuff(p.x, p.y, kLayerWorld);
            }
            break;
        case BOX_KIND_TARGET:
            // A dooming touch needs no impact; the damage check below still runs in the same
            // contact.
            if (Dooms(o)) Doom(x);
            if (impact > 2.0f) {
                x->hitPoints -= impact;
                if (x->hitPoints <= 0.0f) {
                    x->state = BOX_STATE_DESTROYED;
                    const b2Vec2 p = Pixels(xb->GetPosition());
                    x->SpawnChips(p.x, p.y, xb, true);
                    PlaySound(kSoundTarget);
                }
            }
            break;
        case BOX_KIND_BLOCK:
            if (!otherMoving) break;
            // A block needs an impact above 5, against 2 for targets and explosives.
            if (impact > 5.0f) {
                // The block chips at each contact that carries it into a lower quarter of its
                // strength while it still stands, e.g. from 80 to 60 of 100 points.
                const int32_t before = QuarterBand(x->hitPoints, x->maxHitPoints);
                x->hitPoints -= impact;
                const int32_t after = QuarterBand(x->hitPoints, x->maxHitPoints);
                if (x->hitPoints > 0.0f && before != after) {
                    const b2Vec2 p = Pixels(a->GetPosition() + manifold->points[0].localPoint);
                    x->SpawnChips(p.x, p.y, xb, false);
                }
                if (x->hitPoints <= 0.0f) {
                    x->state = BOX_STATE_DESTROYED;
                    const b2Vec2 p = Pixels(xb->GetPosition());
                    x->SpawnChips(p.x, p.y, xb, true);
                    if (x->material >= 0 && x->material < 4) PlaySound(kBlockSounds[x->material]);
                }
            }
            // Only a still-intact wood block can be doomed, so a block destroyed by this same
            // contact keeps its destroyed state.
            if (x->material == 1 && x->state == BOX_STATE_INTACT && Dooms(o)) Doom(x);
            break;
        case BOX_KIND_SPARK:
            // A spark lasts to its first contact; the body it touched is judged from its own side
            // of the same contact.
            x->state = BOX_STATE_DESTROYED;
            break;
        case BOX_KIND_EXPLOSIVE:
            if (!otherMoving) break;
            // An explosive hit hard enough explodes with no countdown; a weaker dooming touch
            // gives it the countdown instead.
            if (impact > 2.0f) x->state = BOX_STATE_EXPLODE;
            if (x->state == BOX_STATE_INTACT && Dooms(o)) Doom(x);
            break;
        default:
            break;
        }
    }
}

void BoxObject::SpawnChips(float x, float y, b2Body* body, bool spread) {
    const IntRect box = g_Box.levelSprites.GetFrameRect(type, 0);
    const int32_t hw = box.width / 2, hh = box.height / 2;
    b2Vec2 v = body->GetLinearVelocity();
    v.Normalize();  // a body at rest sends its chips nowhere
    // The chips move along the body's direction at a fixed 100 pixels, so a fast and a slow body
    // throw them equally fast.
    const D3DXVECTOR2 velocity(100.0f * v.x, 100.0f * v.y);
    const D3DXVECTOR2 fall(0.0f, 200.0f);
    for (int i = 0; i < 4; ++i) {
        // Each material has four chip frames: wood (1) picks from frames 4 to 7.
        const int32_t frame = (CrtRand() & 3) + 4 * material;
        D3DXVECTOR2 at(x, y);
        if (spread) {
            // The offset is whole pixels from -hw to hw; a half-size of 0 gives a modulo of 1 and
            // so no offset.
            const int32_t ox = CrtRand() % (2 * hw + 1) - hw;
            const int32_t oy = CrtRand() % (2 * hh + 1) - hh;
            at = D3DXVECTOR2(x + static_cast<float>(ox), y + static_cast<float>(oy));
        }
        // With CrtRand from 0 to 32767, spread chips scale from 1 to 1.5 and contact chips from
        // 0.1 to 0.5; spin runs from 0 to 5.
        const float scale = spread ? 1.0f + CrtRand() / 65534.0f : 0.1f + CrtRand() / 81917.5f;
        const float spin = CrtRand() / 6553.4f;
        g_ParticlesManager.AddSprite(kParticleChips, false, frame, &at, &fall, &velocity, 1.0f, scale, 0.0f, 0.0f,
                                     spin, 0.15f, 0.0f, 0xFFFFFFFF, kLayerWorld);
    }
}

// One fixed step of timeStep whatever dt is; dt only runs the doom countdowns. States are handled
// after the step because Box2D's world is locked during its callbacks and bodies cannot be
// destroyed there.
void CBox::StepWorld(float dt) {
    if (!world) return;
    world->Step(timeStep, velocityIterations, positionIterations);
    ProcessObjectStates(dt);
}

// Every entry is read as having a BoxObject, as everything in objects is made with one.
void CBox::ProcessObjectStates(float dt) {
    // A removed entry is not skipped over: the walk stays at its index.
    for (size_t i = 0; i < objects.size();) {
        b2Body* body = objects[i];
        BoxObject* o = BoxObjectOf(body);
        // The position is read before any removal, as RemoveObject destroys the body the blast and
        // popup are placed from.
        const b2Vec2 at = body->GetPosition();
        switch (o->state) {
        case BOX_STATE_DESTROYED:
            // A destroyed flying body sends the camera back to the launcher in free mode.
            if (body == flyingBody) {
                cameraTargetX = launcherX;
                flyingBody = nullptr;
                abilityArmed = 0;
                cameraMode = 1;
            }
            // Targets (kind 1) earn 500 and blocks (kind 2) 50; other kinds add nothing but still
            // refresh the score text.
            if (o->kind != BOX_KIND_PROJECTILE) AddScorePopup(o->kind, 100.0f * at.x, 100.0f * at.y);
            RemoveObject(static_cast<int32_t>(i));
            continue;
        case BOX_STATE_EXPLODE:
            RemoveObject(static_cast<int32_t>(i));
            PlaySound(kSoundExplode);
            // A heavy blast at 100 metres per second; its 30 new bodies go to the end of objects
            // and are walked later in this same pass, intact.
            SpawnBlast(at.x, at.y, 100, false);
            continue;
        case BOX_STATE_DETONATE:
            if (body == flyingBody) {
                flyingBody = nullptr;
                abilityArmed = 0;
            }
            RemoveObject(static_cast<int32_t>(i));
            // A light blast of sparks at 10 metres per second; unlike a destroyed flying body,
            // this leaves the camera mode as it was.
            SpawnBlast(at.x, at.y, 10, true);
            continue;
        case BOX_STATE_DOOMED:
            // The effect spawns only on the first pass after Doom, while the timer is still
            // exactly 1.0.
            if (o->doomTimer == 1.0f) SpawnDoomEffect(body);
            o->doomTimer -= 2.0f * dt;
            // The new state is acted on at the next pass, as the walk moves on here.
            if (!(o->doomTimer > 0.0f)) o->state = o->kind == BOX_KIND_EXPLOSIVE ? BOX_STATE_EXPLODE : BOX_STATE_DESTROYED;
            break;
        default:
            break;
        }
        ++i;
    }
}

void CBox::ApplyObjectRules() {
    if (!world) return;
    for (size_t i = 0; i < objects.size();) {
        b2Body* body = objects[i];
        BoxObject* o = BoxObjectOf(body);
        // Beyond 300 / zoom pixels outside the field from launcherX - 300 to W + 300.
        const float x = 100.0f * body->GetPosition().x;
        // Leaving the field removes any object, static or not, even during startDelay.
        if (x > cameraMaxX + 812.0f / zoom || x < cameraMinX - 812.0f / zoom) {
            if (body == flyingBody) {
                flyingBody = nullptr;
                abilityArmed = 0;
                // The camera heads back to the launcher, at 375 pixels per second at zoom 0.5,
                // only when a queued projectile remains and the world rests or the turn's timer
                // has run out.
                if (nextProjectile < queueCount && (IsWorldAtRest() || turnTimer == 0.0f)) {
                    cameraTargetX = launcherX;
                    cameraSpeed = static_cast<int32_t>(zoom * 750.0f);
                }
            }
            RemoveObject(static_cast<int32_t>(i));
            continue;
        }
        if (startDelay > 0.0f || o->isStatic) {
            ++i;
            continue;
        }
        bool remove = false;
        switch (o->kind) {
        case BOX_KIND_PROJECTILE:
            if (!body->IsAwake()) {
                // The camera stops following but keeps its shot mode, so that
                // the end of the shot brings it back to the launcher once the
                // world rests (a free camera would stay where the projectile
                // came to rest).
                if (body == flyingBody) {
                    flyingBody = nullptr;
                    abilityArmed = 0;
                }
                const b2Vec2 p = Pixels(body->GetPosition());
                g_ParticlesManager.AddShards(p.x, p.y, kLayerWorld);
                remove = true;
            }
            break;
        case BOX_KIND_TARGET: {
            const float angle = body->GetAngle();
            // Tipped past 45 degrees either way, a target is destroyed; the next
            // ProcessObjectStates removes it and pays its 500 points.
            if (angle > 0.7853982f || angle < -0.7853982f) o->state = BOX_STATE_DESTROYED;
            break;
        }
        case BOX_KIND_SHOCK:
        case BOX_KIND_SPARK:
            // Blast particles that fall asleep go without a score.
            remove = !body->IsAwake();
            break;
        default:
            break;
        }
        if (remove) {
            RemoveObject(static_cast<int32_t>(i));
            continue;
        }
        ++i;
    }
}

void CBox::SpawnBlast(float x, float y, int32_t speed, bool light) {
    if (!world) return;
    for (int32_t i = 0; i < 30; ++i) {
        // 30 directions 12 degrees apart cover the whole circle; i = 0 gives (0, speed), straight
        // down with y downward.
        const float a = static_cast<float>(i * 12) * kPi / 180.0f;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x, y);
        def.angle = 0.0f;
        def.linearVelocity.Set(speed * std::sin(a), speed * std::cos(a));
        def.angularVelocity = 0.0f;
        // Without gravity, damping alone slows the particles, more for the heavy ones.
        def.linearDamping = light ? 10.0f : 25.0f;
        def.angularDamping = 0.0f;
        def.allowSleep = true;
        def.awake = true;
        def.fixedRotation = true;
        def.bullet = true;
        def.enabled = true;
        def.gravityScale = 0.0f;
        b2Body* body = world->CreateBody(&def);

        b2CircleShape circle;
        circle.m_radius = 0.05f;
        circle.m_p.SetZero();
        b2FixtureDef fixture;
        fixture.shape = &circle;
        // The density decides what a particle can do: a heavy one weighs 30 x pi x 0.05 squared,
        // about 0.24 kg, and at 100 m/s brings an impact near 24, past every damage threshold,
        // while a light one at 10 m/s brings under 0.001 and can only doom.
        fixture.density = light ? 0.01f : 30.0f;
        fixture.friction = 0.0f;
        fixture.restitution = 0.99f;
        fixture.isSensor = false;
        fixture.filter.categoryBits = 1;
        fixture.filter.maskBits = 0xFFFF;
        fixture.filter.groupIndex = -1;  // blast particles never meet each other
        body->CreateFixture(&fixture);

        BoxObject* o = new BoxObject;
        o->type = BOX_ANIM_DOT;
        o->kind = light ? BOX_KIND_SPARK : BOX_KIND_SHOCK;
        o->touched = 0;
        o->maxHitPoints = o->hitPoints = 3.0f;
        o->isStatic = 0;
        o->state = BOX_STATE_INTACT;
        o->material = 0;
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(o);
        objects.push_back(body);
    }
}

void CBox::AddScorePopup(int32_t kind, float x, float y) {
    TexturedFont* font = nullptr;
    const WCHAR* text = nullptr;
    D3DCOLOR colour = 0xFFFFFFFF;
    switch (kind) {
    case 0:
        score += 1000;
        font = g_pFontOrange;
        text = u"1000";
        colour = 0xFFF0DB2C;
        break;
    case 1:
        score += 500;
        font = g_pFontOrange;
        text = u"500";
        colour = 0xFFA47A3E;
        break;
    case 2:
        score += 50;
        font = g_pFontMed;
        text = u"50";
        break;
    default:
        break;
    }
    // Kinds without points, such as a spark's 4, add no text.
    if (text) {
        const D3DXVECTOR2 at(x, y);
        g_ParticlesManager.AddText(font, text, &at, nullptr, nullptr, 0.75f, 1.0f, 0.0f, 0.0f, 0.0f, 0.15f, 0.15f,
                                   colour, kLayerWorld);
    }
    // The score's string slot is rewritten on every call, points or not.
    g_StringsManager.FormatString(STR_SLOT_SCORE, u"%d", score);
}

void CBox::SpawnDoomEffect(b2Body* body) {
    const BoxObject* o = BoxObjectOf(body);
    if (!o) return;
    const IntRect box = levelSprites.GetFrameRect(o->type, 0);
    const float w = static_cast<float>(box.width), h = static_cast<float>(box.height);
    const uint32_t flags =
        o->type >= 0 && o->type < levelSprites.GetAnimCount() ? levelSprites.m_Animations[o->type]->Flags : 0;
    const float theta = body->GetAngle();
    const float c = std::cos(theta), s = std::sin(theta);
    const b2Vec2 at = Pixels(body->GetPosition());
    const b2Vec2 v = Pixels(body->GetLinearVelocity());
    const D3DXVECTOR2 velocity(v.x, v.y);
    // A body of mass 4.5 gives 4.5 / 15 x 100 = 30, then 10 particles; under 0.45 it gives none.
    const int32_t count = static_cast<int32_t>(body->GetMass() / 15.0f * 100.0f) / 3;
    for (int32_t i = 0; i < count; ++i) {
        // Sizes of 0 (a shape with no box) keep the particle on the centre.
        const float r1 = static_cast<float>(CrtRand()), r2 = static_cast<float>(CrtRand());
        float ox = 0.0f, oy = 0.0f;
        // No shape bit among bits 1 to 3, which hold BOX_FLAG_BOX and BOX_FLAG_POLYGON, means a
        // round body, as does a type outside the set. r1 / 5215.0298 spans 0 to 2 pi; the radius,
        // up to w / 2, is spread evenly, so points crowd toward the centre.
        if (((flags >> 1) & 7) == 0) {  // round: a point of the disc
            const float angle = r1 / 5215.0298f;
            const float r = w > 0.0f ? r2 / (32767.0f / (w * 0.5f)) : 0.0f;
            ox = r * std::cos(angle);
            oy = r * std::sin(angle);
        } else {  // a point of the box
            if (w > 0.0f) ox = r1 / (32767.0f / w) - w * 0.5f;
            if (h > 0.0f) oy = r2 / (32767.0f / h) - h * 0.5f;
        }
        // The offset turns with the body's angle, so it lands on the shape as drawn.
        const D3DXVECTOR2 p(at.x + ox * c + oy * s, at.y - ox * s + oy * c);
        const int32_t frame = CrtRand() % 3;
        const float scale = CrtRand() / 32767.0f;
        g_ParticlesManager.AddSprite(kParticleDoomed, false, frame, &p, nullptr, &velocity, 1.0f, scale, 0.0f, 0.0f,
                                     0.0f, 0.5f, 0.5f, 0xFFFFFFFF, kLayerGlow);
    }
}
