// The preset bursts: fixed recipes of sprite particles around a point. Their
// look and timing are tuned numbers; every random value comes from the
// runtime generator, drawn one statement at a time so that the order of the
// draws is the order written here.
#include <algorithm>
#include <cmath>

#include "Engine/ParticlesManager.h"
#include "Platform/CrtRand.h"

namespace {

// D3DCOLOR is ARGB, so kWhite88 and kWhiteAA are white with alpha 0x88 and 0xAA, partly
// transparent.
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
constexpr D3DCOLOR kWhite88 = 0x88FFFFFFu;
constexpr D3DCOLOR kWhiteAA = 0xAAFFFFFFu;
constexpr float kTwoPi = 6.283f;

// a + (b - a) * R / 32767 with a fresh draw.
float U(float a, float b) { return a + (b - a) * static_cast<float>(CrtRand()) / static_cast<float>(CRT_RAND_MAX); }

// The particle sprite set's animations the presets use.
enum : int32_t {
    kSparks = 1,
    kColourSparks = 2,
    kFlash = 4,
    kPuffs = 5,
    kShards = 6,
    kShock = 7,
    kRisingFlare = 9,
    kGlow = 10,
    kRing = 11,
    kStarGlow = 19,
    kDebris = 28,
};

// Four small pieces (one frame of an animation) flung out from just around a
// point, each turned to its direction: the ring of a puff and of shards.
void AddFlungFour(CParticlesManager& particles, int32_t animation, int32_t frame, const D3DXVECTOR2& at, float minScale,
                  float maxScale, uint8_t layer) {
    // Each piece takes four draws in this order: angle, speed, start distance and scale, so the
    // four pieces use 16 values.
    for (int32_t i = 0; i < 4; ++i) {
        const float a = U(0.0f, kTwoPi);
        const float speed = U(50.0f, 100.0f);
        const float distance = U(0.0f, 3.0f);
        const float scale = U(minScale, maxScale);
        // d is a unit vector: pieces start 0 to 3 from the point and move at 50 to 100.
        const D3DXVECTOR2 d(std::cos(a), std::sin(a));
        const D3DXVECTOR2 vel = d * speed, pos = at + d * distance;
        particles.AddSprite(animation, false, frame, &pos, nullptr, &vel, 0.4f, scale, 0.1f, a, 0.0f, 0.2f, 0.0f,
                            kWhite, layer);
    }
}

}  // namespace

// A white glow, a ring in colour, then 40 sparks: the first 20 in the given colour, the other 20
// white.
void CParticlesManager::AddBigBurst(float x, float y, D3DCOLOR colour, uint8_t layer) {
    const D3DXVECTOR2 at(x, y);
    AddSprite(kGlow, false, 0, &at, nullptr, nullptr, 0.6f, 0.6f, 2.4f, 0.0f, 0.0f, 0.4f, 0.1f, kWhite88, layer);
    AddSprite(kRing, false, 0, &at, nullptr, nullptr, 1.2f, 1.4f, -0.3f, 0.0f, 0.5f, 0.3f, 0.1f, colour, layer);
    // Each spark takes four draws (angle, speed, distance and lifetime), so the burst uses 160
    // values from the generator.
    for (int32_t i = 0; i < 40; ++i) {
        const float a = U(0.0f, kTwoPi);
        const float speed = U(30.0f, 130.0f);
        const float distance = U(0.0f, 20.0f);
        const float lifetime = U(0.8f, 1.2f);
        const D3DXVECTOR2 d(std::sin(a), std::cos(a));
        const D3DXVECTOR2 pos = at + d * distance, vel = d * speed;
        const bool coloured = i < 20;
        AddSprite(coloured ? kColourSparks : kSparks, false, 0, &pos, nullptr, &vel, lifetime, 1.0f, -0.1f, 0.0f,
                  0.0f, 0.3f, 0.02f, coloured ? colour : kWhite, layer);
    }
}

// k scales the two star glows (k and 1.4k), the ring (1.2k) and the spark speeds: with k of 2 the
// ring's scale is 2.4 and spark speeds lie in 60 to 260.
void CParticlesManager::AddStarBurst(float x, float y, float k, D3DCOLOR colour, uint8_t layer) {
    const D3DXVECTOR2 at(x, y);
    AddSprite(kStarGlow, false, 0, &at, nullptr, nullptr, 0.6f, k, 2.0f, 0.0f, 0.0f, 0.4f, 0.1f, kWhite88, layer);
    AddSprite(kStarGlow, false, 0, &at, nullptr, nullptr, 0.6f, 1.4f * k, 2.8f, 0.0f, 0.0f, 0.4f, 0.1f, kWhite88,
              layer);
    AddSprite(kRing, false, 0, &at, nullptr, nullptr, 1.0f, 1.2f * k, -0.3f, 0.0f, 0.5f, 0.3f, 0.1f, colour, layer);
    // 20 sparks, all in the given colour, each taking four draws.
    for (int32_t i = 0; i < 20; ++i) {
        const float a = U(0.0f, kTwoPi);
        const float speed = U(30.0f, 130.0f);
        const float distance = U(0.0f, 20.0f);
        const float lifetime = U(0.6f, 0.8f);
        const D3DXVECTOR2 d(std::sin(a), std::cos(a));
        // Only the speed scales with k, not the start distance.
        const D3DXVECTOR2 pos = at + d * distance, vel = d * k * speed;
        AddSprite(kColourSparks, false, 0, &pos, nullptr, &vel, lifetime, 1.0f, -0.1f, 0.0f, 0.0f, 0.3f, 0.02f, colour,
                  layer);
    }
}

// size sets both scales: a size of 50 gives a ring of 2.0 and a star glow of 2.5. No value is
// drawn, so the generator is left as it was.
void CParticlesManager::AddGlowRing(float x, float y, D3DCOLOR colour, float size, uint8_t layer) {
    const D3DXVECTOR2 at(x, y);
    AddSprite(kRing, false, 0, &at, nullptr, nullptr, 0.6f, size / 25.0f, -0.3f, 0.0f, 0.5f, 0.3f, 0.1f, colour,
              layer);
    AddSprite(kStarGlow, false, 0, &at, nullptr, nullptr, 0.4f, size / 20.0f, 4.0f, 0.0f, 0.5f, 0.4f, 0.1f, kWhite,
              layer);
}

// Debris first, then 8 puffs, then a shock and a flash; size scales the debris spread, the puffs'
// speed, spread, scale and lifetime, and the shock and flash.
void CParticlesManager::AddExplosion(float x, float y, float size, uint8_t layer) {
    const D3DXVECTOR2 at(x, y);
    // 30 + trunc(30 size) debris for a positive size, computed as 30 minus the
    // truncation of -30 size; none when that is 0 or less. The count is held
    // to a sane range so that an absurd size cannot overflow the conversion.
    const double count = 30.0 - std::trunc(-30.0 * static_cast<double>(size));
    // A size of 0.25 gives 30 - trunc(-7.5) = 37 debris; a size of 0 gives 30; a size of -1 gives
    // 30 - 30 = 0, so no debris.
    const int32_t debris = count > 0.0 ? static_cast<int32_t>(std::min(count, 100000.0)) : 0;
    for (int32_t i = 0; i < debris; ++i) {
        // Each debris piece takes five U draws and then one CrtRand for its frame, in this order.
        const float a = U(0.0f, kTwoPi);
        const float vx = U(-10.0f, 10.0f);
        const float vy = U(-10.0f, 10.0f);
        // With a size of 0 the range collapses to 0, so every piece starts on the point.
        const float distance = U(0.0f, 50.0f * size);
        const float lifetime = U(1.0f, 2.0f);
        const int32_t frame = CrtRand() % 10;
        const D3DXVECTOR2 d(std::sin(a), std::cos(a));
        // The velocity is a random x and y within 10 either way, apart from the angle, so debris
        // drifts slowly instead of flying out.
        const D3DXVECTOR2 pos = at + d * distance, vel(vx, vy);
        AddSprite(kDebris, true, frame, &pos, nullptr, &vel, lifetime, 0.6f, -0.1f, 0.0f, 0.0f, 0.3f, 0.02f, kWhiteAA,
                  layer);
    }
    for (int32_t i = 0; i < 8; ++i) {
        const float a = U(0.0f, kTwoPi);
        const float speed = U(60.0f, 110.0f);
        const float distance = U(0.0f, 15.0f);
        const float scale = U(0.6f, 1.0f);
        const D3DXVECTOR2 d(std::cos(a), std::sin(a));
        // Puff speed and start distance both scale with size: a size of 2 gives speeds of 120 to
        // 220 and distances of up to 30.
        const D3DXVECTOR2 vel = d * speed * size, pos = at + d * distance * size;
        // At a size of 2 the lifetime is 0.55 and the scale lies in 1.6 to 2.0.
        AddSprite(kPuffs, false, 0, &pos, nullptr, &vel, 0.35f + 0.1f * size, scale + 0.5f * size, 0.2f, a, 0.0f, 0.3f,
                  0.0f, kWhite, layer);
    }
    // The shock and the flash draw nothing and sit exactly on the point.
    AddSprite(kShock, false, 0, &at, nullptr, nullptr, 0.3f + 0.1f * size, 0.1f + 0.1f * size, 6.0f, 0.0f, 0.6f, 0.2f,
              0.05f, kWhite88, layer);
    AddSprite(kFlash, false, 0, &at, nullptr, nullptr, 0.25f, 3.0f + 0.5f * size, -6.0f, 0.0f, -0.4f, 0.18f, 0.0f,
              kWhite, layer);
}

// A flash, four puffs (frame 0, scale 0.3 to 0.7) and frame 1 of the sparks; only the puffs draw
// from the generator, 16 values.
void CParticlesManager::AddPuff(float x, float y, uint8_t layer) {
    const D3DXVECTOR2 at(x, y);
    AddSprite(kFlash, false, 0, &at, nullptr, nullptr, 0.3f, 1.0f, -0.4f, 0.0f, -0.4f, 0.1f, 0.0f, kWhite88, layer);
    AddFlungFour(*this, kPuffs, 0, at, 0.3f, 0.7f, layer);
    AddSprite(kSparks, false, 1, &at, nullptr, nullptr, 0.5f, 2.0f, -0.4f, 0.0f, 1.6f, 0.1f, 0.1f, kWhiteAA, layer);
}

// One large shard with five U draws and one CrtRand for its frame, then four small shards in frame
// 2: 22 draws in all.
void CParticlesManager::AddShards(float x, float y, uint8_t layer) {
    const D3DXVECTOR2 at(x, y);
    {
        const float vx = U(-10.0f, 10.0f);
        const float vy = U(-10.0f, 10.0f);
        const float rotation = U(0.0f, 2.0f);
        const float scale = U(1.0f, 1.6f);
        const float lifetime = U(0.4f, 0.8f);
        const int32_t frame = CrtRand() % 2;
        const D3DXVECTOR2 vel(vx, vy);
        AddSprite(kShards, false, frame, &at, nullptr, &vel, lifetime, scale, 0.1f, rotation, 0.0f, 0.4f, 0.1f, kWhite,
                  layer);
    }
    AddFlungFour(*this, kShards, 2, at, 0.5f, 0.8f, layer);
}

// Two random opaque colours, a ring in the first, and 40 sparks, all given the same (0, 50) vector
// before their velocity.
void CParticlesManager::AddFirework(float x, float y, uint8_t layer) {
    const D3DXVECTOR2 at(x, y);
    D3DCOLOR colours[2];
    for (D3DCOLOR& c : colours) {
        // U(0, 1) times 255 truncates into 0 to 255, so each channel fits its byte; three draws
        // per colour, six in all.
        const uint32_t r = static_cast<uint32_t>(U(0.0f, 1.0f) * 255.0f);
        const uint32_t g = static_cast<uint32_t>(U(0.0f, 1.0f) * 255.0f);
        const uint32_t b = static_cast<uint32_t>(U(0.0f, 1.0f) * 255.0f);
        c = D3DCOLOR_ARGB(255, r, g, b);
    }
    AddSprite(kRing, false, 0, &at, nullptr, nullptr, 0.6f, 0.8f, -0.3f, 0.0f, 0.5f, 0.3f, 0.1f, colours[0], layer);
    const D3DXVECTOR2 fall(0.0f, 50.0f);
    for (int32_t i = 0; i < 40; ++i) {
        const bool first = i < 20;
        const float a = U(0.0f, kTwoPi);
        // Separate x and y speeds stretch the spread unevenly instead of keeping it a circle.
        const float speedX = U(30.0f, 130.0f);
        const float speedY = U(30.0f, 130.0f);
        const float distance = U(0.0f, 20.0f);
        // Only one of the two U calls runs, so every spark takes exactly six draws.
        const float scale = first ? U(1.0f, 2.4f) : U(0.6f, 2.0f);
        const float lifetime = U(0.8f, 1.4f);
        const D3DXVECTOR2 d(std::sin(a), std::cos(a));
        const D3DXVECTOR2 vel(d.x * speedX, d.y * speedY), pos = at + d * distance;
        AddSprite(first ? kColourSparks : kSparks, false, 0, &pos, &fall, &vel, lifetime, scale, -0.1f, 0.0f, 0.0f,
                  0.3f, 0.0f, first ? colours[0] : colours[1], layer);
    }
}

// A rising flare and a glow, both in the given colour, each with its own rotation and spin.
void CParticlesManager::AddFlare(float x, float y, D3DCOLOR colour, uint8_t layer) {
    const D3DXVECTOR2 at(x, y);
    {
        const float rise = U(0.0f, 5.0f);
        const float angular = U(-1.0f, 1.0f);
        const float rotation = U(0.0f, 3.14f);
        const float scale = U(1.4f, 1.8f);
        // No x speed, and -15 to -20 in y.
        const D3DXVECTOR2 vel(0.0f, -15.0f - rise);
        AddSprite(kRisingFlare, false, 0, &at, nullptr, &vel, 1.4f, scale, -0.4f, rotation, angular, 0.5f, 0.1f, colour,
                  layer);
    }
    // The glow draws its spin and rotation after the flare's four draws, so the two turn apart
    // from each other.
    const float angular = U(-1.0f, 1.0f);
    const float rotation = U(0.0f, 3.14f);
    AddSprite(kGlow, false, 0, &at, nullptr, nullptr, 0.6f, 0.4f, 0.7f, rotation, angular, 0.5f, 0.0f, colour, layer);
}
