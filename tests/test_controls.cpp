// The UI layers and controls over small fixture files (a strings table, one
// font with the default metrics, a sprite set with exact frame boxes): the
// interfaces reader and its failures, showing and closing layers, blocking,
// the tooltip and popup placement and state machines, typed characters and
// keys, and each control's mouse handling and events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ErrorLog.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Main/Input.h"
#include "Platform/Files.h"
#include "Platform/System.h"
#include "Platform/Text.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The alphabet lacks 'Z' on purpose.
const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYabcdefghijklmnopqrstuvwxyz0123456789!?.[]";

// One call to the event handler, exactly as Record received it.
struct Event {
    uint32_t layer, control;
    int32_t event, v1, v2;
};
// Every event the manager sent, in order. It is cleared in SetUp and by any test that counts from
// a fresh start.
std::vector<Event> g_Events;
// Optional action run inside the handler (a handler showing a layer).
void (*g_OnEvent)(const Event&) = nullptr;

// Stores the event first and then hands g_OnEvent the stored copy, so a handler that re-enters the
// manager finds its event already recorded. It always returns 0.
int32_t Record(uint32_t layer, uint32_t control, int32_t event, int32_t v1, int32_t v2) {
    g_Events.push_back({layer, control, event, v1, v2});
    if (g_OnEvent) g_OnEvent(g_Events.back());
    return 0;
}

// Ids are compared as hashes of their names, with the length taken by strlen.
uint32_t H(const char* name) { return HashCharsA(name, static_cast<int32_t>(strlen(name))); }

// One frame: a bounding box and one module placed at (ox, oy).
struct FrameSpec {
    // bx to bh is the frame's bounding box; ox and oy place its one module, which is mw by mh.
    int bx, by, bw, bh;
    int ox, oy, mw, mh;
};
// The module exactly covers the bounding box, offset to the box's own corner.
FrameSpec Box(int bx, int by, int bw, int bh) { return {bx, by, bw, bh, bx, by, bw, bh}; }

struct AnimSpec {
    const char* id;
    std::vector<FrameSpec> frames;
};

// Every frame gets its own module, frame module, frame and animation frame, all under the same
// index n, so these indices line up. Animations are written in vector order, so an animation's
// index is its position in anims.
std::string SpriteSetXml(const std::vector<AnimSpec>& anims) {
    std::string modules, fms, frames, afs, an;
    int n = 0;
    for (const AnimSpec& a : anims) {
        an += std::string("<A ID=\"") + a.id + "\" Flags=\"0\">";
        for (const FrameSpec& f : a.frames) {
            modules += "<M X=\"0\" Y=\"0\" W=\"" + std::to_string(f.mw) + "\" H=\"" + std::to_string(f.mh) +
                       "\" ImageIdx=\"0\"/>";
            fms += "<FM ModuleIdx=\"" + std::to_string(n) + "\" OX=\"" + std::to_string(f.ox) + "\" OY=\"" +
                   std::to_string(f.oy) + "\"/>";
            frames += "<F BBoxX=\"" + std::to_string(f.bx) + "\" BBoxY=\"" + std::to_string(f.by) + "\" BBoxW=\"" +
                      std::to_string(f.bw) + "\" BBoxH=\"" + std::to_string(f.bh) + "\"><FModules><I Idx=\"" +
                      std::to_string(n) + "\"/></FModules></F>";
            // Each animation frame is given the same duration of 10.
            afs += "<AF FrameIdx=\"" + std::to_string(n) + "\" Duration=\"10\"/>";
            an += "<I Idx=\"" + std::to_string(n) + "\"/>";
            ++n;
        }
        an += "</A>";
    }
    // Every module refers to image 0, this single image name.
    return "<SpriteCollection Version=\"2.0\"><Image>none.png</Image><Modules>" + modules + "</Modules><FrameModules>" +
           fms + "</FrameModules><Frames>" + frames + "</Frames><AnimationFrames>" + afs +
           "</AnimationFrames><Animations>" + an + "</Animations></SpriteCollection>";
}

std::vector<FrameSpec> Repeat(FrameSpec f, int count) { return std::vector<FrameSpec>(static_cast<size_t>(count), f); }

std::vector<AnimSpec> FixtureAnims() {
    std::vector<AnimSpec> a;
    // Fourteen placeholder animations take indices 0 to 13: 6 is TIP, 13 is POP and the rest are
    // FIXED, each with eleven 8 by 8 frames. This puts BTN at 14, CHK at 15, SLD at 16, LST at 17
    // and INP at 18.
    for (int i = 0; i < 14; ++i) a.push_back({i == 6 ? "TIP" : i == 13 ? "POP" : "FIXED", Repeat(Box(0, 0, 8, 8), 11)});
    a.push_back({"BTN", Repeat(Box(0, 0, 20, 50), 9)});
    a.push_back({"CHK", Repeat(Box(0, 0, 30, 30), 2)});
    // Slider: caps 8 wide, track 28 high, thumb 30 x 34 centred on the value,
    // arrows 28 x 28 left of the left cap and right of the right cap.
    std::vector<FrameSpec> s(12, Box(0, 0, 8, 28));
    // Frame 0 is the left cap, placed 8 to the left of the control's origin.
    s[0] = Box(-8, 0, 8, 28);
    s[1] = Box(0, 0, 16, 28);
    // The thumb frames 3 to 5 are 30 by 34, starting 15 left of and 3 above the value point, so
    // they are centred on it.
    s[3] = s[4] = s[5] = Box(-15, -3, 30, 34);
    // The left arrow frames start 36 to the left of the origin: the 8-wide cap plus the 28-wide
    // arrow.
    s[6] = s[7] = s[8] = Box(-36, 0, 28, 28);
    s[9] = s[10] = s[11] = Box(8, 0, 28, 28);
    a.push_back({"SLD", s});
    // Eighteen list frames: 12 by 12 by default, 20 by 20 for frames 10 to 16, and 20 by 36 for
    // frame 17.
    std::vector<FrameSpec> l(18, Box(0, 0, 12, 12));
    for (int i = 10; i <= 16; ++i) l[static_cast<size_t>(i)] = Box(0, 0, 20, 20);
    l[17] = Box(0, 0, 20, 36);
    a.push_back({"LST", l});
    a.push_back({"INP", Repeat(Box(0, 0, 16, 44), 4)});
    return a;
}

// One 10 by 14 module per glyph, each drawn 12 above the baseline. SetUp passes the alphabet's
// length, so there is one glyph for each alphabet character.
std::string FontXml(int glyphs) {
    std::string m, fm;
    for (int i = 0; i < glyphs; ++i) {
        m += "<M X=\"0\" Y=\"0\" W=\"10\" H=\"14\"/>";
        fm += "<FM ModuleIdx=\"" + std::to_string(i) + "\" OY=\"-12\"/>";
    }
    return "<SpriteCollection Version=\"2.0\"><FontData ID=\"FONTID_SMALL\"/><Image>font.png</Image><Modules>" + m +
           "</Modules><FrameModules>" + fm + "</FrameModules></SpriteCollection>";
}

// %ALPHA% is replaced in SetUp. Positions follow the order of the T elements: STR_HELLO is 0,
// STR_ROWS is 1 (three lines, each ending in a newline) and STR_LONG is 2.
const char* kStrings =
    "<LumethTexts Version=\"1.0\"><Alphabet>%ALPHA%</Alphabet><Texts Lang=\"en\">"
    "<T ID=\"STR_HELLO\">Hello</T>"
    "<T ID=\"STR_ROWS\">Ann\nBob\nCid\n</T>"
    "<T ID=\"STR_LONG\">One two three four five six seven eight nine ten eleven twelve thirteen</T>"
    "</Texts></LumethTexts>";

// A layer file with the test layers; extra is spliced into the root.
std::string Interfaces(const std::string& extraLayers = "") {
    // The layers come in the order A, B, INPUT, LIST and then any extra ones, so m_Definitions[4]
    // is the first extra layer.
    return "<Interfaces Version=\"1.0\" SpriteCollection=\"ui.bsx\">"
           "<Layer ID=\"LAYER_A\" X=\"10\" Y=\"20\">"
           "<C Type=\"Button\" ID=\"CTRL_BUT_ONE\" X=\"0\" Y=\"0\" W=\"100\" H=\"50\" animID=\"BTN\" FontID=\"FONTID_SMALL\" stringID=\"STR_HELLO\"/>"
           "<C Type=\"Button\" ID=\"CTRL_BUT_TWO\" X=\"0\" Y=\"0\" W=\"100\" H=\"50\" animID=\"BTN\"/>"
           "<C Type=\"Checkbox\" ID=\"CTRL_CHECK\" X=\"0\" Y=\"100\" W=\"30\" H=\"30\" animID=\"CHK\" FontID=\"FONTID_SMALL\" stringID=\"STR_HELLO\"/>"
           "<C Type=\"Slider\" ID=\"CTRL_SLIDER\" X=\"-100\" Y=\"200\" W=\"200\" H=\"28\" animID=\"SLD\"/>"
           "</Layer>"
           "<Layer ID=\"LAYER_B\" isBlocking=\"1\" isDarkening=\"1\" isAnimated=\"0\">"
           "<C Type=\"Button\" ID=\"CTRL_BUT_B\" X=\"0\" Y=\"0\" W=\"100\" H=\"50\" animID=\"BTN\"/>"
           "</Layer>"
           "<Layer ID=\"LAYER_INPUT\">"
           "<C Type=\"Inputbox\" ID=\"CTRL_INPUT_NEWPLAYER\" X=\"0\" Y=\"0\" W=\"200\" H=\"44\" animID=\"INP\" FontID=\"FONTID_SMALL\" maxLen=\"4\"/>"
           "<C Type=\"Button\" ID=\"CTRL_BUT_NEWPLAYER\" X=\"0\" Y=\"60\" W=\"100\" H=\"50\" animID=\"BTN\"/>"
           "</Layer>"
           "<Layer ID=\"LAYER_LIST\">"
           "<C Type=\"Listbox\" ID=\"CTRL_LIST\" X=\"0\" Y=\"0\" W=\"200\" H=\"140\" animID=\"LST\" FontID=\"FONTID_SMALL\" stringID=\"STR_ROWS\"/>"
           "<C Type=\"Listbox\" ID=\"CTRL_LONGLIST\" X=\"300\" Y=\"0\" W=\"60\" H=\"40\" animID=\"LST\" FontID=\"FONTID_SMALL\" stringID=\"STR_LONG\"/>"
           "</Layer>" +
           extraLayers + "</Interfaces>";
}

// Builds a throwaway game folder for each test and points the exe, user and data folders at it. It
// writes the strings, font and sprite files there; each test then writes its own interfaces file
// through Load. The manager and the mouse state are globals that outlive a test, so SetUp resets
// them and TearDown unloads the manager and removes the tooltip and popup at once.
class ControlsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's of pattern itself, and m_Dir takes the resulting name.
        char pattern[] = "/tmp/velmora-ui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        fs::create_directories(m_Dir / "Data" / "interfaces");
        std::u16string game = GamePath(m_Dir.string() + "/");
        StringCchCopyW(g_ExeFolder, MAX_PATH, game.c_str());
        StringCchCopyW(g_UserFolder, MAX_PATH, game.c_str());
        // The data folder is the exe folder with "Data" appended, which matches the Data directory
        // created above.
        StringCchPrintfW(g_DataFolder, MAX_PATH, u"%sData", g_ExeFolder);
        ResetErrorLog();

        std::string strings = kStrings;
        // The 7 is the length of "%ALPHA%".
        strings.replace(strings.find("%ALPHA%"), 7, kAlphabet);
        WriteText("Data/strings.xml", strings);
        ASSERT_EQ(m_Strings.LoadStringsXML(DataPath(u"\\strings.xml").c_str()), S_OK);
        WriteText("Data/font.bsx", FontXml(static_cast<int>(strlen(kAlphabet))));
        m_Fonts.SetManagersPtr(&m_Strings);
        ASSERT_EQ(m_Fonts.AddFontXML(DataPath(u"\\font.bsx").c_str(), nullptr), S_OK);
        WriteText("Data/interfaces/ui.bsx", SpriteSetXml(FixtureAnims()));

        // The globals are reset before Init, so no event, handler, mouse position or ticker state
        // carries over from the previous test.
        g_Events.clear();
        g_OnEvent = nullptr;
        g_MouseX = g_MouseY = 0;
        g_MouseLeft = 0;
        g_MouseOutside = false;
        g_Ticker.Reset();
        g_ControlsManager.Init(&m_Strings, &m_Fonts);
        g_ControlsManager.SetEventHandler(Record);
    }
    void TearDown() override {
        g_ControlsManager.Unload();
        g_ControlsManager.SetEventHandler(nullptr);
        g_ControlsManager.HideTooltip(true);
        g_ControlsManager.HidePopup(true);
        m_Fonts.ReleaseAll();
        g_MouseLeft = 0;
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }

    std::u16string DataPath(const char16_t* rel) { return std::u16string(g_DataFolder) + rel; }
    // Paths are relative to the temporary folder; an existing file is overwritten.
    void WriteText(const fs::path& rel, const std::string& text) { std::ofstream(m_Dir / rel) << text; }
    // error.log is read from the folder root, which is also the user folder.
    std::string Log() {
        std::ifstream in(m_Dir / "error.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every test rewrites the same interfaces file, so each load sees only the xml it is given.
    HRESULT Load(const std::string& xml) {
        WriteText("Data/interfaces/interfaces.xml", xml);
        return g_ControlsManager.LoadInterfacesXML(DataPath(u"\\interfaces\\interfaces.xml").c_str());
    }
    // One frame with the mouse at (x, y) screen and the left button state.
    void Frame(int x, int y, int button, float dt = 0.02f) {
        g_MouseX = x;
        g_MouseY = y;
        g_MouseLeft = button;
        g_Ticker.Update(dt);
        g_ControlsManager.Update(dt, 0.0f);
    }
    CLayer* Shown(const char* name) { return g_ControlsManager.FindShownLayer(name); }
    // Counts recorded events for one control name and one event kind.
    int Count(const char* control, int32_t event) {
        int n = 0;
        for (const Event& e : g_Events)
            if (e.control == H(control) && e.event == event) ++n;
        return n;
    }

    fs::path m_Dir;
    CStringsManager m_Strings;
    CTexturedFontsManager m_Fonts;
};

// ---------------------------------------------------------------------------
TEST_F(ControlsTest, ReadsLayersAndControlsFromTheFile) {
    // The extra layer has no ID and four controls. Gadget is an unknown type, CinematicDialog
    // yields no control, and the Inputbox and Label exercise maxLen and the label's layout
    // attributes.
    ASSERT_EQ(Load(Interfaces("<Layer X=\"1\"><C Type=\"Gadget\" ID=\"X\"/><C Type=\"CinematicDialog\"/>"
                              "<C Type=\"Inputbox\" maxLen=\"900\"/><C Type=\"Label\" wrapText=\"yes\" "
                              "align=\"right\" valign=\"vcenter\"/></Layer>")),
              S_OK);
    // Four layers from Interfaces() plus the nameless one.
    ASSERT_EQ(g_ControlsManager.m_Definitions.size(), 5u);
    const CLayer* a = g_ControlsManager.m_Definitions[0];
    EXPECT_EQ(a->id, H("LAYER_A"));
    EXPECT_EQ(a->X, 10);
    EXPECT_EQ(a->Y, 20);
    EXPECT_TRUE(a->isAnimated);
    EXPECT_FALSE(a->isBlocking);
    ASSERT_EQ(a->controls.size(), 4u);
    EXPECT_EQ(a->controls[0]->kind, CTRL_KIND_BUTTON);
    // 14 is BTN's index after the fourteen placeholders. The font is 0, the only one added, and
    // string 0 is STR_HELLO.
    EXPECT_EQ(a->controls[0]->animation, 14);
    EXPECT_EQ(a->controls[0]->font, 0);
    EXPECT_EQ(a->controls[0]->string, 0);
    EXPECT_EQ(a->controls[1]->string, -1);  // optional caption absent
    EXPECT_EQ(a->controls[1]->font, -1);    // no font named
    const CLayer* b = g_ControlsManager.m_Definitions[1];
    EXPECT_TRUE(b->isBlocking && b->isDarkening && !b->isAnimated);
    EXPECT_TRUE(g_ControlsManager.m_Definitions[2]->hasInputBox);

    // The nameless layer: id 0 with a warning; the unknown type skipped; the
    // cinematic dialog accepted without a control; maxLen capped.
    const CLayer* e = g_ControlsManager.m_Definitions[4];
    EXPECT_EQ(e->id, 0u);
    ASSERT_EQ(e->controls.size(), 2u);
    // A maxLen of 900 is cut to 259.
    EXPECT_EQ(static_cast<CCtrlInputbox*>(e->controls[0])->maxLength, 259);
    EXPECT_EQ(e->controls[0]->id, 0u);
    // wrapText, align="right" and valign="vcenter" together give exactly this set of flag bits.
    EXPECT_EQ(static_cast<CCtrlLabel*>(e->controls[1])->drawFlags, 64 | 256 | 4 | 32);
    std::string log = Log();
    EXPECT_NE(log.find("Layer ID empty in file"), std::string::npos);
    EXPECT_NE(log.find("Unknown control: Gadget. Skipping!"), std::string::npos);
}

TEST_F(ControlsTest, RefusesBadInterfaceFiles) {
    struct Case {
        std::string xml;
        const char* report;
    } cases[] = {
        {"<Interfaces", "Unable to load Interfaces XML"},
        {"<Interfaces Version=\"1.01\" SpriteCollection=\"ui.bsx\"/>", "Interfaces XML wrong version"},
        {"<Other Version=\"1.0\"/>", "Interfaces XML wrong version"},
        {"<Interfaces Version=\"1\"/>", "didn't specify SpriteCollection"},
        {"<Interfaces Version=\"1.0\" SpriteCollection=\"missing.bsx\"/>", "FAILED(hr)"},
    };
    // Each case clears the log, so its report can't have come from an earlier case.
    for (const Case& c : cases) {
        ResetErrorLog();
        EXPECT_TRUE(FAILED(Load(c.xml))) << c.xml;
        EXPECT_FALSE(g_ControlsManager.m_Loaded);
        EXPECT_TRUE(g_ControlsManager.m_Definitions.empty());
        EXPECT_NE(Log().find(c.report), std::string::npos) << c.xml;
    }
    ClearQuitMessage();
    // After the failures there are no definitions, so any layer is refused.
    EXPECT_EQ(g_ControlsManager.ShowLayer("LAYER_A", 0, 0, 0), -1);
}

// Places and sizes beyond twice the screen's width are held to it with a
// warning each: such a layer updates under the mouse and its frame draws in
// a bounded number of tiles.
TEST_F(ControlsTest, PlacesAndSizesOutOfRangeAreHeldToTwiceTheScreen) {
    struct Case {
        const char* attribute;
        const char* text;
        int32_t expected;
        const char* told;  // the warning's words, or none
    };
    // The warning shows that a Y too long for an int is read as -2147483648 before it is held to
    // -2048. 2048 is twice the 1024 width the placement tests centre on.
    const Case layerCases[] = {
        {"X", "2147483647", 2048, "X=2147483647 out of range, 2048 used:"},
        {"Y", "-5555555555555555555555555555", -2048, "Y=-2147483648 out of range, -2048 used:"},
    };
    // -2048 sits exactly on the limit and passes silently; 2049 is one past it. The oversized W is
    // read as 2147483647.
    const Case controlCases[] = {
        {"X", "-2048", -2048, nullptr},
        {"Y", "2049", 2048, "Y=2049 out of range, 2048 used:"},
        {"W", "7777777777777777777777777777777777777770", 2048, "W=2147483647 out of range, 2048 used:"},
        {"H", "-3000", -2048, "H=-3000 out of range, -2048 used:"},
    };
    std::string layer = "<Layer ID=\"LAYER_FAR\"";
    for (const Case& c : layerCases) layer += std::string(" ") + c.attribute + "=\"" + c.text + "\"";
    layer += "><C Type=\"Frame\" ID=\"CTRL_FRAME\" animID=\"FIXED\"";
    for (const Case& c : controlCases) layer += std::string(" ") + c.attribute + "=\"" + c.text + "\"";
    layer += "/></Layer>";
    ASSERT_EQ(Load(Interfaces(layer)), S_OK);
    const CLayer* def = g_ControlsManager.m_Definitions.back();
    ASSERT_EQ(def->controls.size(), 1u);
    const CCtrlBase* frame = def->controls[0];
    // Kept in the same order as layerCases and controlCases, so the two loops below pair each case
    // with its value by index.
    const int32_t layerValues[] = {def->X, def->Y};
    const int32_t controlValues[] = {frame->X, frame->Y, frame->W, frame->H};
    const std::string log = Log();
    auto check = [&](const Case& c, int32_t value) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.text);
        EXPECT_EQ(value, c.expected);
        if (c.told) {
            EXPECT_NE(log.find(std::string("Interfaces XML ") + c.told), std::string::npos) << log;
        }
    };
    for (size_t i = 0; i < std::size(layerCases); ++i) check(layerCases[i], layerValues[i]);
    for (size_t i = 0; i < std::size(controlCases); ++i) check(controlCases[i], controlValues[i]);
    // No warning names the in-range X of the control.
    EXPECT_EQ(log.find("X=-2048"), std::string::npos) << "a value within range is not told";

    ASSERT_GE(g_ControlsManager.ShowLayerAt("LAYER_FAR", 1.0f, 512, 384), 0);
    for (int i = 0; i < 3; ++i) {
        // The mouse goes to (0, 767), (500, 467) and (1000, 167), with the button up, pressed and
        // up. There is no expectation here: the frames only have to update and render.
        Frame(i * 500, 767 - i * 300, i & 1);
        for (CCtrlBase* c : Shown("LAYER_FAR")->controls) c->Render();
    }
}

// ---------------------------------------------------------------------------
TEST_F(ControlsTest, ShowingAndClosingLayers) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    EXPECT_EQ(g_ControlsManager.ShowLayer("LAYER_A", 0.0f, 512, 384), 0);
    CLayer* a = Shown("LAYER_A");
    ASSERT_NE(a, nullptr);
    // The definition's offset plus the given position: 10 + 512 = 522 and 20 + 384 = 404.
    EXPECT_EQ(a->X, 522);
    EXPECT_EQ(a->Y, 404);
    EXPECT_EQ(g_ControlsManager.ShowLayer("LAYER_A", 0.0f, 0, 0), -1);  // already shown
    EXPECT_EQ(g_ControlsManager.ShowLayer("LAYER_NONE", 0.0f, 0, 0), -1);
    // An unknown name leaves this report in the log.
    EXPECT_NE(Log().find("Layer definition not found! LAYER_NONE"), std::string::npos);

    // A sixth of a second to fade in.
    for (int i = 0; i < 9; ++i) Frame(0, 0, 0, 1.0f / 60.0f);
    EXPECT_LT(a->alpha, 1.0f);
    Frame(0, 0, 0, 1.0f / 60.0f);
    Frame(0, 0, 0, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(a->alpha, 1.0f);

    // Fading out, it can't be shown again; ShowLayerAt shows a second copy,
    // and one close closes both.
    g_ControlsManager.CloseLayer(H("LAYER_A"), false);
    Frame(0, 0, 0);
    EXPECT_EQ(g_ControlsManager.ShowLayer("LAYER_A", 0.0f, 0, 0), -1);
    // The second, separate shown copy is returned as 1.
    EXPECT_EQ(g_ControlsManager.ShowLayerAt("LAYER_A", 1.0f, 0, 0), 1);
    g_ControlsManager.CloseLayer(H("LAYER_A"), false);
    for (int i = 0; i < 20; ++i) Frame(0, 0, 0);
    EXPECT_EQ(g_ControlsManager.GetShownCount(), 0);
    EXPECT_EQ(g_ControlsManager.GetTopLayer(), nullptr);

    // Closing at once removes the layer in the very next update.
    g_ControlsManager.ShowLayer("LAYER_B", 1.0f, 0, 0);
    g_ControlsManager.CloseAllLayers(true);
    Frame(0, 0, 0);
    EXPECT_EQ(g_ControlsManager.GetShownCount(), 0);
}

TEST_F(ControlsTest, ShownLayersAreCopiesOfTheirDefinition) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    g_ControlsManager.ShowLayer("LAYER_A", 1.0f, 0, 0);
    // The change is made on the shown copy. An unknown control name returns 0 and changes nothing.
    Shown("LAYER_A")->SetControlParam("CTRL_BUT_ONE", CTRL_PARAM_DISABLED, 1, 0);
    EXPECT_EQ(Shown("LAYER_A")->SetControlParam("CTRL_NOTHERE", CTRL_PARAM_DISABLED, 1, 0), 0);
    EXPECT_FALSE(g_ControlsManager.m_Definitions[0]->controls[0]->disabled);
    g_ControlsManager.CloseAllLayers(true);
    Frame(0, 0, 0);
    g_ControlsManager.ShowLayer("LAYER_A", 1.0f, 0, 0);
    // A layer shown again is copied afresh from its definition, so the disabled flag does not come
    // back.
    EXPECT_FALSE(Shown("LAYER_A")->FindControl("CTRL_BUT_ONE")->disabled);
}

TEST_F(ControlsTest, BlockingThroughTheFadeAndModalPopupOnlyWhenShown) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    g_ControlsManager.ShowLayer("LAYER_B", 0.0f, 512, 384);
    Frame(0, 0, 0);
    EXPECT_TRUE(g_ControlsManager.m_InputBlocked);  // from its first fade-in frame
    for (int i = 0; i < 10; ++i) Frame(0, 0, 0);
    g_ControlsManager.CloseLayer(H("LAYER_B"), false);
    int frames = 0;
    while (g_ControlsManager.GetShownCount() > 0 && frames < 100) {
        EXPECT_TRUE(g_ControlsManager.m_InputBlocked) << "frame " << frames;
        Frame(0, 0, 0);
        ++frames;
    }
    // The fade out takes more than one frame, and input stays blocked through all of them.
    EXPECT_GT(frames, 1);
    Frame(0, 0, 0);
    EXPECT_FALSE(g_ControlsManager.m_InputBlocked);

    // A modal popup: not while fading in, set while shown, not while fading out.
    IntRect box(100, 100, 300, 0);
    ASSERT_TRUE(g_ControlsManager.ShowPopup(test::StringAt(0), &box, nullptr, true, 0.0f));
    EXPECT_FALSE(g_ControlsManager.ShowPopup(test::StringAt(1), nullptr, nullptr, false, 0.0f));  // never replaces one
    // The refused request left the shown string at 0.
    EXPECT_EQ(g_ControlsManager.m_PopupString, 0);
    Frame(0, 0, 0, 0.1f);
    // State 1 is fading in and 2 is shown; 0.4 s in, it is shown, and blocking starts only on the
    // frame after.
    EXPECT_EQ(g_ControlsManager.m_PopupState, 1);
    EXPECT_FALSE(g_ControlsManager.m_InputBlocked);
    for (int i = 0; i < 3; ++i) Frame(0, 0, 0, 0.1f);
    EXPECT_EQ(g_ControlsManager.m_PopupState, 2);
    Frame(0, 0, 0, 0.1f);
    EXPECT_TRUE(g_ControlsManager.m_InputBlocked);
    Frame(10, 10, 1);  // a press outside a modal popup does not close it
    EXPECT_EQ(g_ControlsManager.m_PopupState, 2);
    Frame(150, 110, 1);  // inside
    // -1 is the fading out state.
    EXPECT_EQ(g_ControlsManager.m_PopupState, -1);
    // The release after the closing press unblocks input.
    Frame(150, 110, 2);
    EXPECT_FALSE(g_ControlsManager.m_InputBlocked);
}

// A modal popup sends the tooltip away, and no tooltip comes up beside it:
// not one asked for in the frame that raised the box (after a tooltip whose
// wait had run out), nor while it is shown; once it is gone, they come again.
TEST_F(ControlsTest, NoTooltipComesUpBesideAModalPopup) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    // Passing true starts the tooltip with the short 0.1 s wait seen in the test further down, not
    // the full second.
    g_ControlsManager.ShowTooltip(test::StringAt(0), true);
    for (int i = 0; i < 10; ++i) Frame(100, 100, 0, 0.1f);
    ASSERT_FLOAT_EQ(g_ControlsManager.m_TooltipAlpha, 1.0f);
    ASSERT_LE(g_ControlsManager.m_TooltipDelay, 0.0f);

    IntRect box(100, 300, 300, 0);
    ASSERT_TRUE(g_ControlsManager.ShowPopup(test::StringAt(1), &box, nullptr, true, 0.0f));
    g_ControlsManager.ShowTooltip(test::StringAt(2), false);  // the board, later in the same frame
    for (int i = 0; i < 6; ++i) {
        Frame(100, 100, 0, 0.1f);
        // The request is repeated every frame while the modal box is up, and each one is refused.
        g_ControlsManager.ShowTooltip(test::StringAt(2), false);
    }
    ASSERT_EQ(g_ControlsManager.m_PopupState, 2);
    EXPECT_EQ(g_ControlsManager.m_TooltipAlpha, 0.0f);
    EXPECT_EQ(g_ControlsManager.m_TooltipString, -1);

    Frame(150, 310, 1);  // closes the box
    // Five frames of 0.1 s finish the popup's fade out, leaving state 0.
    for (int i = 0; i < 5; ++i) Frame(150, 310, 0, 0.1f);
    ASSERT_EQ(g_ControlsManager.m_PopupState, 0);
    g_ControlsManager.ShowTooltip(test::StringAt(2), false);
    // 1.5 s covers the one-second wait and the start of the fade in.
    for (int i = 0; i < 15; ++i) Frame(100, 100, 0, 0.1f);
    EXPECT_EQ(g_ControlsManager.m_TooltipString, test::StringAt(2));
    EXPECT_GT(g_ControlsManager.m_TooltipAlpha, 0.0f);
}

TEST_F(ControlsTest, PopupWithADelayWaitsForTheLayersToGo) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    g_ControlsManager.ShowLayer("LAYER_A", 1.0f, 0, 0);
    ASSERT_TRUE(g_ControlsManager.ShowPopup(test::StringAt(0), nullptr, nullptr, false, 1.0f));
    // While LAYER_A is shown, the delay does not run down at all.
    for (int i = 0; i < 20; ++i) Frame(0, 0, 0, 0.1f);
    EXPECT_FLOAT_EQ(g_ControlsManager.m_PopupDelay, 1.0f);
    g_ControlsManager.CloseAllLayers(true);
    Frame(0, 0, 0, 0.1f);  // the layer goes; the popup waits its second
    int waited = 0;
    while (g_ControlsManager.m_PopupDelay > 0.0f && waited < 100) {
        EXPECT_EQ(g_ControlsManager.m_PopupAlpha, 0.0f);
        Frame(0, 0, 0, 0.1f);
        ++waited;
    }
    // Ten frames of 0.1 s use up the one-second delay; the tolerance of one frame allows for float
    // sums.
    EXPECT_NEAR(waited, 10, 1);
    Frame(0, 0, 0, 0.1f);
    Frame(0, 0, 0, 0.1f);
    EXPECT_EQ(g_ControlsManager.m_PopupState, 1);
    EXPECT_NEAR(g_ControlsManager.m_PopupAlpha, 0.8f, 1e-5);
    Frame(0, 0, 0, 0.1f);
    EXPECT_EQ(g_ControlsManager.m_PopupState, 2);
    Frame(900, 700, 1);  // non-modal: any press closes it
    EXPECT_EQ(g_ControlsManager.m_PopupState, -1);
}

TEST_F(ControlsTest, PopupAndTooltipPlacement) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    // One line of the default-metric font measures 35 high.
    struct Case {
        float ax, ay;
        int y;
    } popups[] = {{500, 500, (384 - 35) / 2}, {0, 500, (768 - 35) / 2}, {500, 100, 384 + (384 - 35) / 2}};
    for (const Case& c : popups) {
        float arrow[4] = {c.ax, c.ay, c.ax + 10, c.ay + 10};
        ASSERT_TRUE(g_ControlsManager.ShowPopup(test::StringAt(0), nullptr, arrow, false, 0.0f));
        EXPECT_EQ(g_ControlsManager.m_PopupRect.x, 312);
        EXPECT_EQ(g_ControlsManager.m_PopupRect.width, 400);
        EXPECT_EQ(g_ControlsManager.m_PopupRect.y, c.y) << c.ax << "," << c.ay;
        g_ControlsManager.HidePopup(true);
    }

    struct Tip {
        int mx, my, x, y;
    } tips[] = {{600, 500, 250, 415}, {100, 100, 150, 150}, {511, 383, 561, 433}, {512, 384, 162, 299}};
    for (const Tip& t : tips) {
        g_MouseX = t.mx;
        g_MouseY = t.my;
        // Hiding at once clears the previous tooltip, so each request places a new one.
        g_ControlsManager.HideTooltip(true);
        g_ControlsManager.ShowTooltip(test::StringAt(0), false);
        EXPECT_EQ(g_ControlsManager.m_TooltipRect.x, t.x) << t.mx << "," << t.my;
        EXPECT_EQ(g_ControlsManager.m_TooltipRect.y, t.y) << t.mx << "," << t.my;
        EXPECT_EQ(g_ControlsManager.m_TooltipRect.width, 300);
        EXPECT_EQ(g_ControlsManager.m_TooltipRect.height, 35);
    }
}

TEST_F(ControlsTest, TooltipWaitsFadesAndCannotBeRequestedWhileFading) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    g_MouseX = 100;
    g_MouseY = 100;
    g_ControlsManager.ShowTooltip(test::StringAt(0), false);
    // Nine frames are 0.9 s of the one-second wait, so nothing shows yet; five more make 1.4 s.
    for (int i = 0; i < 9; ++i) Frame(100, 100, 0, 0.1f);
    EXPECT_EQ(g_ControlsManager.m_TooltipAlpha, 0.0f);  // the first second
    for (int i = 0; i < 5; ++i) Frame(100, 100, 0, 0.1f);
    EXPECT_GT(g_ControlsManager.m_TooltipAlpha, 0.0f);
    g_ControlsManager.HideTooltip(false);
    Frame(100, 100, 0, 0.05f);
    // A request while the tooltip fades out leaves it in state -1.
    g_ControlsManager.ShowTooltip(test::StringAt(0), false);  // the one fading out: nothing
    EXPECT_EQ(g_ControlsManager.m_TooltipState, -1);
    for (int i = 0; i < 10; ++i) Frame(100, 100, 0, 0.1f);
    EXPECT_EQ(g_ControlsManager.m_TooltipString, -1);
    g_ControlsManager.ShowTooltip(test::StringAt(0), true);
    EXPECT_EQ(g_ControlsManager.m_TooltipState, 1);
    EXPECT_FLOAT_EQ(g_ControlsManager.m_TooltipDelay, 0.1f);
    // With the mouse outside the window, a request leaves the tooltip in state -1 rather than
    // starting one.
    g_MouseOutside = true;
    g_ControlsManager.ShowTooltip(test::StringAt(1), false);
    EXPECT_EQ(g_ControlsManager.m_TooltipState, -1);
}

// ---------------------------------------------------------------------------
TEST_F(ControlsTest, TypedCharactersAndKeys) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    g_ControlsManager.ShowLayer("LAYER_INPUT", 1.0f, 0, 0);
    Frame(0, 0, 0);
    auto* box = static_cast<CCtrlInputbox*>(Shown("LAYER_INPUT")->FindControl("CTRL_INPUT_NEWPLAYER"));
    ASSERT_NE(box, nullptr);

    g_ControlsManager.OnKey(8);  // backspace on an empty box
    EXPECT_EQ(box->length, 0);
    g_ControlsManager.OnKey(13);  // enter with an empty name still clicks
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0].layer, H("LAYER_INPUT"));
    EXPECT_EQ(g_Events[0].control, H("CTRL_BUT_NEWPLAYER"));
    EXPECT_EQ(g_Events[0].event, GUI_EVENT_CLICK);

    // Not letters or digits, or not in the strings file's alphabet: refused.
    for (WCHAR c : std::u16string(u" .!\n\tZ")) g_ControlsManager.OnChar(c);
    EXPECT_EQ(box->length, 0);
    // 'y' is dropped because the box already holds four characters.
    for (WCHAR c : std::u16string(u"Ab3xy")) g_ControlsManager.OnChar(c);
    EXPECT_EQ(box->length, 4);  // maxLen 4
    EXPECT_EQ(std::u16string(box->text), u"Ab3x");
    g_ControlsManager.OnKey(8);
    EXPECT_EQ(std::u16string(box->text), u"Ab3");
    g_ControlsManager.OnKey(65);  // any other key: nothing
    EXPECT_EQ(g_Events.size(), 1u);

    // A top layer without an input box takes nothing.
    g_ControlsManager.ShowLayer("LAYER_B", 1.0f, 0, 0);
    Frame(0, 0, 0);
    g_ControlsManager.OnChar(u'A');
    g_ControlsManager.OnKey(13);
    EXPECT_EQ(box->length, 3);
    EXPECT_EQ(g_Events.size(), 1u);
}

// ---------------------------------------------------------------------------
TEST_F(ControlsTest, ButtonClicksOnlyOnPressAndReleaseOverIt) {
    // Outside steps use (300, 600), away from every control of LAYER_A.
    ASSERT_EQ(Load(Interfaces()), S_OK);
    // Button one of LAYER_A lies at (10..110, 20..70) on the screen.
    struct Step {
        bool inside;
        int button;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool disabled;
        int clicks;
    } cases[] = {
        {"press and release over it", {{true, 0}, {true, 1}, {true, 2}, {true, 3}, {true, 0}}, false, 1},
        {"moved off while held", {{true, 1}, {true, 2}, {false, 2}, {false, 3}}, false, 0},
        {"off, back over, released", {{true, 1}, {false, 2}, {true, 2}, {true, 3}}, false, 0},
        {"pressed outside, released over it", {{false, 1}, {false, 2}, {true, 2}, {true, 3}}, false, 0},
        {"disabled", {{true, 1}, {true, 2}, {true, 3}}, true, 0},
    };
    for (const Case& c : cases) {
        g_Events.clear();
        // Each case starts from a fresh shown copy, so the disabled flag or a held state can't
        // carry into the next case.
        g_ControlsManager.CloseAllLayers(true);
        Frame(0, 0, 0);
        g_ControlsManager.ShowLayer("LAYER_A", 1.0f, 0, 0);
        if (c.disabled) Shown("LAYER_A")->SetControlParam("CTRL_BUT_ONE", CTRL_PARAM_DISABLED, 1, 0);
        for (const Step& s : c.steps) Frame(s.inside ? 50 : 300, s.inside ? 40 : 600, s.button);
        EXPECT_EQ(Count("CTRL_BUT_ONE", GUI_EVENT_CLICK), c.clicks) << c.name;
    }
    // This is the copy from the last, disabled case: after the release it keeps no state flags and
    // no glow.
    auto* one = static_cast<CCtrlButton*>(Shown("LAYER_A")->FindControl("CTRL_BUT_ONE"));
    EXPECT_EQ(one->stateFlags, 0);
    EXPECT_EQ(one->glow, 0.0f);
}

// The handler shows another layer from inside the control loop: the loop
// finishes over the layer it began with and the new layer's controls wait.
TEST_F(ControlsTest, HandlerShowingALayerMidLoop) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    g_ControlsManager.ShowLayer("LAYER_A", 1.0f, 0, 0);
    g_OnEvent = [](const Event& e) {
        if (e.control == H("CTRL_BUT_ONE")) g_ControlsManager.ShowLayer("LAYER_B", 1.0f, 10, 20);
    };
    Frame(50, 40, 1);
    Frame(50, 40, 3);
    ASSERT_EQ(g_Events.size(), 2u);
    EXPECT_EQ(g_Events[0].control, H("CTRL_BUT_ONE"));
    // Button two lies under the same point in the same layer, so the loop still reaches it after
    // the handler has shown LAYER_B.
    EXPECT_EQ(g_Events[1].control, H("CTRL_BUT_TWO"));  // same place, same layer
    EXPECT_EQ(g_ControlsManager.GetTopLayer(), Shown("LAYER_B"));
    // LAYER_B's button saw none of the press that raised it.
    EXPECT_EQ(Shown("LAYER_B")->FindControl("CTRL_BUT_B")->stateFlags, 0);
    // While the top layer is closing, nothing below it gets input.
    g_ControlsManager.CloseLayer(H("LAYER_B"), false);
    g_Events.clear();
    Frame(50, 40, 1);
    Frame(50, 40, 3);
    // Even while LAYER_B fades out, its controls and those of LAYER_A below get no events.
    EXPECT_TRUE(g_Events.empty());
}

TEST_F(ControlsTest, CheckboxTogglesOnThePressAndSetParamIsSilent) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    g_ControlsManager.ShowLayer("LAYER_A", 1.0f, 0, 0);
    auto* check = static_cast<CCtrlCheckbox*>(Shown("LAYER_A")->FindControl("CTRL_CHECK"));
    // The checkbox covers 10 to 40 across and 120 to 150 down, so (20, 130) is over it. It is
    // already checked on the press frame.
    Frame(20, 130, 1);
    EXPECT_TRUE(check->checked);
    Frame(20, 130, 2);
    Frame(20, 130, 2);
    Frame(20, 130, 3);
    ASSERT_EQ(Count("CTRL_CHECK", GUI_EVENT_CHECKBOX), 1);
    // One event is sent for the whole press and release, with v1 1 for checked.
    EXPECT_EQ(g_Events.back().v1, 1);

    g_Events.clear();
    // SetParam returns 1 for a parameter it handles and sends no event; the frame at the end
    // confirms none was queued.
    EXPECT_EQ(check->SetParam(CTRL_PARAM_CHECKED, 0, 0), 1);
    EXPECT_FALSE(check->checked);
    auto* slider = static_cast<CCtrlSlider*>(Shown("LAYER_A")->FindControl("CTRL_SLIDER"));
    // 750 / 1000 gives 0.75; 3000 / 1000 is held to 1; a zero scale leaves the value unchanged.
    EXPECT_EQ(slider->SetParam(CTRL_PARAM_VALUE, 750, 1000), 1);
    EXPECT_FLOAT_EQ(slider->value, 0.75f);
    EXPECT_EQ(slider->SetParam(CTRL_PARAM_VALUE, 3000, 1000), 1);
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    EXPECT_EQ(slider->SetParam(CTRL_PARAM_VALUE, 1, 0), 1);  // no division by zero
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    // Parameter 9 is not one the slider handles, so it returns 0.
    EXPECT_EQ(slider->SetParam(9, 1, 1), 0);
    Frame(600, 700, 0);
    EXPECT_TRUE(g_Events.empty());
}

TEST_F(ControlsTest, SliderArrowStepsAndTrackJumps) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    g_ControlsManager.ShowLayer("LAYER_A", 1.0f, 0, 0);
    CLayer* a = Shown("LAYER_A");
    auto* slider = static_cast<CCtrlSlider*>(a->FindControl("CTRL_SLIDER"));
    slider->SetParam(CTRL_PARAM_VALUE, 500, 1000);
    // Layer origin (10, 20): the slider's track is x -90..110, y 220..248; the
    // left arrow x -126..-98, the right arrow x 118..146.
    EXPECT_EQ(slider->leftArrow.x, -136);
    EXPECT_EQ(slider->rightArrow.x, 108);

    // Held on the right arrow for ten 20 ms frames: ten steps, each reported.
    g_Ticker.Reset();
    Frame(135, 230, 1, 0.021f);
    for (int i = 0; i < 9; ++i) Frame(135, 230, 2, 0.021f);
    EXPECT_EQ(Count("CTRL_SLIDER", GUI_EVENT_SLIDER), 10);
    EXPECT_NEAR(slider->value, 0.7f, 1e-4);
    EXPECT_EQ(g_Events.back().v2, 1000);
    Frame(135, 230, 3, 0.02f);
    Frame(135, 230, 0, 0.02f);
    EXPECT_EQ(Count("CTRL_SLIDER", GUI_EVENT_SLIDER), 10);

    // Frames without the 20 ms flag move nothing.
    g_Events.clear();
    g_Ticker.Reset();
    // Three frames of 0.005 s make 15 ms, under 20 ms, so no step is taken.
    Frame(135, 230, 1, 0.005f);
    Frame(135, 230, 2, 0.005f);
    Frame(135, 230, 2, 0.005f);
    EXPECT_EQ(Count("CTRL_SLIDER", GUI_EVENT_SLIDER), 0);
    Frame(135, 230, 3, 0.005f);

    // A press on the track far from the value jumps there once; a drag
    // reports only moves of at least 0.01.
    g_Events.clear();
    // Across the track from -90 to 110, (-40 + 90) / 200 = 0.25, reported as 250 of 1000.
    Frame(-40, 230, 1);  // v = 0.25
    EXPECT_EQ(Count("CTRL_SLIDER", GUI_EVENT_SLIDER), 1);
    EXPECT_NEAR(slider->value, 0.25f, 1e-4);
    EXPECT_EQ(g_Events.back().v1, 250);
    // 51 / 200 = 0.255 is under the 0.01 threshold; at -20, 70 / 200 = 0.35 is reported.
    Frame(-39, 230, 2);  // 0.005 away
    EXPECT_EQ(Count("CTRL_SLIDER", GUI_EVENT_SLIDER), 1);
    Frame(-30 + 10, 230, 2);
    EXPECT_EQ(Count("CTRL_SLIDER", GUI_EVENT_SLIDER), 2);
    Frame(-30 + 10, 230, 3);
    Frame(300, 230, 0);
    EXPECT_EQ(Count("CTRL_SLIDER", GUI_EVENT_SLIDER), 2);
}

TEST_F(ControlsTest, ListBoxRowsAndScrolling) {
    ASSERT_EQ(Load(Interfaces()), S_OK);
    g_ControlsManager.ShowLayer("LAYER_LIST", 1.0f, 0, 0);
    CLayer* l = Shown("LAYER_LIST");
    auto* list = static_cast<CCtrlListbox*>(l->FindControl("CTRL_LIST"));
    // Three rows fit: no scroll bar, the whole width for the rows.
    EXPECT_EQ(list->maxScroll, 0);
    EXPECT_FALSE(list->hasScrollBar);
    EXPECT_EQ(list->ListRect().width, 200);
    EXPECT_EQ(list->Pitch(), 35);
    // A zero denominator (max scroll 0 + H 35 - pitch 35) leaves the scroll 0.
    list->H = 35;
    // Selection 2 of 3 is asked for with H set to 35, which is what gives the zero denominator.
    list->SetParam(CTRL_PARAM_SELECTION, 2, 3);
    EXPECT_EQ(list->scroll, 0.0f);
    list->H = 140;
    list->SetParam(CTRL_PARAM_SELECTION, 0, 3);

    Frame(50, 40, 1);  // row 1
    Frame(50, 40, 3);
    ASSERT_EQ(Count("CTRL_LIST", GUI_EVENT_LISTBOX), 1);
    EXPECT_EQ(g_Events.back().v1, 1);
    EXPECT_EQ(g_Events.back().v2, 0);
    Frame(50, 40, 1);  // the selected row again: nothing sent
    Frame(50, 40, 3);
    // With three rows, a press at y 130 hits no row, so the selection stays at 1.
    Frame(50, 130, 1);  // below the last row
    Frame(50, 130, 3);
    EXPECT_EQ(Count("CTRL_LIST", GUI_EVENT_LISTBOX), 1);
    EXPECT_EQ(list->selected, 1);

    // A text taller than the box scrolls, with the bar taking 20 pixels.
    auto* longList = static_cast<CCtrlListbox*>(l->FindControl("CTRL_LONGLIST"));
    EXPECT_GT(longList->maxScroll, 0);
    EXPECT_TRUE(longList->hasScrollBar);
    // The 60-wide box loses 20 to the bar. The track sits at 10 + 300 + 40 = 350.
    EXPECT_EQ(longList->ListRect().width, 40);
    EXPECT_EQ(longList->track.x, 350);
    EXPECT_EQ(longList->track.height, 70);
    // Holding the down arrow scrolls by 0.02 per 20 ms.
    g_Ticker.Reset();
    // (355, 50) falls inside the bar at x 350 to 370. Five frames of 0.021 s give five steps of
    // 0.02, which is 0.1.
    Frame(355, 50, 1, 0.021f);
    for (int i = 0; i < 4; ++i) Frame(355, 50, 2, 0.021f);
    EXPECT_NEAR(longList->scroll, 0.1f, 1e-4);
    Frame(355, 50, 3);
    // Parameter 0 lays the list out again and puts the scroll back.
    longList->SetParam(CTRL_PARAM_STRING, 1, 0);
    EXPECT_EQ(longList->scroll, 0.0f);
    // STR_LONG lays out as three rows: 3 * 35 - 40 = 65.
    EXPECT_EQ(longList->maxScroll, 3 * 35 - 40);
}

TEST_F(ControlsTest, ScoresListGlintCycle) {
    CCtrlScoresList s;
    EXPECT_FLOAT_EQ(s.glint, -0.5f);
    // 100 updates of 0.02 s raise the glint by 2, from -0.5 to 1.5; the next update starts it
    // again at -0.5.
    for (int i = 0; i < 100; ++i) s.Update(0.02f, 0.0f);
    EXPECT_NEAR(s.glint, 1.5f, 1e-3);
    s.Update(0.02f, 0.0f);
    EXPECT_FLOAT_EQ(s.glint, -0.5f);
    // The string parameter sets both the string and the scores value in one call.
    EXPECT_EQ(s.SetParam(CTRL_PARAM_STRING, 136, 146), 1);
    EXPECT_EQ(s.string, 136);
    EXPECT_EQ(s.scores, 146);
    EXPECT_EQ(s.SetParam(CTRL_PARAM_SELECTION, 4, 0), 1);
    EXPECT_EQ(s.highlighted, 4);
}

}  // namespace
