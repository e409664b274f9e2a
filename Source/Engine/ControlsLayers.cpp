// The stack of shown layers: showing (a copy of the definition), closing,
// the per-frame update with fades, blocking and the top layer's controls, the
// tooltip and the popup box with their state machines, and the keys and
// typed characters that reach input boxes.
#include <cstring>
#include <cwctype>

#include "Engine/ContentIds.h"
#include "Engine/ControlsManager.h"
#include "Engine/ErrorLog.h"
#include "Engine/MouseState.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/Text.h"

namespace {

// The source name given with the warning when a layer definition is missing.
const char* kSource = "Source\\Engine\\ControlsManager";

// Character codes compared in OnKey: backspace and Enter.
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyEnter = 13;

// Layer and control ids are these hashes of their names, so every lookup by name hashes first and
// then compares ids.
uint32_t HashName(const char* name) { return HashCharsA(name, static_cast<int32_t>(strlen(name))); }

// The runtime's letter-or-digit test under the user's locale (LC_CTYPE).
bool IsLetterOrDigit(WCHAR c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }

}  // namespace

// ---------------------------------------------------------------------------
CLayer::~CLayer() {
    // The layer owns its controls and deletes them with itself.
    for (CCtrlBase* c : controls) delete c;
    controls.clear();
}

// Setting owner is what gives the control its layer's alpha, layer-relative mouse and layer id for
// events.
void CLayer::Append(CCtrlBase* control) {
    control->owner = this;
    controls.push_back(control);
}

// Copies the definition's settings but starts with closingFlags cleared. alpha is set afterwards
// by ShowLayerAt.
CLayer* CLayer::Clone() const {
    CLayer* l = new CLayer();
    l->X = X;
    l->Y = Y;
    l->id = id;
    l->isDarkening = isDarkening;
    l->isAnimated = isAnimated;
    l->isBlocking = isBlocking;
    l->hasInputBox = hasInputBox;
    l->closingFlags = 0;
    for (const CCtrlBase* c : controls) {
        CCtrlBase* copy = c->Clone();
        l->Append(copy);
        // Layout runs after Append, so the copy already has its owner when it lays itself out.
        copy->Layout();
    }
    return l;
}

// With duplicate ids, the first control in list order wins.
CCtrlBase* CLayer::FindControl(uint32_t controlId) const {
    for (CCtrlBase* c : controls)
        if (c->id == controlId) return c;
    return nullptr;
}

CCtrlBase* CLayer::FindControl(const char* name) const { return FindControl(HashName(name)); }

// A missing control returns 0, the same as an unhandled parameter.
int32_t CLayer::SetControlParam(const char* name, int32_t param, int32_t value1, int32_t value2) {
    CCtrlBase* c = FindControl(name);
    return c ? c->SetParam(param, value1, value2) : 0;
}

// ---------------------------------------------------------------------------
CLayer* CControlsManager::FindLayer(uint32_t layerId) const {
    for (CLayer* l : m_Shown)
        if (l->id == layerId) return l;
    return nullptr;
}

CLayer* CControlsManager::FindShownLayer(const char* name) const { return FindLayer(HashName(name)); }

// Refuses with -1 when a layer of that name is already shown; ShowLayerAt itself allows
// duplicates.
int32_t CControlsManager::ShowLayer(const char* name, float startAlpha, int32_t x, int32_t y) {
    if (FindShownLayer(name)) return -1;
    return ShowLayerAt(name, startAlpha, x, y);
}

int32_t CControlsManager::ShowLayerAt(const char* name, float startAlpha, int32_t x, int32_t y) {
    uint32_t id = HashName(name);
    const CLayer* def = nullptr;
    for (const CLayer* l : m_Definitions)
        if (l->id == id) {
            def = l;
            break;
        }
    // A missing definition logs a warning and shows nothing.
    if (!def) {
        ReportError(REPORT_WARNING, kSource, 2023, u"Layer definition not found! %s", NarrowToWide(name).c_str());
        return -1;
    }
    CLayer* layer = def->Clone();
    layer->alpha = startAlpha;
    // The offsets are added to the definition's own position.
    layer->X += x;
    layer->Y += y;
    m_Shown.push_back(layer);
    m_pTopLayer = layer;
    // A new layer restarts any tooltip countdown and sends a shown tooltip away.
    if (m_TooltipDelay > 0.0f) m_TooltipDelay = 1.0f;
    m_TooltipState = -1;
    // The new layer's index in the shown stack, always the last.
    return static_cast<int32_t>(m_Shown.size()) - 1;
}

// Only marks the layer; Update removes it once its alpha reaches 0. Every shown layer with that id
// is marked.
void CControlsManager::CloseLayer(uint32_t layerId, bool atOnce) {
    for (CLayer* l : m_Shown)
        if (l->id == layerId) l->closingFlags |= LAYER_CLOSING | (atOnce ? LAYER_CLOSE_AT_ONCE : 0);
}

void CControlsManager::CloseAllLayers(bool atOnce) {
    for (CLayer* l : m_Shown) l->closingFlags |= LAYER_CLOSING | (atOnce ? LAYER_CLOSE_AT_ONCE : 0);
}

// ---------------------------------------------------------------------------
void CControlsManager::Update(float dt, float t) {
    // Controls receive this accumulated time as their time argument.
    m_Time += dt;

    // The popup box.
    if (m_PopupDelay > 0.0f) {
        // The delay counts down only while no layer is shown.
        if (m_Shown.empty()) m_PopupDelay -= dt;
    } else if (m_PopupState == 1) {
        // States: 1 fades in at 4 per unit, 2 is shown, -1 fades out, 0 is idle. A full fade takes
        // 0.25 units.
        m_PopupAlpha += 4.0f * dt;
        if (m_PopupAlpha >= 1.0f) {
            m_PopupAlpha = 1.0f;
            m_PopupState = 2;
            PlaySound(SND_POPUP);
        }
    } else if (m_PopupState == -1) {
        m_PopupAlpha -= 4.0f * dt;
        if (m_PopupAlpha <= 0.0f) {
            m_PopupAlpha = 0.0f;
            m_PopupState = 0;
        }
    } else if (m_PopupState == 2 && g_MouseLeft == 1) {
        // A modal box closes only on a click inside its rect; a non-modal one closes on any click.
        bool close = !m_PopupModal || IsMouseInRect(m_PopupRect);
        if (close) {
            m_PopupState = -1;
            // The tooltip goes back to waiting with a full delay of 1.0.
            m_TooltipState = 0;
            m_TooltipDelay = 1.0f;
        }
    }

    // The tooltip.
    if (m_TooltipState == 0 || m_TooltipState == 1) {
        if (m_TooltipDelay > 0.0f) {
            // The tooltip's countdown pauses while the popup box is in any state but idle.
            if (m_PopupState == 0) m_TooltipDelay -= dt;
        } else if (m_TooltipState == 1) {
            m_TooltipAlpha += 4.0f * dt;
            if (m_TooltipAlpha > 1.0f) m_TooltipAlpha = 1.0f;
        }
    } else if (m_TooltipState == -1) {
        // Fades out, then resets to waiting with a full delay and no string.
        m_TooltipAlpha -= 4.0f * dt;
        if (m_TooltipAlpha <= 0.0f) {
            m_TooltipAlpha = 0.0f;
            m_TooltipState = 0;
            m_TooltipDelay = 1.0f;
            m_TooltipString = STR_NONE;
        }
    }
    // The tooltip sits 50 px from the mouse. When the mouse comes within 15 px of its rect, it is
    // placed again, away from the mouse.
    if (m_TooltipState != 0 &&
        IsMouseInRect(m_TooltipRect.x - 15, m_TooltipRect.y - 15, m_TooltipRect.width + 30, m_TooltipRect.height + 30))
        PlaceTooltip();

    // A shown modal box blocks input, and so does any blocking layer in the loop below.
    m_InputBlocked = m_PopupState == 2 && m_PopupModal;

    if (m_Shown.empty()) {
        m_pTopLayer = nullptr;
        return;
    }

    for (CLayer* l : m_Shown) {
        l->mouseX = g_MouseX - l->X;
        l->mouseY = g_MouseY - l->Y;
        if (l->IsClosing()) {
            // Closing layers fade at 6 per unit, and close-at-once drops alpha straight to 0.
            // Opening layers rise from their start alpha to 1.
            l->alpha -= 6.0f * dt;
            if (l->alpha < 0.0f || (l->closingFlags & LAYER_CLOSE_AT_ONCE)) l->alpha = 0.0f;
        } else {
            l->alpha += 6.0f * dt;
            if (l->alpha > 1.0f) l->alpha = 1.0f;
        }
        if (l->isBlocking) m_InputBlocked = true;
    }

    // Only the top layer's controls get input. The event handler may show or
    // close layers from inside a control's update; the loop stays on the
    // layer it started with, whose control list no handler changes.
    CLayer* top = m_Shown.back();
    m_pTopLayer = top;
    // A closing top layer gets no control updates. Controls are reached by index, with the size
    // read on each pass.
    if (!top->IsClosing()) {
        for (size_t i = 0; i < top->controls.size(); ++i) top->controls[i]->Update(dt, m_Time);
    }

    // Walks backwards so erasing one layer does not shift the indexes still to visit.
    for (size_t i = m_Shown.size(); i-- > 0;) {
        CLayer* l = m_Shown[i];
        if (l->IsClosing() && l->alpha <= 0.0f) {
            if (m_pTopLayer == l) m_pTopLayer = nullptr;
            delete l;
            m_Shown.erase(m_Shown.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // The top layer is recomputed after removals.
    m_pTopLayer = m_Shown.empty() ? nullptr : m_Shown.back();
}

// ---------------------------------------------------------------------------
void CControlsManager::PlaceTooltip() {
    int32_t h = 0;
    TexturedFont* font = m_pFonts ? m_pFonts->GetFontByIndex(0) : nullptr;
    if (font && m_TooltipString >= 0) h = font->MeasureWrapped(m_TooltipString, 300).height;
    m_TooltipRect.width = 300;
    m_TooltipRect.height = h;
    m_TooltipRect.x = g_MouseX < kScreenCentreX ? g_MouseX + 50 : g_MouseX - 350;
    m_TooltipRect.y = g_MouseY < kScreenCentreY ? g_MouseY + 50 : g_MouseY - h - 50;
}

void CControlsManager::ShowTooltip(StringSlot stringIndex, bool quick) {
    // Off-screen mouse or STR_NONE sends the tooltip away instead of showing one.
    if (g_MouseOutside || stringIndex < 0) {
        m_TooltipState = -1;
        return;
    }
    // The same string already showing or fading does not restart it.
    if (stringIndex == m_TooltipString && m_TooltipState != 0) return;
    // A modal popup box sent the tooltip away and freezes what asks for one
    // (the board asks for its buttons' tooltips in the frame that raises the
    // box): one started now would stand beside the box, no longer following
    // the mouse, until the box is gone.
    if (m_PopupState != 0 && m_PopupModal) return;
    m_TooltipString = stringIndex;
    m_TooltipState = 1;
    PlaceTooltip();
    // quick shortens the wait to 0.1; otherwise the running countdown is kept.
    if (quick) m_TooltipDelay = 0.1f;
}

void CControlsManager::HideTooltip(bool atOnce) {
    // Without atOnce, the tooltip fades out through state -1 in Update.
    if (m_TooltipDelay > 0.0f) m_TooltipDelay = 1.0f;
    m_TooltipState = -1;
    if (atOnce) {
        m_TooltipState = 0;
        m_TooltipAlpha = 0.0f;
        m_TooltipString = STR_NONE;
        m_TooltipDelay = 1.0f;
    }
}

bool CControlsManager::ShowPopup(StringSlot stringIndex, const IntRect* box, const float* arrow, bool modal,
                                 float delay) {
    // Refuses while any popup is active, including one still fading out.
    if (stringIndex < 0) return false;
    if (m_PopupState != 0) return false;
    if (m_TooltipDelay > 0.0f) m_TooltipDelay = 1.0f;
    m_PopupAlpha = 0.0f;
    m_PopupModal = modal;
    m_PopupDelay = delay;
    m_PopupString = stringIndex;
    m_TooltipState = -1;
    m_PopupState = 1;
    // The arrow is four floats copied as given, or zeros when absent.
    for (int i = 0; i < 4; ++i) m_PopupArrow[i] = arrow ? arrow[i] : 0.0f;

    TexturedFont* font = m_pFonts ? m_pFonts->GetFontByIndex(0) : nullptr;
    auto measure = [&](int32_t width) { return font ? font->MeasureWrapped(stringIndex, width).height : 0; };
    // A modal box gets 15 px more height.
    int32_t extra = modal ? 15 : 0;
    if (box) {
        m_PopupRect.x = box->x;
        m_PopupRect.y = box->y;
        m_PopupRect.width = box->width;
        // Text wraps 50 px narrower than the given box.
        m_PopupRect.height = measure(box->width - 50) + extra;
    } else {
        // The default box is 400 wide at x 312, with text wrapped at 350.
        m_PopupRect.x = 312;
        m_PopupRect.width = 400;
        int32_t h = measure(350) + extra;
        m_PopupRect.height = h;
        // With no arrow point, the box is centred on the screen. A point below the centre puts it
        // centred in the upper half, otherwise in the lower half.
        if (m_PopupArrow[0] == 0.0f || m_PopupArrow[1] == 0.0f)
            m_PopupRect.y = (kScreenHeight - h) / 2;
        else if (m_PopupArrow[1] > kScreenCentreY) m_PopupRect.y = (kScreenCentreY - h) / 2;
        else m_PopupRect.y = kScreenCentreY + (kScreenCentreY - h) / 2;
    }
    return true;
}

void CControlsManager::HidePopup(bool atOnce) {
    // atOnce also cancels a pending delay; otherwise the box fades out.
    if (atOnce) {
        m_PopupState = 0;
        m_PopupAlpha = 0.0f;
        m_PopupDelay = 0.0f;
    } else {
        m_PopupState = -1;
    }
}

// ---------------------------------------------------------------------------
void CControlsManager::OnChar(WCHAR c) {
    CLayer* top = m_pTopLayer;
    // A closing layer takes no more input, from the keys as from the mouse.
    if (!top || !top->hasInputBox || top->IsClosing()) return;
    // Only letters and digits that the strings manager maps to a glyph other than space or newline
    // are accepted.
    if (!IsLetterOrDigit(c)) return;
    int32_t glyph = m_pStrings ? m_pStrings->GetCharIdx(c) : -1;
    if (glyph < 0 || glyph == GLYPH_SPACE || glyph == GLYPH_NEWLINE) return;
    for (CCtrlBase* ctrl : top->controls) {
        if (ctrl->kind != CTRL_KIND_INPUTBOX) continue;
        // Each input box on the top layer takes the character; the click plays only when one
        // accepts it.
        if (static_cast<CCtrlInputbox*>(ctrl)->Append(c)) PlaySound(SND_CLICK);
    }
}

void CControlsManager::OnKey(int32_t key) {
    CLayer* top = m_pTopLayer;
    // Enter pressed again while the new-player layer fades out would make the
    // player a second time, and find the name taken.
    if (!top || !top->hasInputBox || top->IsClosing()) return;
    // Backspace trims every input box. Enter sends a click for the control named
    // CTRL_BUT_NEWPLAYER on the top layer, once per input box.
    for (size_t i = 0; i < top->controls.size(); ++i) {
        CCtrlBase* ctrl = top->controls[i];
        if (ctrl->kind != CTRL_KIND_INPUTBOX) continue;
        if (key == kKeyBackspace) {
            static_cast<CCtrlInputbox*>(ctrl)->Backspace();
        } else if (key == kKeyEnter) {
            SendEvent(top->id, HashName("CTRL_BUT_NEWPLAYER"), GUI_EVENT_CLICK, 0, 0);
        }
    }
}
