// The interlevel screen, shown between levels and when play starts from the
// main menu. Two views share one background: the chapter view, a carousel of
// the five chapters (three visible) with their pictures, names and star
// totals; and the level view, the 6 x 4 grid of one chapter's levels (the
// sixth column holds the mini-game levels) with numbers, stars and best
// scores. After the first win of the last level the screen runs in its
// ending mode: fireworks over a veil and a closing text, and a click opens
// the credits.
//
// Frames of the set, as (animation, frame): (0,0) background; (1,0..2) back
// button, left and right arrow, drawn at (0, 0) with their boxes as click
// areas; (2,0..2) a cell's 1-3 stars, (2,3) the star icon under a chapter;
// (3,0) chapter base, (3,1) won cell, (3,2) mini-game cell, (3,3) locked
// cell, (3,4) chapter lock, (3,5) next level's cell, (3,6) its glow, (3,7)
// chapter overlay, (3,8) chapter frame; (4,0) page dot, (4,1) page indicator;
// (5,i) picture of chapter i.
//
// Files by concern:
//   Interlevel.cpp        loading, the views' fades, scrolling, highlights,
//                         clicks and the ending's fireworks
//   InterlevelRender.cpp  drawing: the intro zoom, the chapter carousel, the
//                         level grid, the ending overlay, the floating texts
#pragma once

#include "Engine/SpriteCollection.h"
#include "Platform/D3D.h"
#include "Platform/Types.h"

constexpr int32_t INTERLEVEL_VIEW_CHAPTERS = 0;
constexpr int32_t INTERLEVEL_VIEW_INTRO = 1;
constexpr int32_t INTERLEVEL_VIEW_LEVELS = 2;

constexpr int32_t INTERLEVEL_STEP_FADEIN = 0;
constexpr int32_t INTERLEVEL_STEP_ACTIVE = 1;
constexpr int32_t INTERLEVEL_STEP_FADEOUT = 2;
constexpr int32_t INTERLEVEL_STEP_DONE = 3;

constexpr int32_t INTERLEVEL_CHAPTERS = 5;
constexpr int32_t INTERLEVEL_LEVELS_PER_CHAPTER = 24;

class CInterlevel {
public:
    CInterlevel();
    ~CInterlevel();
    CInterlevel(const CInterlevel&) = delete;
    CInterlevel& operator=(const CInterlevel&) = delete;

    // Starts the intro view on the page of the current level and writes the
    // chapters' star totals; the set's error when it cannot be loaded.
    HRESULT Load(const WCHAR* path);
    void Unload();
    void Update(float dt, float time, bool blocked);
    void Render();

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    // The page (first visible chapter) that shows the given level's chapter.
    static int32_t PageForLevel(int32_t level);
    // Click rectangle of chapter i at the current scroll position.
    IntRect ChapterClickRect(int32_t chapter) const;
    // Left edge of chapter i's card as drawn.
    int32_t ChapterDrawX(int32_t chapter) const;
    // Level cell (row, column) as drawn: its top-left and the cell size.
    IntRect LevelCellRect(int32_t row, int32_t column) const;
    // Click rectangle of level cell (row, column).
    IntRect LevelClickRect(int32_t row, int32_t column) const;
    bool ChapterUnlocked(int32_t chapter) const;
    bool Settled() const;

    IDirect3DDevice9* m_pDevice;  // not owned
    SpriteCollection m_Sprites;
    float m_Time;
    int32_t m_View;  // INTERLEVEL_VIEW_*
    int32_t m_Step;  // INTERLEVEL_STEP_*
    float m_IntroAlpha;
    float m_ChapterAlpha;
    float m_LevelAlpha;
    int32_t m_Ending;  // non-zero in the ending mode
    int32_t m_ChosenLevel;
    int32_t m_Page;  // 0-2, the first of the three visible chapters
    float m_PagePos;  // the drawn scroll position, following m_Page
    int32_t m_ChosenChapter;
    float m_ChapterHighlight[INTERLEVEL_CHAPTERS];
    float m_LevelHighlight[INTERLEVEL_LEVELS_PER_CHAPTER];  // 6 * row + column
    float m_ButtonHighlight[3];                             // back, left, right
    bool m_HighlightsReady;

private:
    void UpdateChapterView(float dt);
    void UpdateLevelView(float dt);
    void ClickChapterView();
    void ClickLevelView();
    void RenderChapterView();
    void RenderLevelView();
    void RenderEnding();
    IntSize FrameSize(int32_t animation, int32_t frame) const;
};

extern CInterlevel g_Interlevel;
