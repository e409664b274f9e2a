// The particle manager: spawning, moving, fading and drawing sprite and text
// particles, the device events and the clean-up. Trails and presets live in
// ParticleTrails.cpp and ParticlePresets.cpp.
#include "Engine/ParticlesManager.h"

#include <algorithm>

#include "Engine/Framework.h"
#include "Engine/TexturedFont.h"
#include "Platform/Text.h"

namespace {

D3DXVECTOR2 OrZero(const D3DXVECTOR2* v) { return v ? *v : D3DXVECTOR2(0.0f, 0.0f); }

// The alpha byte over 255: a byte of 0x80 gives about 0.5.
float BaseAlpha(D3DCOLOR colour) { return static_cast<float>(colour >> 24) / 255.0f; }

// The alpha of a particle at its age: ramps up over the fade-in time and down
// over the fade-out time at the end of its life.
float FadedAlpha(float base, float age, float lifetime, float fadeIn, float fadeOut) {
    // Both ramps multiply. With base 1, lifetime 2, fade-in 0.5 and fade-out 1, alpha is 0.5 at
    // age 0.25 and again at age 1.5, where 0.5 s remain. A fade-in of 0 never ramps, since age
    // starts at 0.
    float alpha = base;
    if (age < fadeIn) alpha = alpha * age / fadeIn;
    const float remaining = lifetime - age;
    // The fadeOut > 0 test keeps a zero fade-out from dividing; remaining goes negative only past
    // the lifetime.
    if (fadeOut > 0.0f && fadeOut > remaining) alpha = alpha * remaining / fadeOut;
    return alpha;
}

D3DCOLOR WithAlphaByte(D3DCOLOR colour, float alpha) {
    // A particle past its life (a negative lifetime) would give a negative
    // alpha: it counts as transparent.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    const uint32_t a = static_cast<uint32_t>(alpha * 255.0f);
    return (colour & 0x00FFFFFFu) | (a << 24);
}

// No rotation centre is given, so the particle turns and scales about its own origin before moving
// to position.
void SetParticleTransform(const D3DXVECTOR2& position, float scale, float rotation) {
    D3DXMATRIX m;
    D3DXMatrixAffineTransformation2D(&m, scale, nullptr, rotation, &position);
    g_pSprite->SetTransform(&m);
}

// The flight and fade every particle kind shares, set at its start.
template <class Particle>
void Launch(Particle* p, const D3DXVECTOR2* position, const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity,
            float lifetime, float scale, float scaleSpeed, float rotation, float angularSpeed, float fadeOutTime,
            float fadeInTime, D3DCOLOR colour, uint8_t layerMask) {
    p->colour = colour;
    // The spawn alpha is kept apart because a text particle's colour is rewritten each update;
    // fading from baseAlpha keeps the fade from compounding frame after frame.
    p->baseAlpha = BaseAlpha(colour);
    p->layerMask = layerMask;
    p->position = OrZero(position);
    p->velocity = OrZero(velocity);
    p->acceleration = OrZero(acceleration);
    p->lifetime = lifetime;
    p->scale = scale;
    p->scaleSpeed = scaleSpeed;
    p->rotation = rotation;
    p->angularSpeed = angularSpeed;
    p->fadeOutTime = fadeOutTime;
    p->fadeInTime = fadeInTime;
    p->age = 0.0f;
}

// Moves, spins and grows the particle by dt and ages it; the colour it shows
// now, with its faded alpha.
template <class Particle>
D3DCOLOR Fly(Particle* p, float dt) {
    // Velocity changes before position, so a particle at rest with acceleration (0, 100) and dt
    // 0.1 moves 1 pixel down in its first update.
    p->velocity += p->acceleration * dt;
    p->position += p->velocity * dt;
    p->rotation += p->angularSpeed * dt;
    p->scale += p->scaleSpeed * dt;
    // Alpha uses the age before this step, so the first update shows the fade-in's starting value.
    const float alpha = FadedAlpha(p->baseAlpha, p->age, p->lifetime, p->fadeInTime, p->fadeOutTime);
    p->age += dt;
    return WithAlphaByte(p->colour, alpha);
}

}  // namespace

CParticlesManager::CParticlesManager() : m_pDevice(nullptr) {
    for (ParticleTrail& t : m_Trails) t = ParticleTrail();
}

CParticlesManager::~CParticlesManager() { Clear(); }

HRESULT CParticlesManager::LoadSprites(const WCHAR* path) { return m_Sprites.loadSpriteXML(path); }

HRESULT CParticlesManager::AddSprite(int32_t animation, bool animate, int32_t startFrame, const D3DXVECTOR2* position,
                                     const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float lifetime,
                                     float scale, float scaleSpeed, float rotation, float angularSpeed,
                                     float fadeOutTime, float fadeInTime, D3DCOLOR colour, uint8_t layerMask) {
    // The vector owns the particle until Update or Clear deletes it.
    SpriteParticle* p = new SpriteParticle();
    Launch(p, position, acceleration, velocity, lifetime, scale, scaleSpeed, rotation, angularSpeed, fadeOutTime,
           fadeInTime, colour, layerMask);
    p->animate = animate;
    p->sprite = CSprite(animation, 0.0f, 0.0f);
    p->sprite.frame = startFrame;
    m_SpriteParticles.push_back(p);
    return S_OK;
}

HRESULT CParticlesManager::AddText(TexturedFont* font, const WCHAR* text, const D3DXVECTOR2* position,
                                   const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float lifetime,
                                   float scale, float scaleSpeed, float rotation, float angularSpeed,
                                   float fadeOutTime, float fadeInTime, D3DCOLOR colour, uint8_t layerMask) {
    TextParticle* p = new TextParticle();
    // The text is copied up to its terminator, at most one text entry long.
    size_t n = 0;
    if (text)
        while (n < static_cast<size_t>(MAX_TEXT_LENGTH) && text[n]) ++n;
    // With null or empty text no buffer is made and the particle keeps a default text; longer
    // texts are cut at MAX_TEXT_LENGTH characters.
    if (n > 0) {
        p->text.text = new WCHAR[n + 1];
        std::copy(text, text + n, p->text.text);
        p->text.text[n] = 0;
        p->text.length = static_cast<int32_t>(n);
        g_StringsManager.IndexText(&p->text, nullptr);
    }
    p->font = font;
    Launch(p, position, acceleration, velocity, lifetime, scale, scaleSpeed, rotation, angularSpeed, fadeOutTime,
           fadeInTime, colour, layerMask);
    m_TextParticles.push_back(p);
    return S_OK;
}

// Each particle moves before its end is checked, so a lifetime of 0 still flies once and is
// removed in the same call.
void CParticlesManager::Update(float dt) {
    // Walked backwards so that removing the current particle is safe.
    for (size_t i = m_SpriteParticles.size(); i-- > 0;) {
        SpriteParticle* p = m_SpriteParticles[i];
        if (p->animate) p->sprite.Update(m_Sprites, dt, false);
        p->sprite.colour = Fly(p, dt);
        // A sprite particle also ends when its animation reports SPRITE_ENDED, whatever lifetime
        // it has left.
        if (p->lifetime <= p->age || p->sprite.state == SPRITE_ENDED) {
            delete p;
            m_SpriteParticles.erase(m_SpriteParticles.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (size_t i = m_TextParticles.size(); i-- > 0;) {
        TextParticle* p = m_TextParticles[i];
        p->colour = Fly(p, dt);
        if (p->lifetime <= p->age) {
            delete p;
            m_TextParticles.erase(m_TextParticles.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Only particles whose mask shares a bit with layerMask draw: a mask of 2 draws for 3 or 2 but not
// for 1.
void CParticlesManager::RenderSprites(uint8_t layerMask, bool additive) {
    if (m_SpriteParticles.empty() || !g_pSprite) return;
    if (additive) BeginAdditiveBlend(m_pDevice);
    for (SpriteParticle* p : m_SpriteParticles) {
        if (!(p->layerMask & layerMask)) continue;
        SetParticleTransform(p->position, p->scale, p->rotation);
        p->sprite.Render(m_Sprites);
    }
    // Resetting to identity keeps later sprite drawing from inheriting the last particle's
    // transform.
    g_pSprite->SetTransform(&g_matIdentity);
    if (additive) EndAdditiveBlend(m_pDevice);
}

void CParticlesManager::RenderTexts(uint8_t layerMask, bool additive) {
    if (m_TextParticles.empty() || !g_pSprite) return;
    // Additive blending starts at the first matching particle, so a call with no match leaves the
    // blend state alone; a match with no font still starts it.
    bool blending = false;
    for (TextParticle* p : m_TextParticles) {
        if (!(p->layerMask & layerMask)) continue;
        if (additive && !blending) {
            BeginAdditiveBlend(m_pDevice);
            blending = true;
        }
        if (!p->font) continue;
        SetParticleTransform(p->position, p->scale, p->rotation);
        p->font->DrawText(&p->text, 0, 0, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, p->colour);
    }
    g_pSprite->SetTransform(&g_matIdentity);
    if (blending) EndAdditiveBlend(m_pDevice);
}

void CParticlesManager::Clear() {
    for (SpriteParticle* p : m_SpriteParticles) delete p;
    m_SpriteParticles.clear();
    for (TextParticle* p : m_TextParticles) delete p;
    m_TextParticles.clear();
}

void CParticlesManager::Destroy() {
    Clear();
    m_Sprites.Clear();
}

HRESULT CParticlesManager::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    // RenderTrails and the additive blends draw with the stored device. The lost and destroy
    // events null it, and RenderTrails then returns at once.
    m_pDevice = device;
    return m_Sprites.OnCreateDevice(device, backBuffer);
}

HRESULT CParticlesManager::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    m_pDevice = device;
    return m_Sprites.OnResetDevice(device, backBuffer);
}

HRESULT CParticlesManager::OnLostDevice() {
    m_pDevice = nullptr;
    return m_Sprites.OnLostDevice();
}

HRESULT CParticlesManager::OnDestroyDevice() {
    m_pDevice = nullptr;
    return m_Sprites.OnDestroyDevice();
}
