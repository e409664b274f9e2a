// The control base (shared references, colour, frame geometry, events,
// SetParam) and the simple controls: window, frame, button, label, checkbox
// and input box.
#include "Engine/ContentIds.h"
#include "Engine/ControlsManager.h"
#include "Engine/MouseState.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"

// Shared by every control and null until set. HasFrame, Font and the input box's Render each check
// their pointer, so while one is null the controls draw none of the sprites, text or typed text
// that depend on it.
SpriteCollection* CCtrlBase::s_pSprites = nullptr;
CTexturedFontsManager* CCtrlBase::s_pFonts = nullptr;
CStringsManager* CCtrlBase::s_pStrings = nullptr;

namespace {
// A control counts as pressed only when g_MouseLeft is 1, so a press registers once. Held also
// accepts 2, so a button stays pressed across the frames while the value is 2.
bool Pressed() { return g_MouseLeft == 1; }
bool Held() { return g_MouseLeft == 1 || g_MouseLeft == 2; }
}  // namespace

CCtrlBase::CCtrlBase(uint8_t kind_) : kind(kind_) {}

// A control with no owning layer draws fully opaque.
float CCtrlBase::LayerAlpha() const { return owner ? owner->alpha : 1.0f; }

bool CCtrlBase::LayerClosing() const { return owner && owner->IsClosing(); }

// The layer's alpha goes in the top byte and the colour bits are white. Example: alpha 0.5 gives
// 127 after truncation, so the colour is 0x7FFFFFFF.
D3DCOLOR CCtrlBase::Colour() const {
    return (static_cast<uint32_t>(static_cast<int32_t>(LayerAlpha() * 255.0f)) << 24) | 0xFFFFFFu;
}

// Every frame lookup goes through this: false when there are no sprites, the animation or frame is
// negative, or either is past the counts the sprite collection reports.
bool CCtrlBase::HasFrame(int32_t n) const {
    if (!s_pSprites || animation < 0 || n < 0) return false;
    if (animation >= s_pSprites->GetAnimCount()) return false;
    return n < s_pSprites->GetAnimFrameCount(animation);
}

// A missing frame yields a default IntRect instead of a lookup, so callers such as the strips can
// read widths without checking first.
IntRect CCtrlBase::F(int32_t n) const { return HasFrame(n) ? s_pSprites->GetFrameRect(animation, n) : IntRect(); }

// DrawFrameTiled uses these bounds to refuse a frame with no area to tile with.
IntRect CCtrlBase::B(int32_t n) const { return HasFrame(n) ? ModuleBounds(s_pSprites, animation, n) : IntRect(); }

// Reuses the control's single sprite object and sets every field before each draw, so nothing from
// the previous draw carries over.
void CCtrlBase::DrawFrameAt(int32_t n, float x, float y, D3DCOLOR colour) {
    if (!HasFrame(n)) return;
    sprite.animation = animation;
    sprite.frame = n;
    sprite.x = x;
    sprite.y = y;
    sprite.colour = colour;
    sprite.Render(*s_pSprites);
}

void CCtrlBase::DrawFrameTiled(int32_t n, float x, float y, int32_t w, int32_t h, D3DCOLOR colour) {
    if (!HasFrame(n)) return;
    IntRect b = B(n);
    if (b.width <= 0 || b.height <= 0) return;  // nothing to tile with
    sprite.animation = animation;
    sprite.frame = n;
    sprite.x = x;
    sprite.y = y;
    sprite.colour = colour;
    sprite.RenderTiled(*s_pSprites, w, h);
}

// The font index is range-checked; a null result makes every caller skip its text.
TexturedFont* CCtrlBase::Font() const {
    if (!s_pFonts || font < 0 || font >= s_pFonts->GetFontCount()) return nullptr;
    return s_pFonts->GetFontByIndex(font);
}

// These coordinates are relative to the owning layer, set each frame in the manager's Update as
// g_MouseX minus the layer's X. With no owner, both read 0.
int32_t CCtrlBase::MouseX() const { return owner ? owner->mouseX : 0; }
int32_t CCtrlBase::MouseY() const { return owner ? owner->mouseY : 0; }

void CCtrlBase::PlayClick() const { PlaySound(SND_CLICK); }

// Moves glow by 8 per unit of dt towards 1 while hovered and towards 0 otherwise, clamped to
// [0,1]. A full change takes 0.125 units; for example, dt 0.016 adds 0.128.
void FollowHover(float& glow, uint16_t stateFlags, float dt) {
    if (stateFlags & CTRL_HOVER) {
        glow += 8.0f * dt;
        if (glow > 1.0f) glow = 1.0f;
    } else {
        glow -= 8.0f * dt;
        if (glow < 0.0f) glow = 0.0f;
    }
}

// A control with no layer sends layer id 0.
void CCtrlBase::Send(int32_t event, int32_t value1, int32_t value2) const {
    g_ControlsManager.SendEvent(owner ? owner->id : 0, id, event, value1, value2);
}

// Returns 1 when the parameter is handled and 0 when it isn't, so a subclass (the checkbox) can
// handle its own first and then fall back here.
int32_t CCtrlBase::SetParam(int32_t param, int32_t value1, int32_t value2) {
    switch (param) {
    case CTRL_PARAM_STRING:
        string = static_cast<StringSlot>(value1);
        return 1;
    case CTRL_PARAM_ANIM: animation = value1; return 1;
    case CTRL_PARAM_FONT: font = value1; return 1;
    case CTRL_PARAM_DISABLED: disabled = value1 != 0; return 1;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
void CCtrlWindow::Render() {
    // The frame strip is drawn first. The caption is then centred on frame 0's horizontal middle
    // and 7 px below its top.
    D3DCOLOR c = Colour();
    DrawVerticalStrip(s_pSprites, animation, X, Y, W, H, c);
    TexturedFont* f = Font();
    // Skips the caption for STR_NONE or when no font resolves.
    if (f && string >= 0) {
        IntRect f0 = F(0);
        f->DrawText(string, X + f0.x + f0.width / 2, Y + f0.y + 7, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, c);
    }
}

void CCtrlFrame::Render() { DrawFrame(s_pSprites, animation, X, Y, W, H, Colour()); }

void CCtrlLabel::Render() {
    TexturedFont* f = Font();
    if (f && string >= 0) f->DrawTextBox(string, X, Y, W, H, drawFlags, Colour());
}

// ---------------------------------------------------------------------------
void CCtrlButton::Update(float dt, float time) {
    // The hit area spans the full width W but only frame 0's vertical extent, offset by its y.
    IntRect f0 = F(0);
    // Clearing every flag also drops a press in progress, so a button disabled mid-press never
    // sends its click.
    if (disabled) {
        stateFlags = 0;
    } else {
        bool inside = IsPointInRect(MouseX(), MouseY(), X, Y + f0.y, W, f0.height);
        if (inside) {
            stateFlags |= CTRL_HOVER;
            // The click sound plays in the press frame, not on release.
            if (Pressed()) {
                PlayClick();
                stateFlags |= CTRL_PRESSED;
            }
        } else {
            stateFlags &= static_cast<uint16_t>(~CTRL_HOVER);
        }
        // Ends a press when the button is no longer held, or when the mouse has left the button.
        // Released inside: hover is still set, so the click event goes out. Dragged outside: hover
        // was just cleared, so the press is cancelled and glow drops to 0 at once.
        if (!(Held() && inside)) {
            if (stateFlags & CTRL_PRESSED) {
                stateFlags &= static_cast<uint16_t>(~CTRL_PRESSED);
                if (stateFlags & CTRL_HOVER)
                    Send(GUI_EVENT_CLICK, 0, 0);
                else
                    glow = 0.0f;
            }
        }
    }
    // Runs for disabled buttons too; their cleared flags let the glow fade out.
    FollowHover(glow, stateFlags, dt);
}

void CCtrlButton::Render() {
    D3DCOLOR c = Colour();
    // Disabled buttons keep the layer's alpha but draw in flat grey.
    if (disabled) c = (c & 0xFF000000u) | 0x999999u;
    bool pressed = (stateFlags & CTRL_PRESSED) != 0;
    // Frames 0 to 2 form the normal strip and 6 to 8 the pressed one; the glow overlay uses 3 to
    // 5.
    int32_t b = pressed ? 6 : 0;
    auto strip = [&](int32_t base, D3DCOLOR colour) {
        // Left cap, tiled middle and right cap. Example: W 200 with caps 20 wide tiles 160 px from
        // X+20 and puts the right cap at X+180. When the caps are wider than W, the middle is
        // skipped.
        int32_t L = F(base).width, R = F(base + 2).width;
        DrawFrameAt(base, static_cast<float>(X), static_cast<float>(Y), colour);
        if (W - L - R > 0)
            DrawFrameTiled(base + 1, static_cast<float>(X + L), static_cast<float>(Y), W - L - R, 0, colour);
        DrawFrameAt(base + 2, static_cast<float>(X + W - R), static_cast<float>(Y), colour);
    };
    strip(b, c);
    // No glow while pressed or while the layer fades out; its alpha is layer alpha times glow.
    if (glow > 0.0f && !pressed && !LayerClosing()) {
        uint32_t a = static_cast<uint32_t>(static_cast<int32_t>(LayerAlpha() * glow * 255.0f));
        strip(3, (a << 24) | 0xFFFFFFu);
    }
    TexturedFont* f = Font();
    if (f && string >= 0) {
        IntRect fb = F(b);
        // The caption moves 1 px down while pressed and 1 px up while hovered, following the
        // strip's frame height.
        int32_t k = pressed ? 1 : (stateFlags & CTRL_HOVER) ? -1 : 0;
        f->DrawText(string, X + W / 2, Y + fb.y + fb.height / 2 + k, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, c);
    }
}

// ---------------------------------------------------------------------------
void CCtrlCheckbox::Update(float dt, float time) {
    IntRect f0 = F(0);
    // Toggles only in the press frame, so holding the button does not flip it again. The hit rect
    // is frame 0 with its offset.
    if (Pressed() && IsPointInRect(MouseX(), MouseY(), X + f0.x, Y + f0.y, f0.width, f0.height)) {
        checked = !checked;
        PlayClick();
        // The event carries the new state, 1 for checked and 0 otherwise.
        Send(GUI_EVENT_CHECKBOX, checked ? 1 : 0, 0);
    }
}

int32_t CCtrlCheckbox::SetParam(int32_t param, int32_t value1, int32_t value2) {
    // Sets the state without sound or event, unlike a click.
    if (param == CTRL_PARAM_CHECKED) {
        checked = value1 != 0;
        return 1;
    }
    return CCtrlBase::SetParam(param, value1, value2);
}

void CCtrlCheckbox::Render() {
    D3DCOLOR c = Colour();
    DrawFrameAt(checked ? 1 : 0, static_cast<float>(X), static_cast<float>(Y), c);
    TexturedFont* f = Font();
    // The caption starts 10 px to the right of the box, 6 px above its vertical middle.
    if (f && string >= 0) f->DrawText(string, X + W + 10, Y + H / 2 - 6, TEXT_ALIGN_LEFT | TEXT_VALIGN_CENTER, c);
}

// ---------------------------------------------------------------------------
bool CCtrlInputbox::Append(WCHAR c) {
    // Stops at the smaller of maxLength and INPUTBOX_MAX_LENGTH. The terminator written after each
    // character lands at index length, at most INPUTBOX_MAX_LENGTH.
    if (length >= maxLength || length >= INPUTBOX_MAX_LENGTH) return false;
    text[length++] = c;
    text[length] = 0;
    return true;
}

void CCtrlInputbox::Backspace() {
    // Does nothing on empty text, so length never goes negative.
    if (length <= 0) return;
    text[--length] = 0;
}

void CCtrlInputbox::Render() {
    D3DCOLOR c = Colour();
    // Same three-piece layout as the buttons. When M is 0 or less, the middle is skipped and the
    // right cap sits at X+L+M.
    int32_t L = F(0).width, R = F(2).width, M = W - L - R;
    DrawFrameAt(0, static_cast<float>(X), static_cast<float>(Y), c);
    if (M > 0) DrawFrameTiled(1, static_cast<float>(X + L), static_cast<float>(Y), M, 0, c);
    DrawFrameAt(2, static_cast<float>(X + L + M), static_cast<float>(Y), c);
    int32_t d = 0;
    TexturedFont* f = Font();
    if (f && s_pStrings) {
        CTextString shown;
        s_pStrings->SetText(&shown, u"%s", text);
        // d is the drawn width DrawTextFit returns; the caret below is placed at its end.
        d = f->DrawTextFit(&shown, X + L, Y + H / 2, M, TEXT_ALIGN_LEFT | TEXT_VALIGN_CENTER, c);
    }
    // The caret is frame 3, drawn only while the ticker's phase for a 500 period is below 0.25, so
    // it blinks.
    if (g_Ticker.Phase(500) < 0.25f) DrawFrameAt(3, static_cast<float>(X + L + d), static_cast<float>(Y), c);
}
