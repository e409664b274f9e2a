// TexturedFont: reading the font file, measuring, wrapping and laying out
// glyphs; and the fonts manager. Drawing through the sprite batch lives in
// FontDraw.cpp, on top of the layout here.
#include "Engine/TexturedFont.h"

#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "Engine/ErrorLog.h"
#include "Engine/XmlFile.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

const char* kSource = "Source\\Engine\\TexturedFont";

// A font's metrics and glyph sizes are held to a screen's width, its glyph
// rectangles' places to the range of a sprite set's atlas: the pen, the
// baselines and the measures then stay far inside 32 bits for any text the
// game lays out.
constexpr int32_t kMaxFontMetric = 1024;
// X and Y are clamped to 65536 and W and H to 1024, so a module's right or bottom edge is at most
// 66560.
constexpr int32_t kMaxAtlasCoordinate = 1 << 16;

}  // namespace

// If loadFontXML finds a device here, it makes the texture at once; if the device is null, the
// texture waits for OnCreateDevice.
IDirect3DDevice9* TexturedFont::s_Device = nullptr;
CStringsManager* TexturedFont::s_StringsManager = nullptr;

// These metric defaults are the same values loadFontXML sets again before it reads a file's
// attributes.
TexturedFont::TexturedFont()
    : m_Loaded(false),
      m_Texture(nullptr),
      m_ImagePath{},
      m_FilePath{},
      m_GlyphCount(0),
      m_Rects(nullptr),
      m_Widths(nullptr),
      m_Heights(nullptr),
      m_OffsetsY(nullptr),
      m_Id(0),
      m_LetterSpacing(0),
      m_RowSpacing(15),
      m_RowHeight(20),
      m_SpaceSize(5) {}

TexturedFont::~TexturedFont() { Release(); }

void TexturedFont::ReleaseTexture() {
    if (m_Texture) m_Texture->Release();
    m_Texture = nullptr;
}

// The paths are cleared as well, so after Release the font reports not loaded and OnCreateDevice
// skips it.
void TexturedFont::Release() {
    ReleaseTexture();
    delete[] m_Rects;
    delete[] m_Widths;
    delete[] m_Heights;
    delete[] m_OffsetsY;
    m_Rects = nullptr;
    m_Widths = m_Heights = m_OffsetsY = nullptr;
    m_GlyphCount = 0;
    m_Loaded = false;
    m_ImagePath[0] = 0;
    m_FilePath[0] = 0;
}

HRESULT TexturedFont::loadFontXML(const WCHAR* path) {
    // Loading a font a second time first frees the previous glyph arrays and texture.
    if (m_Loaded) Release();
    StringCchCopyW(m_FilePath, MAX_PATH, path);

    pugi::xml_document doc;
    pugi::xml_node root = OpenSpriteSetXml(m_FilePath, doc, kSource, u"Font", 58, 65);
    if (!root) return E_FAIL;

    // Resetting the metrics stops a reload from keeping values the new file leaves out.
    m_Id = 0;
    m_LetterSpacing = 0;
    m_RowSpacing = 15;
    m_RowHeight = 20;
    m_SpaceSize = 5;
    pugi::xml_node data = root.child("FontData");
    pugi::xml_attribute idAttr = data.attribute("ID");
    // A font without an ID keeps m_Id 0 and still loads; GetFontIdx then matches it only for a
    // name whose hash is 0.
    if (!idAttr) {
        ReportError(REPORT_WARNING, kSource, 93, u"LoadFontXML->Nameless font!\n%s", m_FilePath);
    } else {
        std::u16string id = Utf8ToUtf16(idAttr.value());
        WCHAR name[MAX_PATH];
        // At most MAX_PATH - 1 characters of the id are copied before hashing, so a longer id is
        // hashed by that prefix.
        StringCchCopyNW(name, MAX_PATH, id.c_str(), MAX_PATH - 1);
        m_Id = HashStringW(name);
    }
    // A value out of range is clamped, and told once for the file.
    XmlClamp bounded(kSource, __LINE__, u"Font", m_FilePath);
    if (pugi::xml_attribute a = data.attribute("LetterSpacing")) m_LetterSpacing = bounded(a, kMaxFontMetric);
    if (pugi::xml_attribute a = data.attribute("RowSpacing")) m_RowSpacing = bounded(a, kMaxFontMetric);
    if (pugi::xml_attribute a = data.attribute("RowHeight")) m_RowHeight = bounded(a, kMaxFontMetric);
    if (pugi::xml_attribute a = data.attribute("SpaceSize")) m_SpaceSize = bounded(a, kMaxFontMetric);

    std::vector<RECT> modules;
    // Each module is an atlas rectangle. For example X=10, Y=4, W=8, H=12 gives {left 10, top 4,
    // right 18, bottom 16}.
    ForEachElement(root.child("Modules"), [&](pugi::xml_node n) {
        RECT r;
        r.left = bounded(n.attribute("X"), kMaxAtlasCoordinate);
        r.top = bounded(n.attribute("Y"), kMaxAtlasCoordinate);
        r.right = r.left + bounded(n.attribute("W"), kMaxFontMetric);
        r.bottom = r.top + bounded(n.attribute("H"), kMaxFontMetric);
        modules.push_back(r);
    });
    std::vector<std::pair<int32_t, int32_t>> glyphs;  // module index, OY
    // The i-th FrameModules element becomes glyph index i. ModuleIdx is read without clamping and
    // is range-checked below; OY is the glyph's vertical offset from the baseline.
    ForEachElement(root.child("FrameModules"), [&](pugi::xml_node n) {
        glyphs.emplace_back(n.attribute("ModuleIdx").as_int(), bounded(n.attribute("OY"), kMaxFontMetric));
    });
    // A glyph naming a module the file lacks refuses the file.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        int32_t m = glyphs[i].first;
        if (m < 0 || static_cast<size_t>(m) >= modules.size()) {
            ReportError(REPORT_WARNING, kSource, __LINE__, u"Font XML bad ModuleIdx %d of glyph %d:%s\n", m,
                        static_cast<int32_t>(i), m_FilePath);
            Release();
            return E_FAIL;
        }
    }
    m_GlyphCount = static_cast<int32_t>(glyphs.size());
    // With zero glyphs the arrays stay null. Advance then returns SpaceSize for every index, and
    // no layout code reads the arrays.
    if (m_GlyphCount > 0) {
        m_Rects = new RECT[m_GlyphCount];
        m_Widths = new int32_t[m_GlyphCount];
        m_Heights = new int32_t[m_GlyphCount];
        m_OffsetsY = new int32_t[m_GlyphCount];
        // Several glyphs may share one module; each glyph copies that module's rectangle and
        // caches its width and height.
        for (int32_t i = 0; i < m_GlyphCount; ++i) {
            const RECT& r = modules[glyphs[i].first];
            m_Rects[i] = r;
            m_Widths[i] = r.right - r.left;
            m_Heights[i] = r.bottom - r.top;
            m_OffsetsY[i] = glyphs[i].second;
        }
    }

    // The image is resolved beside the font file; a path that cannot be built releases the font
    // and refuses the file.
    std::u16string image = Utf8ToUtf16(root.child("Image").text().get());
    if (!ContentPathBeside(m_ImagePath, MAX_PATH, m_FilePath, image.c_str())) {
        Release();
        return E_FAIL;
    }

    // Without a device the load still succeeds with no texture, and m_ImagePath is kept for
    // OnCreateDevice.
    if (s_Device) {
        HRESULT hr = D3DXCreateTextureFromFileEx(s_Device, m_ImagePath, nullptr, &m_Texture);
        if (FAILED(hr)) {
            WriteErrorLogW(u"TexturedFont::loadFontXML->createTexture\n%s: %s\n", m_ImagePath,
                           GetImageLoadFailure().c_str());
            Release();
            return hr;
        }
    }
    m_Loaded = true;
    return S_OK;
}

// A failure here releases the whole font, so it stays unloaded and every later draw and device
// event skips it.
HRESULT TexturedFont::OnCreateDevice(IDirect3DDevice9* device) {
    if (!m_Loaded || !m_ImagePath[0]) return S_OK;
    ReleaseTexture();
    HRESULT hr = D3DXCreateTextureFromFileEx(device, m_ImagePath, nullptr, &m_Texture);
    if (FAILED(hr)) {
        Release();
        return hr;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Measuring and layout.

const CTextString* TexturedFont::Entry(StringSlot index) const {
    return s_StringsManager ? s_StringsManager->GetEntry(index) : nullptr;
}

bool TexturedFont::Drawable(const CTextString* text) const {
    return m_Loaded && text && text->glyphs && text->length > 0;
}

// Only real glyphs get the letter spacing. For example, a glyph 7 wide with LetterSpacing 1
// advances 8, while a space advances SpaceSize alone.
int32_t TexturedFont::Advance(uint16_t glyph) const {
    if (glyph == GLYPH_SPACE || glyph == GLYPH_NEWLINE || glyph >= m_GlyphCount) return m_SpaceSize;
    return m_Widths[glyph] + m_LetterSpacing;
}

int32_t TexturedFont::TotalWidth(const CTextString* text) const {
    int32_t t = 0;
    for (int32_t i = 0; i < text->length; ++i) t += Advance(text->glyphs[i]);
    return t;
}

// The height starts at one row and grows by RowSpacing + RowHeight for each newline, so "A\nB"
// with the defaults is 55 high. The width is the sum of the advances of every glyph that is not a
// newline, on all rows together.
IntSize TexturedFont::Measure(const CTextString* text) const {
    IntSize size(0, m_RowHeight);
    if (!Drawable(text)) return size;
    for (int32_t i = 0; i < text->length; ++i) {
        uint16_t g = text->glyphs[i];
        if (g == GLYPH_NEWLINE) size.height += m_RowSpacing + m_RowHeight;
        else size.width += Advance(g);
    }
    return size;
}

IntSize TexturedFont::Measure(StringSlot index) const { return Measure(Entry(index)); }

// A is the running width, D the width before the last break point, B that break's index (a space,
// a newline, or the end of the text), and n the spaces counted since pos. A newline or the last
// glyph adds width + 1 to A to force the break. Example, width 20, advances 8 and space 5, "ab
// cd": the space brings A to 21, giving line {0, 2, width 16, spaces 1} and pos 3. Next call: {3,
// 5, 16, 0} and pos 6.
bool TexturedFont::NextLine(const CTextString* text, int32_t width, int32_t& pos, TextLine& line) const {
    if (!Drawable(text) || pos >= text->length) return false;
    // A and D are 64-bit because adding width + 1 to A would overflow 32 bits for a width near
    // INT32_MAX.
    const int64_t w = width;
    int64_t A = 0, D = 0;
    int32_t B = -1, n = 0;
    for (int32_t i = pos; i < text->length; ++i) {
        const uint16_t g = text->glyphs[i];
        int32_t adv = 0;
        if (g == GLYPH_SPACE) {
            D = A;
            B = i;
            A += m_SpaceSize;
            ++n;
        } else if (g == GLYPH_NEWLINE) {
            D = A;
            B = i;
            A += w + 1;
            n = 0;
        } else {
            adv = Advance(g);
            A += adv;
        }
        // n drops to 0 at a newline or at the end of the text, so those lines get no gaps and are
        // never justified.
        if (i == text->length - 1) {
            D = A;
            B = text->length;
            A += w + 1;
            n = 0;
        }
        if (A > w) {
            if (B < 0) {
                // No break since the line's start: the word is wider than the
                // line. Break it before the glyph that overflows, keeping at
                // least one glyph on the line.
                if (i > pos) {
                    line = {pos, i, static_cast<int32_t>(A - adv), 0};
                    pos = i;
                } else {
                    // A single glyph wider than the whole line still gets a line of its own, so
                    // pos always moves on and the caller's loop ends.
                    line = {pos, i + 1, static_cast<int32_t>(A), 0};
                    pos = i + 1;
                }
                // The space after a broken word would only indent the next line.
                if (pos < text->length && text->glyphs[pos] == GLYPH_SPACE) ++pos;
                return true;
            }
            // The line stops before the space or newline at B, and pos skips past it; D is the
            // width up to that break, without the break itself.
            line = {pos, B, static_cast<int32_t>(D), n};
            pos = B + 1;
            return true;
        }
    }
    return false;  // not reached: the last glyph always forces the break
}

IntSize TexturedFont::MeasureWrapped(StringSlot index, int32_t width) const {
    const CTextString* text = Entry(index);
    if (!Drawable(text)) return IntSize(0, m_RowHeight);
    int32_t pos = 0, lines = 0;
    TextLine line;
    while (NextLine(text, width, pos, line)) ++lines;
    // The width reported is the width asked for, not the widest line. Each line counts RowSpacing
    // + RowHeight, so three lines with the defaults give 105.
    return IntSize(width, lines * (m_RowSpacing + m_RowHeight));
}

// Lays out a single line with no wrapping, where newline glyphs only advance SpaceSize. Centring
// puts the pen at x - total/2; with TEXT_VALIGN_BOTTOM, y itself is the baseline. Returns the
// total advance.
int32_t TexturedFont::LayoutLine(const CTextString* text, int32_t x, int32_t y, uint32_t flags, GlyphSink sink,
                                 void* context) const {
    if (!Drawable(text)) return 0;
    int32_t pen = x;
    if (flags & (TEXT_ALIGN_CENTER | TEXT_ALIGN_RIGHT)) {
        int32_t t = TotalWidth(text);
        pen = (flags & TEXT_ALIGN_RIGHT) ? x - t : x - t / 2;
    }
    int32_t baseline = y + m_RowHeight;
    if (flags & TEXT_VALIGN_BOTTOM) baseline = y;
    else if (flags & TEXT_VALIGN_CENTER) baseline = y + m_RowHeight / 2;
    const int32_t start = pen;
    for (int32_t i = 0; i < text->length; ++i) {
        const uint16_t g = text->glyphs[i];
        // Glyph indexes the font lacks are not drawn, but they still move the pen.
        if (g < m_GlyphCount) sink(context, {g, pen, baseline + m_OffsetsY[g], m_Rects[g]});
        pen += Advance(g);
    }
    return pen - start;
}

void TexturedFont::LayoutBox(const CTextString* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t yOffset,
                             bool scrolled, uint32_t flags, GlyphSink sink, void* context) const {
    if (!Drawable(text)) return;
    const bool clip = (flags & TEXT_CLIP) != 0;

    // The single-line path is used only when the text is neither scrolled nor wrapped; newlines
    // are not honoured there.
    if (!scrolled && !(flags & TEXT_WRAP)) {
        // With TEXT_VALIGN_CENTER the baseline is (h + RowHeight)/2 below y: for h=40 and
        // RowHeight 20 that is y+30.
        int32_t baseline = y + m_RowHeight;
        if (flags & TEXT_VALIGN_BOTTOM) baseline = y + h;
        else if (flags & TEXT_VALIGN_CENTER) baseline = y + (h + m_RowHeight) / 2;
        int32_t pen = x;
        if (flags & (TEXT_ALIGN_CENTER | TEXT_ALIGN_RIGHT)) {
            int32_t t = TotalWidth(text);
            pen = (flags & TEXT_ALIGN_RIGHT) ? x + w - t : x + (w - t) / 2;
        }
        for (int32_t i = 0; i < text->length; ++i) {
            const uint16_t g = text->glyphs[i];
            if (g < m_GlyphCount) {
                GlyphPlacement p{g, pen, baseline + m_OffsetsY[g], m_Rects[g]};
                bool draw = true;
                // Horizontal clipping: a glyph entirely outside the box is skipped, and one
                // crossing an edge is cut. Example: x=100, pen=96, width 10 gives src.left moved
                // right by 4 and the glyph drawn at 100.
                if (clip) {
                    const int32_t W = m_Widths[g];
                    if (pen > x + w || pen + W < x) {
                        draw = false;
                    } else if (pen < x) {
                        p.src.left += x - pen;
                        p.x = x;
                    } else if (pen + W > x + w) {
                        p.src.right -= (pen + W) - (x + w);
                    }
                }
                if (draw) sink(context, p);
            }
            pen += Advance(g);
        }
        return;
    }

    // The wrapped path. Scrolling moves the first baseline by yOffset, and every following line
    // sits RowSpacing + RowHeight below the one before.
    int32_t baseline = y + m_RowHeight + (scrolled ? yOffset : 0);
    int32_t pos = 0;
    TextLine line;
    while (NextLine(text, w, pos, line)) {
        // Justify example: w=100, line width 82, spaces 3 gives gaps 2 and e=9, within the 15 cap
        // (3 × SpaceSize 5), so each space advances 14. A line with no gap falls through to the
        // centre or right flags.
        const int32_t gaps = line.spaces - 1;
        int32_t pen = x, spaceAdvance = m_SpaceSize;
        if ((flags & TEXT_JUSTIFY) && gaps >= 1) {
            int32_t e = (w - line.width) / gaps;
            if (e > 3 * m_SpaceSize) e = 3 * m_SpaceSize;
            spaceAdvance = m_SpaceSize + e;
        } else if (flags & TEXT_ALIGN_CENTER) {
            pen = x + (w - line.width) / 2;
        } else if (flags & TEXT_ALIGN_RIGHT) {
            pen = x + w - line.width;
        }
        for (int32_t i = line.start; i < line.end; ++i) {
            const uint16_t g = text->glyphs[i];
            // Spaces use spaceAdvance here instead of Advance, so justification widens only the
            // gaps. The break glyph at end is never drawn.
            if (g == GLYPH_SPACE) {
                pen += spaceAdvance;
                continue;
            }
            if (g < m_GlyphCount) {
                GlyphPlacement p{g, pen, baseline + m_OffsetsY[g], m_Rects[g]};
                bool draw = true;
                // Vertical clipping: glyphs wholly outside the box are skipped and the bottom edge
                // is cut. The top edge is cut only when scrolled; otherwise a glyph poking above y
                // is drawn uncut.
                if (clip) {
                    const int32_t t = p.y, b = t + m_Heights[g];
                    if (t > y + h || b < y) {
                        draw = false;
                    } else if (scrolled && t < y) {
                        p.src.top += y - t;
                        p.y = y;
                    } else if (b > y + h) {
                        p.src.bottom -= b - (y + h);
                    }
                }
                if (draw) sink(context, p);
            }
            pen += Advance(g);
        }
        // Lines below the box are still laid out, and clipping alone keeps them from being drawn.
        baseline += m_RowSpacing + m_RowHeight;
    }
}

void TexturedFont::LayoutTextBox(const CTextString* text, int32_t x, int32_t y, int32_t w, int32_t h,
                                 int32_t yOffset, bool scrolled, uint32_t flags,
                                 std::vector<GlyphPlacement>& out) const {
    out.clear();
    // The captureless lambda converts to the GlyphSink function pointer, with the vector passed as
    // its context.
    LayoutBox(text, x, y, w, h, yOffset, scrolled, flags,
              [](void* ctx, const GlyphPlacement& g) { static_cast<std::vector<GlyphPlacement>*>(ctx)->push_back(g); },
              &out);
}

// ---------------------------------------------------------------------------
// The fonts manager.

CTexturedFontsManager::CTexturedFontsManager() : m_Device(nullptr), m_StringsManager(nullptr) {}

CTexturedFontsManager::~CTexturedFontsManager() { ReleaseAll(); }

// The manager's pointer is what AddFontXML checks; the static copy is what the fonts' index forms
// read their entries from.
void CTexturedFontsManager::SetManagersPtr(CStringsManager* strings) {
    m_StringsManager = strings;
    TexturedFont::s_StringsManager = strings;
}

HRESULT CTexturedFontsManager::AddFontXML(const WCHAR* path, int32_t* index) {
    if (!m_StringsManager) {
        ReportError(REPORT_WARNING, kSource, 1275,
                    u"CTexturedFontsManager::AddFontXML -> global strings manager pointer not set!\n"
                    u"Call SetManagersPtr(strMgr) first!");
        if (index) *index = -1;
        return E_FAIL;
    }
    TexturedFont* font = new TexturedFont();
    // The device is published before loading, so the font's texture is made now if a device
    // exists.
    TexturedFont::s_Device = m_Device;
    HRESULT hr = font->loadFontXML(path);
    if (FAILED(hr)) {
        delete font;
        if (index) *index = -1;
        return hr;
    }
    m_Fonts.push_back(font);
    // Fonts are only ever appended, so an index stays valid until ReleaseAll.
    if (index) *index = static_cast<int32_t>(m_Fonts.size()) - 1;
    return S_OK;
}

int32_t CTexturedFontsManager::GetFontIdx(const char* name) {
    uint32_t id = HashCharsA(name, static_cast<int32_t>(strlen(name)));
    // The name's hash is compared with each font's m_Id; the first match wins if two fonts share
    // an id.
    for (size_t i = 0; i < m_Fonts.size(); ++i)
        if (m_Fonts[i]->m_Id == id) return static_cast<int32_t>(i);
    ReportError(REPORT_WARNING, kSource, 1166, u"GetFontIdx could not find fontID %hs\n", name);
    return -1;
}

int32_t CTexturedFontsManager::GetFontIdx(const WCHAR* name) {
    uint32_t id = HashStringW(name);
    for (size_t i = 0; i < m_Fonts.size(); ++i)
        if (m_Fonts[i]->m_Id == id) return static_cast<int32_t>(i);
    ReportError(REPORT_WARNING, kSource, 1179, u"GetFontIdx could not find fontID %s\n", name);
    return -1;
}

TexturedFont* CTexturedFontsManager::GetFont(const char* name) {
    int32_t i = GetFontIdx(name);
    // An unknown name gives null, and GetFontIdx has already logged a warning.
    return i < 0 ? nullptr : m_Fonts[i];
}

TexturedFont* CTexturedFontsManager::GetFontByIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Fonts.size()) return nullptr;
    return m_Fonts[index];
}

HRESULT CTexturedFontsManager::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC*) {
    m_Device = device;
    TexturedFont::s_Device = device;
    for (TexturedFont* f : m_Fonts) {
        HRESULT hr = f->OnCreateDevice(device);
        // A font that fails has already released itself, and the fonts after it are not given the
        // new device's textures.
        if (FAILED(hr)) {
            ReportError(REPORT_CRITICAL, kSource, 1204, u"FAILED(hr) HRESULT=%x", static_cast<uint32_t>(hr));
            return hr;
        }
    }
    return S_OK;
}

// Reset and lost-device events only update the shared pointers; the fonts keep their textures.
HRESULT CTexturedFontsManager::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC*) {
    m_Device = device;
    TexturedFont::s_Device = device;
    return S_OK;
}

HRESULT CTexturedFontsManager::OnLostDevice() {
    m_Device = nullptr;
    TexturedFont::s_Device = nullptr;
    return S_OK;
}

// Only the textures go. Font data and image paths stay, so the next OnCreateDevice remakes them.
HRESULT CTexturedFontsManager::OnDestroyDevice() {
    for (TexturedFont* f : m_Fonts) f->ReleaseTexture();
    m_Device = nullptr;
    TexturedFont::s_Device = nullptr;
    return S_OK;
}

void CTexturedFontsManager::ReleaseAll() {
    for (TexturedFont* f : m_Fonts) delete f;
    m_Fonts.clear();
    // The strings pointer is dropped too, so AddFontXML refuses until SetManagersPtr is called
    // again.
    m_StringsManager = nullptr;
    TexturedFont::s_StringsManager = nullptr;
}
