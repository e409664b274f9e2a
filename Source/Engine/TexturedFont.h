// Bitmap fonts. A font is one image with a rectangle per glyph, read from a
// ".bsx" file of the sprite-collection family with a "FontData" element.
// Glyph i draws character i of the strings file's alphabet, so a font draws
// CTextString entries (glyph indexes) and never sees characters. The fonts
// manager loads the fonts, finds them by id and passes the device events on.
//
// Files by concern:
//   TexturedFont.cpp  reading the font file, measuring, wrapping and laying
//                     out glyphs; the fonts manager
//   FontDraw.cpp      drawing text through the shared sprite batch, on the
//                     layout above, with its glint pass
#pragma once

#include <vector>

#include "Engine/Common.h"
#include "Engine/StringsManager.h"
#include "Platform/D3D.h"

// Drawing flags, shared with the interfaces file.
constexpr uint32_t TEXT_ALIGN_LEFT = 1;      // no effect
constexpr uint32_t TEXT_ALIGN_CENTER = 2;
constexpr uint32_t TEXT_ALIGN_RIGHT = 4;
constexpr uint32_t TEXT_VALIGN_TOP = 8;      // no effect
constexpr uint32_t TEXT_VALIGN_BOTTOM = 16;  // single line: y is the baseline
constexpr uint32_t TEXT_VALIGN_CENTER = 32;
constexpr uint32_t TEXT_WRAP = 64;
constexpr uint32_t TEXT_CLIP = 128;
constexpr uint32_t TEXT_JUSTIFY = 256;

// One glyph as laid out: where its (possibly cut) source rectangle goes.
struct GlyphPlacement {
    uint16_t glyph;
    int32_t x, y;
    RECT src;
};

// One line of wrapped text: glyphs [start, end), its width, and the spaces
// counted up to its break (the gaps inside it are spaces - 1).
struct TextLine {
    int32_t start = 0, end = 0;
    int32_t width = 0;
    int32_t spaces = 0;
};

class TexturedFont {
public:
    TexturedFont();
    ~TexturedFont();
    TexturedFont(const TexturedFont&) = delete;
    TexturedFont& operator=(const TexturedFont&) = delete;

    HRESULT loadFontXML(const WCHAR* path);
    void Release();
    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    void ReleaseTexture();

    IntSize Measure(const CTextString* text) const;
    IntSize Measure(StringSlot index) const;
    IntSize MeasureWrapped(StringSlot index, int32_t width) const;

    int32_t DrawText(const CTextString* text, int32_t x, int32_t y, uint32_t flags, uint32_t colour);
    int32_t DrawText(StringSlot index, int32_t x, int32_t y, uint32_t flags, uint32_t colour);
    int32_t DrawTextFit(const CTextString* text, int32_t x, int32_t y, int32_t maxWidth, uint32_t flags,
                        uint32_t colour);
    int32_t DrawTextFit(StringSlot index, int32_t x, int32_t y, int32_t maxWidth, uint32_t flags, uint32_t colour);
    void DrawGlint(const CTextString* text, int32_t x, int32_t y, float position, float radius, uint32_t flags,
                   uint32_t colour);
    void DrawGlint(StringSlot index, int32_t x, int32_t y, float position, float radius, uint32_t flags,
                   uint32_t colour);
    void DrawTextBox(StringSlot index, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flags, uint32_t colour);
    // The scrolled form (the list box): always wrapped, the first baseline
    // moved by yOffset and glyphs above the box cut at its top.
    void DrawTextBox(StringSlot index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t yOffset, uint32_t flags,
                     uint32_t colour);

    // A bare integer would otherwise reach the entry forms as a null entry
    // (a literal 0) or not at all: string ids are StringSlot values.
    IntSize Measure(int32_t) const = delete;
    int32_t DrawText(int32_t, int32_t, int32_t, uint32_t, uint32_t) = delete;
    int32_t DrawTextFit(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t) = delete;
    void DrawGlint(int32_t, int32_t, int32_t, float, float, uint32_t, uint32_t) = delete;

    // The glyphs DrawTextBox would draw, without drawing (tests and tools).
    void LayoutTextBox(const CTextString* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t yOffset,
                       bool scrolled, uint32_t flags, std::vector<GlyphPlacement>& out) const;
    // The next wrapped line from pos on (pos moves to the line after it);
    // false when the text is done. A word wider than the width is broken
    // where it overflows.
    bool NextLine(const CTextString* text, int32_t width, int32_t& pos, TextLine& line) const;
    // The advance of one glyph index: space, newline and glyphs the font
    // lacks advance SpaceSize.
    int32_t Advance(uint16_t glyph) const;

    bool m_Loaded;
    IDirect3DTexture9* m_Texture;
    WCHAR m_ImagePath[MAX_PATH];
    WCHAR m_FilePath[MAX_PATH];
    int32_t m_GlyphCount;
    RECT* m_Rects;
    int32_t* m_Widths;
    int32_t* m_Heights;
    int32_t* m_OffsetsY;
    uint32_t m_Id;
    int32_t m_LetterSpacing;
    int32_t m_RowSpacing;
    int32_t m_RowHeight;
    int32_t m_SpaceSize;

    // Shared by every font: the device (set by the manager) and the strings
    // manager the index forms take their entry from.
    static IDirect3DDevice9* s_Device;
    static CStringsManager* s_StringsManager;

private:
    using GlyphSink = void (*)(void* context, const GlyphPlacement& g);
    const CTextString* Entry(StringSlot index) const;
    bool Drawable(const CTextString* text) const;
    int32_t TotalWidth(const CTextString* text) const;
    int32_t LayoutLine(const CTextString* text, int32_t x, int32_t y, uint32_t flags, GlyphSink sink,
                       void* context) const;
    void LayoutBox(const CTextString* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t yOffset,
                   bool scrolled, uint32_t flags, GlyphSink sink, void* context) const;
};

class CTexturedFontsManager {
public:
    CTexturedFontsManager();
    ~CTexturedFontsManager();
    CTexturedFontsManager(const CTexturedFontsManager&) = delete;
    CTexturedFontsManager& operator=(const CTexturedFontsManager&) = delete;

    void SetManagersPtr(CStringsManager* strings);
    // Loads a font and appends it; index receives its font index, or -1.
    HRESULT AddFontXML(const WCHAR* path, int32_t* index);
    int32_t GetFontIdx(const char* name);
    int32_t GetFontIdx(const WCHAR* name);
    TexturedFont* GetFont(const char* name);
    // The font at index, or null outside the list.
    TexturedFont* GetFontByIndex(int32_t index) const;
    int32_t GetFontCount() const { return static_cast<int32_t>(m_Fonts.size()); }

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();
    void ReleaseAll();

    IDirect3DDevice9* m_Device;
    CStringsManager* m_StringsManager;
    std::vector<TexturedFont*> m_Fonts;
};

extern CTexturedFontsManager g_TexturedFontsManager;

// The four shared fonts, set by the loading screen (font indexes 0 to 3).
extern TexturedFont* g_pFontSmall;
extern TexturedFont* g_pFontMed;
extern TexturedFont* g_pFontOrange;
extern TexturedFont* g_pFontComic;
