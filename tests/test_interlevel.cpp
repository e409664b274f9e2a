// The interlevel screen on a sprite set of the test's own, in which every
// frame has a texture of its own so that a drawn frame can be named: the
// page of the current level, the star totals, what a new player may open and
// how the cells are drawn for it, the screens a chosen level requests, the
// arrows at the ends of the carousel, the back buttons, a blocked screen
// standing still, and the ending's click and fireworks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <utility>

#include "DrawingDevice.h"
#include "Engine/Common.h"
#include "Engine/Framework.h"
#include "Engine/Interlevel.h"
#include "Engine/ParticlesManager.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Main/Input.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"
#include "Platform/Text.h"
#include "ShellTestUtil.h"
#include "TestSupport.h"

namespace {

// (animation, frame) names the frame within its animation. The box is written both as the frame's
// bounds and as its module's offset, so the module is drawn at the box's top-left.
struct FixtureFrame {
    int animation, frame;
    int x, y, w, h;  // the frame's box; its one 4 x 4 module sits at (x, y)
};

// The geometry the screen lays itself out by: 240 x 300 chapter cards,
// 100 x 100 level cells, the buttons at their screen places.
const FixtureFrame kFrames[] = {
    {0, 0, 0, 0, 1024, 768},
    {1, 0, 24, 676, 150, 64}, {1, 1, 30, 344, 72, 80}, {1, 2, 922, 344, 72, 80},
    {2, 0, 0, 0, 100, 30}, {2, 1, 0, 0, 100, 30}, {2, 2, 0, 0, 100, 30}, {2, 3, 0, -28, 64, 28},
    {3, 0, 0, 0, 240, 300}, {3, 1, 0, 0, 100, 100}, {3, 2, 0, 0, 100, 100}, {3, 3, 0, 0, 100, 100},
    {3, 4, 0, 0, 240, 300}, {3, 5, 0, 0, 100, 100}, {3, 6, -25, -7, 150, 150}, {3, 7, 0, 0, 240, 300},
    {3, 8, 0, 0, 240, 300},
    {4, 0, -9, -9, 18, 18}, {4, 1, 0, 0, 1024, 768},
    {5, 0, 0, 0, 240, 300}, {5, 1, 0, 0, 240, 300}, {5, 2, 0, 0, 240, 300}, {5, 3, 0, 0, 240, 300},
    {5, 4, 0, 0, 240, 300},
};
// The number of fixture frames. Frame i also gets image i and module i.
constexpr int kFrameCount = sizeof kFrames / sizeof kFrames[0];

// Writes the sprite set the screen loads. Each animation A0 to A5 lists consecutive frame indexes,
// so kFrames must stay sorted by animation: the inner loop advances only while the animation
// matches, and a frame out of order would be left out of every animation.
void WriteFixtureSet(const std::string& dir) {
    std::ofstream x(dir + "interlevel.bsx");
    x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SpriteCollection Version=\"2\">\n<Animations>\n";
    int k = 0;
    for (int a = 0; a <= 5; ++a) {
        x << "<A ID=\"A" << a << "\">";
        for (; k < kFrameCount && kFrames[k].animation == a; ++k) x << "<I Idx=\"" << k << "\"/>";
        x << "</A>\n";
    }
    x << "</Animations>\n";
    for (int i = 0; i < kFrameCount; ++i) {
        const std::string name = "f" + std::to_string(i) + ".png";
        // Every frame gets its own 4 x 4 solid image in a colour of its own. Render relies on
        // this: image i's texture identifies frame i.
        WriteSolidPng(dir + name, 4, 4, 0xFF000000u | static_cast<uint32_t>(i * 9000));
        x << "<Image>" << name << "</Image>\n";
    }
    x << "<Modules>\n";
    // Module i covers all of image i.
    for (int i = 0; i < kFrameCount; ++i) x << "<M X=\"0\" Y=\"0\" W=\"4\" H=\"4\" ImageIdx=\"" << i << "\"/>\n";
    x << "</Modules>\n<FrameModules>\n";
    for (int i = 0; i < kFrameCount; ++i)
        x << "<FM ModuleIdx=\"" << i << "\" OX=\"" << kFrames[i].x << "\" OY=\"" << kFrames[i].y << "\"/>\n";
    x << "</FrameModules>\n<Frames>\n";
    for (int i = 0; i < kFrameCount; ++i) {
        const FixtureFrame& f = kFrames[i];
        x << "<F BBoxX=\"" << f.x << "\" BBoxY=\"" << f.y << "\" BBoxW=\"" << f.w << "\" BBoxH=\"" << f.h
          << "\"><FModules><I Idx=\"" << i << "\"/></FModules></F>\n";
    }
    x << "</Frames>\n<AnimationFrames>\n";
    for (int i = 0; i < kFrameCount; ++i) x << "<AF FrameIdx=\"" << i << "\" Duration=\"10\"/>\n";
    x << "</AnimationFrames>\n</SpriteCollection>\n";
}

// One drawn frame of the set: which, where (its module's top-left), how.
struct Drawn {
    // A drawn sprite as Render decodes it. additive is true when the destination blend is ONE, as
    // it is for the glows.
    int animation, frame;
    float x, y;
    D3DCOLOR colour;
    bool additive;
};

struct InterlevelTest : ::testing::Test {
    test::GameFolders folders;
    IDirect3DDevice9* device = nullptr;
    CInterlevel screen;
    // The tests write the global progress, so SetUp saves it and TearDown puts it back.
    UserProgress savedProgress{};
    TexturedFont* savedFonts[3] = {};

    void SetUp() override {
        savedProgress = g_UserProgress;
        // Zeroed progress is a new player: no levels completed and current level 0.
        std::memset(&g_UserProgress, 0, sizeof g_UserProgress);
        savedFonts[0] = g_pFontSmall;
        savedFonts[1] = g_pFontMed;
        savedFonts[2] = g_pFontOrange;
        // With no fonts set, Render draws only sprite frames, and only those are recorded.
        g_pFontSmall = g_pFontMed = g_pFontOrange = nullptr;  // no fonts: frames only
        // The strings are loaded once and kept for the later tests.
        if (!g_StringsManager.m_Loaded) {
            const std::u16string strings = GamePath(std::string(VELMORA_GAME_DIR) + "/Data/strings.xml");
            ASSERT_EQ(g_StringsManager.LoadStringsXML(strings.c_str()), S_OK);
        }
        // The set goes into the fixture's exe folder, which Load reads through folders.exe.Game().
        WriteFixtureSet(folders.exe.Native());
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
        // The device is handed to the screen before any Load.
        ASSERT_EQ(screen.OnCreateDevice(device, nullptr), S_OK);
        // Particles, transition, requested screen and mouse state are globals. Clearing them keeps
        // one test's leftovers out of the next.
        g_ParticlesManager.Clear();
        g_TransitionActive = false;
        g_RequestedScreen = g_RequestedP1 = g_RequestedP2 = 0;
        g_MouseLeft = 0;
    }
    void TearDown() override {
        // Undoes SetUp in reverse: screen, device, then the saved globals.
        screen.Unload();
        screen.OnDestroyDevice();
        g_ParticlesManager.Clear();
        g_TransitionActive = false;
        g_MouseLeft = 0;
        DestroyDrawingDevice(device);
        g_UserProgress = savedProgress;
        g_pFontSmall = savedFonts[0];
        g_pFontMed = savedFonts[1];
        g_pFontOrange = savedFonts[2];
    }

    HRESULT Load() {
        const std::u16string path = folders.exe.Game() + u"interlevel.bsx";
        return screen.Load(path.c_str());
    }
    // Loads and runs the screen until its chapter view takes clicks.
    void OpenChapters() {
        ASSERT_EQ(Load(), S_OK);
        // Stops after 200 frames, about 3.3 s, even if the view never settles; the assert below
        // then fails.
        for (int i = 0; i < 200 && !(screen.m_View == INTERLEVEL_VIEW_CHAPTERS && screen.m_Step == INTERLEVEL_STEP_ACTIVE);
             ++i)
            Frame();
        ASSERT_EQ(screen.m_Step, INTERLEVEL_STEP_ACTIVE);
    }
    // One frame of 1/60 s with the mouse at (x, y); pressed: the left button's
    // first frame down.
    void Frame(int32_t x = 0, int32_t y = 0, bool pressed = false) {
        // g_MouseLeft 1 is the button's first frame down. It drops back to 0 after the update, so
        // one press is one click; the blocked-screen test uses 2 for a held button.
        g_MouseX = x;
        g_MouseY = y;
        g_MouseLeft = pressed ? 1 : 0;
        // The third argument is false here; the blocked-screen test passes true and expects
        // nothing to move.
        screen.Update(1.0f / 60.0f, 0.0f, false);
        g_MouseLeft = 0;
    }
    void ClickAt(int32_t x, int32_t y) { Frame(x, y, true); }
    void RunUntilStep(int32_t view, int32_t step) {
        // Gives up after 200 frames; callers assert the view and step they wanted.
        for (int i = 0; i < 200 && !(screen.m_View == view && screen.m_Step == step); ++i) Frame();
    }
    // The centre of a level cell's click area: the grid starts at (125, 150)
    // with a pitch of 135.
    static std::pair<int32_t, int32_t> CellCentre(int level) {
        // Column is level % 6 and row is (level % 24) / 6; the 100-pixel cell adds 50 to each.
        // Level 7, for example, is column 1, row 1, so (310, 335).
        return {175 + 135 * (level % 6), 200 + 135 * ((level % 24) / 6)};
    }
    // The centre of a chapter card's click area on a settled page: the
    // visible three sit w + 50 apart around the screen centre.
    std::pair<int32_t, int32_t> CardCentre(int chapter) const {
        // Page p shows chapters p to p + 2, with chapter p + 1 at the screen centre and cards 290
        // apart (240 + 50). On page 0, chapter 0 is at x 222; on page 2, chapter 4 is at x 802.
        return {512 + (chapter - screen.m_Page - 1) * 290, 384};
    }
    void ClickCard(int chapter) {
        const auto [x, y] = CardCentre(chapter);
        ClickAt(x, y);
    }
    // From the chapter view: into the level view of chapter 0.
    void OpenLevels() {
        OpenChapters();
        ClickCard(0);
        // Clicking a card fades out first, so frames run until the level view is active.
        RunUntilStep(INTERLEVEL_VIEW_LEVELS, INTERLEVEL_STEP_ACTIVE);
        ASSERT_EQ(screen.m_View, INTERLEVEL_VIEW_LEVELS);
        ASSERT_EQ(screen.m_Step, INTERLEVEL_STEP_ACTIVE);
    }

    std::vector<Drawn> Render() {
        // Maps each loaded image's texture to its index, which is the frame index. Records drawn
        // with any other texture are skipped.
        std::map<const IDirect3DTexture9*, int> frameOf;
        const std::vector<SpriteImage*>& images = screen.m_Sprites.m_Images;
        for (size_t i = 0; i < images.size() && i < static_cast<size_t>(kFrameCount); ++i)
            frameOf[images[i]->texture] = static_cast<int>(i);
        device->BeginScene();
        // Recording starts inside the scene and is cleared first, so only this Render's draws are
        // returned.
        device->SetRecording(true);
        device->ClearRecords();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        screen.Render();
        g_pSprite->End();
        device->EndScene();
        std::vector<Drawn> out;
        for (const DrawRecord& r : device->Records()) {
            if (r.kind != DrawRecord::Sprite) continue;
            auto it = frameOf.find(r.texture);
            if (it == frameOf.end()) continue;
            const FixtureFrame& f = kFrames[it->second];
            // x and y are the record's top-left, so a frame with box offset (-25, -7) drawn for a
            // cell at (125, 132) shows at (100, 125).
            out.push_back({f.animation, f.frame, r.x0, r.y0, r.color, r.blendDest == D3DBLEND_ONE});
        }
        device->SetRecording(false);
        return out;
    }
};

// Counts draws of one frame; additive must match too, so by default glows are not counted.
int Count(const std::vector<Drawn>& drawn, int animation, int frame, bool additive = false) {
    int n = 0;
    for (const Drawn& d : drawn) n += d.animation == animation && d.frame == frame && d.additive == additive;
    return n;
}

const Drawn* Find(const std::vector<Drawn>& drawn, int animation, int frame, float x, float y, bool additive = false) {
    for (const Drawn& d : drawn)
        if (d.animation == animation && d.frame == frame && d.x == x && d.y == y && d.additive == additive) return &d;
    return nullptr;
}

std::string Text(StringSlot entry) { return Utf16ToUtf8(g_StringsManager.GetText(entry)); }

}  // namespace

TEST_F(InterlevelTest, PageShowsTheCurrentLevelsChapter) {
    const std::pair<int, int> cases[] = {{0, 0}, {47, 0}, {71, 0}, {72, 1}, {95, 1}, {96, 2}, {119, 2}};
    // Chapters hold 24 levels. The page is the chapter minus 2, but never below 0: levels 0 to 71
    // (chapters 0 to 2) give page 0, 72 to 95 give page 1, and 96 to 119 give page 2. Each Load
    // also restarts the intro at full alpha.
    for (const auto& [level, page] : cases) {
        g_UserProgress.CurrentLevel = level;
        ASSERT_EQ(Load(), S_OK);
        EXPECT_EQ(screen.m_Page, page) << "level " << level;
        EXPECT_FLOAT_EQ(screen.m_PagePos, static_cast<float>(page));
        EXPECT_EQ(screen.m_View, INTERLEVEL_VIEW_INTRO);
        EXPECT_FLOAT_EQ(screen.m_IntroAlpha, 1.0f);
    }
}

TEST_F(InterlevelTest, StarTotalsCountEveryChapterOutOf72) {
    // LevelResult is 1 for a win plus 2 per star, so 7 is three stars and 3 is one. Chapter 1
    // (levels 24 to 47) sums 3 + 3 + 1 = 7. Level 48 opens chapter 2 with no star, and chapter 4
    // has 24 levels × 3 stars = 72.
    g_UserProgress.LevelResult[24] = 1 + 2 * 3;
    g_UserProgress.LevelResult[30] = 1 + 2 * 3;
    g_UserProgress.LevelResult[47] = 1 + 2 * 1;
    g_UserProgress.LevelResult[48] = 1;  // won without a star
    for (int k = 96; k < 120; ++k) g_UserProgress.LevelResult[k] = 1 + 2 * 3;
    ASSERT_EQ(Load(), S_OK);
    EXPECT_EQ(Text(STR_SLOT_CHAPTER_STARS_1), "0/72");
    EXPECT_EQ(Text(STR_SLOT_CHAPTER_STARS_2), "7/72");
    EXPECT_EQ(Text(STR_SLOT_CHAPTER_STARS_3), "0/72");
    EXPECT_EQ(Text(STR_SLOT_CHAPTER_STARS_4), "0/72");
    EXPECT_EQ(Text(STR_SLOT_CHAPTER_STARS_5), "72/72");
}

TEST_F(InterlevelTest, MissingSetFailsTheLoadAndLeavesNothingToDraw) {
    const std::u16string path = folders.exe.Game() + u"none.bsx";
    EXPECT_TRUE(FAILED(screen.Load(path.c_str())));
    // After a failed load, even half a second of update draws nothing.
    screen.Update(0.5f, 0.0f, false);
    EXPECT_TRUE(Render().empty());
}

TEST_F(InterlevelTest, IntroZoomsOutThenTheChaptersFadeIn) {
    ASSERT_EQ(Load(), S_OK);
    // 31 frames rather than 30, so the float sum surely passes half a second.
    for (int i = 0; i < 31; ++i) Frame();  // half a second
    EXPECT_EQ(screen.m_View, INTERLEVEL_VIEW_CHAPTERS);
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_FADEIN);
    for (int i = 0; i < 21; ++i) Frame();  // a third of a second, and a frame
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_ACTIVE);
    EXPECT_FLOAT_EQ(screen.m_ChapterAlpha, 1.0f);
}

TEST_F(InterlevelTest, NewPlayerOpensOnlyTheFirstChapterAndItsFirstLevel) {
    OpenChapters();
    // The second chapter is locked: a click on it does nothing.
    ClickCard(1);
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_ACTIVE);
    EXPECT_EQ(screen.m_ChosenChapter, -1);

    std::vector<Drawn> drawn = Render();
    EXPECT_EQ(Count(drawn, 5, 0), 1) << "the first chapter's picture";
    // The locks cover chapters 1 to 4, including the two drawn faded out beyond the page.
    EXPECT_EQ(Count(drawn, 3, 4), 4) << "a lock over each other chapter";
    EXPECT_EQ(Count(drawn, 1, 1), 0) << "no left arrow on the first page";
    EXPECT_EQ(Count(drawn, 1, 2), 1);
    EXPECT_NE(Find(drawn, 4, 0, 457.0f, 562.0f), nullptr) << "the page dot of page 0";

    ClickCard(0);
    EXPECT_EQ(screen.m_ChosenChapter, 0);
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_FADEOUT);
    RunUntilStep(INTERLEVEL_VIEW_LEVELS, INTERLEVEL_STEP_ACTIVE);
    ASSERT_EQ(screen.m_View, INTERLEVEL_VIEW_LEVELS);

    // Level 0 is the next one, with its glow; the other 23 cells are locked.
    drawn = Render();
    // Level 0's cell is drawn at (125, 132), 18 pixels above the grid's top at y 150. Its additive
    // glow is offset by the glow frame's box, to (100, 125).
    EXPECT_NE(Find(drawn, 3, 5, 125.0f, 132.0f), nullptr);
    EXPECT_NE(Find(drawn, 3, 6, 100.0f, 125.0f, true), nullptr);
    EXPECT_EQ(Count(drawn, 3, 3), 23);
    EXPECT_EQ(Count(drawn, 3, 1), 0);
    EXPECT_EQ(Count(drawn, 3, 2), 0);

    const auto [lx, ly] = CellCentre(1);
    ClickAt(lx, ly);
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_ACTIVE) << "a locked level does nothing";
    EXPECT_EQ(screen.m_ChosenLevel, -1);
}

TEST_F(InterlevelTest, WonCellsShowTheirStarsAndTheMiniGameColumnItsOwnCell) {
    // Seven completed levels: 0 to 6 are won, and index 7 is the next.
    g_UserProgress.LevelsCompleted = 7;
    g_UserProgress.LevelResult[0] = 1 + 2 * 2;
    g_UserProgress.LevelResult[5] = 1 + 2 * 3;
    g_UserProgress.LevelResult[6] = 1;
    OpenLevels();
    const std::vector<Drawn> drawn = Render();
    // The star frame follows the count: 2,1 for two stars and 2,2 for three. Column 5 is x 125 + 5
    // × 135 = 800.
    EXPECT_NE(Find(drawn, 2, 1, 125.0f, 132.0f), nullptr) << "two stars on level 1";
    EXPECT_NE(Find(drawn, 2, 2, 800.0f, 132.0f), nullptr) << "three stars on level 6";
    EXPECT_EQ(Count(drawn, 2, 0), 0) << "level 7 won without a star";
    EXPECT_NE(Find(drawn, 3, 2, 800.0f, 132.0f), nullptr) << "the mini-game cell";
    EXPECT_NE(Find(drawn, 3, 5, 260.0f, 267.0f), nullptr) << "level 8 is the next";
    // Levels 0 to 6 are seven wins, but level 5 in the mini-game column draws 3,2 instead of 3,1,
    // leaving six.
    EXPECT_EQ(Count(drawn, 3, 1), 5 + 1) << "won cells";
    // Levels 8 to 23 are the 16 locked cells.
    EXPECT_EQ(Count(drawn, 3, 3), 24 - 8);
}

TEST_F(InterlevelTest, ChosenLevelRequestsItsScreenAndBecomesTheCurrentLevel) {
    struct Case {
        int level;
        int32_t screen;
    };
    // Levels 5 and 23, both in column 5, start the mini-game; the others start a level.
    const Case cases[] = {{5, SCREEN_MINIGAME}, {6, SCREEN_LEVEL}, {0, SCREEN_LEVEL}, {23, SCREEN_MINIGAME}};
    for (const Case& c : cases) {
        // Reset per case, because each choice rewrites CurrentLevel. With 23 completed, all 24
        // cells are open.
        std::memset(&g_UserProgress, 0, sizeof g_UserProgress);
        g_UserProgress.LevelsCompleted = 23;
        g_RequestedScreen = 0;
        OpenLevels();
        const auto [x, y] = CellCentre(c.level);
        ClickAt(x, y);
        EXPECT_EQ(screen.m_ChosenLevel, c.level);
        RunUntilStep(INTERLEVEL_VIEW_LEVELS, INTERLEVEL_STEP_DONE);
        EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_DONE);
        EXPECT_TRUE(g_TransitionActive);
        EXPECT_EQ(g_RequestedScreen, c.screen) << "level " << c.level;
        EXPECT_EQ(g_RequestedP1, c.level);
        EXPECT_EQ(g_UserProgress.CurrentLevel, c.level);
        // Cleared so the next case's click is not blocked by this case's transition.
        g_TransitionActive = false;
    }
}

TEST_F(InterlevelTest, ArrowsStopAtTheEndsAndChaptersWaitForTheScroll) {
    g_UserProgress.LevelsCompleted = 120;
    OpenChapters();
    // The arrows' screen rectangles come from their frames, 1,1 for left and 1,2 for right.
    const IntRect left = screen.m_Sprites.GetFrameRect(1, 1), right = screen.m_Sprites.GetFrameRect(1, 2);
    ClickAt(left.x + 5, left.y + 5);
    EXPECT_EQ(screen.m_Page, 0) << "no page before the first";
    ClickAt(right.x + 5, right.y + 5);
    EXPECT_EQ(screen.m_Page, 1);
    // While the carousel scrolls, a chapter does not take the click.
    ClickCard(2);
    EXPECT_EQ(screen.m_ChosenChapter, -1);
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_ACTIVE);
    for (int i = 0; i < 120 && !screen.Settled(); ++i) Frame();
    ASSERT_TRUE(screen.Settled());
    ClickAt(right.x + 5, right.y + 5);
    ClickAt(right.x + 5, right.y + 5);
    // Five chapters with three shown leave pages 0 to 2, so page 2 is the last.
    EXPECT_EQ(screen.m_Page, 2) << "no page after the last";
    for (int i = 0; i < 120 && !screen.Settled(); ++i) Frame();
    const std::vector<Drawn> drawn = Render();
    EXPECT_EQ(Count(drawn, 1, 2), 0) << "no right arrow on the last page";
    EXPECT_EQ(Count(drawn, 1, 1), 1);
    EXPECT_EQ(Count(drawn, 3, 4), 0) << "every chapter open";
    // The rightmost visible chapter is the last one.
    ClickCard(4);
    EXPECT_EQ(screen.m_ChosenChapter, 4);
}

// A settled page shows its three chapters and nothing of the others (the
// card resting just outside them, behind an arrow, is wholly faded out);
// while the page slides, the card coming in shows as it fades in.
TEST_F(InterlevelTest, SettledPagesShowOnlyTheirThreeChapters) {
    g_UserProgress.LevelsCompleted = 120;
    OpenChapters();
    const IntRect right = screen.m_Sprites.GetFrameRect(1, 2);
    // The alpha byte of the chapter's non-additive picture, or -1 when it is not drawn at all.
    // Chapters off the page are drawn, at alpha 0.
    auto pictureAlpha = [](const std::vector<Drawn>& drawn, int chapter) {
        for (const Drawn& d : drawn)
            if (d.animation == 5 && d.frame == chapter && !d.additive) return static_cast<int>(d.colour >> 24);
        return -1;
    };
    for (int page = 0; page <= 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        if (page > 0) {
            ClickAt(right.x + 5, right.y + 5);
            // Six frames into the slide, the incoming card (page + 2) must be partly faded in.
            for (int i = 0; i < 6; ++i) Frame();
            const int coming = pictureAlpha(Render(), page + 2);
            EXPECT_GT(coming, 0);
            EXPECT_LT(coming, 255);
            for (int i = 0; i < 200 && !screen.Settled(); ++i) Frame();
            ASSERT_TRUE(screen.Settled());
        }
        const std::vector<Drawn> drawn = Render();
        for (int chapter = 0; chapter < 5; ++chapter) {
            const bool shown = chapter >= page && chapter < page + 3;
            EXPECT_EQ(pictureAlpha(drawn, chapter), shown ? 255 : 0) << "chapter " << chapter;
        }
    }
}

TEST_F(InterlevelTest, BackLeadsFromTheLevelsToTheChaptersAndFromThereToTheMenu) {
    OpenLevels();
    const IntRect back = screen.m_Sprites.GetFrameRect(1, 0);
    // The back button is frame 1,0. From the levels it returns to the chapters with no transition;
    // from the chapters it requests the main menu.
    ClickAt(back.x + back.width / 2, back.y + back.height / 2);
    EXPECT_EQ(screen.m_ChosenLevel, -1);
    RunUntilStep(INTERLEVEL_VIEW_CHAPTERS, INTERLEVEL_STEP_ACTIVE);
    ASSERT_EQ(screen.m_View, INTERLEVEL_VIEW_CHAPTERS);
    EXPECT_FALSE(g_TransitionActive);
    ClickAt(back.x + back.width / 2, back.y + back.height / 2);
    RunUntilStep(INTERLEVEL_VIEW_CHAPTERS, INTERLEVEL_STEP_DONE);
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_DONE);
    EXPECT_TRUE(g_TransitionActive);
    EXPECT_EQ(g_RequestedScreen, SCREEN_MAINMENU);
    EXPECT_EQ(g_RequestedP1, 0);
}

TEST_F(InterlevelTest, BlockedScreenStandsStill) {
    g_UserProgress.LevelsCompleted = 120;
    OpenChapters();
    screen.m_Ending = 1;
    const IntRect right = screen.m_Sprites.GetFrameRect(1, 2);
    // Moves m_Page while m_PagePos stays at 0, so a scroll is pending. The highlights are set to
    // values that must not move.
    screen.m_Page = 1;  // a scroll under way
    screen.m_ChapterHighlight[0] = 0.2f;
    screen.m_ButtonHighlight[2] = 0.1f;
    const CInterlevel& s = screen;
    const float time = s.m_Time, pos = s.m_PagePos;
    for (int i = 0; i < 60; ++i) {
        g_MouseX = right.x + 5;
        g_MouseY = right.y + 5;
        // The first frame presses the button on the right arrow and the rest hold it; with the
        // third argument true, none of this may move the screen.
        g_MouseLeft = i == 0 ? 1 : 2;
        g_Ticker.Update(1.0f / 60.0f);
        screen.Update(1.0f / 60.0f, 0.0f, true);
    }
    g_MouseLeft = 0;
    EXPECT_FLOAT_EQ(s.m_Time, time);
    EXPECT_FLOAT_EQ(s.m_PagePos, pos);
    EXPECT_EQ(s.m_Page, 1);
    EXPECT_FLOAT_EQ(s.m_ChapterHighlight[0], 0.2f);
    EXPECT_FLOAT_EQ(s.m_ButtonHighlight[2], 0.1f);
    EXPECT_EQ(g_ParticlesManager.m_SpriteParticles.size(), 0u) << "no fireworks while blocked";
    EXPECT_FALSE(g_TransitionActive) << "the ending's click waits too";
}

TEST_F(InterlevelTest, EndingSendsTheFirstClickToTheCreditsAndLaunchesFireworks) {
    g_UserProgress.LevelsCompleted = 120;
    OpenChapters();
    screen.m_Ending = 1;
    for (int i = 0; i < 60; ++i) {
        // The shared ticker is advanced by hand, one frame at a time alongside the screen.
        g_Ticker.Update(1.0f / 60.0f);
        Frame(512, 384);
    }
    EXPECT_GT(g_ParticlesManager.m_SpriteParticles.size(), 0u) << "fireworks every 250 ms";
    EXPECT_FALSE(g_TransitionActive);
    // Card 1 is at the centre. The click goes to the ending, which requests the credits with P1 1,
    // rather than choosing that chapter.
    ClickCard(1);  // even on a chapter
    EXPECT_TRUE(g_TransitionActive);
    EXPECT_EQ(g_RequestedScreen, SCREEN_CREDITS);
    EXPECT_EQ(g_RequestedP1, 1);
    EXPECT_EQ(screen.m_ChosenChapter, 0) << "the chapters take no click in the ending";
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_ACTIVE);
}

TEST_F(InterlevelTest, CellsTakeClicksWhereTheirArtIsDrawn) {
    // A cell's art sits 18 px below its frame box, where the grid's click
    // areas are.
    OpenLevels();
    // The cell's box spans y 132 to 232, but its click area starts at the grid's y 150. So y 140
    // misses, while y 245, below the box, lands on level 0's art.
    ClickAt(175, 140);  // inside the box, above the art
    EXPECT_EQ(screen.m_ChosenLevel, -1);
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_ACTIVE);
    ClickAt(175, 245);  // below the box, on the art
    EXPECT_EQ(screen.m_ChosenLevel, 0);
    EXPECT_EQ(screen.m_Step, INTERLEVEL_STEP_FADEOUT);
}
