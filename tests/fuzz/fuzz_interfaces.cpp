// Fuzzes the interfaces reader: any bytes, read as "interfaces.xml" beside a
// small valid UI sprite set, either load into layer definitions or are
// refused. Every loaded layer is then shown, run for a few frames under the
// mouse and keys, and drawn (without a batch, so drawing only walks tables).
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/ControlsManager.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "FuzzSupport.h"
#include "Main/Input.h"
#include "Platform/Files.h"

namespace {

const char* kSprites =
    "<SpriteCollection Version=\"2.0\"><Image>none.png</Image>"
    "<Modules><M X=\"0\" Y=\"0\" W=\"8\" H=\"8\"/></Modules>"
    "<FrameModules><FM ModuleIdx=\"0\" OX=\"-2\" OY=\"-2\"/></FrameModules>"
    "<Frames><F BBoxX=\"0\" BBoxY=\"0\" BBoxW=\"8\" BBoxH=\"8\"><FModules><I Idx=\"0\"/></FModules></F></Frames>"
    "<AnimationFrames><AF FrameIdx=\"0\" Duration=\"5\"/></AnimationFrames>"
    "<Animations><A ID=\"ONE\"><I Idx=\"0\"/><I Idx=\"0\"/><I Idx=\"0\"/></A>"
    "<A ID=\"UI_BUTTON\"><I Idx=\"0\"/><I Idx=\"0\"/><I Idx=\"0\"/><I Idx=\"0\"/><I Idx=\"0\"/><I Idx=\"0\"/>"
    "<I Idx=\"0\"/><I Idx=\"0\"/><I Idx=\"0\"/><I Idx=\"0\"/><I Idx=\"0\"/><I Idx=\"0\"/></A></Animations>"
    "</SpriteCollection>";

const char* kStrings =
    "<LumethTexts Version=\"1.0\"><Alphabet>ABCabc123!</Alphabet><Texts>"
    "<T ID=\"STR_A\">Abc abc</T><T ID=\"STR_B\">A\nB\nC\nabc cab bca</T></Texts></LumethTexts>";

const char* kFont =
    "<SpriteCollection Version=\"2.0\"><FontData ID=\"FONTID_SMALL\" RowHeight=\"9\" RowSpacing=\"3\"/>"
    "<Image>font.png</Image><Modules><M X=\"0\" Y=\"0\" W=\"6\" H=\"9\"/></Modules><FrameModules>"
    "<FM ModuleIdx=\"0\"/><FM ModuleIdx=\"0\"/><FM ModuleIdx=\"0\"/><FM ModuleIdx=\"0\"/><FM ModuleIdx=\"0\"/>"
    "<FM ModuleIdx=\"0\"/><FM ModuleIdx=\"0\"/><FM ModuleIdx=\"0\"/><FM ModuleIdx=\"0\"/><FM ModuleIdx=\"0\"/>"
    "</FrameModules></SpriteCollection>";

// Writes one of the fixed files beside the input, in the target's temporary
// folder, and returns its game path.
std::u16string WriteText(const char* relPath, const char* text) {
    return FuzzWriteFile(relPath, reinterpret_cast<const uint8_t*>(text), strlen(text));
}

struct Managers {
    CStringsManager strings;
    CTexturedFontsManager fonts;
    bool ready = false;
    Managers() {
        FuzzUseTempFolders();
        WriteText("ui/ui.bsx", kSprites);
        const std::u16string stringsPath = WriteText("ui/strings.xml", kStrings);
        const std::u16string fontPath = WriteText("ui/font.bsx", kFont);
        if (FAILED(strings.LoadStringsXML(stringsPath.c_str()))) return;
        fonts.SetManagersPtr(&strings);
        ready = SUCCEEDED(fonts.AddFontXML(fontPath.c_str(), nullptr));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    static Managers m;
    if (!m.ready) return 0;
    const std::u16string path = FuzzWriteFile("ui/interfaces.xml", data, size);

    CControlsManager& ui = g_ControlsManager;
    ui.Init(&m.strings, &m.fonts);
    if (SUCCEEDED(ui.LoadInterfacesXML(path.c_str()))) {
        // Show every definition, the way ShowLayerAt does, and play with it.
        for (const CLayer* def : ui.m_Definitions) {
            CLayer* shown = def->Clone();
            shown->alpha = 0.5f;
            shown->X += 512;
            shown->Y += 384;
            ui.m_Shown.push_back(shown);
            ui.m_pTopLayer = shown;
        }
        for (size_t i = 0; i < 24; ++i) {
            uint8_t b = size ? data[i % size] : 0;
            g_MouseX = 512 + (static_cast<int8_t>(b) * 3);
            g_MouseY = 384 + (static_cast<int8_t>(b ^ 0x5A) * 2);
            g_MouseLeft = b & 3;
            g_Ticker.Update(0.011f);
            ui.Update(0.03f, 0.0f);
            ui.OnChar(static_cast<WCHAR>(u'A' + (b % 4)));
            ui.OnKey((b & 8) ? 8 : 13);
            for (CLayer* l : ui.m_Shown)
                for (CCtrlBase* c : l->controls) {
                    c->Render();
                    c->SetParam(b % 7, b, (b & 1) ? 0 : 3);
                    c->Layout();
                }
            if (i == 12) ui.CloseAllLayers(false);
        }
        g_MouseLeft = 0;
    }
    ui.Unload();
    DeleteFileW(path.c_str());
    return 0;
}
