// The board's model: construction, level loading and unloading, the two sprite
// sets and the device events, the colour of a new piece, the border masks of
// the cells around the board, the clock text, and the small helpers every
// part of the board shares.
#include "Engine/Playground.h"

#include <algorithm>
#include <cmath>

#include "Engine/Back.h"
#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/LevelFile.h"
#include "Engine/Progress.h"
#include "Engine/Random.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Platform/CrtRand.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

// Every level load rewrites it: 1 to 4 by levels completed, 0 on a timed level.
int32_t g_PowerUpsUnlocked = 0;

namespace {
// The source label each error report from this file carries.
const char* const kSource = "Source\\Engine\\Playground";
}  // namespace

// Deleting a cell deletes its piece, so freeing the cell arrays in FreeGrid frees every piece on
// the board.
BoardCell::~BoardCell() { delete piece; }

// Cells start 50 pixels square with the origin at 25, 25. The colour table maps each index to
// itself until a level rotates it.
CPlayground::CPlayground()
    : m_Loaded(0), m_pDevice(nullptr), m_Cols(0), m_Rows(0), m_Cells(nullptr), m_ColourMap(nullptr),
      m_ColumnFlags(nullptr), m_CellW(50), m_CellH(50), m_OriginX(25), m_OriginY(25), m_HalfCellW(25.0f),
      m_HalfCellH(25.0f), m_ColourCount(5), m_ColourOffset(0), m_ColourTable{0, 1, 2, 3, 4, 5, 6, 7},
      m_LevelType(LEVEL_MOVES), m_Limit(0.0f), m_TimeLimit(0.0f), m_Thresholds{0.0f, 0.0f, 0.0f},
      m_ScoreFactor(0.0f), m_TutorialCellX(0), m_TutorialCellY(0), m_GateCellX(0), m_GateCellY(0),
      m_SpecialTiles(0), m_LevelIndex(0), m_GlowTarget(0.5f), m_Selection{nullptr, nullptr}, m_SelectionCount(0),
      m_Selecting(0), m_PressActive(0), m_HintPath{}, m_PowerUpX(0), m_PowerUpY(0) {
    D3DXMatrixIdentity(&m_BoardMatrix);
    D3DXMatrixIdentity(&m_InverseMatrix);
    SetStartFields();
    // An empty board differs from a level's start in three values: nothing
    // plays on it, no event holds it, and it stands at full size.
    m_CanPlay = 0;
    m_BusyCount = 0;
    m_Zoom = 1.0f;
}

// FreeGrid skips null arrays, so running it after UnloadLevel has freed the grid does nothing
// more.
CPlayground::~CPlayground() {
    UnloadLevel();
    ClearActors();
    FreeGrid();
}

// The interface set is not loaded when the tiles fail. A level load reads its goal icon size from
// the interface set, so both must be loaded first.
HRESULT CPlayground::LoadSprites(const WCHAR* tilesPath, const WCHAR* interfacePath) {
    HRESULT hr = m_Tiles.loadSpriteXML(tilesPath);
    if (FAILED(hr)) return hr;
    return m_Interface.loadSpriteXML(interfacePath);
}

HRESULT CPlayground::LoadLevel(int32_t level) {
    SetFirstStartValues();
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%s\\levels\\rect\\%s", g_DataFolder,
                     NarrowToWide(BoardLevelFileName(level).c_str()).c_str());

    std::vector<uint8_t> bytes;
    ReadFailure why = ReadFailure::None;
    // The read is capped at kMaxLevelFileBytes, and its failure reason goes into the warning.
    if (!ReadWholeFileW(path, bytes, kMaxLevelFileBytes, &why)) {
        ReportError(REPORT_WARNING, kSource, 801, u"Could not open level file!\n %s\n (%hs)", path,
                    DescribeReadFailure(why, kMaxLevelFileBytes).c_str());
        return E_FAIL;
    }
    HRESULT hr = LoadLevelFromBytes(level, bytes.data(), bytes.size(), path);
    if (FAILED(hr)) return hr;

    // Background, zoom and music change only after a good parse. The music starts only when not
    // already playing, so moving between levels does not restart it.
    g_Back.SetState(BACK_STATE_LEVEL, g_UserProgress.CurrentLevel);
    g_Back.SetZoom(1.0f, 0.0f, 0.0f);
    if (g_pSoundManager && !g_pSoundManager->IsPlaying(SND_MUSIC_LEVEL))
        g_pSoundManager->Play(SND_MUSIC_LEVEL, AUDIO_PLAY_LOOPING);
    return S_OK;
}

// path is used only in the error message and may be null.
HRESULT CPlayground::LoadLevelFromBytes(int32_t level, const uint8_t* data, size_t size, const WCHAR* path) {
    SetFirstStartValues();
    m_ColourCount = 5;
    // 0 to 5 levels completed unlock 1 power-up, 6 to 11 unlock 2, and 18 or more reach the cap of
    // 4.
    g_PowerUpsUnlocked = std::clamp(g_UserProgress.LevelsCompleted / 6 + 1, 1, 4);
    // Every 24 levels shift the colours by one, up to 3 with five colours. Offset 2 makes the
    // table 2,3,4,5,6,7,0,1, and pieces draw from its first five entries.
    m_ColourOffset = std::min(level / 24, 8 - m_ColourCount);
    if (m_ColourOffset < 0) m_ColourOffset = 0;
    for (int32_t i = 0; i < 8; ++i) m_ColourTable[i] = (m_ColourOffset + i) % 8;

    LevelFile file;
    const WCHAR* reason = u"";
    // A parse failure returns before FreeGrid, so the grid and goals of a level already on the
    // board stay in place.
    if (!ParseLevelFile(data, size, &file, &reason)) {
        ReportError(REPORT_WARNING, kSource, 801, u"Could not open level file!\n %s\n (%s)", path ? path : u"",
                    reason);
        return E_FAIL;
    }

    // A level loaded over another (without unloading) replaces it whole.
    FreeGrid();
    for (LevelGoal* g : m_Goals) delete g;
    m_Goals.clear();
    m_LevelIndex = level;

    m_CellW = m_CellH = 50;
    m_HalfCellW = m_HalfCellH = 25.0f;
    m_OriginX = m_OriginY = 25;

    const int32_t W = file.width, H = file.height;
    m_TutorialCellX = file.tutorialX;
    m_TutorialCellY = file.tutorialY;
    m_GateCellX = file.gateX;
    m_GateCellY = file.gateY;
    for (const LevelFileGoal& fg : file.goals) {
        if (fg.type == 0) continue;
        LevelGoal* g = new LevelGoal();
        g->type = fg.type;
        g->target = fg.target;
        m_Goals.push_back(g);
    }
    for (int32_t i = 0; i < 3; ++i) m_Thresholds[i] = static_cast<float>(file.thresholds[i]);
    // The third threshold is 97 whatever the file holds.
    m_Thresholds[2] = 97.0f;

    m_LevelType = file.levelType;
    m_Limit = static_cast<float>(file.limit);
    m_TimeLimit = 0.0f;
    if (m_LevelType == LEVEL_TIME) {
        // Adding 0.99 lets the truncated clock read the full limit: 60 becomes 60.99, printed as
        // 01:00. Timed levels also unlock no power-ups.
        m_Limit = static_cast<float>(file.limit) + 0.99f;
        PrintClock(static_cast<int32_t>(m_Limit), STR_SLOT_HUD_LIMIT);
        m_TimeLimit = m_Limit;
        g_PowerUpsUnlocked = 0;
    } else {
        g_StringsManager.FormatString(STR_SLOT_HUD_LIMIT, u"%d", static_cast<int32_t>(m_Limit));
    }
    m_ScoreFactor = static_cast<float>(file.scoreFactor);
    // The target shown: the smallest whole score that wins.
    g_StringsManager.FormatString(STR_SLOT_HUD_TARGET, u"%d", static_cast<int32_t>(std::ceil(WinningScore())));

    // The grid has a ring of one cell around the file's area. File cell (fx, fy) becomes (fx+1,
    // fy+1), so the ring is never filled from the file.
    m_Cols = W + 2;
    m_Rows = H + 2;
    m_Cells = new BoardCell*[m_Cols];
    m_ColumnFlags = new uint8_t[m_Cols];
    m_ColourMap = new int32_t*[m_Cols];
    for (int32_t x = 0; x < m_Cols; ++x) {
        m_Cells[x] = new BoardCell[m_Rows];
        m_ColourMap[x] = new int32_t[m_Rows];
        m_ColumnFlags[x] = 0;
        for (int32_t y = 0; y < m_Rows; ++y) m_ColourMap[x][y] = CrtRand() % m_ColourCount;
    }

    m_SpecialTiles = 0;
    for (int32_t fy = 0; fy < H; ++fy) {
        for (int32_t fx = 0; fx < W; ++fx) {
            const LevelFileCell& fc = file.Cell(fx, fy);
            const int32_t x = fx + 1, y = fy + 1;
            BoardCell& cell = m_Cells[x][y];
            cell.covered = fc.covered;
            cell.kind = fc.kind;
            cell.content = fc.content;
            // Only an open tile, of kind 1 or more and not covered, gets a piece at the start.
            if (cell.kind >= 1 && cell.covered == 0) {
                BoardPiece* p = new BoardPiece();
                // Each piece's delay grows with its diagonal from the top-left: cell (3, 2) gets
                // -(2 + 1) × 0.15 = -0.45.
                p->appear = -static_cast<float>((x - 1) + (y - 1)) * 0.15f;
                p->kind = RandomPieceColour(x, y, &p->colour);
                ApplyCellContent(*p, cell.content, true);
                p->x = x;
                p->y = y;
                // Pixel position is cell index times cell size, so cell (1, 1) sits at (50, 50),
                // and the target equals the position.
                p->px = static_cast<float>(x * m_CellW);
                p->py = static_cast<float>(y * m_CellH);
                p->targetX = p->px;
                p->targetY = p->py;
                cell.piece = p;
                cell.hasPiece = 1;
            }
            // Kind 2 and up counts as special, covered or not.
            if (cell.kind >= 2) ++m_SpecialTiles;
        }
    }
    g_StringsManager.FormatString(STR_SLOT_HUD_SPECIALTILES, u"x %d", m_SpecialTiles);
    UpdateAllBorders();

    // The special-tiles goal always heads the goal list, ahead of the file's goals.
    LevelGoal* tiles = new LevelGoal();
    tiles->type = GOAL_SPECIAL_TILES;
    tiles->target = m_SpecialTiles;
    // Without special tiles the tiles' goal is met from the start: its icon
    // has left the row already, and the row begins with the level's own goals.
    if (m_SpecialTiles == 0) tiles->done = 2;
    m_Goals.insert(m_Goals.begin(), tiles);

    // Icons run in a row at y 50 from x 40, each one icon width plus 5 further on. A done goal
    // does not advance the run, so the next icon takes its place. With 40-pixel icons and nothing
    // done, they sit at 40, 85 and 130.
    const IntRect icon = m_Interface.GetFrameRect(1, 0);
    int32_t runX = 40;
    for (size_t i = 0; i < m_Goals.size(); ++i) {
        LevelGoal* g = m_Goals[i];
        g->x = g->targetX = runX;
        g->y = g->targetY = 50;
        g->w = icon.width;
        g->h = icon.height;
        // Goal i writes its count into the i-th slot after STR_SLOT_GOAL_1.
        g->textSlot = StringAfter(STR_SLOT_GOAL_1, static_cast<int32_t>(i));
        g_StringsManager.FormatString(g->textSlot, u"%d", g->target);
        if (g->done == 0) runX += g->w + 5;
    }

    // The third level's tutorial points at two bonus pieces; a board too small
    // for those cells simply has none.
    if (level == 2) {
        // Board cells (9, 8) and (10, 8) are file cells (8, 7) and (9, 7).
        if (BoardPiece* p = PieceAt(9, 8)) p->bonus = BONUS_ROW;
        if (BoardPiece* p = PieceAt(10, 8)) p->bonus = BONUS_BOMB;
    }

    PlaceFillers();

    // No line stands ready at the start.
    for (int32_t pass = 0; pass < 2; ++pass) {
        // Every line of three has a middle piece, so testing each piece as a middle finds them
        // all. A re-roll can complete a triple around a neighbour visited earlier, which the
        // second pass looks at again.
        for (int32_t y = H; y >= 1; --y) {
            for (int32_t x = 1; x <= W; ++x) {
                for (;;) {
                    BoardPiece* p = PieceAt(x, y);
                    if (!p || p->kind > PIECE_PLAYABLE_LAST) break;
                    auto same = [&](int32_t cx, int32_t cy) {
                        const BoardPiece* q = PieceAt(cx, cy);
                        return q && q->kind == p->kind;
                    };
                    const bool middle = (same(x - 1, y) && same(x + 1, y)) || (same(x, y - 1) && same(x, y + 1));
                    if (!middle) break;
                    // The re-roll also avoids the kind of the piece below.
                    p->kind = RandomPieceColour(x, y, &p->colour);
                }
            }
        }
    }

    // This resets the three fields the constructor overrides: the board starts busy, playable and
    // zoomed to 0.8.
    SetStartState();
    ClearSelection(false);
    RefreshGoalText();
    g_StringsManager.FormatString(STR_SLOT_HUD_LEVEL, u"%s", g_StringsManager.GetText(STR_LEVEL));
    g_StringsManager.FormatString(STR_SLOT_HUD_LEVELNUM, u"%d", level + 1);
    g_StringsManager.FormatString(STR_HUD_TIME, u"%s", g_StringsManager.GetText(STR_HUD_TIME));
    g_StringsManager.FormatString(STR_SLOT_SCORE, u"%d", static_cast<int32_t>(m_Score));
    g_StringsManager.FormatString(STR_SLOT_SCORE_TOTAL, u"%d", static_cast<int32_t>(m_Score) + static_cast<int32_t>(g_UserProgress.TotalScore));

    m_Loaded = 1;
    return S_OK;
}

// The actors, goals and bonus lists go on every call. The grid, both sprite sets, the background
// and the music go only when a level is loaded, so LoadSprites has to run again before the next
// level.
HRESULT CPlayground::UnloadLevel() {
    ClearActors();
    m_SpecialTiles = m_TilesCleared = 0;
    for (LevelGoal* g : m_Goals) delete g;
    m_Goals.clear();
    m_LevelEndBonus.clear();
    m_TimeBonus.clear();
    if (!m_Loaded) return S_OK;
    FreeGrid();
    m_Tiles.Clear();
    m_Interface.Clear();
    g_Back.Unload();
    m_Loaded = 0;
    if (g_pSoundManager) g_pSoundManager->StopGroup("music", true, true);
    return S_OK;
}

// These values reset on every load, before the file is read, and again in every full reset.
void CPlayground::SetFirstStartValues() {
    m_ShotInterval = 0.75f;
    m_ShotTimer = 0.75f;
    m_ClockPulse = 0.0f;
    m_TutorialState = -1;
    m_TutorialAlpha = 0.0f;
    m_WildcardPartner = nullptr;
    m_WildcardActive = 0;
    m_Result = BOARD_RESULT_NONE;
    // The level-end slide starts one screen width to the left.
    m_LevelEndSlide = -kScreenWidth;
    m_TutorialTimer = 8.0f;
}

// The full reset of play state, shared by the constructor and SetStartState; the zoom starts at
// 0.8 and heads for 1.
void CPlayground::SetStartFields() {
    SetFirstStartValues();
    m_State = BOARD_STATE_INTRO;
    m_SubState = 0;
    m_StateTime = 0.0f;
    m_NoMoveLeft = 0;
    m_Stars = 1;
    m_CanPlay = 1;
    m_BusyCount = 1;
    m_GateState = 0;
    m_BoardAlpha = 1.0f;
    m_Time = 0.0f;
    m_Zoom = 0.8f;
    m_TargetZoom = 1.0f;
    m_ZoomHold = 0.0f;
    m_ShakeX = m_ShakeY = 0.0f;
    m_ShakeAmplitude = 0.0f;
    m_Score = 0.0f;
    m_Combo = 0;
    m_ScoreBar = 0.0f;
    m_SelectedPowerUp = -1;
    m_RunningPowerUp = -1;
    m_PowerUpTime = 0.0f;
    m_PowerUpPhase = 0;
    m_PowerMeter = 0.0f;
    m_PowerMeterShown = 0.0f;
    std::fill(std::begin(m_ButtonFlash), std::end(m_ButtonFlash), 0.0f);
    m_HoverX = m_HoverY = -1;
    m_LastHoverX = m_LastHoverY = -1;
    m_HintTimer = 5.0f;
    m_HintShown = 0;
    m_HintLength = 0;
    m_HintPhase = 0.0f;
    m_WaveTimer = 1.0f;
    m_TilesCleared = 0;
    m_ClockStarted = 0;
    m_LevelEndBonus.clear();
    m_TimeBonus.clear();
}

void CPlayground::SetStartState() {
    SetStartFields();
    g_QuadBatchCount = 0;
    g_MenuButtonHover = 0.0f;
}

// Row arrays are freed using m_Cols, so it is zeroed only at the end. Null arrays are skipped, so
// a second call does nothing.
void CPlayground::FreeGrid() {
    // Nothing may point at the pieces about to go.
    m_SelectionCount = 0;
    m_Selection[0] = m_Selection[1] = nullptr;
    m_Selecting = 0;
    m_HintLength = 0;
    m_WildcardPartner = nullptr;
    m_LevelEndBonus.clear();
    m_TimeBonus.clear();
    if (m_Cells) {
        for (int32_t x = 0; x < m_Cols; ++x) delete[] m_Cells[x];
        delete[] m_Cells;
        m_Cells = nullptr;
    }
    if (m_ColourMap) {
        for (int32_t x = 0; x < m_Cols; ++x) delete[] m_ColourMap[x];
        delete[] m_ColourMap;
        m_ColourMap = nullptr;
    }
    delete[] m_ColumnFlags;
    m_ColumnFlags = nullptr;
    m_Cols = m_Rows = 0;
}

namespace {
// Logs a failed result as critical under the given number and passes the result on unchanged.
HRESULT DeviceResult(HRESULT hr, int32_t line) {
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, line, u"FAILED(hr) HRESULT=%x", hr);
    return hr;
}
}  // namespace

HRESULT CPlayground::OnCreateDevice(IDirect3DDevice9* device) {
    m_pDevice = device;
    // The interface set is not touched when the tiles set fails.
    HRESULT hr = DeviceResult(m_Tiles.OnCreateDevice(device, nullptr), 8607);
    if (FAILED(hr)) return hr;
    return DeviceResult(m_Interface.OnCreateDevice(device, nullptr), 8608);
}

HRESULT CPlayground::OnResetDevice(IDirect3DDevice9* device) {
    m_pDevice = device;
    HRESULT hr = DeviceResult(m_Tiles.OnResetDevice(device, nullptr), 8619);
    if (FAILED(hr)) return hr;
    return DeviceResult(m_Interface.OnResetDevice(device, nullptr), 8620);
}

// Lost and destroy events ignore the sets' own results and report S_OK.
HRESULT CPlayground::OnLostDevice() {
    m_pDevice = nullptr;
    m_Tiles.OnLostDevice();
    m_Interface.OnLostDevice();
    return S_OK;
}

HRESULT CPlayground::OnDestroyDevice() {
    m_pDevice = nullptr;
    m_Tiles.OnDestroyDevice();
    m_Interface.OnDestroyDevice();
    return S_OK;
}

// Locks and freezes apply at any time, as do blockers, which replace the kind. Permanent and
// drop-item kinds apply only at level start; other contents do nothing.
void CPlayground::ApplyCellContent(BoardPiece& p, uint8_t content, bool levelStart) {
    switch (content) {
    case LEVEL_CONTENT_LOCKED:
        p.locked = 1;
        break;
    case LEVEL_CONTENT_FROZEN:
        p.frozen = 1;
        break;
    case LEVEL_CONTENT_PERMANENT:
        if (levelStart) p.kind = PIECE_PERMANENT;
        break;
    case LEVEL_CONTENT_DROPITEM:
        if (levelStart) p.kind = PIECE_DROPITEM;
        break;
    case LEVEL_CONTENT_BLOCKER1:
        p.kind = PIECE_BLOCKER1;
        break;
    case LEVEL_CONTENT_BLOCKER2:
        p.kind = PIECE_BLOCKER2;
        break;
    case LEVEL_CONTENT_BLOCKER3:
        p.kind = PIECE_BLOCKER3;
        break;
    default:
        break;
    }
}

// Returns the piece kind and writes the table index to colour: with offset 1, index 2 gives kind
// 3. It re-rolls while the kind matches the piece below, when that piece's kind is at most
// PIECE_WILDCARD.
int32_t CPlayground::RandomPieceColour(int32_t x, int32_t y, int32_t* colour) {
    int32_t index = static_cast<int32_t>(g_Random.Random(static_cast<uint32_t>(m_ColourCount)));
    const BoardPiece* below = PieceAt(x, y + 1);
    if (below && below->kind <= PIECE_WILDCARD)
        while (below->kind == m_ColourTable[index])
            index = static_cast<int32_t>(g_Random.Random(static_cast<uint32_t>(m_ColourCount)));
    if (colour) *colour = index;
    return m_ColourTable[index];
}

// An open tile clears both masks, first saving any non-zero ones as the previous masks; a closed
// tile gets a bit for each open side.
void CPlayground::UpdateCellBorders(int32_t x, int32_t y) {
    BoardCell* cell = CellAt(x, y);
    if (!cell) return;
    if (IsOpenTile(x, y)) {
        if (cell->cornerMask != 0) cell->prevCornerMask = cell->cornerMask;
        if (cell->borderMask != 0) cell->prevBorderMask = cell->borderMask;
        cell->cornerMask = cell->borderMask = 0;
        return;
    }
    const bool up = IsOpenTile(x, y - 1), right = IsOpenTile(x + 1, y);
    const bool down = IsOpenTile(x, y + 1), left = IsOpenTile(x - 1, y);
    cell->prevBorderMask = cell->borderMask;
    // Bits 1, 2, 4 and 8 are up, right, down and left: open tiles above and to the right give 3.
    cell->borderMask = static_cast<uint8_t>(up | right << 1 | down << 2 | left << 3);
    // A corner shows only where the diagonal is open and both sides next to it are closed, so in
    // that example no up-right corner is set.
    const bool upRight = IsOpenTile(x + 1, y - 1) && !up && !right;
    const bool downRight = IsOpenTile(x + 1, y + 1) && !down && !right;
    const bool downLeft = IsOpenTile(x - 1, y + 1) && !down && !left;
    const bool upLeft = IsOpenTile(x - 1, y - 1) && !up && !left;
    cell->prevCornerMask = cell->cornerMask;
    cell->cornerMask = static_cast<uint8_t>(upRight | downRight << 1 | downLeft << 2 | upLeft << 3);
}

void CPlayground::PrintClock(int32_t seconds, StringSlot entry) {
    // Both fields pad to two digits: 65 prints 01:05, and 754 prints 12:34.
    const int32_t m = seconds / 60, r = seconds % 60;
    if (m >= 10) {
        if (r >= 10) g_StringsManager.FormatString(entry, u"%d:%d", m, r);
        else g_StringsManager.FormatString(entry, u"%d:0%d", m, r);
    } else {
        if (r >= 10) g_StringsManager.FormatString(entry, u"0%d:%d", m, r);
        else g_StringsManager.FormatString(entry, u"0%d:0%d", m, r);
    }
}

BoardCell* CPlayground::CellAt(int32_t x, int32_t y) const {
    if (!m_Cells || !InGrid(x, y)) return nullptr;
    return &m_Cells[x][y];
}

BoardPiece* CPlayground::PieceAt(int32_t x, int32_t y) const {
    BoardCell* c = CellAt(x, y);
    return c ? c->piece : nullptr;
}

// Off-grid cells count as closed, so cells on the ring's outer edge see closed neighbours there.
bool CPlayground::IsOpenTile(int32_t x, int32_t y) const {
    BoardCell* c = CellAt(x, y);
    return c && c->kind >= 1 && c->covered == 0;
}

// Clears every reference the board keeps to piece before it is deleted. A piece held by the
// selection or the hint path clears the whole selection.
void CPlayground::ForgetPiece(BoardPiece* piece) {
    if (!piece) return;
    bool held = piece->selected != 0;
    for (int32_t i = 0; i < m_SelectionCount && i < 2; ++i) held = held || m_Selection[i] == piece;
    for (int32_t i = 0; i < m_HintLength; ++i) held = held || m_HintPath[i] == piece;
    if (held) ClearSelection(false);
    if (m_Selection[0] == piece) m_Selection[0] = nullptr;
    if (m_Selection[1] == piece) m_Selection[1] = nullptr;
    std::erase(m_LevelEndBonus, piece);
    std::erase(m_TimeBonus, piece);
    if (m_WildcardPartner == piece) m_WildcardPartner = nullptr;
}

// The piece is forgotten first, so nothing still points at it when it is deleted.
void CPlayground::DeletePieceAt(int32_t x, int32_t y) {
    BoardCell* c = CellAt(x, y);
    if (!c || !c->piece) return;
    ForgetPiece(c->piece);
    delete c->piece;
    c->piece = nullptr;
}

// Walks each column in increasing row order. A locked piece, or one of kind PIECE_FILLER or
// higher, starts a run; a kind-0 cell ends it; free plain pieces inside the run become fillers.
// With a lock at row 2, plain pieces at 3 and 4, a kind-0 cell at 5 and a plain piece at 6, rows 3
// and 4 turn into fillers and row 6 stays.
void CPlayground::PlaceFillers() {
    for (int32_t x = 1; x < m_Cols - 1; ++x) {
        bool below = false;
        for (int32_t y = 1; y < m_Rows - 1; ++y) {
            BoardCell& cell = m_Cells[x][y];
            BoardPiece* p = cell.piece;
            if (p && (p->locked || p->kind >= PIECE_FILLER)) {
                below = true;
            } else if (cell.kind == 0) {
                below = false;
            } else if (below && p && p->kind <= PIECE_WILDCARD && !p->frozen && !p->locked) {
                p->kind = PIECE_FILLER;
                p->locked = 0;
                p->frozen = 0;
            }
        }
    }
}

// The loops cover the ring too, so the cells around the board get their edge masks.
void CPlayground::UpdateAllBorders() {
    for (int32_t y = 0; y < m_Rows; ++y)
        for (int32_t x = 0; x < m_Cols; ++x) UpdateCellBorders(x, y);
}

// Only the COLUMN_HOLD bit changes; other column flags stay.
void CPlayground::HoldAllColumns(bool hold) {
    if (!m_ColumnFlags) return;
    for (int32_t x = 0; x < m_Cols; ++x) {
        if (hold) m_ColumnFlags[x] |= COLUMN_HOLD;
        else m_ColumnFlags[x] &= static_cast<uint8_t>(~COLUMN_HOLD);
    }
}

void CPlayground::RefreshGoalText() {
    g_StringsManager.FormatString(STR_SLOT_HUD_POWER, u"%s", g_StringsManager.GetText(STR_HUD_POWER));
}
