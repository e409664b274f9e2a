// The mini-game's world from a level file: the values derived at load (the
// zooms, the launcher's height, the waiting row, the star thresholds, the
// text slots), the bodies CreateObject makes from the sprite set's flags,
// the joints, removal, and the refusals that leave no level loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Engine/Box.h"
#include "Engine/StringsManager.h"
#include "MinigameWorld.h"
#include "Platform/Files.h"
#include "Platform/Text.h"
#include "TestSupport.h"

namespace {

using test::BoxFlags;
using test::FixtureAnims;
using test::MinigameFixture;

// Reads the text now held in string slot i, by way of test::StringAt, as UTF-8, so the load's HUD
// slots can be compared as plain strings.
std::string SlotText(int32_t i) { return test::Utf8(g_StringsManager.GetText(test::StringAt(i))); }

// Each case loads a level and checks the zooms it derives. The camera starts 212 pixels short of
// the far end: 1788 for a field of 2000, 788 for 1000 and 1288 for 1500. The opening zoom is also
// the zoom target and the largest zoom.
TEST(MinigameWorld, ZoomsFromTheFieldAndTheOpeningView) {
    // W is the field's width, viewStart the opening view and launcherX the launcher's position,
    // all in world pixels. zoom and minZoom are the values the load must derive from them.
    struct Case {
        uint16_t W, viewStart, launcherX;
        float zoom, minZoom;
    };
    const Case cases[] = {
        {2000, 900, 300, 0.6023529f, 0.4452174f},
        {1000, 800, 300, 1.0f, 0.7876923f},  // 1024 / 800 lowered to 1
        {1500, 1500, 1076, 1.0f, 1.0f},  // the launcher as near W as the camera allows: minZoom 1
    };
    // One fixture serves all three cases, each loading its level in turn.
    MinigameFixture fx;
    for (const Case& c : cases) {
        BoxLevelDesc level = MinigameFixture::Level();
        level.worldWidth = c.W;
        level.viewStart = c.viewStart;
        level.launcherX = c.launcherX;
        ASSERT_EQ(fx.Load(level), S_OK) << c.W;
        EXPECT_FLOAT_EQ(g_Box.zoom, c.zoom);
        EXPECT_EQ(g_Box.zoomTarget, g_Box.zoom);
        EXPECT_EQ(g_Box.maxZoom, g_Box.zoom);
        EXPECT_FLOAT_EQ(g_Box.minZoom, c.minZoom);
        EXPECT_EQ(g_Box.cameraX, c.W - 212.0f);
        EXPECT_EQ(g_Box.worldWidth, c.W);
        EXPECT_EQ(g_Box.launcherXInt, c.launcherX);
        EXPECT_EQ(g_Box.launcherX, static_cast<float>(c.launcherX));
    }
}

TEST(MinigameWorld, LoadSetsTheLauncherTheWaitingRowAndTheHud) {
    test::LoadGameStrings();
    MinigameFixture fx;
    // A nonzero surplus is set before loading so the check further down can show that the load
    // clears it rather than carrying time over into the new level.
    g_Box.stepAccumulator = 0.3f;  // a surplus left by the last level
    BoxLevelDesc level = MinigameFixture::Level();
    // Each record is type, angle in degrees, x, y and static flag. The second target is static and
    // the plank is a block, so only the two targets count toward targetCount.
    level.objects = {{test::kTarget, 0, 1200, -20, 0}, {test::kTarget, 0, 1300, -20, 1}, {test::kWoodPlank, 0, 1400, -10, 0}};
    ASSERT_EQ(fx.Load(level), S_OK);

    // The values below are derived at load from the fixture level and its sprite set, not copied
    // from the file.
    EXPECT_EQ(g_Box.cameraYOffset, -600.0f);
    EXPECT_EQ(g_Box.launcherY, -120.0f) << "point 2 of the launcher frame";
    // The first projectile starts on the launcher, at launcherX and the launcher frame's height.
    EXPECT_EQ(g_Box.projectileX, 300.0f);
    EXPECT_EQ(g_Box.projectileY, -120.0f);
    ASSERT_EQ(g_Box.queueCount, 4);
    EXPECT_EQ(std::vector<int32_t>(g_Box.queue, g_Box.queue + 4), (std::vector<int32_t>{4, 4, 1, 2}));
    // Row box (-290, -100, 250, 100); entry i >= 1 at x = (4 - i + 1) * 250 / 6 + 300 - 290 and
    // y = 100 - h / 2 - 100, in integers: heights 40, 36 and 35 (35 / 2 is 17).
    const D3DXVECTOR2 expected[] = {{300, -120}, {176, -20}, {135, -18}, {93, -17}};
    ASSERT_EQ(g_Box.queuePositions.size(), 4u);
    ASSERT_EQ(g_Box.queueRestPositions.size(), 4u);
    // The rest positions start equal to the current ones, so nothing in the waiting row moves on
    // the first frame.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_Box.queuePositions[i].x, expected[i].x) << i;
        EXPECT_EQ(g_Box.queuePositions[i].y, expected[i].y) << i;
        EXPECT_EQ(g_Box.queueRestPositions[i].x, expected[i].x) << i;
        EXPECT_EQ(g_Box.queueRestPositions[i].y, expected[i].y) << i;
    }

    EXPECT_EQ(g_Box.targetCount, 2) << "the static target counts too";
    // The first two thresholds are scores over scoreScale: 1000 / 5000 = 0.2, and twoStarScore
    // 2000 / 5000 = 0.4. The third is fixed at 97 % of the bar.
    EXPECT_FLOAT_EQ(g_Box.starThresholds[0], 1000.0f / 5000.0f);
    EXPECT_FLOAT_EQ(g_Box.starThresholds[1], 2000.0f / 5000.0f);
    EXPECT_FLOAT_EQ(g_Box.starThresholds[2], 0.97f);
    EXPECT_EQ(g_Box.scoreScale, 5000);
    EXPECT_EQ(g_Box.twoStarScore, 2000);
    EXPECT_EQ(SlotText(88), SlotText(99));
    EXPECT_EQ(SlotText(184), "6");
    EXPECT_EQ(SlotText(93), "0");

    // The 0.3 s set above is gone, so the new level starts with no time owed to the physics step.
    EXPECT_EQ(g_Box.stepAccumulator, 0.0f);
    // The turn tests show nothing is decided while the 0.5 s start delay runs. The 2 s pan delay
    // holds the opening view before the camera pans to the launcher.
    EXPECT_EQ(g_Box.startDelay, 0.5f);
    EXPECT_EQ(g_Box.panDelay, 2.0f);
    EXPECT_TRUE(g_Box.settling);
    EXPECT_EQ(g_Box.hintState, 1);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_PLAYING);
    // Objects stand at negative y above a ground at y = 0, so a positive y gravity pulls them down
    // onto it.
    EXPECT_EQ(g_Box.world->GetGravity().y, 10.0f);
    EXPECT_EQ(g_Box.world->GetBodyCount(), 4) << "the ground and three objects";
    // The ground spans -(W + 300) to W + 300 along y = 0 and is no object.
    b2AABB box;
    // 23 m is (W + 300) / 100 pixels a metre with the fixture's field of 2000. The 0.02 m slack
    // absorbs the skin Box2D adds to a shape's bounding box.
    g_Box.groundBody->GetFixtureList()->GetShape()->ComputeAABB(&box, g_Box.groundBody->GetTransform(), 0);
    EXPECT_NEAR(box.upperBound.x, 23.0f, 0.02f);
    EXPECT_NEAR(box.lowerBound.x, -23.0f, 0.02f);
    EXPECT_EQ(BoxObjectOf(g_Box.groundBody), nullptr);
}

TEST(MinigameWorld, ALauncherWithoutItsThirdPointRestsTheProjectileOnTheGround) {
    std::vector<test::FixtureAnim> anims = FixtureAnims();
    // Cutting the launcher frame to two points leaves no point index 2 to read the projectile's
    // height from.
    anims[BOX_ANIM_LAUNCHER].points.resize(2);
    MinigameFixture fx(anims);
    ASSERT_EQ(fx.Load(MinigameFixture::Level()), S_OK);
    EXPECT_EQ(g_Box.launcherY, 0.0f);
}

// The bodies CreateObject makes, by animation flags, type and the static flag.
TEST(MinigameWorld, CreateObjectBuildsBodiesFromTheFlags) {
    enum Shape { kCircle, kPolygon };
    struct Case {
        const char* what;
        int32_t type;
        int32_t isStatic;
        Shape shape;
        int32_t vertices;    // polygons
        float radiusOrHalfW;  // circle radius or box half width, metres
        float density;
        float hitPoints;
        int32_t kind;
        bool bullet;
        uint16_t category, mask;
        int32_t targets;  // added to targetCount
    };
    // Rows pair a type with the body its flags and material give. A split piece has category 2 and
    // mask 1: under Box2D's filter, pieces never collide with each other (2 & 1 is 0) but do hit
    // category 1 bodies. The triangle row gives half width 0, so the width check is skipped.
    const Case cases[] = {
        {"a plain projectile", 8, 0, kCircle, 0, 0.2f, 24, 100, BOX_KIND_PROJECTILE, true, 1, 0xFFFF, 0},
        {"the splitter", 5, 0, kCircle, 0, 0.18f, 24, 100, BOX_KIND_PROJECTILE, true, 1, 0xFFFF, 0},
        {"the speeder", 6, 0, kCircle, 0, 0.17f, 20, 100, BOX_KIND_PROJECTILE, true, 1, 0xFFFF, 0},
        {"the bomb", 7, 0, kCircle, 0, 0.2f, 0.01f, 100, BOX_KIND_PROJECTILE, true, 1, 0xFFFF, 0},
        {"a split piece", 4, 0, kCircle, 0, 0.12f, 35, 100, BOX_KIND_PROJECTILE, true, 2, 1, 0},
        {"a projectile of another type", test::kOddProjectile, 0, kPolygon, 4, 0.15f, 0, 100, BOX_KIND_PROJECTILE, true, 1, 0xFFFF, 0},
        {"stone", test::kStonePlank, 0, kPolygon, 4, 0.5f, 24, 150, BOX_KIND_BLOCK, false, 1, 0xFFFF, 0},
        {"wood", test::kWoodPlank, 0, kPolygon, 4, 0.5f, 15, 50, BOX_KIND_BLOCK, false, 1, 0xFFFF, 0},
        {"glass", test::kGlassBlock, 0, kPolygon, 4, 0.25f, 9, 20, BOX_KIND_BLOCK, false, 1, 0xFFFF, 0},
        {"metal", test::kMetalBlock, 0, kPolygon, 4, 0.25f, 30, 250, BOX_KIND_BLOCK, false, 1, 0xFFFF, 0},
        {"material 5", test::kNoMaterial, 0, kPolygon, 4, 0.25f, 0, 0, BOX_KIND_BLOCK, false, 1, 0xFFFF, 0},
        {"a static block", test::kStonePlank, 1, kPolygon, 4, 0.5f, 0, 0, BOX_KIND_BLOCK, false, 1, 0xFFFF, 0},
        {"a target", test::kTarget, 0, kPolygon, 4, 0.2f, 15, 4, BOX_KIND_TARGET, false, 1, 0xFFFF, 1},
        {"a static target", test::kTarget, 1, kPolygon, 4, 0.2f, 15, 4, BOX_KIND_TARGET, false, 1, 0xFFFF, 1},
        {"the polygon bit wins over the box bit", test::kWoodRoof, 0, kPolygon, 3, 0.0f, 15, 50, BOX_KIND_BLOCK, false, 1, 0xFFFF, 0},
        {"a round block", test::kWoodBall, 0, kCircle, 0, 0.2f, 15, 50, BOX_KIND_BLOCK, false, 1, 0xFFFF, 0},
        {"a shock body", test::kShock, 0, kPolygon, 4, 0.1f, 24, 150, BOX_KIND_SHOCK, false, 1, 0xFFFF, 0},
        {"the explosive", BOX_ANIM_EXPLOSIVE, 0, kPolygon, 4, 0.2f, 15, 50, BOX_KIND_EXPLOSIVE, false, 1, 0xFFFF, 0},
    };
    // One level serves every case; each case adds its body to it, and objects grows with each
    // call.
    MinigameFixture fx;
    ASSERT_EQ(fx.Load(MinigameFixture::Level()), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t before = g_Box.targetCount;
        // Position is in metres (12 m is 1200 pixels at 100 a metre) and the fifth argument is the
        // angle in degrees.
        b2Body* body = g_Box.CreateObject(c.type, 0, 12.0f, -3.0f, 0, c.isStatic);
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(g_Box.objects.back(), body);
        EXPECT_EQ(body->GetType(), c.isStatic ? b2_staticBody : b2_dynamicBody);
        EXPECT_EQ(body->IsBullet(), c.bullet);
        // Every body, whatever its type, gets angular damping 3, friction 0.3, restitution 0.01
        // and group index 0.
        EXPECT_EQ(body->GetAngularDamping(), 3.0f);
        EXPECT_EQ(body->GetPosition(), b2Vec2(12.0f, -3.0f));
        const b2Fixture* f = body->GetFixtureList();
        EXPECT_FLOAT_EQ(f->GetDensity(), c.density);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.3f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.01f);
        EXPECT_EQ(f->GetFilterData().categoryBits, c.category);
        EXPECT_EQ(f->GetFilterData().maskBits, c.mask);
        EXPECT_EQ(f->GetFilterData().groupIndex, 0);
        if (c.shape == kCircle) {
            ASSERT_EQ(f->GetType(), b2Shape::e_circle);
            EXPECT_FLOAT_EQ(f->GetShape()->m_radius, c.radiusOrHalfW);
        } else {
            ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
            const auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
            EXPECT_EQ(p->m_count, c.vertices);
            if (c.radiusOrHalfW > 0) {
                float halfWidth = 0.0f;
                // Boxes are centred on the body, so the largest vertex x is the half width: 0.5 m
                // for a plank 1 m long.
                for (int32 i = 0; i < p->m_count; ++i) halfWidth = std::max(halfWidth, p->m_vertices[i].x);
                EXPECT_FLOAT_EQ(halfWidth, c.radiusOrHalfW);
            }
        }
        if (!c.isStatic) {
            EXPECT_GT(body->GetMass(), 0.0f) << "every dynamic body has weight";
            // Box2D gives a dynamic body whose fixtures have zero density a mass of 1, which the
            // rows of density 0 rely on.
            if (c.density == 0) {
                EXPECT_EQ(body->GetMass(), 1.0f);
            }
        }
        const BoxObject* o = BoxObjectOf(body);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->type, c.type);
        EXPECT_EQ(o->kind, c.kind);
        // A new object starts with full hit points; static bodies and material 5 get 0.
        EXPECT_EQ(o->hitPoints, c.hitPoints);
        EXPECT_EQ(o->maxHitPoints, c.hitPoints);
        EXPECT_EQ(o->state, BOX_STATE_INTACT);
        EXPECT_EQ(o->touched, 0);
        EXPECT_EQ(o->isStatic, c.isStatic);
        EXPECT_EQ(g_Box.targetCount - before, c.targets);
    }
}

// With its flags changed, the explosive adds one to targetCount at creation, yet its kind stays
// BOX_KIND_EXPLOSIVE. CountTargets, which the screen test compares with the BOX_KIND_TARGET
// bodies, then finds none.
TEST(MinigameWorld, TheExplosiveCountsAsATargetOnlyWhenItsKindBitsSaySo) {
    std::vector<test::FixtureAnim> anims = FixtureAnims();
    anims[BOX_ANIM_EXPLOSIVE].flags = BoxFlags(2, 0, 1);
    MinigameFixture fx(anims);
    ASSERT_EQ(fx.Load(MinigameFixture::Level()), S_OK);
    b2Body* body = g_Box.CreateObject(BOX_ANIM_EXPLOSIVE, 0, 12.0f, -1.0f, 0, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(BoxObjectOf(body)->kind, BOX_KIND_EXPLOSIVE);
    EXPECT_EQ(g_Box.targetCount, 1);
    EXPECT_EQ(g_Box.CountTargets(), 0) << "yet the level has no target left to destroy";
}

TEST(MinigameWorld, AnglesAreWholeDegreesAboutTheCentre) {
    MinigameFixture fx;
    ASSERT_EQ(fx.Load(MinigameFixture::Level()), S_OK);
    b2Body* body = g_Box.CreateObject(test::kWoodPlank, 0, 12.0f, -1.0f, 90, 0);
    // Exact equality holds because 90 × the float pi / 180 rounds to 1.5707964.
    EXPECT_EQ(body->GetAngle(), 1.5707964f) << "90 x the float pi / 180";
    EXPECT_EQ(body->GetPosition(), b2Vec2(12.0f, -1.0f));
    // The box keeps the frame's own extents, turned: 0.2 m wide and 1 m high.
    b2AABB box;
    body->GetFixtureList()->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    // Unturned, the plank's frame is 1 m wide and 0.2 m high. Box2D widens a polygon's bounding
    // box by its skin on each side.
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 0.2f + 2 * b2_polygonRadius, 1e-4f);
    EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 1.0f + 2 * b2_polygonRadius, 1e-4f);
}

TEST(MinigameWorld, JointsAnchorEachBodyInItsOwnFrame) {
    MinigameFixture fx;
    BoxLevelDesc level = MinigameFixture::Level();
    level.objects = {{test::kWoodPlank, 0, 1200, -110, 0}, {test::kWoodPlank, 90, 1250, -50, 0},
                     {test::kStonePlank, 30, 1400, -200, 1}};
    // Each joint record is x, y in pixels, the two object indices and the collide flag. The second
    // joint's flag of 2 is not 1, so its bodies do not collide.
    level.joints = {{1245, -100, 0, 1, 1}, {1400, -210, 2, 0, 2}};
    ASSERT_EQ(fx.Load(level), S_OK);
    ASSERT_EQ(g_Box.world->GetJointCount(), 2);
    std::vector<b2RevoluteJoint*> joints;
    for (b2Joint* j = g_Box.world->GetJointList(); j; j = j->GetNext())
        joints.insert(joints.begin(), static_cast<b2RevoluteJoint*>(j));  // the list runs newest first
    ASSERT_EQ(joints[0]->GetType(), e_revoluteJoint);
    EXPECT_EQ(joints[0]->GetBodyA(), g_Box.objects[0]);
    EXPECT_EQ(joints[0]->GetBodyB(), g_Box.objects[1]);
    EXPECT_TRUE(joints[0]->GetCollideConnected());
    EXPECT_FALSE(joints[1]->GetCollideConnected()) << "only exactly 1 lets them collide";
    for (b2RevoluteJoint* j : joints) {
        EXPECT_FALSE(j->IsLimitEnabled());
        EXPECT_FALSE(j->IsMotorEnabled());
        // The reference angle stays 0 even though object 1 is turned 90 degrees, so the bodies'
        // angles at load do not feed into it.
        EXPECT_EQ(j->GetReferenceAngle(), 0.0f);
    }
    // Both anchors land on the file's point, whichever way the bodies are turned.
    const b2Vec2 anchors[] = {{12.45f, -1.0f}, {14.0f, -2.1f}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(joints[i]->GetAnchorA().x, anchors[i].x, 1e-5f) << i;
        EXPECT_NEAR(joints[i]->GetAnchorA().y, anchors[i].y, 1e-5f) << i;
        EXPECT_NEAR(joints[i]->GetAnchorB().x, anchors[i].x, 1e-5f) << i;
        EXPECT_NEAR(joints[i]->GetAnchorB().y, anchors[i].y, 1e-5f) << i;
    }
    // On the turned plank the anchor, 0.5 m above its centre in the world, lies along its own x axis.
    EXPECT_NEAR(joints[0]->GetLocalAnchorB().x, -0.5f, 1e-5f);
    EXPECT_NEAR(joints[0]->GetLocalAnchorB().y, 0.05f, 1e-5f);
}

// A box destroyed with its level still loaded (an exit() from inside a
// library runs the destructors without the clean-up), after the device has
// gone: its world, with bodies resting on each other and on the ground and a
// joint between two of them, goes without reaching the listener the box
// frees, and every body's record goes with it.
TEST(MinigameWorld, ABoxDestroyedWithItsLevelLoadedEndsCleanly) {
    MinigameFixture fx;
    BoxLevelDesc level = MinigameFixture::Level();
    level.objects = {{test::kStonePlank, 0, 1200, -10, 0},
                     {test::kGlassBlock, 0, 1200, -45, 0},
                     {test::kTarget, 0, 1210, -90, 0},
                     {test::kWoodPlank, 0, 1400, -10, 0}};
    // The joint ties object 0 to object 3 with its collide flag 0, so the world holds a joint as
    // well as contacts when it goes.
    level.joints = {{1300, -10, 0, 3, 0}};
    fx.WriteLevel(1, level);
    auto box = std::make_unique<CBox>();
    box->Reset();
    ASSERT_EQ(box->LoadLevel(5), S_OK);
    // Past the start delay the listener is attached; the pile comes to rest.
    test::BoxFrames(*box, 90, 1.0f / 60.0f);
    ASSERT_EQ(box->world->GetContactManager().m_contactListener, box->contactListener);
    int touching = 0;
    // At least one touching contact must exist, so the world is torn down with live contacts
    // between bodies.
    for (b2Contact* c = box->world->GetContactList(); c; c = c->GetNext()) touching += c->IsTouching() ? 1 : 0;
    ASSERT_GT(touching, 0);
    // The device goes first, as it does at shutdown, and then the box is destroyed with its level
    // still loaded.
    box->OnLostDevice();
    box->OnDestroyDevice();
    box.reset();
}

TEST(MinigameWorld, RemoveObjectChecksTheIndexFirst) {
    MinigameFixture fx;
    BoxLevelDesc level = MinigameFixture::Level();
    level.objects = {{test::kWoodPlank, 0, 1200, -10, 0}, {test::kStonePlank, 0, 1400, -10, 0}, {test::kTarget, 0, 1600, -20, 0}};
    ASSERT_EQ(fx.Load(level), S_OK);
    b2Body* last = g_Box.objects[2];
    // Indices of −1, 3 (one past the last) and 1000 are ignored and leave all three objects in
    // place.
    for (int32_t bad : {-1, 3, 1000}) g_Box.RemoveObject(bad);
    EXPECT_EQ(g_Box.objects.size(), 3u);
    // The body about to be removed is made the followed one, to show that removal lets go of it.
    g_Box.flyingBody = g_Box.objects[1];
    g_Box.RemoveObject(1);
    ASSERT_EQ(g_Box.objects.size(), 2u);
    EXPECT_EQ(g_Box.objects[1], last) << "later entries move down";
    EXPECT_EQ(g_Box.flyingBody, nullptr) << "a removed body is followed no more";
    // Three bodies remain, the ground and the two objects left, so the removed body left the world
    // too.
    EXPECT_EQ(g_Box.world->GetBodyCount(), 3);
    // Unload empties the objects, the waiting row's positions and the level's sprite set.
    g_Box.Unload();
    EXPECT_FALSE(g_Box.IsLoaded());
    EXPECT_TRUE(g_Box.objects.empty());
    EXPECT_TRUE(g_Box.queuePositions.empty());
    EXPECT_EQ(g_Box.levelSprites.GetAnimCount(), 0);
}

// Refusals leave no level loaded, with a report naming the level file.
TEST(MinigameWorld, LevelsThatCannotBeBuiltAreRefused) {
    struct Case {
        const char* what;
        void (*level)(BoxLevelDesc&);
        void (*sprites)(std::vector<test::FixtureAnim>&);
        const char* reason;
    };
    // These leave the level or the sprite set as the fixture made it, for cases that change only
    // the other.
    auto none = [](BoxLevelDesc&) {};
    auto same = [](std::vector<test::FixtureAnim>&) {};
    const Case cases[] = {
        {"an object type beyond the set", [](BoxLevelDesc& d) { d.objects = {{61, 0, 1000, -10, 0}}; }, same,
         "an animation the sprite set lacks"},
        {"a polygon of two points", none,
         [](std::vector<test::FixtureAnim>& a) { a[test::kWoodRoof].points.resize(2); }, "3 to 8 points"},
        {"a polygon of nine points", none,
         [](std::vector<test::FixtureAnim>& a) {
             // Nine points pass Box2D's usual limit of eight polygon vertices.
             a[test::kWoodRoof].points = {{3, 0}, {6, 0}, {8, 2}, {9, 5}, {8, 8}, {5, 9}, {2, 8}, {0, 5}, {1, 2}};
         },
         "3 to 8 points"},
        {"a concave polygon", none,
         [](std::vector<test::FixtureAnim>& a) { a[test::kWoodRoof].points = {{0, 0}, {10, 5}, {0, 10}, {3, 5}}; },
         "not convex"},
        {"a box of no width", none, [](std::vector<test::FixtureAnim>& a) { a[test::kWoodPlank].bbox.width = 0; },
         "a box of no size"},
        {"a circle of no width", none, [](std::vector<test::FixtureAnim>& a) { a[test::kWoodBall].bbox.width = 0; },
         "a circle of no size"},
        {"a queued projectile of no size", none, [](std::vector<test::FixtureAnim>& a) { a[6].bbox.width = 0; },
         "projectile type 6"},
        {"the splitter's pieces of no size", none, [](std::vector<test::FixtureAnim>& a) { a[4].bbox.width = 0; },
         "projectile type 4"},
        {"a set of 60 animations", none, [](std::vector<test::FixtureAnim>& a) { a.resize(60); }, "fewer than 61"},
        {"the launcher too near W for the view",
         [](BoxLevelDesc& d) { d.worldWidth = 1500, d.viewStart = 1500, d.launcherX = 1400; }, same,
         "W - launcherX is below 424"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<test::FixtureAnim> anims = FixtureAnims();
        c.sprites(anims);
        MinigameFixture fx(anims);
        BoxLevelDesc level = MinigameFixture::Level();
        // Every case loads a plank, a roof and a ball, so a damaged box, polygon or circle
        // animation is reached by CreateObject during the load.
        level.objects = {{test::kWoodPlank, 0, 1000, -10, 0}, {test::kWoodRoof, 0, 1200, -25, 0},
                         {test::kWoodBall, 0, 1400, -20, 0}};
        c.level(level);
        EXPECT_EQ(fx.Load(level), E_FAIL);
        EXPECT_FALSE(g_Box.IsLoaded());
        EXPECT_TRUE(g_Box.objects.empty());
        EXPECT_EQ(g_Box.levelSprites.GetAnimCount(), 0);
        // Each report must name the general failure, the level's file and the case's own reason.
        const std::string log = fx.Log();
        EXPECT_NE(log.find("Could not open level file!"), std::string::npos) << log;
        EXPECT_NE(log.find("test1.spl"), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
}

TEST(MinigameWorld, AMissingOrDamagedFileIsAWarningAndChangesNothing) {
    MinigameFixture fx;
    g_Box.score = 77;
    // Level 11 reads from test2.spl, which the fixture has not written yet.
    EXPECT_EQ(g_Box.LoadLevel(11), E_FAIL) << "test2.spl does not exist";
    // A failed load leaves the score as it was, and a missing file is logged without CRITICAL.
    EXPECT_EQ(g_Box.score, 77);
    EXPECT_FALSE(g_Box.IsLoaded());
    EXPECT_NE(fx.Log().find("Could not open level file!"), std::string::npos);
    EXPECT_NE(fx.Log().find("test2.spl"), std::string::npos);
    EXPECT_EQ(fx.Log().find("CRITICAL"), std::string::npos);

    std::vector<uint8_t> bytes = WriteBoxLevel(MinigameFixture::Level());
    // Dropping the last byte cuts into the scores that end the file, so the loader reports the
    // file as short.
    bytes.resize(bytes.size() - 1);
    fx.WriteLevel(2, bytes);
    EXPECT_EQ(g_Box.LoadLevel(11), E_FAIL);
    EXPECT_EQ(g_Box.score, 77);
    EXPECT_NE(fx.Log().find("ends before its scores"), std::string::npos) << fx.Log();

    // Thousands of targets piled on one spot would freeze the game.
    BoxLevelDesc pile = MinigameFixture::Level();
    // 3000 objects at one spot are refused at load, with the count named in the report.
    pile.objects.assign(3000, BoxObjectRecord{test::kTarget, 0, 1200, -100, 0});
    fx.WriteLevel(2, pile);
    EXPECT_EQ(g_Box.LoadLevel(11), E_FAIL);
    EXPECT_FALSE(g_Box.IsLoaded());
    EXPECT_NE(fx.Log().find("holds 3000 objects, more than the"), std::string::npos) << fx.Log();
}

TEST(MinigameWorld, ASpriteSetThatFailsIsCriticalAndLoadsNoLevel) {
    MinigameFixture fx;
    for (const char* name : {"missing.bsx", ""}) {
        // A fresh set of scripted message boxes per name lets each failure be counted on its own,
        // exactly one box each.
        test::ScriptedMessageBoxes boxes;  // each failure in a run of its own
        BoxLevelDesc level = MinigameFixture::Level();
        level.spriteFile = name;
        EXPECT_EQ(fx.Load(level), E_FAIL) << name;
        EXPECT_FALSE(g_Box.IsLoaded());
        // Update and render have nothing to work on and do nothing.
        g_Box.Update(0.1f);
        g_Box.Render(0.0f);
        g_Box.RenderHUD();
        EXPECT_EQ(boxes.shown.size(), 1u) << name;
    }
    // HR=80004005 is the value of E_FAIL, the same result the loads returned.
    EXPECT_NE(fx.Log().find("CRITICAL - FAILED(hr) HR=80004005"), std::string::npos) << fx.Log();
}

}  // namespace
