// The generated interfaces file and UI sprite set through the game's own
// loaders: every layer the shell shows is defined with its fixed controls,
// every control's animation and font resolve, and each layer drawn on the
// headless device over a plain background is saved for a look
// (VELMORA_TEST_OUT/ui_<layer>.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DrawingDevice.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ErrorLog.h"
#include "Engine/Framework.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Main/Input.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

namespace fs = std::filesystem;

// VELMORA_GAME_DIR is a compile-time macro; the game's real data files are read from its Data
// folder.
std::string DataDir() { return std::string(VELMORA_GAME_DIR) + "/Data"; }

// A layer ID, the position given to ShowLayer, the controls it must contain and the isBlocking
// value it is expected to have.
struct LayerSpec {
    const char* name;
    int x, y;
    std::vector<const char*> controls;
    bool blocking;
};

const std::vector<LayerSpec>& Layers() {
    static const std::vector<LayerSpec> layers = {
        {"LAYER_ID_ADDUSER", 512, 384, {"CTRL_INPUT_NEWPLAYER", "CTRL_BUT_NEWPLAYER"}, false},
        {"LAYER_ID_ADDUSERCANCEL", 512, 384, {"CTRL_INPUT_NEWPLAYER", "CTRL_BUT_NEWPLAYER", "CTRL_BUT_CANCEL"}, false},
        {"LAYER_ID_USERS", 512, 384,
         {"CTRL_LISTBOX_USERS", "CTRL_BUT_OK", "CTRL_BUT_ADDPLAYERWND", "CTRL_BUT_DELPLAYERWND"}, false},
        {"LAYER_ID_DELUSER", 512, 384, {"CTRL_BUT_DEL_OK", "CTRL_BUT_CANCEL"}, false},
        {"LAYER_ID_MSG_NAMESHORT", 512, 384, {"CTRL_BUT_CANCEL"}, false},
        {"LAYER_ID_MSG_NAMEEXISTS", 512, 384, {"CTRL_BUT_CANCEL"}, false},
        {"LAYER_ID_OPTIONSMM", 512, 384,
         {"CTRL_SLIDER_SOUNDVOL", "CTRL_SLIDER_MUSICVOL", "CTRL_CHECK_FULLSCREEN", "CTRL_CHECK_CUSTOMCURSOR",
          "CTRL_BUT_OK", "CTRL_BUT_CREDITS"},
         false},
        {"LAYER_ID_OPTIONS", 512, 384,
         {"CTRL_SLIDER_SOUNDVOL", "CTRL_SLIDER_MUSICVOL", "CTRL_CHECK_FULLSCREEN", "CTRL_CHECK_CUSTOMCURSOR",
          "CTRL_BUT_OK"},
         true},
        {"LAYER_ID_HIGHSCORES", 512, 364, {"CTRL_SCORESLIST_HIGHSCORES", "CTRL_BUT_CANCEL"}, false},
        {"LAYER_ID_EXITGAME", 512, 384, {"CTRL_BUT_EXITGAME", "CTRL_BUT_CANCEL"}, false},
        {"LAYER_ID_INGAME", 512, 384,
         {"CTRL_BUT_IGM_EXIT", "CTRL_BUT_RESTARTLEVEL", "CTRL_BUT_IGM_OPTIONS", "CTRL_BUT_CANCEL"}, true},
        {"LAYER_ID_IGM_EXITGAME", 512, 384, {"CTRL_BUT_IGM_EXITOK", "CTRL_BUT_CANCEL"}, true},
        {"LAYER_ID_IGM_RESTART", 512, 384, {"CTRL_BUT_IGM_RESTARTOK", "CTRL_BUT_CANCEL"}, true},
        {"LAYER_ID_LEVELEND", 512, 560, {"CTRL_BUT_CONTINUELEVEL", "CTRL_BUT_RESTARTLEVEL"}, false},
    };
    return layers;
}

struct UiFixture : ::testing::Test {
    IDirect3DDevice9* device = nullptr;
    std::string dir;
    CStringsManager strings;
    CTexturedFontsManager fonts;

    void SetUp() override {
        char tmpl[] = "/tmp/velmora_ui_XXXXXX";
        dir = mkdtemp(tmpl);
        StringCchCopyW(g_UserFolder, MAX_PATH, (GamePath(dir) + u"\\").c_str());
        ResetErrorLog();
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);

        ASSERT_EQ(strings.LoadStringsXML(GamePath(DataDir() + "/strings.xml").c_str()), S_OK);
        fonts.SetManagersPtr(&strings);
        // The fonts get their strings manager and device before any AddFontXML; without
        // SetManagersPtr, adding a font fails.
        ASSERT_EQ(fonts.OnCreateDevice(device, nullptr), S_OK);
        for (const char* name : {"fontsmall", "fontmed", "fontorange", "fontcomic"})
            ASSERT_EQ(fonts.AddFontXML(GamePath(DataDir() + "/fonts/" + name + ".bsx").c_str(), nullptr), S_OK);
        // g_ControlsManager is global; it gets strings and fonts, then the device, and only then
        // loads the interfaces that refer to them.
        g_ControlsManager.Init(&strings, &fonts);
        ASSERT_EQ(g_ControlsManager.OnCreateDevice(device, nullptr), S_OK);
        ASSERT_EQ(g_ControlsManager.LoadInterfacesXML(GamePath(DataDir() + "/interfaces/interfaces.xml").c_str()), S_OK);
        // The mouse globals are shared across tests, so each test starts with the mouse at 0, 0
        // and the left button up.
        g_MouseX = g_MouseY = 0;
        g_MouseLeft = 0;
    }
    void TearDown() override {
        // Torn down in the reverse order of SetUp: controls first, then fonts, then the device
        // they were made on.
        g_ControlsManager.OnDestroyDevice();
        g_ControlsManager.Unload();
        fonts.ReleaseAll();
        DestroyDrawingDevice(device);
        g_UserFolder[0] = 0;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Clears to the background, renders every shown layer inside one scene and one sprite batch,
    // then reads the frame back.
    std::vector<uint32_t> Draw(uint32_t background) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
        device->BeginScene();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        g_ControlsManager.Render();
        g_pSprite->End();
        device->EndScene();
        std::vector<uint32_t> px;
        EXPECT_TRUE(device->ReadPixels(px));
        return px;
    }
};

TEST_F(UiFixture, EveryLayerIsDefinedWithItsControls) {
    EXPECT_EQ(g_ControlsManager.m_Definitions.size(), Layers().size());
    SpriteCollection& ui = g_ControlsManager.GetSprites();
    // These animations must have frames; several of them are drawn directly in
    // FixedPiecesAndTooltipDraw.
    for (int a : {0, 1, 6, 7, 9, 11, 12, 13}) EXPECT_GT(ui.GetAnimFrameCount(a), 0) << a;
    // The strip is 440 wide, whatever the panel's height.
    EXPECT_EQ(ui.GetFrameRect(0, 0).width, 440);

    for (const LayerSpec& spec : Layers()) {
        // ShowLayer signals failure with a negative result.
        ASSERT_GE(g_ControlsManager.ShowLayer(spec.name, 1.0f, spec.x, spec.y), 0) << spec.name;
        CLayer* layer = g_ControlsManager.FindShownLayer(spec.name);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->isBlocking, spec.blocking) << spec.name;
        for (const char* c : spec.controls) EXPECT_NE(layer->FindControl(c), nullptr) << spec.name << " " << c;
        for (const CCtrlBase* c : layer->controls) {
            // Every control but a label needs an animation, every control but frames and sliders
            // needs a font, and sliders are centred with X = -W / 2.
            if (c->kind != CTRL_KIND_LABEL) {
                EXPECT_GE(c->animation, 0) << spec.name;
            }
            if (c->kind != CTRL_KIND_FRAME && c->kind != CTRL_KIND_SLIDER) {
                EXPECT_GE(c->font, 0) << spec.name;
            }
            if (c->kind == CTRL_KIND_SLIDER) {
                EXPECT_EQ(c->X, -c->W / 2) << spec.name;
            }
        }
    }
    auto* input = static_cast<CCtrlInputbox*>(
        g_ControlsManager.FindShownLayer("LAYER_ID_ADDUSER")->FindControl("CTRL_INPUT_NEWPLAYER"));
    EXPECT_EQ(input->maxLength, 10);
    auto* scores = static_cast<CCtrlScoresList*>(
        g_ControlsManager.FindShownLayer("LAYER_ID_HIGHSCORES")->FindControl("CTRL_SCORESLIST_HIGHSCORES"));
    EXPECT_EQ(scores->string, 136);
    EXPECT_EQ(scores->scores, 146);
    // 27 is also the string index that EachLayerDrawsOverAPlainBackground sets on this list box.
    EXPECT_EQ(g_ControlsManager.FindShownLayer("LAYER_ID_USERS")->FindControl("CTRL_LISTBOX_USERS")->string, 27);
    // Nothing fell back to a missing string, animation or font.
    std::ifstream log(dir + "/error.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "");
}

// Each layer fully shown over a plain background: something is drawn, and
// the frame goes to the test output for a look.
TEST_F(UiFixture, EachLayerDrawsOverAPlainBackground) {
    const char* out = VELMORA_TEST_OUT;
    fs::create_directories(out);
    const uint32_t background = 0xFF3C6E8Cu;
    for (const LayerSpec& spec : Layers()) {
        // Each layer is drawn alone: all layers are closed, and one update runs before the next
        // layer is shown.
        g_ControlsManager.CloseAllLayers(true);
        g_ControlsManager.Update(0.02f, 0.0f);
        // Shown starting from alpha 0.0; the 20 updates of 0.02 s below must bring the alpha to 1
        // before drawing.
        ASSERT_GE(g_ControlsManager.ShowLayer(spec.name, 0.0f, spec.x, spec.y), 0);
        CLayer* layer = g_ControlsManager.FindShownLayer(spec.name);
        // A few texts so the list, the scores and the input show rows.
        strings.FormatString(STR_SLOT_PLAYERLIST, u"Anna\nBen\nClara\nDominik\n");
        for (int i = 0; i < 10; ++i) {
            strings.FormatString(StringAfter(STR_SLOT_HS_NAME_1, i), u"Player%d", i + 1);
            strings.FormatString(StringAfter(STR_SLOT_HS_SCORE_1, i), u"%d", 90000 - i * 7650);
        }
        strings.FormatString(STR_SLOT_VERSION, u"v%s", u"2.0.99");
        // These calls are made on every layer, whichever of the named controls it holds.
        layer->SetControlParam("CTRL_LISTBOX_USERS", CTRL_PARAM_STRING, 27, 0);
        layer->SetControlParam("CTRL_LISTBOX_USERS", CTRL_PARAM_SELECTION, 1, 4);
        layer->SetControlParam("CTRL_SCORESLIST_HIGHSCORES", CTRL_PARAM_SELECTION, 2, 0);
        layer->SetControlParam("CTRL_SLIDER_SOUNDVOL", CTRL_PARAM_VALUE, 800, 1000);
        layer->SetControlParam("CTRL_SLIDER_MUSICVOL", CTRL_PARAM_VALUE, 450, 1000);
        layer->SetControlParam("CTRL_CHECK_CUSTOMCURSOR", CTRL_PARAM_CHECKED, 1, 0);
        // The typed characters matter only where the layer has an input box.
        for (WCHAR c : std::u16string(u"Velma7")) g_ControlsManager.OnChar(c);
        for (int i = 0; i < 20; ++i) g_ControlsManager.Update(0.02f, 0.0f);
        EXPECT_FLOAT_EQ(layer->alpha, 1.0f);

        std::vector<uint32_t> px = Draw(background);
        ASSERT_EQ(px.size(), 1024u * 768u);
        size_t changed = 0;
        for (uint32_t p : px)
            if ((p & 0xFFFFFFu) != (background & 0xFFFFFFu)) ++changed;
        // At least 10000 of the 1024 x 768 pixels must differ, so an empty or failed render shows
        // up here.
        EXPECT_GT(changed, 10000u) << spec.name;
        std::string path = std::string(out) + "/ui_" + spec.name + ".png";
        EXPECT_TRUE(SavePixelsPNG(path.c_str(), px.data(), 1024, 768)) << path;
    }
}

// The pieces other screens draw from the UI set (the results panel strip,
// the results frame, stars, pointers, the veil band, the cursor) under the
// level-end layer, and the tooltip, drawn once each for a look.
TEST_F(UiFixture, FixedPiecesAndTooltipDraw) {
    SpriteCollection& ui = g_ControlsManager.GetSprites();
    ASSERT_GE(g_ControlsManager.ShowLayer("LAYER_ID_LEVELEND", 1.0f, 512, 560), 0);
    g_MouseX = 300;
    g_MouseY = 200;
    g_ControlsManager.ShowTooltip(STR_TIP_MM_HIGHSCORES, true);
    for (int i = 0; i < 20; ++i) g_ControlsManager.Update(0.05f, 0.0f);
    // 20 updates of 0.05 s bring the tooltip fully in before drawing.
    EXPECT_FLOAT_EQ(g_ControlsManager.m_TooltipAlpha, 1.0f);

    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3C6E8Cu, 1.0f, 0);
    device->BeginScene();
    g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    CSprite band(9, 0, 40);
    band.RenderTiled(ui, 1024, 60);
    // Animation 0's frame is the 440-wide strip checked in EveryLayerIsDefinedWithItsControls.
    DrawVerticalStrip(&ui, 0, 292, 120, 440, 540, 0xFFFFFFFFu);
    DrawFrame(&ui, 7, 330, 300, 370, 165, 0xFFFFFFFFu);
    DrawSpriteFrame(ui, 412, 230, 11, 1, 0xFFFFFFFFu);
    DrawSpriteFrame(ui, 512, 210, 11, 1, 0xFFFFFFFFu);
    DrawSpriteFrame(ui, 612, 230, 11, 0, 0xFFFFFFFFu);
    // Five frames of animation 12, 60 apart, starting from x 80.
    for (int f = 0; f < 5; ++f) DrawSpriteFrame(ui, 80.0f + 60.0f * f, 700, 12, f, 0xFFFFFFFFu);
    DrawSpriteFrame(ui, 900, 700, 1, 0, 0xFFFFFFFFu);
    g_ControlsManager.Render();
    g_pSprite->End();
    device->EndScene();
    std::vector<uint32_t> px;
    ASSERT_TRUE(device->ReadPixels(px));
    fs::create_directories(VELMORA_TEST_OUT);
    EXPECT_TRUE(SavePixelsPNG((std::string(VELMORA_TEST_OUT) + "/ui_results.png").c_str(), px.data(), 1024, 768));
    // The tooltip lives in the global manager, which TearDown does not hide, so it is hidden here
    // before the next test.
    g_ControlsManager.HideTooltip(true);
}

// A modal popup with its arrow, drawn once for a look.
TEST_F(UiFixture, PopupDraw) {
    float arrow[4] = {700, 600, 760, 660};
    ASSERT_TRUE(g_ControlsManager.ShowPopup(STR_TUT_FIRSTPLAY, nullptr, arrow, true, 0.0f));
    for (int i = 0; i < 40; ++i) {
        // Both the ticker and the manager advance 40 x 0.05 = 2 s, and the popup's state is
        // checked only after that.
        g_Ticker.Update(0.05f);
        g_ControlsManager.Update(0.05f, 0.0f);
    }
    EXPECT_EQ(g_ControlsManager.m_PopupState, 2);
    EXPECT_TRUE(g_ControlsManager.m_InputBlocked);
    std::vector<uint32_t> px = Draw(0xFF3C6E8Cu);
    fs::create_directories(VELMORA_TEST_OUT);
    EXPECT_TRUE(SavePixelsPNG((std::string(VELMORA_TEST_OUT) + "/ui_popup.png").c_str(), px.data(), 1024, 768));
    // The popup and tooltip belong to the global manager, so they are hidden here and not left for
    // later tests.
    g_ControlsManager.HidePopup(true);
    g_ControlsManager.HideTooltip(true);
}

}  // namespace

namespace {

// A disabled button draws greyed (0x999999 with the layer's alpha); the
// others in the same layer draw white.
TEST_F(UiFixture, DisabledButtonDrawsGreyed) {
    ASSERT_GE(g_ControlsManager.ShowLayer("LAYER_ID_USERS", 1.0f, 512, 384), 0);
    CLayer* layer = g_ControlsManager.FindShownLayer("LAYER_ID_USERS");
    layer->SetControlParam("CTRL_BUT_DELPLAYERWND", CTRL_PARAM_DISABLED, 1, 0);
    g_ControlsManager.Update(0.02f, 0.0f);
    // Recording starts before the records are cleared, so only this one Draw is counted.
    device->SetRecording(true);
    device->ClearRecords();
    Draw(0xFF000000u);
    int grey = 0, white = 0;
    for (const DrawRecord& r : device->Records()) {
        if (r.kind != DrawRecord::Sprite) continue;
        // Exact colours are compared: with the layer at alpha 1, a greyed sprite is 0xFF999999,
        // and a normal one is white.
        if (r.color == 0xFF999999u) ++grey;
        if (r.color == 0xFFFFFFFFu) ++white;
    }
    device->SetRecording(false);
    EXPECT_GE(grey, 3);  // its caps and middle, and its caption
    EXPECT_GT(white, grey);
}

}  // namespace
