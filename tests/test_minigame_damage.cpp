// The mini-game's damage and destruction: the contact listener's damage by
// kind and material on real contacts with a chosen impact, the state
// processing after a step (scores, blasts, doom), and the per-frame object
// rules (tipping, leaving the field, bodies falling asleep).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Box.h"
#include "Engine/ParticlesManager.h"
#include "Engine/StringsManager.h"
#include "MinigameWorld.h"

namespace {

using test::MinigameFixture;

// Counts the sprite particles now alive whose sprite plays the given animation; each comparison
// adds 0 or 1. The tests clear the particle manager first, so the count is only what the code
// under test made.
int CountParticles(int32_t animation) {
    int n = 0;
    for (const SpriteParticle* p : g_ParticlesManager.m_SpriteParticles) n += p->sprite.animation == animation;
    return n;
}

// Animation numbers looked for with CountParticles: the chip bursts left by damage and the effect
// a doomed object starts.
constexpr int32_t kChips = 32;
constexpr int32_t kDoomed = 18;
constexpr int32_t kNoRecord = -1;  // the other body carries no BoxObject
constexpr int32_t kGround = -2;    // the other body is the ground
// No real expected hit-point value equals this, so RunDamageCase swaps it for the hit points read
// just before PostSolve.
constexpr float kSame = 1e9f;      // hit points as they were

// One contact case: how X (the body that may take damage) and O (the body under it) are made and
// set, the impact, and what X must look like after PostSolve.
struct DamageCase {
    const char* what;
    int32_t xType, xKind;  // X's animation and kind (-1: the one its flags give)
    float xHp;             // X's hit points (-1: as made)
    // Written into X's record as it is, so an expected state of -1 means the listener left the
    // state alone.
    int32_t xState;
    bool xStatic;
    int32_t oType, oKind;  // O's animation, or kNoRecord/kGround; O's kind (-1: as made)
    bool oStatic, oAwake;
    // Set as O's vertical velocity on a unit mass, so it equals O's momentum; only a dynamic O
    // gets it.
    float impact;  // O's momentum along the normal
    // Expected for X:
    int32_t state;
    float hp;  // kSame: unchanged
    // Count of kChips particles after PostSolve; the cases show 4 for one burst.
    int chips;
    // Expected value of X's touched flag; among the cases only projectiles get 1.
    uint8_t touched;
};

// X stands on O's top (or on the ground); one step without the listener makes
// their contact, then the records and O's motion are set and PostSolve runs.
void RunDamageCase(const DamageCase& c) {
    // Names the failing case, since each test runs many cases through this one function.
    SCOPED_TRACE(c.what);
    // Both bodies share this x in metres, so X sits centred on O's top.
    const float x = 20.0f;
    b2Body* o = nullptr;
    float top = 0.0f;  // O's top, metres
    // With the ground as O, top stays 0 and X's bottom is placed at y = 0.
    if (c.oType == kGround) {
        o = g_Box.groundBody;
    } else {
        // A body without a record is first made as a glass block; its record is taken away only
        // after the contact exists.
        const int32_t type = c.oType == kNoRecord ? test::kGlassBlock : c.oType;
        // Frame height in pixels divided by 100 gives metres.
        const float h = g_Box.levelSprites.GetFrameRect(type, 0).height / 100.0f;
        // y grows downward here (objects on the ground have negative y): O's centre is half its
        // height above y = -1, so its top is at -1 - h.
        o = g_Box.CreateObject(type, 0, x, -1.0f - h / 2, 0, c.oStatic);
        top = -1.0f - h;
    }
    const float xh = g_Box.levelSprites.GetFrameRect(c.xType, 0).height / 100.0f;
    // X's centre is half its own height above O's top, pushed down 0.004 m so the shapes overlap
    // slightly and the single step below already reports a touching contact.
    b2Body* xb = g_Box.CreateObject(c.xType, 0, x, top - xh / 2 + 0.004f, 0, c.xStatic);
    ASSERT_NE(xb, nullptr);
    ASSERT_NE(o, nullptr);
    // One step builds the contact; the records are changed only afterwards, so PostSolve sees the
    // case's values rather than what the step left.
    g_Box.world->Step(1.0f / 60.0f, 6, 2);
    b2Contact* contact = nullptr;
    // Keeps the touching contact between X and O; without one the case fails before any record is
    // changed.
    for (b2ContactEdge* e = xb->GetContactList(); e; e = e->next)
        if (e->other == o && e->contact->IsTouching()) contact = e->contact;
    ASSERT_NE(contact, nullptr);

    BoxObject* xo = BoxObjectOf(xb);
    // -1 in xKind or xHp keeps the value the object was made with.
    if (c.xKind >= 0) xo->kind = c.xKind;
    if (c.xHp >= 0) xo->hitPoints = c.xHp;
    xo->state = c.xState;
    // Read after the override, so kSame means unchanged from the case's starting value.
    const float hpBefore = xo->hitPoints;
    if (c.oType == kNoRecord) {
        // Deleting the record and zeroing the user-data pointer leaves O a body the listener finds
        // no BoxObject on.
        delete BoxObjectOf(o);
        o->GetUserData().pointer = 0;
    } else if (c.oKind >= 0) {
        BoxObjectOf(o)->kind = c.oKind;
    }
    // Only a dynamic O moves: a unit mass makes its momentum along y equal c.impact, e.g. 30 for
    // an impact of 30. A static O and the ground keep zero velocity.
    if (o->GetType() == b2_dynamicBody) {
        b2MassData unit{1.0f, b2Vec2(0, 0), 0.0f};
        o->SetMassData(&unit);
        o->SetLinearVelocity(b2Vec2(0.0f, c.impact));
        // Comes after the velocity because Box2D wakes a body given a nonzero velocity; this puts
        // back the case's sleeping or awake state.
        o->SetAwake(c.oAwake);
    }
    // Cleared so the particle count below holds only what PostSolve made.
    g_ParticlesManager.Clear();
    // Called directly with no impulse, so the outcome rests on the records and O's velocity set
    // above.
    g_Box.contactListener->PostSolve(contact, nullptr);

    EXPECT_EQ(xo->state, c.state);
    // EXPECT_FLOAT_EQ allows a few units in the last place, enough for results such as 50 - 12.6.
    EXPECT_FLOAT_EQ(xo->hitPoints, c.hp == kSame ? hpBefore : c.hp);
    EXPECT_EQ(CountParticles(kChips), c.chips);
    EXPECT_EQ(xo->touched, c.touched);
    // A doomed object starts with its timer at 1.
    if (c.state == BOX_STATE_DOOMED) {
        EXPECT_EQ(xo->doomTimer, 1.0f);
    }
}

// Loads the fixture's level before each test; a failed load stops the test.
struct DamageTest : ::testing::Test {
    MinigameFixture fx;
    void SetUp() override { ASSERT_EQ(fx.Load(MinigameFixture::Level()), S_OK); }
};

TEST_F(DamageTest, BlocksLoseHitPointsToHardHitsAndChipAtEachQuarter) {
    using namespace test;
    // Wood is made with 50 hit points (30 leaves 20) and loses the whole impact only above 5.
    // Chips come when the hit points fall into a lower quarter of 50: 44.5 stays above 37.5 with
    // none, 37.4 drops below it with one burst, 20 passes both 37.5 and 25 yet gives a single
    // burst, and 10 to 4 stays inside the last quarter. Glass made with 20 goes to -5 and is
    // destroyed.
    const DamageCase cases[] = {
        {"wood hit with 30 falls two quarters: one burst at the contact", kWoodPlank, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 30, -1, 20, 4, 0},
        {"4.9 does nothing", kWoodPlank, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 4.9f, -1, kSame, 0, 0},
        {"5 does nothing either", kWoodPlank, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 5.0f, -1, kSame, 0, 0},
        {"5.5 stays in the first quarter", kWoodPlank, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 5.5f, -1, 44.5f, 0, 0},
        {"12.6 reaches the second quarter", kWoodPlank, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 12.6f, -1, 37.4f, 4, 0},
        {"within the last quarter", kWoodPlank, -1, 10, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 6, -1, 4, 0, 0},
        {"glass broken", kGlassBlock, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 25, BOX_STATE_DESTROYED, -5, 4, 0},
        {"wood doomed by a spark", kWoodPlank, -1, -1, -1, false, kGlassBlock, BOX_KIND_SPARK, false, true, 0, BOX_STATE_DOOMED, kSame, 0, 0},
        {"wood doomed by a bomb", kWoodPlank, -1, -1, -1, false, 7, -1, false, true, 0, BOX_STATE_DOOMED, kSame, 0, 0},
        {"stone is never doomed", kStonePlank, -1, -1, -1, false, kGlassBlock, BOX_KIND_SPARK, false, true, 0, -1, kSame, 0, 0},
        {"a sleeping spark does nothing", kWoodPlank, -1, -1, -1, false, kGlassBlock, BOX_KIND_SPARK, false, false, 0, -1, kSame, 0, 0},
        {"a static spark does nothing", kWoodPlank, -1, -1, -1, false, kGlassBlock, BOX_KIND_SPARK, true, true, 0, -1, kSame, 0, 0},
        {"a body without a record still hits", kWoodPlank, -1, -1, -1, false, kNoRecord, -1, false, true, 30, -1, 20, 4, 0},
        {"the ground does nothing", kWoodPlank, -1, -1, -1, false, kGround, -1, true, false, 0, -1, kSame, 0, 0},
        {"a static block takes no damage", kWoodPlank, -1, -1, -1, true, kGlassBlock, BOX_KIND_SHOCK, false, true, 30, -1, kSame, 0, 0},
        {"round on round has no impact", kWoodBall, -1, -1, -1, false, kWoodBall, BOX_KIND_SHOCK, false, true, 100, -1, kSame, 0, 0},
    };
    // Each case reloads the level, so no body, record or particle from the case before is left.
    for (const DamageCase& c : cases) {
        ASSERT_EQ(fx.Load(MinigameFixture::Level()), S_OK);
        RunDamageCase(c);
    }
}

TEST_F(DamageTest, TargetsExplosivesProjectilesAndSparks) {
    using namespace test;
    // 7 and 8 are the bomb and plain projectile animations; the level records below use the bare
    // numbers too.
    const int32_t bomb = 7, plain = 8, crate = BOX_ANIM_EXPLOSIVE;
    // A target made with 4 hit points loses an impact only above 2: 2.1 leaves 1.9, 2 leaves it
    // whole, 4.5 leaves -0.5 and destroys it with one burst. Explosives share the threshold of 2
    // but change state instead of losing hit points. A spark dooms a target even while asleep, and
    // even one already destroyed.
    const DamageCase cases[] = {
        {"a target hit with 2.1 keeps 1.9", kTarget, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 2.1f, -1, 1.9f, 0, 0},
        {"a target hit with 2 keeps all", kTarget, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 2.0f, -1, kSame, 0, 0},
        {"a target hit with 4.5 is destroyed", kTarget, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 4.5f, BOX_STATE_DESTROYED, -0.5f, 4, 0},
        {"a sleeping spark dooms a target", kTarget, -1, -1, -1, false, kGlassBlock, BOX_KIND_SPARK, false, false, 0, BOX_STATE_DOOMED, kSame, 0, 0},
        {"a destroyed target is doomed again", kTarget, -1, -1, BOX_STATE_DESTROYED, false, kGlassBlock, BOX_KIND_SPARK, false, true, 0, BOX_STATE_DOOMED, kSame, 0, 0},
        {"a bomb dooms a target", kTarget, -1, -1, -1, false, bomb, -1, false, true, 0, BOX_STATE_DOOMED, kSame, 0, 0},
        {"a target on the ground", kTarget, -1, -1, -1, false, kGround, -1, true, false, 0, -1, kSame, 0, 0},
        {"a static target is never touched", kTarget, -1, -1, -1, true, kGlassBlock, BOX_KIND_SPARK, false, true, 30, -1, kSame, 0, 0},
        {"an explosive hit with 2.1 explodes", crate, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 2.1f, BOX_STATE_EXPLODE, kSame, 0, 0},
        {"an explosive hit with 2 does not", crate, -1, -1, -1, false, kGlassBlock, BOX_KIND_SHOCK, false, true, 2.0f, -1, kSame, 0, 0},
        {"a spark dooms an explosive", crate, -1, -1, -1, false, kGlassBlock, BOX_KIND_SPARK, false, true, 0, BOX_STATE_DOOMED, kSame, 0, 0},
        {"a static spark does not", crate, -1, -1, -1, false, kGlassBlock, BOX_KIND_SPARK, true, true, 0, -1, kSame, 0, 0},
        {"an explosive by a body without a record", crate, -1, -1, -1, false, kNoRecord, -1, false, true, 0, -1, kSame, 0, 0},
        {"an explosive on the ground", crate, -1, -1, -1, false, kGround, -1, true, false, 0, -1, kSame, 0, 0},
        {"a projectile is touched", plain, -1, -1, -1, false, kGround, -1, true, false, 0, -1, kSame, 0, 1},
        {"a bomb detonates on anything", bomb, -1, -1, -1, false, kGround, -1, true, false, 0, BOX_STATE_DETONATE, kSame, 0, 1},
        {"a spark ends at its first contact", kShock, BOX_KIND_SPARK, -1, -1, false, kGround, -1, true, false, 0, BOX_STATE_DESTROYED, kSame, 0, 0},
        {"a shock body is inert", kShock, -1, -1, -1, false, kGlassBlock, BOX_KIND_SPARK, false, true, 50, -1, kSame, 0, 0},
    };
    // As above, a fresh level for each case.
    for (const DamageCase& c : cases) {
        ASSERT_EQ(fx.Load(MinigameFixture::Level()), S_OK);
        RunDamageCase(c);
    }
}

// A level with objects in a row on the ground, loaded.
struct StatesTest : ::testing::Test {
    MinigameFixture fx;
    // Strings are loaded first because scoring writes the score text checked below; particles from
    // loading are cleared so counts start at zero. Each record holds type, angle, x and y in
    // pixels, and a static flag.
    void Load(std::vector<BoxObjectRecord> objects) {
        test::LoadGameStrings();
        BoxLevelDesc level = MinigameFixture::Level();
        level.objects = std::move(objects);
        ASSERT_EQ(fx.Load(level), S_OK);
        g_ParticlesManager.Clear();
    }
    // at() throws if i is past the end after removals, which fails the test instead of reading
    // past the list.
    static BoxObject* Obj(size_t i) { return BoxObjectOf(g_Box.objects.at(i)); }
    // Counts bodies in the object list whose record has the kind; blast dots are counted this way.
    static int CountKind(int32_t kind) {
        int n = 0;
        for (b2Body* b : g_Box.objects) n += BoxObjectOf(b)->kind == kind;
        return n;
    }
};

TEST_F(StatesTest, DestroyedObjectsAreScoredAndRemovedInOnePass) {
    Load({{test::kTarget, 0, 1200, -20, 0}, {test::kWoodPlank, 0, 1300, -10, 0}, {test::kShock, 0, 1400, -10, 0},
          {8, 0, 1500, -20, 0}, {test::kStonePlank, 0, 1600, -10, 0}});
    // Four neighbours in the list are destroyed, so a removal that skipped the element after an
    // erased one would leave some behind.
    for (size_t i = 0; i < 4; ++i) Obj(i)->state = BOX_STATE_DESTROYED;
    // The destroyed projectile is the flying body, so removing it must give the camera back.
    g_Box.flyingBody = g_Box.objects[3];
    g_Box.cameraMode = 4;
    g_Box.abilityArmed = 1;
    // One pass removes all four destroyed bodies and writes one text particle per scored object,
    // hence two.
    g_Box.ProcessObjectStates(1.0f / 60.0f);
    ASSERT_EQ(g_Box.objects.size(), 1u) << "neighbours in the list both go";
    EXPECT_EQ(Obj(0)->type, test::kStonePlank);
    EXPECT_EQ(g_Box.score, 550) << "500 a target, 50 a block, nothing for the others";
    EXPECT_EQ(g_ParticlesManager.m_TextParticles.size(), 2u);
    EXPECT_EQ(test::Utf8(g_StringsManager.GetText(STR_SLOT_SCORE)), "550");
    // The destroyed flying body gives the camera back.
    EXPECT_EQ(g_Box.flyingBody, nullptr);
    EXPECT_EQ(g_Box.cameraMode, 1);
    EXPECT_EQ(g_Box.abilityArmed, 0);
    EXPECT_EQ(g_Box.cameraTargetX, g_Box.launcherX);
}

TEST_F(StatesTest, ExplosivesAndBombsBlastThirtyParticles) {
    // Each record sits at y -20 pixels; the explosive at x 1200 and the bomb at 1500 give the
    // blast centres checked below.
    Load({{BOX_ANIM_EXPLOSIVE, 0, 1200, -20, 0}, {7, 0, 1500, -20, 0}});
    Obj(0)->state = BOX_STATE_EXPLODE;
    Obj(1)->state = BOX_STATE_DETONATE;
    g_Box.flyingBody = g_Box.objects[1];
    g_Box.abilityArmed = 1;
    g_Box.cameraMode = 4;
    g_Box.ProcessObjectStates(1.0f / 60.0f);
    // Both originals are gone and 30 dots replace each, 60 bodies in all.
    ASSERT_EQ(g_Box.objects.size(), 60u);
    EXPECT_EQ(CountKind(BOX_KIND_SHOCK), 30) << "the explosive's heavy blast";
    EXPECT_EQ(CountKind(BOX_KIND_SPARK), 30) << "the bomb's light blast";
    EXPECT_EQ(g_Box.score, 0) << "neither is scored";
    EXPECT_EQ(g_Box.flyingBody, nullptr);
    EXPECT_EQ(g_Box.abilityArmed, 0);
    EXPECT_EQ(g_Box.cameraMode, 4) << "a detonated bomb leaves the camera mode";
    EXPECT_EQ(g_Box.targetCount, 0);

    struct Expect {
        int32_t kind;
        float speed, damping, density;
        b2Vec2 from;
    };
    // The explosive at 1200, -20 pixels blasts from 12, -0.2 metres with fast, heavy dots; the
    // bomb at 1500 sends slow, light sparks from 15, -0.2.
    const Expect expect[] = {{BOX_KIND_SHOCK, 100, 25, 30, {12, -0.2f}}, {BOX_KIND_SPARK, 10, 10, 0.01f, {15, -0.2f}}};
    for (const Expect& e : expect) {
        // i counts the dots of one kind in list order, and the i-th is expected at i × 12 degrees,
        // so 30 dots cover the circle once.
        int i = 0;
        for (b2Body* b : g_Box.objects) {
            const BoxObject* o = BoxObjectOf(b);
            if (o->kind != e.kind) continue;
            SCOPED_TRACE(i);
            EXPECT_EQ(o->type, BOX_ANIM_DOT);
            EXPECT_EQ(o->hitPoints, 3.0f);
            EXPECT_EQ(o->state, BOX_STATE_INTACT);
            EXPECT_NEAR(b->GetPosition().x, e.from.x, 1e-5f);
            EXPECT_NEAR(b->GetPosition().y, e.from.y, 1e-5f);
            // Direction i x 12 degrees measured from +y toward +x.
            const float a = i * 12 * kPi / 180.0f;
            // e.g. i = 0 gives velocity (0, speed) and i = 15, at 180 degrees, gives (0, -speed).
            EXPECT_NEAR(b->GetLinearVelocity().x, e.speed * std::sin(a), 1e-4f);
            EXPECT_NEAR(b->GetLinearVelocity().y, e.speed * std::cos(a), 1e-4f);
            EXPECT_EQ(b->GetLinearDamping(), e.damping);
            EXPECT_EQ(b->GetGravityScale(), 0.0f);
            EXPECT_TRUE(b->IsBullet());
            EXPECT_TRUE(b->IsFixedRotation());
            const b2Fixture* f = b->GetFixtureList();
            EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.05f);
            EXPECT_FLOAT_EQ(f->GetDensity(), e.density);
            EXPECT_FLOAT_EQ(f->GetRestitution(), 0.99f);
            // In Box2D a negative group index keeps fixtures of that group from colliding with
            // each other, so the dots never hit one another.
            EXPECT_EQ(f->GetFilterData().groupIndex, -1);
            ++i;
        }
    }
}

TEST_F(StatesTest, DoomLastsHalfASecondThenDestroysOrExplodes) {
    Load({{test::kTarget, 0, 1200, -20, 0}, {BOX_ANIM_EXPLOSIVE, 0, 1400, -20, 0}});
    // Both start doomed with the full timer, as the listener leaves them.
    for (size_t i = 0; i < 2; ++i) {
        Obj(i)->state = BOX_STATE_DOOMED;
        Obj(i)->doomTimer = 1.0f;
    }
    const float dt = 1.0f / 60.0f;
    g_Box.ProcessObjectStates(dt);
    // The effect at the first step: mass / 15 x 100 / 3 particles (2.4 kg: 5).
    EXPECT_EQ(CountParticles(kDoomed), 5 + 5);
    int steps = 1;
    // Only the target is watched since both started together; the cap of 100 ends a doom that
    // never runs out.
    while (Obj(0)->state == BOX_STATE_DOOMED && steps < 100) {
        g_Box.ProcessObjectStates(dt);
        ++steps;
    }
    // 30 steps of 1/60 s make half a second; rounding in the timer may take one step more.
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 31);
    // Still 10 after some 30 steps: the effect is made at the first step only.
    EXPECT_EQ(CountParticles(kDoomed), 10) << "the effect starts once";
    EXPECT_EQ(Obj(0)->state, BOX_STATE_DESTROYED);
    EXPECT_EQ(Obj(1)->state, BOX_STATE_EXPLODE);
    // One more pass acts on the states the doom left: the target is scored and removed, and the
    // explosive blasts its 30 heavy dots.
    g_Box.ProcessObjectStates(dt);
    EXPECT_EQ(g_Box.score, 500);
    EXPECT_EQ(CountKind(BOX_KIND_SHOCK), 30);
}

TEST_F(StatesTest, TargetsTippedPastFortyFiveDegreesAreDestroyed) {
    Load({{test::kTarget, 0, 1200, -20, 0}, {test::kTarget, 0, 1300, -20, 0}, {test::kTarget, 0, 1400, -20, 0},
          {test::kTarget, 0, 1500, -20, 0}});
    // 0.785 lies just under π/4 (about 0.78540) and 0.786 just over it, on both sides of upright.
    const float angles[] = {0.785f, 0.786f, -0.786f, -0.785f};
    for (size_t i = 0; i < 4; ++i) g_Box.objects[i]->SetTransform(g_Box.objects[i]->GetPosition(), angles[i]);
    g_Box.UpdateCameraRange();
    // The start delay still runs, so this pass must leave every target intact.
    g_Box.ApplyObjectRules();
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Obj(i)->state, BOX_STATE_INTACT) << "the start delay still runs";
    g_Box.startDelay = 0.0f;
    g_Box.ApplyObjectRules();
    const int32_t expected[] = {BOX_STATE_INTACT, BOX_STATE_DESTROYED, BOX_STATE_DESTROYED, BOX_STATE_INTACT};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Obj(i)->state, expected[i]) << angles[i];
}

TEST_F(StatesTest, BodiesBeyondTheFieldAreRemoved) {
    // At zoom 1 the rule's edges are W + 600 and launcherX - 600.
    Load({{test::kWoodPlank, 0, 2599, -10, 0}, {test::kWoodPlank, 0, 2601, -10, 0}, {8, 0, 3300, -20, 0},
          {test::kStonePlank, 0, 2650, -10, 1}});
    // With this level these edges are 2600 and -300 pixels.
    g_Box.zoom = 1.0f;
    // -3.01 m is -301 pixels, one past the left edge.
    g_Box.objects.back()->SetTransform(b2Vec2(-3.01f, -0.1f), 0.0f);  // the static plank, far left
    g_Box.flyingBody = g_Box.objects[2];
    g_Box.abilityArmed = 1;
    g_Box.turnTimer = 0.0f;
    // Zero beforehand, so the 750 checked below can only have been set by the rule.
    g_Box.cameraSpeed = 0;
    g_Box.UpdateCameraRange();
    // With this level's values these come to 1788 and 512 pixels.
    EXPECT_EQ(g_Box.cameraMaxX, 2000 + 300 - 512.0f);
    EXPECT_EQ(g_Box.cameraMinX, 0 + 512.0f);
    g_Box.ApplyObjectRules();
    ASSERT_EQ(g_Box.objects.size(), 1u) << "even during the start delay, static or not";
    // Only the plank at 2599 pixels, one inside the right edge, is left.
    EXPECT_NEAR(g_Box.objects[0]->GetPosition().x, 25.99f, 1e-4f);
    EXPECT_EQ(g_Box.flyingBody, nullptr);
    EXPECT_EQ(g_Box.abilityArmed, 0);
    EXPECT_EQ(g_Box.cameraTargetX, 300.0f) << "the camera goes back to the launcher";
    EXPECT_EQ(g_Box.cameraSpeed, 750);
}

TEST_F(StatesTest, SleepingProjectilesAndDebrisVanish) {
    Load({{8, 0, 1200, -20, 0}, {test::kShock, 0, 1300, -10, 0}, {test::kShock, 0, 1400, -10, 1},
          {test::kWoodPlank, 0, 1500, -10, 0}, {test::kShock, 0, 1600, -10, 0}});
    // One shock body is turned into a spark so the sleep rule is checked on both kinds.
    Obj(4)->kind = BOX_KIND_SPARK;
    g_Box.startDelay = 0.0f;
    g_Box.flyingBody = g_Box.objects[0];
    g_Box.cameraMode = 4;
    g_Box.abilityArmed = 1;
    g_Box.UpdateCameraRange();
    g_Box.ApplyObjectRules();
    EXPECT_EQ(g_Box.objects.size(), 5u) << "all awake";
    // Put to sleep by hand rather than by stepping the physics.
    for (b2Body* b : g_Box.objects) b->SetAwake(false);
    g_Box.ApplyObjectRules();
    ASSERT_EQ(g_Box.objects.size(), 2u);
    // The projectile, the dynamic shock body and the spark are gone, so the static shock body is
    // now first.
    EXPECT_EQ(Obj(0)->kind, BOX_KIND_SHOCK) << "a static shock body stays";
    EXPECT_EQ(Obj(1)->type, test::kWoodPlank);
    EXPECT_EQ(g_Box.flyingBody, nullptr);
    EXPECT_EQ(g_Box.cameraMode, 4) << "no longer following, but the end of the shot still returns the camera";
    EXPECT_EQ(g_Box.abilityArmed, 0);
    EXPECT_GT(g_ParticlesManager.m_SpriteParticles.size(), 0u) << "the projectile's shards";
}

// A bomb dropped on the ground: detonation in the step, 30 sparks after it,
// and the sparks gone at their first contact or asleep, leaving the target.
TEST_F(StatesTest, ABombOnTheGroundDetonatesIntoSparks) {
    Load({{test::kTarget, 0, 1900, -20, 0}});
    // Made directly after loading, five metres above the ground, outside the level's records.
    g_Box.CreateObject(7, 0, 15.0f, -5.0f, 0, 0);  // lands after the start delay
    test::BoxFrames(g_Box, 31, 1.0f / 60.0f);  // the start delay ends, the listener is on
    // Counts bodies with the bomb's animation after the 31 frames; exactly one means it has not
    // detonated yet.
    const int32_t bombs = [] {
        int n = 0;
        for (b2Body* b : g_Box.objects) n += BoxObjectOf(b)->type == 7;
        return n;
    }();
    int frames = 0;
    // One frame at a time until sparks appear, at most 120 frames (2 s).
    while (CountKind(BOX_KIND_SPARK) == 0 && frames < 120) {
        test::BoxFrames(g_Box, 1, 1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(bombs, 1);
    EXPECT_LT(frames, 120) << "the bomb reached the ground";
    EXPECT_EQ(CountKind(BOX_KIND_SPARK), 30);
    // Ten more seconds for every spark to end at a contact or fall asleep.
    test::BoxFrames(g_Box, 600, 1.0f / 60.0f);
    ASSERT_EQ(g_Box.objects.size(), 1u);
    EXPECT_EQ(Obj(0)->kind, BOX_KIND_TARGET);
    // The sparks leave the target standing and nothing is scored.
    EXPECT_EQ(g_Box.score, 0);
}

// The same frames (a stall of 0.04 s now and then) and the same shots give
// the same world, bit for bit.
TEST(MinigameDeterminism, AFixedFrameSequenceGivesTheSameWorld) {
    test::MinigameData data;
    std::vector<float> dts;
    // Frames 5, 42, 79 and so on up to 375 last 0.04 s: 11 stalls among 400 frames.
    for (int i = 0; i < 400; ++i) dts.push_back(i % 37 == 5 ? 0.04f : 1.0f / 60.0f);
    auto run = [&dts] {
        // Each run starts from a fresh load of level 119 and 60 frames to settle.
        g_Box.Unload();
        EXPECT_EQ(g_Box.LoadLevel(6 * 20 - 1), S_OK);
        test::BoxFrames(g_Box, 60, 1.0f / 60.0f);
        uint64_t h = 0;
        for (int shot = 0; shot < 3; ++shot) {
            b2Body* p = g_Box.CreateObject(8, 0, 3.0f, -1.2f, 0, 0);
            // The impulse is mass times a velocity, so each shot leaves at (11 + shot, -7 + shot)
            // m/s whatever it weighs.
            p->ApplyLinearImpulse(p->GetMass() * b2Vec2(11.0f + shot, -7.0f + shot), p->GetWorldCenter(), true);
            test::BoxFrames(g_Box, dts);
            // Folding with × 31 makes the result depend on the world after each shot and on their
            // order.
            h = h * 31 + test::WorldHash(g_Box);
        }
        return h;
    };
    const uint64_t first = run();
    // The second run, from the same load, shots and frames, must give the same hash.
    EXPECT_EQ(run(), first);
}

}  // namespace
