// The controls with a value or rows: the slider, the scrolling list box and
// the high-score list.
#include "Engine/ControlsManager.h"
#include "Engine/MouseState.h"
#include "Engine/TexturedFont.h"

namespace {
// The left button's state is read as a small code: 1 counts as the press, 0 as idle, and
// ReleasedOrIdle groups 3 with 0.
bool Pressed() { return g_MouseLeft == 1; }
bool Idle() { return g_MouseLeft == 0; }
bool ReleasedOrIdle() { return g_MouseLeft == 0 || g_MouseLeft == 3; }
// Holds a fraction to [0, 1]. For example, -0.3 gives 0 and 1.2 gives 1.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// The complement promotes to int, so the result is cast back to the 16-bit flag width.
uint16_t Without(uint16_t flags, uint16_t bit) { return static_cast<uint16_t>(flags & ~bit); }

// Hover and hold of one arrow: the hover flag follows the mouse, a press
// inside sets the hold flag, which ends with the press or when the mouse
// leaves the arrow.
template <class Ctrl>
void TrackArrow(Ctrl& c, const IntRect& r, uint16_t hover, uint16_t held) {
    // The hover bit is rewritten on every call, so it follows the mouse even while nothing is
    // pressed.
    bool inside = IsPointInRect(c.MouseX(), c.MouseY(), r.x, r.y, r.width, r.height);
    c.stateFlags = inside ? static_cast<uint16_t>(c.stateFlags | hover) : Without(c.stateFlags, hover);
    if (inside && Pressed()) {
        c.PlayClick();
        c.stateFlags |= held;
    }
    // Any button state other than 0 or 3 keeps the hold while the mouse stays inside. Leaving the
    // arrow drops it at once, even with the button still down.
    if (ReleasedOrIdle() || !inside) c.stateFlags = Without(c.stateFlags, held);
}
}  // namespace

// ---------------------------------------------------------------------------
void CCtrlSlider::Layout() {
    // B(6) and B(9) are the module bounds of the idle left and right arrow frames. The track spans
    // W pixels from X at the height of frame 1.
    IntRect b6 = B(6), b9 = B(9);
    track = IntRect(X, Y, W, F(1).height);
    leftArrow = IntRect(X - b6.width - F(0).width, Y, b6.width, b6.height);
    rightArrow = IntRect(b9.x + W / 2, Y, b9.width, b9.height);
}

// Every change made through here is reported in thousandths, truncated. For example, a value of
// 0.4567 is sent as (456, 1000).
void CCtrlSlider::SetValueReported(float v) {
    value = v;
    Send(GUI_EVENT_SLIDER, static_cast<int32_t>(value * 1000.0f), 1000);
}

void CCtrlSlider::Update(float dt, float time) {
    IntRect f3 = F(3);
    // The thumb is placed from the value as it was before this update's arrow or track changes.
    // For example, with X=100, W=200, value 0.5 and f3.x=-8, the thumb starts at x=192.
    IntRect thumb(static_cast<int32_t>(static_cast<float>(X) + value * static_cast<float>(W) + static_cast<float>(f3.x)),
                  Y + f3.y, f3.width, f3.height);

    TrackArrow(*this, leftArrow, CTRL_HOVER_A, CTRL_HELD_A);
    TrackArrow(*this, rightArrow, CTRL_HOVER_B, CTRL_HELD_B);

    // Held arrows move the value only on updates where g_Ticker.Flag(20) is set, in steps of 0.02,
    // and stop at the ends. For example, a value of 0.01 stepped left becomes 0.
    if (g_Ticker.Flag(20)) {
        if ((stateFlags & CTRL_HELD_A) && value > 0.0f) {
            float v = value - 0.02f;
            SetValueReported(v < 0.0f ? 0.0f : v);
        }
        if ((stateFlags & CTRL_HELD_B) && value < 1.0f) {
            float v = value + 0.02f;
            SetValueReported(v > 1.0f ? 1.0f : v);
        }
    }

    bool onThumb = IsPointInRect(MouseX(), MouseY(), thumb.x, thumb.y, thumb.width, thumb.height);
    // On a slider, CTRL_HOVER means the mouse is over the thumb, not anywhere on the control; the
    // glow follows it.
    stateFlags = onThumb ? static_cast<uint16_t>(stateFlags | CTRL_HOVER) : Without(stateFlags, CTRL_HOVER);
    if (onThumb && Pressed()) {
        PlayClick();
        stateFlags |= CTRL_PRESSED;
    }

    if (ReleasedOrIdle()) stateFlags = Without(stateFlags, CTRL_PRESSED);
    // Any non-idle button state over the track moves the value to the mouse, not only a drag of
    // the thumb. The W > 0 test keeps the division below from dividing by zero.
    if (!Idle() && W > 0 && IsPointInRect(MouseX(), MouseY(), track.x, track.y, track.width, track.height)) {
        // For example, with X=100, W=200 and MouseX=150, the value becomes 0.25.
        float v = Clamp01(static_cast<float>(MouseX() - X) / static_cast<float>(W));
        float d = v - value;
        // Changes smaller than a hundredth are neither stored nor reported. On a 200-pixel track
        // that is 2 pixels, so a held but still mouse sends no stream of events.
        if (d >= 0.01f || d <= -0.01f) SetValueReported(v);
    }

    FollowHover(glow, stateFlags, dt);
}

int32_t CCtrlSlider::SetParam(int32_t param, int32_t value1, int32_t value2) {
    if (param == CTRL_PARAM_VALUE) {
        // For example, (3, 4) sets 0.75. A zero value2 leaves the value as it is, yet still
        // returns 1. No slider event is sent for a value set this way.
        if (value2 != 0) value = Clamp01(static_cast<float>(value1) / static_cast<float>(value2));
        return 1;
    }
    return CCtrlBase::SetParam(param, value1, value2);
}

void CCtrlSlider::Render() {
    D3DCOLOR c = Colour();
    float x = static_cast<float>(X), y = static_cast<float>(Y);
    // The thumb offset is truncated to whole pixels. For example, 0.333 × 200 = 66.6 draws at 66.
    float o = static_cast<float>(static_cast<int32_t>(value * static_cast<float>(W)));
    if (W > 0) DrawFrameTiled(1, x, y, W, 0, c);
    DrawFrameAt(0, x, y, c);
    DrawFrameAt(2, x + static_cast<float>(W), y, c);
    // Arrow frames: 8 when held, 7 when hovered, else 6 on the left; 11, 10 and 9 on the right.
    DrawFrameAt((stateFlags & CTRL_HELD_A) ? 8 : (stateFlags & CTRL_HOVER_A) ? 7 : 6, x, y, c);
    DrawFrameAt((stateFlags & CTRL_HELD_B) ? 11 : (stateFlags & CTRL_HOVER_B) ? 10 : 9, x + static_cast<float>(W), y, c);
    DrawFrameAt(3, x + o, y, c);
    // A dragged thumb draws frame 5 over frame 3. Otherwise frame 4 glows in white at alpha
    // LayerAlpha × glow × 255. For example, 1 × 0.5 gives 127, a colour of 0x7FFFFFFF.
    if (stateFlags & CTRL_PRESSED) {
        DrawFrameAt(5, x + o, y, c);
    } else if (glow > 0.0f) {
        uint32_t a = static_cast<uint32_t>(static_cast<int32_t>(LayerAlpha() * glow * 255.0f));
        DrawFrameAt(4, x + o, y, (a << 24) | 0xFFFFFFu);
    }
}

// ---------------------------------------------------------------------------
int32_t CCtrlListbox::Pitch() const {
    TexturedFont* f = Font();
    return f ? f->m_RowHeight + f->m_RowSpacing : 0;
}

// The last 20 pixels of W are left to the scroll bar when there is one.
IntRect CCtrlListbox::ListRect() const { return IntRect(X, Y, hasScrollBar ? W - 20 : W, H); }

// The thumb travels between the two arrows of a track that reaches 15 pixels above and below the
// list. For example, with Y=100, H=200, ah=20, th=30 and scroll 0.5: 85 + 20 + (230 − 40 − 30) ×
// 0.5 = 185.
int32_t CCtrlListbox::ThumbY() const {
    int32_t ah = F(10).height, th = F(17).height;
    return Y - 15 + ah + static_cast<int32_t>(static_cast<float>(H + 30 - 2 * ah - th) * scroll);
}

void CCtrlListbox::Layout() {
    TexturedFont* f = Font();
    // maxScroll is the wrapped text's height beyond the visible H, and scrolling returns to the
    // top. For example, 500-pixel text in H=200 gives 300. Without a string or font, maxScroll
    // keeps its earlier value.
    if (string >= 0 && f) {
        int32_t h = f->MeasureWrapped(string, W).height - H;
        maxScroll = h > 0 ? h : 0;
        scroll = 0.0f;
    }
    hasScrollBar = maxScroll > 0;
    if (hasScrollBar) {
        IntRect f10 = F(10), f17 = F(17);
        track = IntRect(X + W - 10, Y - 15, f10.width, H + 30);
        upArrow = IntRect(X + W - 10, Y - 15, f10.width, f10.height);
        thumb = IntRect(X + W - 10, ThumbY(), f17.width, f17.height);
    } else {
        // The rectangles are emptied. Update and Render read them only while hasScrollBar is set.
        track = upArrow = thumb = IntRect();
    }
}

int32_t CCtrlListbox::SetParam(int32_t param, int32_t value1, int32_t value2) {
    if (param == CTRL_PARAM_SELECTION) {
        selected = static_cast<uint16_t>(value1);
        rowCount = static_cast<uint16_t>(value2);
        int32_t pitch = Pitch();
        int32_t denominator = maxScroll + H - pitch;
        // The selected row's top maps linearly onto scroll, so the last possible row top
        // (maxScroll + H − pitch) maps to 1. For example, with pitch 20, maxScroll 300 and H 200
        // the denominator is 480, and row 12 gives 240/480 = 0.5. No listbox event is sent.
        scroll = denominator > 0 ? Clamp01(static_cast<float>(selected * pitch) / static_cast<float>(denominator)) : 0.0f;
        return 1;
    }
    int32_t r = CCtrlBase::SetParam(param, value1, value2);
    // A new string changes the text height, so the layout is redone, which also scrolls back to
    // the top.
    if (param == CTRL_PARAM_STRING) Layout();
    return r;
}

void CCtrlListbox::Update(float dt, float time) {
    IntRect list = ListRect();
    int32_t ah = F(10).height, th = F(17).height;
    if (hasScrollBar) {
        // thumb.y is taken from scroll as it stood when this update began; Render draws the thumb
        // there.
        thumb.y = ThumbY();
        TrackArrow(*this, upArrow, CTRL_HOVER_A, CTRL_HELD_A);
        // The down arrow is the bottom ah pixels of the track and is built fresh each update.
        IntRect down(track.x, track.y + track.height - ah, track.width, ah);
        TrackArrow(*this, down, CTRL_HOVER_B, CTRL_HELD_B);

        IntRect inner(track.x, track.y + ah, track.width, track.height - 2 * ah);
        // Any non-idle button state between the arrows drags the thumb; only the initial press
        // plays the click.
        if (!Idle() && IsPointInRect(MouseX(), MouseY(), inner.x, inner.y, inner.width, inner.height)) {
            if (Pressed()) PlayClick();
            int32_t span = track.height - 2 * ah - th;
            if (span > 0)
                scroll = Clamp01(static_cast<float>(MouseY() - th / 2 - (track.y + ah)) / static_cast<float>(span));
        }

        if (g_Ticker.Flag(20)) {
            if ((stateFlags & CTRL_HELD_A) && scroll > 0.0f) scroll = Clamp01(scroll - 0.02f);
            if ((stateFlags & CTRL_HELD_B) && scroll < 1.0f) scroll = Clamp01(scroll + 0.02f);
        }
    }

    int32_t pitch = Pitch();
    if (Pressed() && pitch > 0 && IsPointInRect(MouseX(), MouseY(), list.x, list.y, list.width, list.height)) {
        uint16_t old = selected;
        // The row is the content y (scroll offset plus mouse y within the list) divided by the
        // pitch. For example, an offset of 150 with Y=100 and MouseY=130 gives 180 / 20 = row 9.
        int32_t row = (static_cast<int32_t>(static_cast<float>(maxScroll) * scroll) - Y + MouseY()) / pitch;
        // Clicks below the last row leave the selection unchanged.
        if (row < rowCount) {
            selected = static_cast<uint16_t>(row);
            PlayClick();
        }
        // An event goes out only when the row changed, as (new row, old row).
        if (selected != old) Send(GUI_EVENT_LISTBOX, selected, old);
    }
}

void CCtrlListbox::Render() {
    D3DCOLOR c = Colour();
    IntRect list = ListRect();
    DrawFrame(s_pSprites, animation, list.x, list.y, list.width, list.height, c);
    // offset is how many pixels of the text are scrolled above the list's top.
    int32_t offset = static_cast<int32_t>(static_cast<float>(maxScroll) * scroll);
    TexturedFont* f = Font();
    if (string >= 0) {
        // Frame 9 marks the selected row. It is clipped to the list so a row scrolled partly out
        // does not spill over the frame.
        if (HasFrame(9)) {
            sprite.animation = animation;
            sprite.frame = 9;
            sprite.x = static_cast<float>(X);
            sprite.y = static_cast<float>(Y + selected * Pitch() - offset);
            sprite.colour = c;
            sprite.RenderClipped(*s_pSprites, list.x, list.y, list.width, list.height);
        }
        if (f)
            f->DrawTextBox(string, list.x, list.y, list.width, list.height, -offset,
                           TEXT_CLIP | TEXT_ALIGN_LEFT | TEXT_VALIGN_TOP, c);
    }
    // The bar is built from frame 14 on top, frame 15 tiled between, and frame 16 at the bottom,
    // all between the arrows. The arrows show 10/11 and 12/13 for held or not; they have no hover
    // frames.
    if (hasScrollBar) {
        int32_t ah = F(10).height;
        float tx = static_cast<float>(track.x);
        int32_t y14 = track.y + ah;
        int32_t y15 = y14 + F(14).height;
        int32_t body = track.height - 2 * (F(16).height + ah);
        DrawFrameAt(14, tx, static_cast<float>(y14), c);
        if (body > 0) DrawFrameTiled(15, tx, static_cast<float>(y15), 0, body, c);
        // With no room for a body, the bottom piece sits directly after the top piece.
        DrawFrameAt(16, tx, static_cast<float>(y15 + (body > 0 ? body : 0)), c);
        DrawFrameAt((stateFlags & CTRL_HELD_A) ? 10 : 11, tx, static_cast<float>(track.y), c);
        DrawFrameAt((stateFlags & CTRL_HELD_B) ? 12 : 13, tx, static_cast<float>(track.y + track.height - ah), c);
        DrawFrameAt(17, static_cast<float>(thumb.x), static_cast<float>(thumb.y), c);
    }
}

// ---------------------------------------------------------------------------
void CCtrlScoresList::Update(float dt, float time) {
    glint += dt;
    // glint sweeps from -0.5 up to 1.5 and then starts again, a cycle of 2 units of dt.
    if (glint > 1.5f) glint = -0.5f;
}

int32_t CCtrlScoresList::SetParam(int32_t param, int32_t value1, int32_t value2) {
    if (param == CTRL_PARAM_STRING) {
        // Both the names and the scores slots are set here; the base class's string handling is
        // not run for this control.
        string = static_cast<StringSlot>(value1);
        scores = static_cast<StringSlot>(value2);
        return 1;
    }
    if (param == CTRL_PARAM_SELECTION) {
        // The default of -1 matches none of the drawn rows 0 to 9.
        highlighted = value1;
        return 1;
    }
    return CCtrlBase::SetParam(param, value1, value2);
}

void CCtrlScoresList::Render() {
    D3DCOLOR c = Colour();
    DrawFrame(s_pSprites, animation, X, Y, W, H, c);
    TexturedFont* f = Font();
    // Nothing but the frame is drawn unless the font and both string slots exist.
    if (!f || string < 0 || scores < 0) return;
    int32_t pitch = f->m_RowHeight + f->m_RowSpacing;
    // Exactly ten rows are drawn, one pitch apart. Row r takes the r-th entry after each first
    // slot, names left-aligned at X and scores right-aligned at X + W.
    for (int32_t r = 0; r < 10; ++r) {
        int32_t y = Y + r * pitch;
        if (r == highlighted) {
            // The highlighted row glints in a fixed colour instead of the layer-faded c.
            f->DrawGlint(StringAfter(string, r), X, y, glint, 30.0f, TEXT_ALIGN_LEFT | TEXT_VALIGN_TOP, 0xFFFFB2B2u);
            f->DrawGlint(StringAfter(scores, r), X + W, y, glint, 30.0f, TEXT_ALIGN_RIGHT | TEXT_VALIGN_TOP,
                         0xFFFFB2B2u);
        } else {
            f->DrawText(StringAfter(string, r), X, y, TEXT_ALIGN_LEFT | TEXT_VALIGN_TOP, c);
            f->DrawText(StringAfter(scores, r), X + W, y, TEXT_ALIGN_RIGHT | TEXT_VALIGN_TOP, c);
        }
    }
}
