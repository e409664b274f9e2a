// Data/interfaces/interfaces.xml: every layer of the game's menus and dialogs
// with its controls, laid out around the point the layer is shown at; the
// captions are entries of the strings table, named by ID.
#include <set>

#include "Gen.h"
#include "Strings.h"
#include "UiGeometry.h"
#include "Xml.h"

namespace gen {

namespace {

// The id of the entry at a position the code fixes (player list, version,
// high-score names and scores).
std::string IdAt(int position) { return StringId(position); }

// Checks an id names an entry, so the interfaces never fall back silently.
std::string Str(const std::string& id) {
    // The returned index is discarded; the id itself is what goes into the XML.
    StringIndex(id);
    return id;
}

// Writes one layer at a time into the shared Xml: Begin opens a Layer element, each control method
// opens, fills and closes one C element, and End closes the layer. Calls must pair Begin with End,
// with controls between them. Control ids are checked for duplicates only within the current
// layer, so ids like CTRL_BUT_CANCEL recur across layers.
class LayerWriter {
public:
    explicit LayerWriter(Xml& x) : m_X(x) {}

    // The layer itself sits at (0, 0); every control's X and Y are offsets from the point the
    // layer is shown at. The id set is reset here, which is what limits the duplicate check to one
    // layer.
    void Begin(const char* id, bool blocking, bool darkening) {
        m_X.Open("Layer").Attr("ID", id).Attr("X", 0).Attr("Y", 0);
        m_X.Attr("isBlocking", blocking ? 1 : 0).Attr("isDarkening", darkening ? 1 : 0).Attr("isAnimated", 1);
        m_Ids.clear();
    }
    void End() { m_X.Close(); }

    // A window centred on the origin, y being its top.
    void Window(int y, int h, const std::string& title) {
        // X of -kPanelWidth / 2 centres the panel horizontally on the layer's origin.
        Control("Window", "", -kPanelWidth / 2, y, kPanelWidth, h);
        m_X.Attr("animID", kAnimWindow).Attr("FontID", "FONTID_ORANGE").Attr("stringID", Str(title)).Close();
    }
    void Button(const char* id, int x, int y, int w, const std::string& text, bool primary = false) {
        Control("Button", id, x, y, w, kButtonHeight);
        // Primary buttons get the green button animation, all others the plain one.
        m_X.Attr("animID", primary ? kAnimButtonGreen : kAnimButton).Attr("FontID", "FONTID_MED");
        m_X.Attr("stringID", Str(text)).Close();
    }
    void Label(int x, int y, int w, int h, const std::string& text, const char* font, bool wrap, const char* align,
               const char* valign) {
        Control("Label", "", x, y, w, h);
        m_X.Attr("FontID", font).Attr("stringID", Str(text));
        // wrapText is written only when wrapping is wanted; otherwise the attribute is absent.
        if (wrap) m_X.Attr("wrapText", 1);
        m_X.Attr("align", align).Attr("valign", valign).Close();
    }
    void Checkbox(const char* id, int x, int y, const std::string& text) {
        Control("Checkbox", id, x, y, kCheckSize, kCheckCaptionH);
        m_X.Attr("animID", kAnimCheckbox).Attr("FontID", "FONTID_MED").Attr("stringID", Str(text)).Close();
    }
    // Sliders sit centred on the layer's origin (X = -W / 2).
    void Slider(const char* id, int y, int w) {
        // Integer halving: a 260 px slider gets X = -130.
        Control("Slider", id, -w / 2, y, w, kSliderTrackH);
        m_X.Attr("animID", kAnimSlider).Close();
    }
    void Inputbox(const char* id, int x, int y, int w, int maxLen) {
        Control("Inputbox", id, x, y, w, kInputHeight);
        m_X.Attr("animID", kAnimInputbox).Attr("FontID", "FONTID_MED").Attr("maxLen", maxLen).Close();
    }
    void Listbox(const char* id, int x, int y, int w, int h, const std::string& text) {
        Control("Listbox", id, x, y, w, h);
        m_X.Attr("animID", kAnimListbox).Attr("FontID", "FONTID_MED").Attr("stringID", text).Close();
    }
    void Scores(const char* id, int x, int y, int w, int h) {
        Control("ScoresList", id, x, y, w, h);
        m_X.Attr("animID", kAnimScores).Attr("FontID", "FONTID_MED");
        // Both the names and the scores column take their ids from fixed positions of the strings
        // table.
        m_X.Attr("stringIDnames", IdAt(136)).Attr("stringIDscores", IdAt(146)).Close();
    }

private:
    void Control(const char* type, const char* id, int x, int y, int w, int h) {
        // An empty id marks an anonymous control (windows, labels): it skips the duplicate check
        // and gets no ID attribute. A named id seen twice in one layer aborts the generator.
        if (*id && !m_Ids.insert(id).second) Fail(std::string("interfaces: control twice in a layer: ") + id);
        m_X.Open("C").Attr("Type", type);
        if (*id) m_X.Attr("ID", id);
        m_X.Attr("X", x).Attr("Y", y).Attr("W", w).Attr("H", h);
    }
    Xml& m_X;
    std::set<std::string> m_Ids;
};

// A window with a title, a message and one or two buttons under it.
void MessageLayer(LayerWriter& w, const char* layer, bool blocking, bool darkening, const std::string& title,
                  const std::string& message, const char* okId, const std::string& okText, const char* cancelId,
                  const std::string& cancelText) {
    // The window spans y -115 to 115; the message occupies y -44 to 16 and the buttons start at y
    // 40.
    w.Begin(layer, blocking, darkening);
    w.Window(-115, 230, title);
    w.Label(-185, -44, 370, 60, message, "FONTID_MED", true, "center", "top");
    // With a cancel button, two 185 px buttons sit at x -195 to -10 and 10 to 195, a 20 px gap
    // centred on the origin; without one, cancelText is unused and a single 190 px button spans
    // -95 to 95.
    if (cancelId) {
        w.Button(okId, -195, 40, 185, okText, true);
        w.Button(cancelId, 10, 40, 185, cancelText);
    } else {
        w.Button(okId, -95, 40, 190, okText, true);
    }
    w.End();
}

void AddUserLayer(LayerWriter& w, const char* layer, bool withCancel) {
    w.Begin(layer, false, true);
    // Both variants share the same control ids, which is allowed because they are separate layers.
    w.Window(-130, 260, withCancel ? "STR_BTN_NEWPLAYER" : "STR_LBL_NEWPLAYER_TITLE");
    w.Label(-195, -80, 390, 26, "STR_LBL_ENTERNAME", "FONTID_MED", false, "center", "bottom");
    w.Inputbox("CTRL_INPUT_NEWPLAYER", -150, -46, 300, 10);
    w.Label(-150, 6, 300, 36, "STR_LBL_NEWPLAYER_INFO", "FONTID_SMALL", true, "center", "top");
    if (withCancel) {
        w.Button("CTRL_BUT_NEWPLAYER", -195, 60, 185, "STR_BTN_CREATEPLAYER", true);
        w.Button("CTRL_BUT_CANCEL", 10, 60, 185, "STR_BTN_CANCEL");
    } else {
        w.Button("CTRL_BUT_NEWPLAYER", -95, 60, 190, "STR_BTN_CREATEPLAYER", true);
    }
    w.End();
}

void OptionsLayer(LayerWriter& w, const char* layer, bool mainMenu) {
    // Opened from the main menu the layer is non-blocking and 30 px taller to fit the version
    // line. Tracing the main-menu case: h 390, top -195, sound label at y -137 and slider at -105,
    // music label at -57 and slider at -25, checkboxes at 27, buttons at 89.
    w.Begin(layer, !mainMenu, true);
    int h = mainMenu ? 390 : 360;
    int top = -h / 2;
    w.Window(top, h, "STR_OPT_TITLE");
    int y = top + 58;
    w.Label(-195, y, 390, 24, "STR_OPT_SOUNDVOL", "FONTID_MED", false, "center", "bottom");
    w.Slider("CTRL_SLIDER_SOUNDVOL", y + 32, 260);
    y += 80;
    w.Label(-195, y, 390, 24, "STR_OPT_MUSICVOL", "FONTID_MED", false, "center", "bottom");
    w.Slider("CTRL_SLIDER_MUSICVOL", y + 32, 260);
    y += 84;
    w.Checkbox("CTRL_CHECK_FULLSCREEN", -190, y, "STR_OPT_FULLSCREEN");
    w.Checkbox("CTRL_CHECK_CUSTOMCURSOR", 0, y, "STR_OPT_CUSTOMCURSOR");
    y += 62;
    if (mainMenu) {
        w.Button("CTRL_BUT_CREDITS", -195, y, 185, "STR_BTN_CREDITS");
        w.Button("CTRL_BUT_OK", 10, y, 185, "STR_BTN_OK", true);
        // Position 81 holds the version text; the label sits 44 px above the window's bottom edge,
        // right-aligned.
        w.Label(-200, top + h - 44, 400, 16, IdAt(81), "FONTID_SMALL", false, "right", "bottom");
    } else {
        w.Button("CTRL_BUT_OK", -95, y, 190, "STR_BTN_OK", true);
    }
    w.End();
}

}  // namespace
}  // namespace gen

GEN_STAGE(40, "interfaces") {
    using namespace gen;
    Xml x;
    // The whole interfaces file names one sprite collection, kUiSetFile, for every control's
    // animID.
    x.Open("Interfaces").Attr("Version", "1.0").Attr("SpriteCollection", kUiSetFile);
    LayerWriter w(x);
    // Every dialog dims what lies behind it, over the menu as over a level;
    // only the level-end buttons, which stand on the results panel's own
    // veil, do not.

    AddUserLayer(w, "LAYER_ID_ADDUSER", false);
    AddUserLayer(w, "LAYER_ID_ADDUSERCANCEL", true);

    w.Begin("LAYER_ID_USERS", false, true);
    w.Window(-210, 420, "STR_LBL_PLAYERS_TITLE");
    w.Label(-185, -150, 370, 36, "STR_LBL_PLAYERS_INFO", "FONTID_SMALL", true, "center", "top");
    // The list box is six rows of the medium font's pitch tall.
    w.Listbox("CTRL_LISTBOX_USERS", -160, -106, 320, 6 * kMedPitch, IdAt(27));
    w.Button("CTRL_BUT_ADDPLAYERWND", -195, 68, 185, "STR_BTN_NEWPLAYER");
    w.Button("CTRL_BUT_DELPLAYERWND", 10, 68, 185, "STR_BTN_DELETE");
    w.Button("CTRL_BUT_OK", -95, 128, 190, "STR_BTN_OK", true);
    w.End();

    MessageLayer(w, "LAYER_ID_DELUSER", false, true, "STR_LBL_DELETEPLAYER", "STR_LBL_DELETEPLAYER_INFO",
                 "CTRL_BUT_DEL_OK", "STR_BTN_DELETE", "CTRL_BUT_CANCEL", "STR_BTN_CANCEL");
    MessageLayer(w, "LAYER_ID_MSG_NAMESHORT", false, true, "STR_MSG_NAMESHORT", "STR_MSG_NAMESHORT_INFO",
                 "CTRL_BUT_CANCEL", "STR_BTN_OK", nullptr, "");
    MessageLayer(w, "LAYER_ID_MSG_NAMEEXISTS", false, true, "STR_MSG_NAMEEXISTS", "STR_MSG_NAMEEXISTS_INFO",
                 "CTRL_BUT_CANCEL", "STR_BTN_OK", nullptr, "");

    OptionsLayer(w, "LAYER_ID_OPTIONSMM", true);
    OptionsLayer(w, "LAYER_ID_OPTIONS", false);

    w.Begin("LAYER_ID_HIGHSCORES", false, true);
    w.Window(-215, 430, "STR_HS_TITLE");
    w.Label(-165, -160, 160, 22, "STR_HS_NAME", "FONTID_SMALL", false, "left", "bottom");
    w.Label(5, -160, 160, 22, "STR_HS_POINTS", "FONTID_SMALL", false, "right", "bottom");
    // Ten rows tall, under the two column headers.
    w.Scores("CTRL_SCORESLIST_HIGHSCORES", -165, -122, 330, 10 * kMedPitch);
    w.Button("CTRL_BUT_CANCEL", -95, 142, 190, "STR_BTN_CLOSE", true);
    w.End();

    MessageLayer(w, "LAYER_ID_EXITGAME", false, true, "STR_LBL_QUIT_TITLE", "STR_LBL_QUIT_ASK", "CTRL_BUT_EXITGAME",
                 "STR_BTN_QUIT", "CTRL_BUT_CANCEL", "STR_BTN_CANCEL");

    // The in-game menu blocks; its four 260 px buttons are stacked 60 px apart, from y -100 to 80.
    w.Begin("LAYER_ID_INGAME", true, true);
    w.Window(-170, 340, "STR_LBL_IGM_TITLE");
    w.Button("CTRL_BUT_CANCEL", -130, -100, 260, "STR_BTN_RESUME", true);
    w.Button("CTRL_BUT_IGM_OPTIONS", -130, -40, 260, "STR_BTN_OPTIONS");
    w.Button("CTRL_BUT_RESTARTLEVEL", -130, 20, 260, "STR_BTN_RESTARTLEVEL");
    w.Button("CTRL_BUT_IGM_EXIT", -130, 80, 260, "STR_BTN_EXITLEVEL");
    w.End();

    // Both in-game confirmations are blocking, like the in-game menu they are opened from.
    MessageLayer(w, "LAYER_ID_IGM_EXITGAME", true, true, "STR_BTN_EXITLEVEL", "STR_LBL_EXITLEVEL_ASK",
                 "CTRL_BUT_IGM_EXITOK", "STR_BTN_YES", "CTRL_BUT_CANCEL", "STR_BTN_NO");
    MessageLayer(w, "LAYER_ID_IGM_RESTART", true, true, "STR_BTN_RESTARTLEVEL", "STR_LBL_RESTART_ASK",
                 "CTRL_BUT_IGM_RESTARTOK", "STR_BTN_YES", "CTRL_BUT_CANCEL", "STR_BTN_NO");

    // Over the results panel (x 292-732, y 120-660), shown at (512, 560).
    w.Begin("LAYER_ID_LEVELEND", false, false);
    // Shown at (512, 560), the buttons land at x 312 to 502 and 522 to 712, y 570, inside the
    // results panel's 292 to 732 width.
    w.Button("CTRL_BUT_CONTINUELEVEL", -200, 10, 190, "STR_BTN_CONTINUE", true);
    w.Button("CTRL_BUT_RESTARTLEVEL", 10, 10, 190, "STR_BTN_TRYAGAIN");
    w.End();

    // Closes the Interfaces root, so it must come after every layer's End.
    x.Close();
    ctx.Write("Data/interfaces/interfaces.xml", x.Str());
}
