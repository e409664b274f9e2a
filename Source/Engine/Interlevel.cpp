// The interlevel screen: loading, the views' fades, scrolling, highlights,
// clicks and the ending's fireworks. Drawing is in InterlevelRender.cpp.
#include "Engine/Interlevel.h"

#include <algorithm>
#include <cmath>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/MouseState.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Progress.h"
#include "Engine/Shell.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Platform/CrtRand.h"

namespace {
constexpr const char* kSource = "Source\\Engine\\Interlevel";
// Cap for every hover highlight. Follow raises a highlight at 2 per second, so it goes from 0 to
// 0.3 in 0.15 s. The renderers multiply it into an additive overlay's alpha, so a hovered item
// never gets more than 0.3 of that overlay.
constexpr float kHighlightMax = 0.3f;

void Click() { PlaySound(SND_CLICK); }

// Raises a highlight towards its maximum while hovered, lowers it otherwise.
void Follow(float& highlight, bool hovered, float dt) {
    highlight = hovered ? std::min(kHighlightMax, highlight + 2.0f * dt) : std::max(0.0f, highlight - 2.0f * dt);
}

// Counts as a click only while g_MouseLeft equals 1; any other value is ignored.
bool Clicked() { return g_MouseLeft == 1; }

// Moves a view's alpha towards 0 or 1 at 3 per second; true once it is there.
bool Fade(float& alpha, bool in, float dt) {
    alpha = in ? std::min(1.0f, alpha + 3.0f * dt) : std::max(0.0f, alpha - 3.0f * dt);
    // The clamps above land exactly on 0 or 1, so the exact float comparison does succeed. At 3
    // per second a full fade takes a third of a second.
    return alpha == (in ? 1.0f : 0.0f);
}

// The stars (0-3) of a level result word.
int32_t StarsOf(int32_t result) { return (result >> 1) & 3; }

// Reports a failed device call as critical but still returns the code unchanged, so the device
// callbacks pass the failure on to their caller.
HRESULT Checked(HRESULT hr) {
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, __LINE__, u"FAILED(hr) HRESULT=%x", hr);
    return hr;
}
}  // namespace

CInterlevel::CInterlevel()
    : m_pDevice(nullptr), m_Time(0.0f), m_View(0), m_Step(0), m_IntroAlpha(0.0f), m_ChapterAlpha(0.0f),
      m_LevelAlpha(0.0f), m_Ending(0), m_ChosenLevel(0), m_Page(0), m_PagePos(0.0f), m_ChosenChapter(0),
      m_ChapterHighlight{}, m_LevelHighlight{}, m_ButtonHighlight{}, m_HighlightsReady(false) {}

CInterlevel::~CInterlevel() { Unload(); }

// Takes the level's chapter minus 2, clamped to 0-2, so that chapter sits in the rightmost of the
// three visible places when it can. Level 30 is in chapter 1, which gives -1 and so page 0. Level
// 100 is in chapter 4 and gives page 2, which shows chapters 2-4.
int32_t CInterlevel::PageForLevel(int32_t level) {
    return std::clamp(level / INTERLEVEL_LEVELS_PER_CHAPTER - 2, 0, 2);
}

HRESULT CInterlevel::Load(const WCHAR* path) {
    // The intro starts fully shown and m_Step is left at FADEIN for the chapter view that follows
    // it. Setting the scroll position equal to the page makes the carousel start settled rather
    // than sliding in.
    m_IntroAlpha = 1.0f;
    m_View = INTERLEVEL_VIEW_INTRO;
    m_Step = INTERLEVEL_STEP_FADEIN;
    m_Page = PageForLevel(g_UserProgress.CurrentLevel);
    m_PagePos = static_cast<float>(m_Page);
    // Unload clears only the sprites and the highlight flag, so the view state set above survives
    // it. Clearing the flag makes the next Update zero every highlight.
    Unload();
    const HRESULT hr = m_Sprites.loadSpriteXML(path);
    if (FAILED(hr)) return hr;
    // Sums the stars of each chapter's 24 results into that chapter's slot string. The slots
    // follow STR_SLOT_CHAPTER_STARS_1 in chapter order, and RenderChapterView draws them under the
    // cards. When the set fails to load, the totals are not written.
    for (int32_t c = 0; c < INTERLEVEL_CHAPTERS; ++c) {
        int32_t total = 0;
        for (int32_t k = 0; k < INTERLEVEL_LEVELS_PER_CHAPTER; ++k)
            total += StarsOf(g_UserProgress.LevelResult[c * INTERLEVEL_LEVELS_PER_CHAPTER + k]);
        g_StringsManager.FormatString(StringAfter(STR_SLOT_CHAPTER_STARS_1, c), u"%d/%d", total, 72);
    }
    return S_OK;
}

void CInterlevel::Unload() {
    m_Sprites.Clear();
    m_HighlightsReady = false;
}

IntSize CInterlevel::FrameSize(int32_t animation, int32_t frame) const {
    const IntRect r = m_Sprites.GetFrameRect(animation, frame);
    return IntSize(r.width, r.height);
}

// UpdateChapterView snaps the position onto the page once it is within 0.01, so this turns true at
// the end of every scroll. Chapter clicks, chapter highlights and their overlays all wait for it.
bool CInterlevel::Settled() const { return std::fabs(static_cast<float>(m_Page) - m_PagePos) < 0.00001f; }

bool CInterlevel::ChapterUnlocked(int32_t chapter) const {
    // Chapter c opens once 24 * c levels are completed, so chapter 0 is always open and chapter 2
    // needs 48.
    return g_UserProgress.LevelsCompleted >= INTERLEVEL_LEVELS_PER_CHAPTER * chapter;
}

IntRect CInterlevel::ChapterClickRect(int32_t chapter) const {
    const IntSize s = FrameSize(3, 0);
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // Chapter m_PagePos + 1 is centred on the screen, and each chapter step moves a rectangle by w
    // + 50. During a scroll the fractional position is used: with m_PagePos at 0.5, chapter 1 lies
    // half a step left of centre.
    const float x = (static_cast<float>(chapter) - m_PagePos - 1.0f) * (w + 50.0f) + kScreenCentreX - w / 2.0f;
    return IntRect(static_cast<int32_t>(x), static_cast<int32_t>(kScreenCentreY - h / 2.0f), s.width, s.height);
}

IntRect CInterlevel::LevelCellRect(int32_t row, int32_t column) const {
    // Column 0 starts three cell widths left of x 425, and row 0 starts two cell heights above y
    // 332. Each further cell is one cell size plus 35 on.
    const IntSize s = FrameSize(3, 1);
    return IntRect(425 - 3 * s.width + column * (s.width + 35), 332 - 2 * s.height + row * (s.height + 35), s.width,
                   s.height);
}

IntRect CInterlevel::LevelClickRect(int32_t row, int32_t column) const {
    const IntSize s = FrameSize(3, 1);
    // Clicks are tested on a fixed 135-pixel pitch from (125, 150). Hover highlights are tested on
    // LevelCellRect instead, so the two use different rectangles.
    return IntRect(125 + 135 * column, 150 + 135 * row, s.width, s.height);
}

void CInterlevel::Update(float dt, float, bool blocked) {
    // m_HighlightsReady is cleared by Unload, which Load calls, so this runs once after each load
    // and before the blocked check.
    if (!m_HighlightsReady) {
        // Every visit starts with nothing lit.
        std::fill(std::begin(m_ButtonHighlight), std::end(m_ButtonHighlight), 0.0f);
        std::fill(std::begin(m_ChapterHighlight), std::end(m_ChapterHighlight), 0.0f);
        std::fill(std::begin(m_LevelHighlight), std::end(m_LevelHighlight), 0.0f);
        m_HighlightsReady = true;
    }
    // A blocked frame or a missing set freezes everything below, including m_Time, the fireworks
    // and the particles.
    if (blocked || !m_Sprites.m_Loaded) return;
    m_Time += dt;

    switch (m_View) {
    case INTERLEVEL_VIEW_INTRO:
        // The intro fades at 2 per second, so it lasts half a second from Load's alpha of 1.
        m_IntroAlpha -= 2.0f * dt;
        if (m_IntroAlpha <= 0.0f) {
            m_IntroAlpha = 0.0f;
            m_View = INTERLEVEL_VIEW_CHAPTERS;
        }
        break;
    case INTERLEVEL_VIEW_CHAPTERS:
        UpdateChapterView(dt);
        break;
    case INTERLEVEL_VIEW_LEVELS:
        UpdateLevelView(dt);
        break;
    default:
        break;
    }

    // While the ending runs, each frame where g_Ticker.Flag(250) holds launches one firework, with
    // the same 0x40 that RenderEnding passes to RenderSprites. The modulo by width + 1 and height
    // + 1 lets x run from 0 to kScreenWidth and y from 0 to kScreenHeight, both inclusive.
    if (m_Ending && g_Ticker.Flag(250)) {
        const float x = static_cast<float>(CrtRand() % (kScreenWidth + 1));
        const float y = static_cast<float>(CrtRand() % (kScreenHeight + 1));
        g_ParticlesManager.AddFirework(x, y, 0x40);
    }
    // Particles advance in every view, not only in the ending, so the floating texts drawn by
    // Render keep moving.
    g_ParticlesManager.Update(dt);
}

void CInterlevel::UpdateChapterView(float dt) {
    const float target = static_cast<float>(m_Page);
    // Each frame the scroll position closes 5 * dt of the remaining gap. At dt 0.02 a gap of 1
    // shrinks to 0.9, then 0.81, and so on until it falls under 0.01 and snaps.
    m_PagePos += (target - m_PagePos) * 5.0f * dt;
    if (std::fabs(target - m_PagePos) < 0.01f) m_PagePos = target;

    switch (m_Step) {
    case INTERLEVEL_STEP_FADEIN:
        if (Fade(m_ChapterAlpha, true, dt)) m_Step = INTERLEVEL_STEP_ACTIVE;
        break;
    case INTERLEVEL_STEP_FADEOUT:
        if (Fade(m_ChapterAlpha, false, dt)) {
            // m_ChosenChapter is -1 unless ClickChapterView found a chapter under the click, so a
            // fade-out started by the back button returns to the main menu.
            if (m_ChosenChapter >= 0) {
                m_View = INTERLEVEL_VIEW_LEVELS;
                m_Step = INTERLEVEL_STEP_FADEIN;
                // Chapter highlights are cleared so that none is lit when the carousel comes back.
                std::fill(std::begin(m_ChapterHighlight), std::end(m_ChapterHighlight), 0.0f);
            } else {
                // Progress is saved before the main menu is requested.
                SaveProgress();
                RequestScreen(SCREEN_MAINMENU, 0, 0, 0);
                m_Step = INTERLEVEL_STEP_DONE;
            }
        }
        break;
    case INTERLEVEL_STEP_ACTIVE:
        // In the ending any click opens the credits; the carousel then takes no clicks and updates
        // no highlights.
        if (m_Ending) {
            if (Clicked()) {
                Click();
                RequestScreen(SCREEN_CREDITS, 1, 0, 0);
            }
            break;
        }
        if (Clicked()) ClickChapterView();
        {
            const bool settled = Settled();
            for (int32_t i = 0; i < INTERLEVEL_CHAPTERS; ++i) {
                // A chapter can light only when it is one of the page's three, the scroll has
                // settled and the chapter is unlocked. These are the same cards ClickChapterView
                // accepts.
                const bool live = i >= m_Page && i < m_Page + 3 && settled && ChapterUnlocked(i);
                Follow(m_ChapterHighlight[i], live && IsMouseInRect(ChapterClickRect(i)), dt);
            }
            // Buttons are tested on their frame boxes, because frames (1,0..2) are drawn at the
            // origin.
            for (int32_t b = 0; b < 3; ++b) Follow(m_ButtonHighlight[b], IsMouseInRect(m_Sprites.GetFrameRect(1, b)), dt);
        }
        break;
    default:
        break;
    }
}

void CInterlevel::ClickChapterView() {
    // Reset first, so a click that hits no chapter leaves -1. If the back button then starts the
    // fade, UpdateChapterView reads -1 as going back to the main menu.
    m_ChosenChapter = -1;
    if (Settled()) {
        for (int32_t i = m_Page; i < m_Page + 3 && i < INTERLEVEL_CHAPTERS; ++i) {
            if (ChapterUnlocked(i) && IsMouseInRect(ChapterClickRect(i))) {
                m_ChosenChapter = i;
                m_Step = INTERLEVEL_STEP_FADEOUT;
                Click();
            }
        }
    }
    // The arrows move the page by one within 0-2 and play the click even at a limit.
    // UpdateChapterView then scrolls m_PagePos towards the new page, and Settled stays false until
    // it arrives.
    if (IsMouseInRect(m_Sprites.GetFrameRect(1, 1))) {
        if (m_Page > 0) --m_Page;
        Click();
    }
    if (IsMouseInRect(m_Sprites.GetFrameRect(1, 2))) {
        if (m_Page < 2) ++m_Page;
        Click();
    }
    if (IsMouseInRect(m_Sprites.GetFrameRect(1, 0))) {
        Click();
        m_Step = INTERLEVEL_STEP_FADEOUT;
    }
}

void CInterlevel::UpdateLevelView(float dt) {
    switch (m_Step) {
    case INTERLEVEL_STEP_FADEIN:
        if (Fade(m_LevelAlpha, true, dt)) m_Step = INTERLEVEL_STEP_ACTIVE;
        break;
    case INTERLEVEL_STEP_FADEOUT:
        if (Fade(m_LevelAlpha, false, dt)) {
            // A chosen level opens the mini-game screen or the level screen, becomes the current
            // level and is saved before the step is marked done.
            if (m_ChosenLevel >= 0) {
                const int32_t level = m_ChosenLevel;
                RequestScreen(IsMinigameLevel(level) ? SCREEN_MINIGAME : SCREEN_LEVEL, level, 0, 0);
                g_UserProgress.CurrentLevel = level;
                SaveProgress();
                m_Step = INTERLEVEL_STEP_DONE;
            } else {
                // Going back fades the chapter view in again from the alpha of 0 that its own
                // fade-out left.
                m_View = INTERLEVEL_VIEW_CHAPTERS;
                m_Step = INTERLEVEL_STEP_FADEIN;
            }
        }
        break;
    case INTERLEVEL_STEP_ACTIVE:
        if (Clicked()) ClickLevelView();
        // Highlights follow all 24 drawn cells, locked ones included. RenderLevelView draws
        // overlays only for open levels.
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 6; ++c) Follow(m_LevelHighlight[6 * r + c], IsMouseInRect(LevelCellRect(r, c)), dt);
        Follow(m_ButtonHighlight[0], IsMouseInRect(m_Sprites.GetFrameRect(1, 0)), dt);
        break;
    default:
        break;
    }
}

void CInterlevel::ClickLevelView() {
    m_ChosenLevel = -1;
    if (m_ChosenChapter >= 0 && m_ChosenChapter < INTERLEVEL_CHAPTERS) {
        for (int32_t r = 0; r < 4; ++r) {
            for (int32_t c = 0; c < 6; ++c) {
                // Levels are numbered 24 per chapter and row by row within the grid. Chapter 1,
                // row 2, column 3 is level 24 + 12 + 3 = 39.
                const int32_t level = INTERLEVEL_LEVELS_PER_CHAPTER * m_ChosenChapter + 6 * r + c;
                // Levels up to and including LevelsCompleted can be chosen, so the first
                // unfinished level is playable and later ones are not.
                if (level <= g_UserProgress.LevelsCompleted && IsMouseInRect(LevelClickRect(r, c))) {
                    m_ChosenLevel = level;
                    m_Step = INTERLEVEL_STEP_FADEOUT;
                    Click();
                }
            }
        }
    }
    if (IsMouseInRect(m_Sprites.GetFrameRect(1, 0))) {
        Click();
        // The back button's highlight drops to 0 at once rather than fading out.
        m_ButtonHighlight[0] = 0.0f;
        m_Step = INTERLEVEL_STEP_FADEOUT;
    }
}

// The device pointer is used only by Render, which draws nothing while it is null, as it is after
// OnLostDevice and OnDestroyDevice.
HRESULT CInterlevel::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc) {
    m_pDevice = device;
    return Checked(m_Sprites.OnCreateDevice(device, desc));
}

HRESULT CInterlevel::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc) {
    m_pDevice = device;
    return Checked(m_Sprites.OnResetDevice(device, desc));
}

HRESULT CInterlevel::OnLostDevice() {
    m_pDevice = nullptr;
    return Checked(m_Sprites.OnLostDevice());
}

HRESULT CInterlevel::OnDestroyDevice() {
    m_pDevice = nullptr;
    return Checked(m_Sprites.OnDestroyDevice());
}
