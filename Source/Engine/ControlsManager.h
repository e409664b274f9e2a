// The UI: layer definitions read from "interfaces\interfaces.xml", the stack of
// shown layers with their fades, blocking and darkening, the tooltip and the
// popup box, keys and typed characters for input boxes, and every control a
// layer holds (window, frame, button, label, checkbox, slider, input box, list
// box, high-score list). Controls report what the player did synchronously to
// the shell's event handler.
//
// The code is spread over ControlsManager.cpp (loading, device events),
// ControlsLayers.cpp (layers, update, tooltip, popup, keys), ControlsRender.cpp
// (drawing of the stack, DrawFrame, DrawVerticalStrip), ControlsButtons.cpp
// (window, frame, button, label, checkbox, input box) and ControlsLists.cpp
// (slider, list box, high-score list).
#pragma once

#include <vector>

#include "Engine/Common.h"
#include "Engine/ContentIds.h"
#include "Engine/SpriteCollection.h"
#include "Platform/D3D.h"

class CStringsManager;
class CTexturedFontsManager;
class TexturedFont;
class CLayer;

// UI events: (layer id, control id, event, value 1, value 2).
constexpr int32_t GUI_EVENT_CLICK = 1;     // 0, 0
constexpr int32_t GUI_EVENT_SLIDER = 2;    // value x 1000, 1000
constexpr int32_t GUI_EVENT_CHECKBOX = 3;  // 1 checked / 0 cleared, 0
constexpr int32_t GUI_EVENT_LISTBOX = 4;   // new row, old row

using GUIEventHandler = int32_t (*)(uint32_t layer, uint32_t control, int32_t event, int32_t value1, int32_t value2);

// Control kinds (the interfaces file's "Type").
constexpr uint8_t CTRL_KIND_WINDOW = 0;
constexpr uint8_t CTRL_KIND_FRAME = 1;
constexpr uint8_t CTRL_KIND_BUTTON = 2;
constexpr uint8_t CTRL_KIND_LABEL = 3;
constexpr uint8_t CTRL_KIND_CHECKBOX = 4;
constexpr uint8_t CTRL_KIND_SLIDER = 5;
constexpr uint8_t CTRL_KIND_INPUTBOX = 7;
constexpr uint8_t CTRL_KIND_LISTBOX = 12;
constexpr uint8_t CTRL_KIND_SCORESLIST = 14;

// Control state flags.
constexpr uint16_t CTRL_HOVER = 1;      // mouse over the control (or a slider's thumb)
constexpr uint16_t CTRL_PRESSED = 2;    // a button pressed, a slider's thumb dragged
constexpr uint16_t CTRL_HOVER_A = 4;    // over the first arrow (up / left)
constexpr uint16_t CTRL_HOVER_B = 8;    // over the second arrow (down / right)
constexpr uint16_t CTRL_HELD_A = 16;    // the first arrow held
constexpr uint16_t CTRL_HELD_B = 32;    // the second arrow held

// SetParam ids.
constexpr int32_t CTRL_PARAM_STRING = 0;
constexpr int32_t CTRL_PARAM_ANIM = 1;
constexpr int32_t CTRL_PARAM_FONT = 2;
constexpr int32_t CTRL_PARAM_DISABLED = 3;
constexpr int32_t CTRL_PARAM_VALUE = 4;      // slider: value1 / value2
constexpr int32_t CTRL_PARAM_SELECTION = 5;  // list box: row, row count; scores list: highlighted row
constexpr int32_t CTRL_PARAM_CHECKED = 6;    // checkbox

// Layer closing flags.
constexpr uint32_t LAYER_CLOSING = 0x40;
constexpr uint32_t LAYER_CLOSE_AT_ONCE = 0x80;

constexpr int32_t INPUTBOX_MAX_LENGTH = 259;

// ---------------------------------------------------------------------------
class CCtrlBase {
public:
    explicit CCtrlBase(uint8_t kind);
    virtual ~CCtrlBase() = default;

    virtual void Update(float dt, float time) = 0;
    virtual void Render() = 0;
    virtual void Layout() = 0;
    // 1 when the id was handled, else 0.
    virtual int32_t SetParam(int32_t param, int32_t value1, int32_t value2);
    // A new control of the same class with every value copied, no owner.
    virtual CCtrlBase* Clone() const = 0;

    // (truncate(layer alpha x 255) << 24) | 0xFFFFFF.
    D3DCOLOR Colour() const;
    float LayerAlpha() const;
    // The bounding box of frame n of the control's animation, and the bounds
    // of its modules; empty when the control has no such animation or frame.
    IntRect F(int32_t n) const;
    IntRect B(int32_t n) const;
    bool HasFrame(int32_t n) const;
    // Draws frame n of the control's animation at (x, y) with the colour;
    // tiled over (w, h) when either is positive.
    void DrawFrameAt(int32_t n, float x, float y, D3DCOLOR colour);
    void DrawFrameTiled(int32_t n, float x, float y, int32_t w, int32_t h, D3DCOLOR colour);
    TexturedFont* Font() const;
    // The owner layer's mouse position.
    int32_t MouseX() const;
    int32_t MouseY() const;
    bool LayerClosing() const;
    // Plays the click and reports an event of this control.
    void PlayClick() const;
    void Send(int32_t event, int32_t value1, int32_t value2) const;

    CLayer* owner = nullptr;
    uint32_t id = 0;
    uint8_t kind;
    uint16_t stateFlags = 0;
    int32_t X = 0, Y = 0, W = 0, H = 0;
    int32_t animation = -1;
    int32_t font = -1;
    StringSlot string = STR_NONE;
    bool disabled = false;
    CSprite sprite;

    // Shared by every control; set by CControlsManager::Init.
    static SpriteCollection* s_pSprites;
    static CTexturedFontsManager* s_pFonts;
    static CStringsManager* s_pStrings;

protected:
    CCtrlBase(const CCtrlBase&) = default;
};

class CCtrlWindow : public CCtrlBase {
public:
    CCtrlWindow() : CCtrlBase(CTRL_KIND_WINDOW) {}
    void Update(float, float) override {}
    void Render() override;
    void Layout() override {}
    CCtrlBase* Clone() const override { return new CCtrlWindow(*this); }
};

class CCtrlFrame : public CCtrlBase {
public:
    CCtrlFrame() : CCtrlBase(CTRL_KIND_FRAME) {}
    void Update(float, float) override {}
    void Render() override;
    void Layout() override {}
    CCtrlBase* Clone() const override { return new CCtrlFrame(*this); }
};

class CCtrlButton : public CCtrlBase {
public:
    CCtrlButton() : CCtrlBase(CTRL_KIND_BUTTON) {}
    void Update(float dt, float time) override;
    void Render() override;
    void Layout() override {}
    CCtrlBase* Clone() const override { return new CCtrlButton(*this); }

    float glow = 0.0f;
};

class CCtrlLabel : public CCtrlBase {
public:
    CCtrlLabel() : CCtrlBase(CTRL_KIND_LABEL) {}
    void Update(float, float) override {}
    void Render() override;
    void Layout() override {}
    CCtrlBase* Clone() const override { return new CCtrlLabel(*this); }

    uint16_t drawFlags = 0;
};

class CCtrlCheckbox : public CCtrlBase {
public:
    CCtrlCheckbox() : CCtrlBase(CTRL_KIND_CHECKBOX) {}
    void Update(float dt, float time) override;
    void Render() override;
    void Layout() override {}
    int32_t SetParam(int32_t param, int32_t value1, int32_t value2) override;
    CCtrlBase* Clone() const override { return new CCtrlCheckbox(*this); }

    bool checked = false;
};

class CCtrlSlider : public CCtrlBase {
public:
    CCtrlSlider() : CCtrlBase(CTRL_KIND_SLIDER) {}
    void Update(float dt, float time) override;
    void Render() override;
    void Layout() override;
    int32_t SetParam(int32_t param, int32_t value1, int32_t value2) override;
    CCtrlBase* Clone() const override { return new CCtrlSlider(*this); }

    IntRect track, leftArrow, rightArrow;
    float glow = 0.0f;
    float value = 0.0f;

private:
    void SetValueReported(float v);
};

class CCtrlInputbox : public CCtrlBase {
public:
    CCtrlInputbox() : CCtrlBase(CTRL_KIND_INPUTBOX) {}
    void Update(float, float) override {}
    void Render() override;
    void Layout() override {}
    CCtrlBase* Clone() const override { return new CCtrlInputbox(*this); }

    // Appends c when there is room; true when it was taken.
    bool Append(WCHAR c);
    // Removes the last character when there is one.
    void Backspace();

    int32_t maxLength = INPUTBOX_MAX_LENGTH;
    int32_t length = 0;
    WCHAR text[INPUTBOX_MAX_LENGTH + 1] = {};
};

class CCtrlListbox : public CCtrlBase {
public:
    CCtrlListbox() : CCtrlBase(CTRL_KIND_LISTBOX) {}
    void Update(float dt, float time) override;
    void Render() override;
    void Layout() override;
    int32_t SetParam(int32_t param, int32_t value1, int32_t value2) override;
    CCtrlBase* Clone() const override { return new CCtrlListbox(*this); }

    // RowHeight + RowSpacing of the font (0 without a font).
    int32_t Pitch() const;
    IntRect ListRect() const;

    uint16_t selected = 0;
    uint16_t rowCount = 0;
    int32_t maxScroll = 0;
    float scroll = 0.0f;
    bool hasScrollBar = false;
    IntRect track, upArrow, thumb;

private:
    int32_t ThumbY() const;
};

class CCtrlScoresList : public CCtrlBase {
public:
    CCtrlScoresList() : CCtrlBase(CTRL_KIND_SCORESLIST) {}
    void Update(float dt, float time) override;
    void Render() override;
    void Layout() override {}
    int32_t SetParam(int32_t param, int32_t value1, int32_t value2) override;
    CCtrlBase* Clone() const override { return new CCtrlScoresList(*this); }

    StringSlot scores = STR_NONE;  // first entry of the scores (string holds the names)
    int32_t highlighted = -1;
    float glint = -0.5f;
};

// ---------------------------------------------------------------------------
class CLayer {
public:
    CLayer() = default;
    ~CLayer();
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;

    // A shown copy: origin, flags and id of the definition, closing flags 0,
    // every control cloned in order and laid out.
    CLayer* Clone() const;
    CCtrlBase* FindControl(const char* name) const;
    CCtrlBase* FindControl(uint32_t controlId) const;
    int32_t SetControlParam(const char* name, int32_t param, int32_t value1, int32_t value2);
    bool IsClosing() const { return (closingFlags & LAYER_CLOSING) != 0; }
    void Append(CCtrlBase* control);

    int32_t X = 0, Y = 0;
    float alpha = 1.0f;
    int32_t mouseX = 0, mouseY = 0;
    uint32_t id = 0;
    bool isDarkening = false;
    bool isAnimated = true;
    bool isBlocking = false;
    bool hasInputBox = false;
    uint32_t closingFlags = 0;
    std::vector<CCtrlBase*> controls;
};

// ---------------------------------------------------------------------------
class CControlsManager {
public:
    CControlsManager();
    ~CControlsManager();
    CControlsManager(const CControlsManager&) = delete;
    CControlsManager& operator=(const CControlsManager&) = delete;

    void Init(CStringsManager* strings, CTexturedFontsManager* fonts);
    HRESULT LoadInterfacesXML(const WCHAR* path);
    void Unload();
    // Where the controls' events go (the shell's OnGUIEvent).
    void SetEventHandler(GUIEventHandler handler) { m_EventHandler = handler; }
    void SendEvent(uint32_t layer, uint32_t control, int32_t event, int32_t value1, int32_t value2);

    int32_t ShowLayer(const char* name, float startAlpha, int32_t x, int32_t y);
    int32_t ShowLayerAt(const char* name, float startAlpha, int32_t x, int32_t y);
    void CloseLayer(uint32_t layerId, bool atOnce);
    void CloseAllLayers(bool atOnce);
    CLayer* FindLayer(uint32_t layerId) const;
    CLayer* FindShownLayer(const char* name) const;

    void Update(float dt, float t);
    void Render();
    void OnChar(WCHAR c);
    void OnKey(int32_t key);

    void ShowTooltip(StringSlot stringIndex, bool quick);
    void HideTooltip(bool atOnce);
    // box and arrow may be null.
    bool ShowPopup(StringSlot stringIndex, const IntRect* box, const float* arrow, bool modal, float delay);
    void HidePopup(bool atOnce);

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    SpriteCollection& GetSprites() { return m_Sprites; }
    CLayer* GetTopLayer() const { return m_pTopLayer; }
    int32_t GetShownCount() const { return static_cast<int32_t>(m_Shown.size()); }
    CLayer* GetShown(int32_t i) const { return m_Shown[static_cast<size_t>(i)]; }

    CStringsManager* m_pStrings;
    CTexturedFontsManager* m_pFonts;
    bool m_Loaded;
    std::vector<CLayer*> m_Definitions;
    float m_Time;

    StringSlot m_TooltipString;
    float m_TooltipAlpha;
    int32_t m_TooltipState;  // 0 idle, 1 showing, -1 hiding
    float m_TooltipDelay;
    IntRect m_TooltipRect;

    StringSlot m_PopupString;
    float m_PopupDelay;
    float m_PopupAlpha;
    int32_t m_PopupState;  // 0 hidden, 1 fading in, 2 shown, -1 fading out
    float m_PopupArrow[4];  // A.x, A.y, B.x, B.y
    IntRect m_PopupRect;
    bool m_PopupModal;

    std::vector<CLayer*> m_Shown;
    IDirect3DDevice9* m_pDevice;
    SpriteCollection m_Sprites;
    bool m_InputBlocked;
    CLayer* m_pTopLayer;

private:
    void FreeLayers();
    void PlaceTooltip();
    GUIEventHandler m_EventHandler;
};

extern CControlsManager g_ControlsManager;

// The bounds of the placed modules of (animation, frame); empty outside the
// collection's tables.
IntRect ModuleBounds(const SpriteCollection* collection, int32_t animation, int32_t frame);
// A control's hover glow: towards 1 at 8 per second while hovered, else
// towards 0.
void FollowHover(float& glow, uint16_t stateFlags, float dt);

// A nine-piece frame around (x, y, w, h): corners 0, 2, 6, 8, edges 1, 3, 5, 7
// tiled, body 4 tiled over w x h.
void DrawFrame(SpriteCollection* collection, int32_t animation, int32_t x, int32_t y, int32_t w, int32_t h,
               D3DCOLOR colour);
// A top piece, a tiled body and a bottom piece; as wide as the animation's
// frame 0 (w is not used).
void DrawVerticalStrip(SpriteCollection* collection, int32_t animation, int32_t x, int32_t y, int32_t w, int32_t h,
                       D3DCOLOR colour);
