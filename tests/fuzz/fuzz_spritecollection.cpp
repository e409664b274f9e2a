// Fuzzes the sprite-collection and font readers: any bytes, read as a ".bsx"
// file, either load into tables whose every index is valid (every query,
// update, layout and draw path then stays inside them) or are refused.
#include <cstdlib>
#include <string>

#include "Engine/SpriteCollection.h"
#include "Engine/TexturedFont.h"
#include "FuzzSupport.h"
#include "Platform/Files.h"

namespace {

void CheckCollection(const SpriteCollection& sc) {
    for (int32_t a = 0; a < sc.GetAnimCount(); ++a) {
        const int32_t n = sc.GetAnimFrameCount(a);
        if (n <= 0) abort();  // every loaded animation has a frame
        for (int32_t f = 0; f <= n; ++f) {
            sc.GetFrameRect(a, f);
            SpritePoint p;
            const int32_t points = sc.GetPointCount(a, f);
            for (int32_t i = 0; i <= points; ++i) sc.GetPoint(a, f, i, &p);
            const AnimationFrame* af = sc.FindFrame(a, f);
            if (!af) continue;
            for (int32_t m = 0; m < af->moduleCount; ++m)
                if (af->modules[m] < 0 || static_cast<size_t>(af->modules[m]) >= sc.m_FrameModules.size()) abort();
        }
        CSprite s(a, 0.0f, 0.0f);
        for (int step = 0; step < 2 * n + 2; ++step) s.Update(sc, 0.03f, true);
        // No batch is made here, so drawing only walks the tables.
        s.Render(sc);
        s.RenderTiled(sc, 37, 23);
        s.RenderClipped(sc, -5, -5, 10, 10);
        s.RenderAlongSegment(sc, 0, 0, 30, 40);
    }
    for (const FrameModule* fm : sc.m_FrameModules)
        if (fm->image >= sc.m_Images.size()) abort();
}

void CheckFont(TexturedFont& font, const uint8_t* data, size_t size) {
    if (!font.m_Loaded) return;
    CTextString text;
    const size_t n = size < 64 ? size : 64;
    text.length = static_cast<int32_t>(n);
    text.glyphs = new uint16_t[n ? n : 1];
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = data[i];
        text.glyphs[i] = b >= 0xF0 ? static_cast<uint16_t>(0xFFF0 | b) : static_cast<uint16_t>(b % 8);
    }
    font.Measure(&text);
    std::vector<GlyphPlacement> out;
    for (int32_t w : {0, 7, 60})
        for (uint32_t flags : {0u, 2u | 64u | 128u, 4u | 64u | 256u, 16u | 128u})
            font.LayoutTextBox(&text, 3, 4, w, 20, -6, (flags & 4u) != 0, flags, out);
    font.DrawText(&text, 0, 0, TEXT_ALIGN_CENTER, 0xFFFFFFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    FuzzUseTempFolders();
    const std::u16string path = FuzzWriteFile("input.bsx", data, size);

    SpriteCollection sc;
    if (SUCCEEDED(sc.loadSpriteXML(path.c_str()))) CheckCollection(sc);
    TexturedFont font;
    font.loadFontXML(path.c_str());
    CheckFont(font, data, size);
    DeleteFileW(path.c_str());
    return 0;
}
