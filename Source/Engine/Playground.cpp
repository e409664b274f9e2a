// The board's model: construction, level loading and unloading, the two sprite
// sets and the device events, the colour of a new piece, the border masks of
// the cells around the board, the clock text, and the small helpers every
// part of the board shares.
#include "Engine/Playground.h"

#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"

int32_t g_PowerUpsUnlocked = 0;

BoardCell::~BoardCell() { delete piece; }

CPlayground::CPlayground()
    : m_Loaded(0), m_pDevice(nullptr), m_Cols(0), m_Rows(0), m_Cells(nullptr), m_ColourMap(nullptr),
      m_ColumnFlags(nullptr), m_CellW(50), m_CellH(50), m_OriginX(25), m_OriginY(25), m_HalfCellW(25.0f),
      m_HalfCellH(25.0f), m_ColourCount(5), m_ColourOffset(0), m_ColourTable{0, 1, 2, 3, 4, 5, 6, 7},
      m_LevelType(LEVEL_MOVES), m_Limit(0.0f), m_TimeLimit(0.0f), m_Thresholds{0.0f, 0.0f, 0.0f},
      m_ScoreFactor(0.0f), m_TutorialCellX(0), m_TutorialCellY(0), m_GateCellX(0), m_GateCellY(0),
      m_SpecialTiles(0), m_TilesCleared(0), m_LevelIndex(0), m_Score(0.0f), m_Combo(0), m_ScoreBar(0.0f),
      m_State(0), m_SubState(0), m_StateTime(0.0f), m_Result(0), m_Stars(1), m_CanPlay(0), m_BusyCount(0),
      m_BoardAlpha(1.0f), m_LevelEndSlide(-1024), m_GateState(0), m_Time(0.0f), m_Zoom(1.0f), m_TargetZoom(1.0f),
      m_ZoomHold(0.0f), m_ShakeX(0.0f), m_ShakeY(0.0f), m_ShakeAmplitude(0.0f), m_WaveTimer(1.0f),
      m_GlowTarget(0.5f), m_ClockStarted(0), m_ClockPulse(0.0f), m_ShotInterval(0.75f), m_ShotTimer(0.75f),
      m_HoverX(-1), m_HoverY(-1), m_LastHoverX(-1), m_LastHoverY(-1), m_Selection{nullptr, nullptr},
      m_SelectionCount(0), m_Selecting(0), m_PressActive(0), m_HintPath{}, m_HintLength(0), m_HintPhase(0.0f),
      m_HintTimer(5.0f), m_HintShown(0), m_PowerMeter(0.0f), m_PowerMeterShown(0.0f), m_ButtonFlash{},
      m_SelectedPowerUp(-1), m_RunningPowerUp(-1), m_PowerUpX(0), m_PowerUpY(0), m_PowerUpTime(0.0f),
      m_PowerUpPhase(0), m_WildcardPartner(nullptr), m_WildcardActive(0), m_TutorialTimer(8.0f),
      m_TutorialState(-1), m_TutorialAlpha(0.0f) {
    D3DXMatrixIdentity(&m_BoardMatrix);
    D3DXMatrixIdentity(&m_InverseMatrix);
}

CPlayground::~CPlayground() {
    UnloadLevel();
    ClearActors();
}

HRESULT CPlayground::LoadSprites(const WCHAR*, const WCHAR*) { return S_OK; }

// Until the board's rules are built, a loaded level is simply in play, so that
// the in-game menu opens over it and leads back out.
HRESULT CPlayground::LoadLevel(int32_t level) {
    m_LevelIndex = level;
    m_State = 1;
    return S_OK;
}

HRESULT CPlayground::LoadLevelFromBytes(int32_t level, const uint8_t*, size_t, const WCHAR*) {
    return LoadLevel(level);
}

HRESULT CPlayground::UnloadLevel() {
    ClearActors();
    return S_OK;
}

void CPlayground::SetFirstStartValues() {}
void CPlayground::SetStartState() {}
void CPlayground::FreeGrid() {}

HRESULT CPlayground::OnCreateDevice(IDirect3DDevice9* device) {
    m_pDevice = device;
    return S_OK;
}
HRESULT CPlayground::OnResetDevice(IDirect3DDevice9* device) {
    m_pDevice = device;
    return S_OK;
}
HRESULT CPlayground::OnLostDevice() {
    m_pDevice = nullptr;
    return S_OK;
}
HRESULT CPlayground::OnDestroyDevice() {
    m_pDevice = nullptr;
    return S_OK;
}

int32_t CPlayground::RandomPieceColour(int32_t, int32_t, int32_t* colour) {
    if (colour) *colour = 0;
    return m_ColourTable[0];
}
void CPlayground::UpdateCellBorders(int32_t, int32_t) {}
void CPlayground::PrintClock(int32_t, int32_t) {}

BoardCell* CPlayground::CellAt(int32_t x, int32_t y) const {
    if (!m_Cells || !InGrid(x, y)) return nullptr;
    return &m_Cells[x][y];
}
BoardPiece* CPlayground::PieceAt(int32_t x, int32_t y) const {
    BoardCell* c = CellAt(x, y);
    return c ? c->piece : nullptr;
}
bool CPlayground::IsOpenTile(int32_t x, int32_t y) const {
    BoardCell* c = CellAt(x, y);
    return c && c->kind >= 1 && c->covered == 0;
}
void CPlayground::ForgetPiece(BoardPiece*) {}
void CPlayground::DeletePieceAt(int32_t, int32_t) {}
void CPlayground::PlaceFillers() {}
void CPlayground::UpdateAllBorders() {}
void CPlayground::HoldAllColumns(bool) {}
void CPlayground::RefreshGoalText() {}
void CPlayground::PlaySound(int32_t index) {
    if (g_pSoundManager) g_pSoundManager->Play(index, 0);
}
void CPlayground::PlaySoundOnce(int32_t index) {
    if (g_pSoundManager && !g_pSoundManager->IsPlaying(index)) g_pSoundManager->Play(index, 0);
}
