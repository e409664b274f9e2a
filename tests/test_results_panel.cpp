// The results panel the board and the mini-game share, drawn with the
// generated art, fonts and strings on the headless device: the level's title
// stands inside the purple of its plate, and a lost level's reason and the
// lines under it stay apart, whatever their number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingDevice.h"
#include "Engine/ControlsManager.h"
#include "Engine/Framework.h"
#include "Engine/ResultsPanel.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "PixelUtil.h"
#include "Platform/Files.h"

namespace {

std::string DataFile(const std::string& rel) { return std::string(VELMORA_GAME_DIR) + "/Data/" + rel; }

struct ResultsPanelTest : ::testing::Test {
    IDirect3DDevice9* device = nullptr;
    CTexturedFontsManager fonts;

    void SetUp() override {
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(g_StringsManager.LoadStringsXML(GamePath(DataFile("strings.xml")).c_str()), S_OK);
        fonts.SetManagersPtr(&g_StringsManager);
        ASSERT_EQ(fonts.OnCreateDevice(device, nullptr), S_OK);
        for (const char* name : {"fontsmall", "fontmed", "fontorange", "fontcomic"})
            ASSERT_EQ(fonts.AddFontXML(GamePath(DataFile(std::string("fonts/") + name + ".bsx")).c_str(), nullptr),
                      S_OK);
        g_pFontMed = fonts.GetFontByIndex(1);
        g_pFontOrange = fonts.GetFontByIndex(2);
        g_ControlsManager.m_Sprites.OnCreateDevice(device, nullptr);
        ASSERT_EQ(g_ControlsManager.m_Sprites.loadSpriteXML(GamePath(DataFile("interfaces/ui.bsx")).c_str()), S_OK);
    }
    void TearDown() override {
        g_pFontMed = g_pFontOrange = nullptr;
        g_ControlsManager.m_Sprites.OnDestroyDevice();
        g_ControlsManager.m_Sprites.Clear();
        fonts.ReleaseAll();
        DestroyDrawingDevice(device);
    }

    std::vector<uint32_t> Draw(const ResultsPanel& panel) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        DrawResultsPanel(device, panel);
        g_pSprite->End();
        device->EndScene();
        std::vector<uint32_t> px;
        EXPECT_TRUE(device->ReadPixels(px));
        return px;
    }
};

bool White(const Rgb& c) { return c.r > 230 && c.g > 230 && c.b > 230; }
bool Purple(const Rgb& c) { return c.b > c.r + 30; }
// The texts in the frame: orange glyphs and white lines, on a dark body.
bool Lit(const Rgb& c) { return c.r > 150; }

// The runs of rows in [y0, y1) with a pixel in [x0, x1) that passes test.
template <class Test>
std::vector<std::pair<int, int>> RowRuns(const std::vector<uint32_t>& px, int x0, int x1, int y0, int y1, Test test) {
    std::vector<std::pair<int, int>> runs;
    for (int y = y0; y < y1; ++y) {
        bool any = false;
        for (int x = x0; x < x1 && !any; ++x) any = test(PixelAt(px, x, y));
        if (!any) continue;
        if (!runs.empty() && runs.back().second == y - 1) runs.back().second = y;
        else runs.push_back({y, y});
    }
    return runs;
}

ResultsPanel Lost(int details) {
    ResultsPanel p;
    p.shown = true;
    p.levelNumber = 6;
    p.reason = details == 2 ? STR_LOST_TIMEUP : STR_LOST_GOAL;
    p.details[0] = {details == 2 ? STR_HUD_TARGET : STR_SCORE, u"12345"};
    p.details[1] = {STR_RESULT_YOURSCORE, u"678"};
    p.detailCount = details;
    return p;
}

TEST_F(ResultsPanelTest, TheTitleStandsInsideItsPlate) {
    ResultsPanel won;
    won.shown = true;
    won.won = true;
    won.stars = 2;
    won.levelNumber = 100;
    for (const ResultsPanel& panel : {won, Lost(1)}) {
        const std::vector<uint32_t> px = Draw(panel);
        const auto runs = RowRuns(px, 440, 584, 80, 160, White);
        ASSERT_EQ(runs.size(), 1u) << "one line of title";
        // Beside the text, a few rows above and below it, the plate's purple.
        for (int y : {runs[0].first - 3, runs[0].second + 3})
            EXPECT_TRUE(Purple(PixelAt(px, 430, y)))
                << "level " << panel.levelNumber << ": row " << y << " next to the title is not the plate";
    }
}

TEST_F(ResultsPanelTest, ALostLevelsLinesStayApart) {
    for (int details : {1, 2}) {
        const std::vector<uint32_t> px = Draw(Lost(details));
        // Below "Level failed": the reason and its lines, each its own run.
        const auto runs = RowRuns(px, 400, 624, 360, 470, Lit);
        ASSERT_EQ(runs.size(), static_cast<size_t>(1 + details)) << details << " lines under the reason";
        for (size_t i = 1; i < runs.size(); ++i)
            EXPECT_GE(runs[i].first - runs[i - 1].second, 3) << "line " << i << " touches the one above it";
        EXPECT_LT(runs.back().second, 465) << "inside the frame's box";
    }
}

}  // namespace
