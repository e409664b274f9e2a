// The particle manager: lifetimes, the fade curve, animations ending their
// particles, the blend switch, trails (allocation, the failed index, fading
// out), the presets' counts and layers and the order of their random draws,
// the generated particle set, and a headless frame with every preset fired
// (saved as PNG in the test output folder).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "D3DTestUtil.h"
#include "Engine/Framework.h"
#include "Engine/ParticlesManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/CrtRand.h"

namespace {

// Joins the relative path onto the game's Data folder fixed at build time and converts it with
// d3dtest::Game; the loaders below take the result's c_str() as their wide path.
std::u16string GameData(const char* rel) { return d3dtest::Game(std::string(VELMORA_GAME_DIR "/Data/") + rel); }

// Each test gets a fresh headless device, the global sprite built on it, the game's transforms and
// a particle manager that already holds the device and the loaded particle sprites. Tests then
// read the manager's lists directly.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        dev = CreateHeadlessDevice();
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(D3DXCreateSprite(dev, &g_pSprite), S_OK);
        d3dtest::SetGameTransforms(dev);
        pm = std::make_unique<CParticlesManager>();
        ASSERT_EQ(pm->OnCreateDevice(dev), S_OK);
        ASSERT_EQ(pm->LoadSprites(GameData("particles.bsx").c_str()), S_OK);
    }
    // Undoes SetUp in reverse: the manager lets go of its particles and device resources before it
    // is destroyed, the global sprite is released and nulled, and the device goes last.
    // g_AdditiveBlend is reset so a test that leaves it set cannot change the next one.
    void TearDown() override {
        pm->Destroy();
        pm->OnDestroyDevice();
        pm.reset();
        g_pSprite->Release();
        g_pSprite = nullptr;
        g_AdditiveBlend = false;
        DestroyHeadlessDevice(dev);
    }
    size_t Count() const { return pm->m_SpriteParticles.size(); }
    // Dereferences the stored pointer, so i must be below Count().
    const SpriteParticle& P(size_t i) const { return *pm->m_SpriteParticles[i]; }
    // Takes the top byte of a packed colour, e.g. 0xFF336699 gives 255.
    static int AlphaByte(uint32_t c) { return static_cast<int>(c >> 24); }

    IDirect3DDevice9* dev = nullptr;
    std::unique_ptr<CParticlesManager> pm;
};

// Replays the manager's uniform draw: a + (b - a) * CrtRand() / 32767, so a draw of 0 gives a,
// 32767 gives b, and 16383 in U(30, 130) gives about 80.0. Tests reseed with the seed used before
// a preset and call U in the same order, so exact float checks hold only while this formula
// matches.
float U(float a, float b) { return a + (b - a) * static_cast<float>(CrtRand()) / 32767.0f; }

}  // namespace

TEST_F(Particles, GeneratedSetHasEveryAnimationAndTheRibbonBand) {
    const SpriteCollection& s = pm->m_Sprites;
    // Exactly 33 animations; the frame checks below allow more frames than needed, but not fewer.
    ASSERT_EQ(s.GetAnimCount(), 33);
    // Frames the presets and the board start at must exist.
    const struct {
        int animation, frames;
    } kNeeded[] = {{1, 2}, {2, 4}, {4, 1}, {5, 6}, {6, 3}, {7, 1}, {9, 1}, {10, 1}, {11, 1}, {14, 2},
                   {15, 4}, {17, 3}, {19, 1}, {23, 6}, {27, 12}, {28, 10}, {32, 16}};
    for (const auto& n : kNeeded) EXPECT_GE(s.GetAnimFrameCount(n.animation), n.frames) << n.animation;
    // The non-looping test further down relies on animation 1 playing once and 28 looping.
    EXPECT_TRUE(s.m_Animations[28]->Flags & ANIM_FLAG_LOOP);
    EXPECT_FALSE(s.m_Animations[1]->Flags & ANIM_FLAG_LOOP);

    // The first image is a power of two; its top eighth holds 32 cells: 0 and
    // 1 are vertical strips bright in the middle and clear at the edges.
    ASSERT_FALSE(s.m_Images.empty());
    const SpriteImage* img = s.m_Images[0];
    const uint32_t w = img->info.Width, h = img->info.Height;
    // A power of two has a single bit set, e.g. 256 & 255 = 0 while 384 & 383 = 256.
    EXPECT_EQ(w & (w - 1), 0u);
    EXPECT_EQ(h & (h - 1), 0u);
    ASSERT_NE(img->texture, nullptr);
    const uint32_t* px = img->texture->Pixels();
    // Cells are w/32 wide; h/16 is the middle row of the top eighth, e.g. h = 512 gives a band of
    // rows 0 to 63 and samples row 32.
    const uint32_t cell = w / 32, row = h / 16;  // the middle of the band
    for (uint32_t c = 0; c < 2; ++c) {
        // The centre pixel of cells 0 and 1 must be nearly opaque and the cell's left edge nearly
        // clear.
        EXPECT_GT(AlphaByte(px[row * w + c * cell + cell / 2]), 240) << c;
        EXPECT_LT(AlphaByte(px[row * w + c * cell]), 60) << c;
    }
    EXPECT_EQ(AlphaByte(px[row * w + 2 * cell + cell / 2]), 0);
    // No sprite module reaches into the band.
    for (const FrameModule* fm : s.m_FrameModules)
        if (fm->image == 0 && fm->src.right > fm->src.left) {
            EXPECT_GE(fm->src.top, static_cast<int32_t>(h / 8));
        }
}

TEST_F(Particles, LifetimeEndsAfterTheUpdateThatMovesPastIt) {
    const struct {
        float lifetime, dt;
        bool remains;
    } kCases[] = {{0.0f, 0.0f, false}, {0.0f, 0.02f, false}, {0.05f, 0.04f, true}, {0.04f, 0.04f, false}};
    for (const auto& c : kCases) {
        pm->Clear();
        D3DXVECTOR2 pos(10, 20), vel(100, -50);
        pm->AddSprite(10, false, 0, &pos, nullptr, &vel, c.lifetime, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 1);
        pm->Update(c.dt);
        ASSERT_EQ(Count(), c.remains ? 1u : 0u) << c.lifetime << " " << c.dt;
        if (c.remains) {
            // For the surviving case: 10 + 100 * 0.04 = 14 and 20 - 50 * 0.04 = 18.
            EXPECT_FLOAT_EQ(P(0).position.x, 10 + 100 * c.dt);
            EXPECT_FLOAT_EQ(P(0).position.y, 20 - 50 * c.dt);
        }
    }
}

TEST_F(Particles, MotionUsesTheNewVelocityAndNullVectorsAreZero) {
    D3DXVECTOR2 acc(0, 100);
    // From the expectations: lifetime 5, scale 2 growing by 1 per second, rotation 0.5 turning 2
    // per second. Position and velocity are null and the acceleration is 100 downward in y.
    pm->AddSprite(10, false, 0, nullptr, &acc, nullptr, 5, 2, 1, 0.5f, 2, 0, 0, 0xFFFFFFFF, 1);
    pm->Update(0.5f);
    ASSERT_EQ(Count(), 1u);
    EXPECT_FLOAT_EQ(P(0).velocity.y, 50);
    EXPECT_FLOAT_EQ(P(0).position.y, 25);  // 50 * 0.5 with the updated velocity
    EXPECT_FLOAT_EQ(P(0).position.x, 0);
    // 2 + 1 * 0.5 = 2.5, and the rotation is 0.5 + 2 * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(P(0).scale, 2.5f);
    EXPECT_FLOAT_EQ(P(0).rotation, 1.5f);
}

TEST_F(Particles, FadeInThenHoldThenFadeOut) {
    // Fade-in 0.1, fade-out 0.3, 1 s of life; the alpha of each update comes
    // from the age before it.
    pm->AddSprite(10, false, 0, nullptr, nullptr, nullptr, 1.0f, 1, 0, 0, 0, 0.3f, 0.1f, 0xFF336699, 1);
    const float dt = 0.05f;
    for (int k = 0; k < 20; ++k) {
        ASSERT_EQ(Count(), 1u) << k;
        pm->Update(dt);
        // Age before this update, e.g. k = 1 gives 0.05, so alpha 0.5 (about 127).
        const float age = k * dt;
        float expected = 1.0f;
        if (age < 0.1f) expected = age / 0.1f;
        // The fade-out test comes second and overrides the fade-in, e.g. age 0.8 gives 0.2 / 0.3,
        // about 170.
        if (1.0f - age < 0.3f) expected = (1.0f - age) / 0.3f;
        // The update at k = 19 takes the age to 1.0 and removes the particle, so there is no
        // colour to check.
        if (Count() == 0) break;
        const uint32_t c = P(0).sprite.colour;
        EXPECT_NEAR(AlphaByte(c), expected * 255.0f, 1.5f) << "age " << age;
        // Only the alpha is scaled; the RGB passed in stays.
        EXPECT_EQ(c & 0xFFFFFF, 0x336699u);
    }
    EXPECT_EQ(Count(), 0u);
}

TEST_F(Particles, NonLoopingAnimationEndsItsParticleEarly) {
    // Animation 1 plays two frames once; animation 28 loops.
    pm->AddSprite(1, true, 0, nullptr, nullptr, nullptr, 10, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 1);
    pm->AddSprite(1, false, 0, nullptr, nullptr, nullptr, 10, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 2);
    pm->AddSprite(28, true, 3, nullptr, nullptr, nullptr, 10, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 4);
    // Two seconds of updates: the animated copy of animation 1 ends once its frames have played.
    // The static copy and the looping 28 live out their 10 s lifetime, and the layer masks tell
    // the survivors apart.
    for (int i = 0; i < 100; ++i) pm->Update(0.02f);
    ASSERT_EQ(Count(), 2u);
    EXPECT_EQ(P(0).layerMask, 2);
    EXPECT_EQ(P(1).layerMask, 4);
}

TEST_F(Particles, ClearEmptiesBothListsAndLeavesTrails) {
    pm->AddSprite(10, false, 0, nullptr, nullptr, nullptr, 1, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 1);
    // A text particle is accepted with a null font.
    pm->AddText(nullptr, u"12", nullptr, nullptr, nullptr, 1, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 1);
    const int32_t t = pm->AllocTrail(0, 30, 2);
    pm->PushTrailPoint(t, 5, 5, 4);
    pm->Clear();
    EXPECT_EQ(Count(), 0u);
    EXPECT_TRUE(pm->m_TextParticles.empty());
    EXPECT_EQ(pm->m_Trails[t].active, 1);
}

TEST_F(Particles, AdditiveDrawingAndMasksThatMatchNothing) {
    dev->SetRecording(true);
    ASSERT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), S_OK);
    D3DXVECTOR2 pos(100, 100);
    pm->AddSprite(10, false, 0, &pos, nullptr, nullptr, 1, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 1);
    pm->Update(0.01f);
    // With the additive flag the last sprite draw uses a destination blend of ONE. The global flag
    // is cleared again afterwards.
    pm->RenderSprites(1, true);
    g_pSprite->Flush();
    ASSERT_FALSE(dev->Records().empty());
    EXPECT_EQ(dev->Records().back().kind, DrawRecord::Sprite);
    EXPECT_EQ(dev->Records().back().blendDest, static_cast<uint32_t>(D3DBLEND_ONE));
    EXPECT_FALSE(g_AdditiveBlend);
    // A mask that matches nothing draws nothing; the blending is back to normal.
    dev->ClearRecords();
    // Both particles carry mask 1, so mask 2 selects none of them.
    pm->RenderSprites(2, true);
    pm->AddText(nullptr, u"1", &pos, nullptr, nullptr, 1, 1, 0, 0, 0, 0, 0, 0xFFFFFFFF, 1);
    pm->RenderTexts(2, true);
    g_pSprite->End();
    for (const DrawRecord& r : dev->Records()) EXPECT_NE(r.kind, DrawRecord::Sprite);
    EXPECT_FALSE(g_AdditiveBlend);
}

TEST_F(Particles, ThirtyTrailsAndTheFailedIndexIsIgnored) {
    // Slots are handed out in index order until all TRAIL_COUNT are taken; the next request
    // returns -1.
    for (int32_t i = 0; i < TRAIL_COUNT; ++i) ASSERT_EQ(pm->AllocTrail(i % 2, 30, 2), i);
    EXPECT_EQ(pm->AllocTrail(0, 30, 2), -1);
    // Pushes with the failed index, or past the array, change nothing.
    const ParticleTrail before = pm->m_Trails[0];
    for (int32_t bad : {-1, -30, TRAIL_COUNT, 1000}) pm->PushTrailPoint(bad, 1, 2, 3);
    for (int32_t i = 0; i < TRAIL_COUNT; ++i) {
        // These are the values AllocTrail leaves before any push, so a stray write from one of the
        // bad indices would show here.
        EXPECT_EQ(pm->m_Trails[i].halfWidth, 0.0f) << i;
        EXPECT_EQ(pm->m_Trails[i].alphas[0], -0.01f) << i;
    }
    EXPECT_EQ(before.cell, pm->m_Trails[0].cell);
}

TEST_F(Particles, TrailSamplesFollowsFadesAndFreesItsSlot) {
    // 20 points per second spaces samples 0.05 s apart; fading at 2 per second takes a full alpha
    // to zero in 0.5 s.
    const int32_t t = pm->AllocTrail(1, 20, 2.0f);  // a point every 0.05 s, gone in 0.5 s
    ASSERT_EQ(t, 0);
    const ParticleTrail& tr = pm->m_Trails[t];
    pm->PushTrailPoint(t, 100, 100, 6);
    // Right after the first push the points coincide.
    EXPECT_EQ(tr.points[0].x, 100);
    EXPECT_EQ(tr.points[1].x, 100);
    EXPECT_EQ(tr.alphas[0], 1.0f);
    EXPECT_EQ(tr.alphas[1], 1.0f);
    // A zero alpha marks the end of the sample run.
    EXPECT_EQ(tr.alphas[2], 0.0f);
    const float dt = 0.01f;
    float x = 100;
    // Thirty steps of 0.01 s, moving the head 3 px each time.
    for (int i = 0; i < 30; ++i) {
        pm->FadeTrails(dt);
        x += 3;
        pm->PushTrailPoint(t, x, 100, 6);
        EXPECT_EQ(tr.points[0].x, x);  // the head follows every push
    }
    // 0.3 s at 20 points per second: about 6 samples behind the head.
    int set = 0;
    while (set < TRAIL_POINTS && tr.alphas[set] > 0) ++set;
    // 0.3 s / 0.05 s = 6 samples behind the head; up to 9 allows for the head and rounding.
    EXPECT_GE(set, 6);
    EXPECT_LE(set, 9);
    // Older samples have faded longer, so the head is the brightest.
    EXPECT_GT(tr.alphas[0], tr.alphas[set - 1]);
    // The pushes stop: every alpha fades at 2 per second and the slot frees.
    float time = 0;
    // Capped at 2 s so a slot that never frees cannot hang the test.
    while (tr.active && time < 2) {
        pm->FadeTrails(dt);
        time += dt;
    }
    EXPECT_EQ(tr.active, 0);
    EXPECT_NEAR(time, 0.5f, 0.07f);
    // With every other slot free, the freed slot 0 is handed out again.
    EXPECT_EQ(pm->AllocTrail(0, 20, 2), t);
}

TEST_F(Particles, PresetCountsAndLayers) {
    const struct {
        const char* name;
        void (*fire)(CParticlesManager&, uint8_t);
        size_t count;
    } kPresets[] = {
        {"big burst", [](CParticlesManager& m, uint8_t l) { m.AddBigBurst(300, 300, 0xFFFF0000, l); }, 42},
        {"star burst", [](CParticlesManager& m, uint8_t l) { m.AddStarBurst(300, 300, 1.5f, 0xFF00FF00, l); }, 23},
        {"glow ring", [](CParticlesManager& m, uint8_t l) { m.AddGlowRing(300, 300, 0xFF0000FF, 50, l); }, 2},
        {"explosion 1", [](CParticlesManager& m, uint8_t l) { m.AddExplosion(300, 300, 1.0f, l); }, 70},
        {"explosion 0.5", [](CParticlesManager& m, uint8_t l) { m.AddExplosion(300, 300, 0.5f, l); }, 55},
        {"explosion 0", [](CParticlesManager& m, uint8_t l) { m.AddExplosion(300, 300, 0.0f, l); }, 40},
        {"explosion -1", [](CParticlesManager& m, uint8_t l) { m.AddExplosion(300, 300, -1.0f, l); }, 10},
        {"puff", [](CParticlesManager& m, uint8_t l) { m.AddPuff(300, 300, l); }, 6},
        {"shards", [](CParticlesManager& m, uint8_t l) { m.AddShards(300, 300, l); }, 5},
        {"firework", [](CParticlesManager& m, uint8_t l) { m.AddFirework(300, 300, l); }, 41},
        {"flare", [](CParticlesManager& m, uint8_t l) { m.AddFlare(300, 300, 0xFFFFFF00, l); }, 2},
    };
    for (const auto& p : kPresets) {
        pm->Clear();
        // Mask 0x24 has two bits set, and every particle must carry it unchanged. The explosion
        // counts in the table fit 40 + 30 × power: 70, 55, 40 and 10.
        p.fire(*pm, 0x24);
        ASSERT_EQ(Count(), p.count) << p.name;
        for (size_t i = 0; i < Count(); ++i) EXPECT_EQ(P(i).layerMask, 0x24) << p.name << " " << i;
    }
}

TEST_F(Particles, BigBurstSparkDrawsAngleSpeedDistanceLifetime) {
    CrtSRand(4242);
    pm->AddBigBurst(200, 300, 0xFF00FF00, 1);
    // Reseeding replays the draws. The expectations put the first four draws in particle 2, so
    // particles 0 and 1 draw nothing.
    CrtSRand(4242);
    const float a = U(0, 6.283f), speed = U(30, 130), distance = U(0, 20), lifetime = U(0.8f, 1.2f);
    const SpriteParticle& s = P(2);
    EXPECT_EQ(s.sprite.animation, 2);
    // Offset and velocity share one angle, with sin on x and cos on y.
    EXPECT_NEAR(s.position.x, 200 + std::sin(a) * distance, 1e-3);
    EXPECT_NEAR(s.position.y, 300 + std::cos(a) * distance, 1e-3);
    EXPECT_NEAR(s.velocity.x, std::sin(a) * speed, 1e-3);
    EXPECT_NEAR(s.velocity.y, std::cos(a) * speed, 1e-3);
    EXPECT_FLOAT_EQ(s.lifetime, lifetime);
    EXPECT_EQ(s.colour, 0xFF00FF00u);
    EXPECT_EQ(P(22).colour, 0xFFFFFFFFu);  // the white half
    EXPECT_EQ(P(22).sprite.animation, 1);
}

TEST_F(Particles, ExplosionDebrisDrawsInItsOrder) {
    CrtSRand(77);
    pm->AddExplosion(400, 400, 1.0f, 1);
    CrtSRand(77);
    const float a = U(0, 6.283f), vx = U(-10, 10), vy = U(-10, 10), distance = U(0, 50), lifetime = U(1, 2);
    // The frame draw comes after the five uniform draws, so six draws in all per debris particle.
    const int frame = CrtRand() % 10;
    const SpriteParticle& d = P(0);
    EXPECT_EQ(d.sprite.animation, 28);
    EXPECT_TRUE(d.animate);
    EXPECT_EQ(d.sprite.frame, frame);
    EXPECT_FLOAT_EQ(d.velocity.x, vx);
    EXPECT_FLOAT_EQ(d.velocity.y, vy);
    EXPECT_NEAR(d.position.x, 400 + std::sin(a) * distance, 1e-3);
    EXPECT_NEAR(d.position.y, 400 + std::cos(a) * distance, 1e-3);
    EXPECT_FLOAT_EQ(d.lifetime, lifetime);
    EXPECT_EQ(d.colour, 0xAAFFFFFFu);
    // The puffs turn by their own direction, d = (cos a, sin a).
    CrtSRand(77);
    // Skips the 60 debris particles at six draws each, so the next draws belong to particle 60,
    // the first puff.
    for (int i = 0; i < 60 * 6; ++i) CrtRand();
    const float pa = U(0, 6.283f), ps = U(60, 110), pd = U(0, 15), sc = U(0.6f, 1.0f);
    const SpriteParticle& puff = P(60);
    EXPECT_EQ(puff.sprite.animation, 5);
    EXPECT_FLOAT_EQ(puff.rotation, pa);
    // Unlike the debris, the puff uses cos on x and sin on y.
    EXPECT_NEAR(puff.velocity.x, std::cos(pa) * ps, 1e-3);
    EXPECT_NEAR(puff.position.y, 400 + std::sin(pa) * pd, 1e-3);
    EXPECT_FLOAT_EQ(puff.scale, sc + 0.5f);
}

TEST_F(Particles, FireworkShardsAndFlareDrawInTheirOrder) {
    CrtSRand(9);
    pm->AddFirework(500, 200, 1);
    CrtSRand(9);
    uint32_t ch[6];
    // The first six draws are two colours, each channel truncated from U(0, 1) * 255. Particles 0
    // and 1 take colour A, particle 21 takes B.
    for (uint32_t& c : ch) c = static_cast<uint32_t>(U(0, 1) * 255.0f);
    const uint32_t A = 0xFF000000u | ch[0] << 16 | ch[1] << 8 | ch[2];
    const uint32_t B = 0xFF000000u | ch[3] << 16 | ch[4] << 8 | ch[5];
    EXPECT_EQ(P(0).colour, A);
    EXPECT_EQ(P(1).colour, A);
    EXPECT_EQ(P(21).colour, B);
    // These draws follow the colours directly and land in particle 1, so particle 0 draws nothing
    // more.
    const float a = U(0, 6.283f), sx = U(30, 130), sy = U(30, 130), dist = U(0, 20), scale = U(1, 2.4f);
    const float life = U(0.8f, 1.4f);
    EXPECT_NEAR(P(1).velocity.x, std::sin(a) * sx, 1e-3);
    EXPECT_NEAR(P(1).velocity.y, std::cos(a) * sy, 1e-3);
    EXPECT_NEAR(P(1).position.x, 500 + std::sin(a) * dist, 1e-3);
    EXPECT_FLOAT_EQ(P(1).scale, scale);
    EXPECT_FLOAT_EQ(P(1).lifetime, life);
    EXPECT_FLOAT_EQ(P(1).acceleration.y, 50);

    pm->Clear();
    CrtSRand(10);
    pm->AddShards(0, 0, 1);
    CrtSRand(10);
    const float vx = U(-10, 10), vy = U(-10, 10), rot = U(0, 2), sc = U(1, 1.6f), lt = U(0.4f, 0.8f);
    // Shard 0 picks frame 0 or 1; shard 1 always uses frame 2.
    const int frame = CrtRand() % 2;
    EXPECT_FLOAT_EQ(P(0).velocity.x, vx);
    EXPECT_FLOAT_EQ(P(0).velocity.y, vy);
    EXPECT_FLOAT_EQ(P(0).rotation, rot);
    EXPECT_FLOAT_EQ(P(0).scale, sc);
    EXPECT_FLOAT_EQ(P(0).lifetime, lt);
    EXPECT_EQ(P(0).sprite.frame, frame);
    EXPECT_EQ(P(1).sprite.frame, 2);

    pm->Clear();
    CrtSRand(11);
    pm->AddFlare(0, 0, 0xFF123456, 1);
    CrtSRand(11);
    // Particle 0 takes four draws: rise, turn speed, rotation and scale. Particle 1 takes the next
    // two.
    const float rise = U(0, 5), ang = U(-1, 1), r2 = U(0, 3.14f), s2 = U(1.4f, 1.8f);
    const float ang2 = U(-1, 1), r3 = U(0, 3.14f);
    EXPECT_FLOAT_EQ(P(0).velocity.y, -15 - rise);
    EXPECT_FLOAT_EQ(P(0).angularSpeed, ang);
    EXPECT_FLOAT_EQ(P(0).rotation, r2);
    EXPECT_FLOAT_EQ(P(0).scale, s2);
    EXPECT_FLOAT_EQ(P(1).angularSpeed, ang2);
    EXPECT_FLOAT_EQ(P(1).rotation, r3);
}

TEST_F(Particles, FrameWithEveryPresetFired) {
    // The strings and one font, for a floating score text.
    ASSERT_EQ(g_StringsManager.LoadStringsXML(GameData("strings.xml").c_str()), S_OK);
    // The font loader uses this static device; it is nulled again at the end of the test.
    TexturedFont::s_Device = dev;
    TexturedFont font;
    ASSERT_EQ(font.loadFontXML(GameData("fonts/fontmed.bsx").c_str()), S_OK);

    // A fixed seed keeps the saved frame the same on every run.
    CrtSRand(2024);
    pm->AddBigBurst(150, 150, 0xFFFF6020, 1);
    pm->AddStarBurst(400, 150, 1.0f, 0xFFFFE040, 1);
    pm->AddGlowRing(650, 150, 0xFF40C0FF, 50, 1);
    pm->AddFlare(880, 150, 0xFFFF80FF, 1);
    pm->AddExplosion(150, 450, 1.0f, 1);
    pm->AddExplosion(400, 450, 0.5f, 1);
    pm->AddPuff(650, 450, 1);
    pm->AddShards(880, 450, 1);
    pm->AddFirework(300, 650, 1);
    D3DXVECTOR2 tp(650, 650), tv(0, -40);
    pm->AddText(&font, u"+150", &tp, nullptr, &tv, 2, 1.5f, 0, 0, 0, 0.5f, 0, 0xFFFFE080, 2);
    const int32_t trail = pm->AllocTrail(0, 30, 1.5f);
    const int32_t trail2 = pm->AllocTrail(1, 30, 1.5f);
    // Twelve 0.02 s steps, with the trails tracing a sine and a cosine wave rightward from x =
    // 780.
    for (int i = 0; i < 12; ++i) {
        const float t = i * 0.02f;
        pm->Update(0.02f);
        pm->PushTrailPoint(trail, 780 + 200 * t, 620 + 60 * std::sin(t * 12), 10);
        pm->PushTrailPoint(trail2, 780 + 200 * t, 700 + 60 * std::cos(t * 12), 8);
        pm->FadeTrails(0.02f);
    }

    // The clear colour is the background that the lit-pixel count below compares against.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182030, 1.0f, 0);
    dev->BeginScene();
    ASSERT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), S_OK);
    pm->RenderSprites(1, true);
    pm->RenderTexts(2, false);
    pm->RenderTrails();
    g_pSprite->End();
    dev->EndScene();

    std::vector<uint32_t> pixels;
    ASSERT_TRUE(dev->ReadPixels(pixels));
    std::filesystem::create_directories(VELMORA_TEST_OUT);
    // The buffer is written as 1024 by 768.
    EXPECT_TRUE(SavePixelsPNG(VELMORA_TEST_OUT "/particles_presets.png", pixels.data(), 1024, 768));
    // Every burst lights the area around its centre.
    const int kCentres[][2] = {{150, 150}, {400, 150}, {650, 150}, {880, 150}, {150, 450},
                               {400, 450}, {650, 450}, {880, 450}, {300, 650}, {800, 660}};
    // Each 80 by 80 window around a centre needs more than 400 of its 6400 pixels to differ from
    // the background in RGB. The last centre covers the trails.
    for (const auto& c : kCentres) {
        int lit = 0;
        for (int y = c[1] - 40; y < c[1] + 40; ++y)
            for (int x = c[0] - 40; x < c[0] + 40; ++x)
                if ((pixels[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF) != 0x182030) ++lit;
        EXPECT_GT(lit, 400) << c[0] << "," << c[1];
    }
    // The font, the static device and the strings are released so later tests start without them.
    font.Release();
    TexturedFont::s_Device = nullptr;
    g_StringsManager.ReleaseAll();
}
