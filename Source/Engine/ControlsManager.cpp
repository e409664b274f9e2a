// The UI manager's life: construction, Init and Unload, reading the interfaces
// file into layer definitions, and the device events of the UI sprite set.
#include "Engine/ControlsManager.h"

#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "Engine/ErrorLog.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Engine/XmlFile.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

// kSource names this source in every ReportError call here.
const char* kSource = "Source\\Engine\\ControlsManager";
// Ids are hashed over at most 259 characters, so names that share their first 259 characters get
// the same id.
constexpr int32_t kMaxIdLength = 259;
// Positions and sizes beyond twice the screen's width mean nothing on a
// 1024 x 768 screen; held to this range, every sum the layers and controls
// make of them stays far inside 32 bits and a tiled frame has a bounded
// number of tiles.
constexpr int32_t kMaxPlacement = 2048;

// An absent attribute gives an empty string.
std::u16string Attr(const pugi::xml_node& node, const char* name) {
    return Utf8ToUtf16(node.attribute(name).as_string(""));
}

uint32_t HashId(const std::u16string& name) {
    int32_t n = static_cast<int32_t>(name.size());
    if (n > kMaxIdLength) n = kMaxIdLength;
    return HashCharsW(name.c_str(), n);
}

// A control of the named type with its kind, or null for a type the file
// format does not know. CinematicDialog is known and makes no control.
CCtrlBase* CreateControl(const char* type, bool* known) {
    *known = true;
    // The new control is owned by the caller. known tells an unknown type, which is warned about
    // and skipped, from CinematicDialog, which is skipped silently.
    if (!strcmp(type, "Window")) return new CCtrlWindow();
    if (!strcmp(type, "Frame")) return new CCtrlFrame();
    if (!strcmp(type, "Button")) return new CCtrlButton();
    if (!strcmp(type, "Label")) return new CCtrlLabel();
    if (!strcmp(type, "Checkbox")) return new CCtrlCheckbox();
    if (!strcmp(type, "Slider")) return new CCtrlSlider();
    if (!strcmp(type, "Inputbox")) return new CCtrlInputbox();
    if (!strcmp(type, "Listbox")) return new CCtrlListbox();
    if (!strcmp(type, "ScoresList")) return new CCtrlScoresList();
    if (!strcmp(type, "CinematicDialog")) return nullptr;
    *known = false;
    return nullptr;
}

// An int attribute (absent: 0) held to the placement range; a value outside
// it is reported and clamped.
int32_t Placement(const pugi::xml_node& node, const char* name, const WCHAR* path) {
    const int32_t v = node.attribute(name).as_int(0);
    int32_t held = v;
    // ClampMagnitude adjusts held in place and returns true when it had to. The warning shows both
    // the read value and the one kept.
    if (ClampMagnitude(held, kMaxPlacement))
        ReportError(REPORT_WARNING, kSource, __LINE__, u"Interfaces XML %hs=%d out of range, %d used:%s\n", name, v,
                    held, path);
    return held;
}

// One layer definition and its controls, in file order.
CLayer* ReadLayer(const pugi::xml_node& node, const WCHAR* path, SpriteCollection& sprites,
                  CTexturedFontsManager* fonts, CStringsManager* strings) {
    // The caller takes ownership of the returned layer.
    CLayer* layer = new CLayer();
    layer->isBlocking = node.attribute("isBlocking").as_bool(false);
    layer->isDarkening = node.attribute("isDarkening").as_bool(false);
    // isAnimated keeps CLayer's default of true unless the attribute is present.
    if (node.attribute("isAnimated")) layer->isAnimated = node.attribute("isAnimated").as_bool(false);
    layer->X = Placement(node, "X", path);
    layer->Y = Placement(node, "Y", path);
    // A missing ID gives layer id 0. A present but empty ID is hashed like any other name.
    if (!node.attribute("ID")) {
        ReportError(REPORT_WARNING, kSource, 1341, u"Layer ID empty in file: %s", path);
        layer->id = 0;
    } else {
        layer->id = HashId(Attr(node, "ID"));
    }

    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        // Comments and text between elements are skipped; controls keep their file order.
        if (c.type() != pugi::node_element) continue;
        const char* type = c.attribute("Type").as_string("");
        bool known = false;
        CCtrlBase* ctrl = CreateControl(type, &known);
        if (!known) {
            ReportError(REPORT_WARNING, kSource, 1652, u"Unknown control: %s. Skipping!", Utf8ToUtf16(type).c_str());
            continue;
        }
        if (!ctrl) continue;  // a cinematic dialog: accepted, nothing to build

        // A control without an ID gets id 0.
        ctrl->id = c.attribute("ID") ? HashId(Attr(c, "ID")) : 0;
        ctrl->X = Placement(c, "X", path);
        ctrl->Y = Placement(c, "Y", path);
        ctrl->W = Placement(c, "W", path);
        ctrl->H = Placement(c, "H", path);

        auto anim = [&]() { ctrl->animation = sprites.GetAnimIdx(Attr(c, "animID").c_str()); };
        // Without a fonts manager, the font index is -1.
        auto fontId = [&]() { ctrl->font = fonts ? fonts->GetFontIdx(Attr(c, "FontID").c_str()) : -1; };
        auto str = [&](const char* name, bool optional) -> StringSlot {
            // An optional string that is absent gives STR_NONE. A required one is looked up even
            // when the attribute is missing.
            if (optional && !c.attribute(name)) return STR_NONE;
            return strings ? static_cast<StringSlot>(strings->getStrIdx(Attr(c, name).c_str())) : STR_NONE;
        };

        // The kind was set by the constructor CreateControl chose, so each case reads the
        // attributes that kind uses.
        switch (ctrl->kind) {
        case CTRL_KIND_WINDOW:
        case CTRL_KIND_BUTTON:
        case CTRL_KIND_LISTBOX:
            anim();
            fontId();
            ctrl->string = str("stringID", true);
            break;
        case CTRL_KIND_FRAME:
        case CTRL_KIND_SLIDER:
            anim();
            break;
        case CTRL_KIND_LABEL: {
            fontId();
            ctrl->string = str("stringID", false);
            CCtrlLabel* label = static_cast<CCtrlLabel*>(ctrl);
            uint16_t flags = 0;
            // wrapText turns on both wrapping and justification.
            if (c.attribute("wrapText").as_bool(false)) flags |= TEXT_WRAP | TEXT_JUSTIFY;
            const char* align = c.attribute("align").as_string("");
            const char* valign = c.attribute("valign").as_string("");
            // A missing or unknown align means left, and a missing or unknown valign means bottom.
            flags |= !strcmp(align, "right")    ? TEXT_ALIGN_RIGHT
                     : !strcmp(align, "center") ? TEXT_ALIGN_CENTER
                                                : TEXT_ALIGN_LEFT;
            flags |= !strcmp(valign, "top")       ? TEXT_VALIGN_TOP
                     : !strcmp(valign, "vcenter") ? TEXT_VALIGN_CENTER
                                                  : TEXT_VALIGN_BOTTOM;
            label->drawFlags = flags;
            break;
        }
        case CTRL_KIND_CHECKBOX:
            anim();
            fontId();
            ctrl->string = str("stringID", false);
            break;
        case CTRL_KIND_INPUTBOX: {
            anim();
            fontId();
            CCtrlInputbox* box = static_cast<CCtrlInputbox*>(ctrl);
            // An absent maxLen gives the full length, and a larger one is capped at 259. A value
            // at or below zero is kept as given.
            int32_t maxLen = c.attribute("maxLen") ? c.attribute("maxLen").as_int(0) : INPUTBOX_MAX_LENGTH;
            if (maxLen > INPUTBOX_MAX_LENGTH) maxLen = INPUTBOX_MAX_LENGTH;
            box->maxLength = maxLen;
            // The layer is flagged as holding an input box.
            layer->hasInputBox = true;
            break;
        }
        case CTRL_KIND_SCORESLIST: {
            anim();
            fontId();
            CCtrlScoresList* list = static_cast<CCtrlScoresList*>(ctrl);
            list->string = str("stringIDnames", false);
            list->scores = str("stringIDscores", false);
            break;
        }
        default:
            break;
        }
        // The layer owns the control from here, after every field is set.
        layer->Append(ctrl);
    }
    return layer;
}

}  // namespace

CControlsManager::CControlsManager()
    : m_pStrings(nullptr),
      m_pFonts(nullptr),
      m_Loaded(false),
      m_Time(0.0f),
      m_TooltipString(STR_NONE),
      m_TooltipAlpha(0.0f),
      m_TooltipState(0),
      m_TooltipDelay(1.0f),
      m_PopupString(STR_NONE),
      m_PopupDelay(0.0f),
      m_PopupAlpha(0.0f),
      m_PopupState(0),
      m_PopupArrow{0.0f, 0.0f, 0.0f, 0.0f},
      m_PopupModal(false),
      m_pDevice(nullptr),
      m_InputBlocked(false),
      m_pTopLayer(nullptr),
      m_EventHandler(nullptr) {}

// Destruction frees all layers and sprites through Unload.
CControlsManager::~CControlsManager() { Unload(); }

void CControlsManager::Init(CStringsManager* strings, CTexturedFontsManager* fonts) {
    m_pStrings = strings;
    m_pFonts = fonts;
    // The controls reach sprites, fonts and strings through these statics, so a later Init on
    // another manager redirects every control.
    CCtrlBase::s_pSprites = &m_Sprites;
    CCtrlBase::s_pFonts = fonts;
    CCtrlBase::s_pStrings = strings;
}

void CControlsManager::FreeLayers() {
    // Shown copies and definitions are separate objects, so both lists are deleted. The top-layer
    // pointer is cleared with them.
    for (CLayer* l : m_Shown) delete l;
    m_Shown.clear();
    for (CLayer* l : m_Definitions) delete l;
    m_Definitions.clear();
    m_pTopLayer = nullptr;
}

void CControlsManager::Unload() {
    FreeLayers();
    m_Sprites.Clear();
    m_pStrings = nullptr;
    m_pFonts = nullptr;
    // The statics are cleared only if they still belong to this manager's sprites; s_pSprites
    // itself keeps its value.
    if (CCtrlBase::s_pSprites == &m_Sprites) {
        CCtrlBase::s_pFonts = nullptr;
        CCtrlBase::s_pStrings = nullptr;
    }
    m_InputBlocked = false;
    m_Loaded = false;
}

void CControlsManager::SendEvent(uint32_t layer, uint32_t control, int32_t event, int32_t value1, int32_t value2) {
    // Without a handler the event is dropped, and the handler's return value is ignored.
    if (m_EventHandler) m_EventHandler(layer, control, event, value1, value2);
}

HRESULT CControlsManager::LoadInterfacesXML(const WCHAR* path) {
    // A reload frees the earlier layers and sprites first, so a failure below leaves the manager
    // unloaded with no definitions.
    if (m_Loaded) {
        FreeLayers();
        m_Sprites.Clear();
        m_Loaded = false;
    }

    pugi::xml_document doc;
    if (!LoadXmlFile(path, doc)) {
        ReportError(REPORT_WARNING, kSource, 1290, u"Unable to load Interfaces XML:%s\n", path);
        return E_FAIL;
    }
    pugi::xml_node root = doc.child("Interfaces");
    // The version must equal 1.0 exactly as a double; a missing root or attribute reads as 0.
    if (root.attribute("Version").as_double(0.0) != 1.0) {
        ReportError(REPORT_WARNING, kSource, 1297, u"Interfaces XML wrong version:%s\n", path);
        return E_FAIL;
    }
    if (!root.attribute("SpriteCollection")) {
        ReportError(REPORT_WARNING, kSource, 1303, u"Interfaces XML didn't specify SpriteCollection!\n");
        return E_FAIL;
    }

    // The UI sprite set lives beside the interfaces file.
    WCHAR spritePath[MAX_PATH];
    // When no path beside the interfaces file can be built, the load fails with E_FAIL and nothing
    // is read.
    HRESULT hr = ContentPathBeside(spritePath, MAX_PATH, path, Attr(root, "SpriteCollection").c_str())
                     ? m_Sprites.loadSpriteXML(spritePath)
                     : E_FAIL;
    if (FAILED(hr)) {
        ReportError(REPORT_CRITICAL, kSource, 1317, u"FAILED(hr) HRESULT=%x", static_cast<uint32_t>(hr));
        return hr;
    }

    // Every element child of the root becomes one layer definition, in file order. m_Loaded is set
    // only after all of them are read.
    ForEachElement(
        root, [&](pugi::xml_node n) { m_Definitions.push_back(ReadLayer(n, path, m_Sprites, m_pFonts, m_pStrings)); });
    m_Loaded = true;
    return S_OK;
}

HRESULT CControlsManager::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc) {
    // Each device event keeps the device pointer in step with the sprites' device: set on create
    // and reset, nulled on lost and destroy.
    m_pDevice = device;
    HRESULT hr = m_Sprites.OnCreateDevice(device, desc);
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, 2135, u"FAILED(hr) HRESULT=%x", static_cast<uint32_t>(hr));
    return hr;
}

HRESULT CControlsManager::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc) {
    m_pDevice = device;
    HRESULT hr = m_Sprites.OnResetDevice(device, desc);
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, 2143, u"FAILED(hr) HRESULT=%x", static_cast<uint32_t>(hr));
    return hr;
}

HRESULT CControlsManager::OnLostDevice() {
    m_pDevice = nullptr;
    HRESULT hr = m_Sprites.OnLostDevice();
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, 2151, u"FAILED(hr) HRESULT=%x", static_cast<uint32_t>(hr));
    return hr;
}

HRESULT CControlsManager::OnDestroyDevice() {
    m_pDevice = nullptr;
    HRESULT hr = m_Sprites.OnDestroyDevice();
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, 2162, u"FAILED(hr) HRESULT=%x", static_cast<uint32_t>(hr));
    return hr;
}
