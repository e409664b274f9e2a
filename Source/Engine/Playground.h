// The match-3 board of one level: the grid of cells and the pieces standing in
// them, the level's goals and limits, the rules (lines, scoring, goals, hints,
// reshuffles, bombs and power-ups), the actors that play out its events, the
// frame update with its game states, the player's input and the drawing.
//
// One class behind this header, its bodies split by concern:
//   Playground.cpp        construction, level loading and unloading, sprite
//                         sets, device events, colours, borders, the clock text
//   LevelFile.cpp         the level file's reader, writer and names, shared
//                         with the generator (LevelFile.h)
//   PlaygroundMatch.cpp   lines, scoring, blockers, the drop item, the gate,
//                         goals
//   PlaygroundHints.cpp   hints, selection clearing, the reshuffle, bombs,
//                         power-ups
//   Actors.cpp            the actor list, the text actors, collected pieces,
//                         the level-end move shot
//   ActorsSwap.cpp        the swap actors and the move
//   ActorsShots.cpp       shots, sweeps, pointers, the bomb-and-line actor
//   ActorsComets.cpp      comets, the storm, meteors, the reshuffle sweep, the
//                         drop item's flight
//   ActorsRender.cpp      the actors' drawing
//   PlaygroundUpdate.cpp  the frame update, the game states, the shine wave
//   PlaygroundInput.cpp   the player's input, the hint timer, the tutorials
//   PlaygroundMoves.cpp   the move rule: which pieces move, which swaps the
//                         player can make, what a swap sets off
//   PlaygroundPieces.cpp  the piece update, removal effects, falls, refills,
//                         the settle step
//   PlaygroundSpecials.cpp  what bonus pieces and wildcards do when they go
//                         off, the special combinations of a swap, the
//                         level-end shots and time bonuses
//   PlaygroundRender.cpp  the board's drawing
//   PlaygroundHud.cpp     the head-up display and the running power-up
#pragma once

#include <cstddef>
#include <vector>

#include "Engine/ContentIds.h"
#include "Engine/LevelFile.h"
#include "Engine/SpriteCollection.h"
#include "Platform/D3D.h"
#include "Platform/Types.h"

// Actor kinds (1 and 6 are not used).
constexpr int32_t ACTOR_SHOT = 0;          // a shot with a ribbon trail that removes the piece of a cell
constexpr int32_t ACTOR_SWAP = 2;          // the player's swap of two neighbouring pieces
constexpr int32_t ACTOR_POWERSWAP = 3;     // the swap made with power-up 0; it stands without a line
constexpr int32_t ACTOR_COLLECT = 4;       // a removed piece flying to its goal icon
constexpr int32_t ACTOR_DROPITEM = 5;      // a drop item flying to the gate cell
constexpr int32_t ACTOR_BANNER = 7;        // a centred text with a glow: zooms in, holds, fades out
constexpr int32_t ACTOR_BAND = 8;          // a full-width band that slides in, shows a banner, slides out
constexpr int32_t ACTOR_RISINGLABEL = 9;   // a text that rises, fades in and fades out
constexpr int32_t ACTOR_RESHUFFLE = 10;    // the reshuffle's sweep: shakes the board, leaves smoke
constexpr int32_t ACTOR_SWEEP = 11;        // a sweep along a row or column marking the pieces it passes
constexpr int32_t ACTOR_STRIKE = 12;       // a pointer that flies to a cell and marks its piece
constexpr int32_t ACTOR_CHARGE = 13;       // a pointer that turns its cell's piece into a line piece
constexpr int32_t ACTOR_COMBO = 14;        // bomb and line: clears around a cell, then sweeps three lines
constexpr int32_t ACTOR_MOVESHOT = 15;     // the level-end shot for one remaining move
constexpr int32_t ACTOR_TIMESHOT = 16;     // a shot that adds one second to the clock
constexpr int32_t ACTOR_COMET = 17;        // a comet flying out of a double-wildcard swap
constexpr int32_t ACTOR_STORM = 18;        // the scheduler of the meteors that follow the comets
constexpr int32_t ACTOR_METEOR = 19;       // a strike that falls on a cell and explodes there
constexpr int32_t ACTOR_KIND_COUNT = 20;   // kinds outside 0..19 are neither advanced nor drawn

// Piece kinds: the colours 0 to 7, then the kinds below. Where a rule takes a
// range of kinds, the range is named by its last kind.
constexpr int32_t PIECE_COLOUR_LAST = 7;
constexpr int32_t PIECE_DROPITEM = 8;    // leaves the board at its bottom edge
constexpr int32_t PIECE_WILDCARD = 9;
constexpr int32_t PIECE_PLAYABLE_LAST = 10;  // kinds up to this one are selected, swapped and lined up
constexpr int32_t PIECE_DRAG_LAST = 9;       // a drag swaps only onto kinds up to this one; clicks reach 10
constexpr int32_t PIECE_BLOCKER1 = 12;       // blockers 12, 13, 14
constexpr int32_t PIECE_BLOCKER2 = 13;
constexpr int32_t PIECE_BLOCKER3 = 14;
// A blocker in a lock, removed like the others and shedding its lock's
// shards; no level content makes one.
constexpr int32_t PIECE_LOCKED_BLOCKER = 17;
constexpr int32_t PIECE_FALLING_LAST = 16;     // pieces of the kinds above never fall
constexpr int32_t PIECE_BLASTABLE_LAST = 17;   // blasts and sweeps mark kinds up to this one
constexpr int32_t PIECE_TARGETABLE_LAST = 18;  // power-ups 1 and 3 take kinds up to this one
constexpr int32_t PIECE_PERMANENT = 19;  // immovable, never blasted
constexpr int32_t PIECE_FILLER = 22;     // stands below a locked piece until the lock goes

// Piece states.
constexpr int32_t PIECE_IDLE = 0;
constexpr int32_t PIECE_FALLING = 1;
constexpr int32_t PIECE_MARKED = 2;     // marked for removal
constexpr int32_t PIECE_VANISHING = 3;  // vanishing with its own delay
constexpr int32_t PIECE_RECOLOUR = 4;   // waiting for its reshuffled colour
constexpr int32_t PIECE_CURVE = 5;      // moving on a curve
constexpr int32_t PIECE_SWAPPING = 6;

// Piece flags: pending work.
constexpr uint16_t PF_RESERVED = 0x0001;     // an effect has taken the piece: its own bonus 1, 3, 4 stays quiet
constexpr uint16_t PF_WHOLE_TILE = 0x0002;   // removed by power-up 1: the special tile under it goes whole
constexpr uint16_t PF_CHECK = 0x0004;        // just landed or created: check it for a line once settled
constexpr uint16_t PF_BLAST = 0x0008;        // removed by a blast or a sweep
constexpr uint16_t PF_SPARE_TILE = 0x0010;   // with PF_BLAST: leave the tile alone, a lock goes whole
constexpr uint16_t PF_TO_BOMB = 0x0020;      // pending: becomes bonus 1
constexpr uint16_t PF_TO_ROW = 0x0080;       // pending: becomes bonus 3
constexpr uint16_t PF_TO_COLUMN = 0x0100;    // pending: becomes bonus 4
constexpr uint16_t PF_TO_WILDCARD = 0x0200;  // pending: becomes a wildcard
constexpr uint16_t PF_PENDING = 0x03E0;      // any pending bonus: a removed piece stays

// Bits of m_ColumnFlags.
constexpr uint8_t COLUMN_REFILL = 1;  // the column's pieces must fall and refill
constexpr uint8_t COLUMN_HOLD = 2;    // no falls and refills while set

// Fonts by their index in the fonts manager (fixed by the loading order).
constexpr int32_t FONT_INDEX_SMALL = 0;
constexpr int32_t FONT_INDEX_MED = 1;
constexpr int32_t FONT_INDEX_ORANGE = 2;

// A piece's bonus (BoardPiece::bonus).
constexpr int32_t BONUS_NONE = 0;
constexpr int32_t BONUS_BOMB = 1;    // a blast around its cell
constexpr int32_t BONUS_SHOTS = 2;   // ten shots at free pieces
constexpr int32_t BONUS_ROW = 3;     // sweeps along its row
constexpr int32_t BONUS_COLUMN = 4;  // sweeps along its column
constexpr int32_t BONUS_TIME = 5;    // time levels: shots that add a second each

// The board's game state (CPlayground::m_State) and result (m_Result).
constexpr int32_t BOARD_STATE_INTRO = 0;
constexpr int32_t BOARD_STATE_PLAYING = 1;
constexpr int32_t BOARD_STATE_LEVEL_OVER = 2;
constexpr int32_t BOARD_STATE_RESULTS = 3;
constexpr int32_t BOARD_RESULT_NONE = 0;
constexpr int32_t BOARD_RESULT_FAILED = 1;
constexpr int32_t BOARD_RESULT_WON = 2;

// The board's geometry limits and list sizes.
constexpr int32_t HINT_PATH_MAX = 100;
constexpr int32_t QUAD_BATCH_VERTICES = 1500;

// What a swap sets off when its pieces arrive, besides lines: the special
// combinations in the order the swap tests them (the first that fits).
enum class SwapCombination {
    None,           // only lines count
    TwoWildcards,   // both vanish into comets
    Wildcard,       // a wildcard with an ordinary piece (not a drop item)
    TwoLines,       // two line pieces: a cross, or each its own line
    TwoBombs,       // one big blast
    BombAndColumn,  // sweeps three columns
    BombAndRow,     // sweeps three rows
};

// A swap of the pieces of two neighbouring cells.
struct BoardSwap {
    int32_t ax, ay, bx, by;
};

// One piece standing in a cell; a new piece is zeroed but for scale 1.
struct BoardPiece {
    int32_t kind = 0;            // 0-7 colours, 8 drop item, 9 wildcard, 12-14 blockers, 19, 22 filler
    int32_t state = 0;           // PIECE_IDLE ... PIECE_SWAPPING
    uint8_t selected = 0;        // 1 while selected or shown by the hint
    float glow = 0.0f;           // 0 to 1: the selection glow
    float selectTime = 0.0f;     // seconds since the piece was selected
    uint16_t flags = 0;          // PF_* pending work
    float vy = 0.0f;             // falling speed, pixels per second
    float px = 0.0f, py = 0.0f;  // board position in pixels
    float targetX = 0.0f, targetY = 0.0f;  // where a fall or move ends
    float jitterX = 0.0f, jitterY = 0.0f;  // drawing offset: selection jitter, curve offset
    int32_t x = 0, y = 0;        // the cell the piece belongs to
    float removeDelay = 0.0f;    // seconds until a marked piece goes; the reshuffle's colour delay
    float scale = 1.0f;          // the renderer's size factor
    float appear = 0.0f;         // appear timer: negative values wait before the piece shows
    uint8_t locked = 0;          // locks on the piece; above 0 it cannot move
    uint8_t frozen = 0;          // frozen: a removal frees it instead
    int32_t colour = 0;          // colour index the kind was taken from; 10 for a wildcard
    float colourPhase = 0.0f;    // the wildcard's colour cycle
    int32_t bonus = 0;           // BONUS_NONE ... BONUS_TIME
    float shine = 0.0f;          // the shine wave's timer
};

// One cell of the grid; it owns the piece standing in it.
struct BoardCell {
    BoardCell() = default;
    ~BoardCell();
    BoardCell(const BoardCell&) = delete;
    BoardCell& operator=(const BoardCell&) = delete;

    BoardPiece* piece = nullptr;  // the piece standing in the cell, or null
    uint8_t kind = 0;             // tile: 0 none, 1 normal, 2+ special (layers + 1)
    uint8_t covered = 0;          // 1 while closed until the gate opens
    uint8_t content = 0;          // what the level file says the first piece is
    uint8_t hasPiece = 0;         // 1 when given a piece at load or by a fill: the cell takes part in play
    float tileFade = 0.0f;        // 0 to 1: fade of a tile that has just become normal
    uint8_t borderMask = 0;       // non-open cells: sides touching an open tile (up, right, down, left)
    uint8_t cornerMask = 0;       // non-open cells: open diagonal neighbours (up-right, down-right, down-left, up-left)
    uint8_t prevBorderMask = 0;   // the masks before their last change, for the cross-fade
    uint8_t prevCornerMask = 0;
    float appear = 1.0f;          // the tile's appear timer: negative while waiting, rising to 1
};

// One goal of a level and its icon in the goal row.
struct LevelGoal {
    int32_t type = 0;     // GOAL_COLOUR_FIRST ... GOAL_BLOCKERS
    int32_t target = 0;   // how many are needed
    int32_t count = 0;    // how many have been counted; never above target
    int32_t x = 0, y = 0;  // the icon's position now
    int32_t w = 0, h = 0;  // the icon's size
    int32_t targetX = 0, targetY = 0;  // where the icon moves to
    StringSlot textSlot = STR_SLOT_GOAL_1;  // the entry showing how many are still needed, one per goal
    int32_t done = 0;      // 1 once complete; 2 once its icon has left the row
    float flash = 0.0f;    // 1.0 when the goal counts one more; fades out
    float slide = 0.0f;    // the part of a pixel the icon has moved but not yet shown
};

// One short-lived animated event of the board. The text kinds keep their
// ARGB colour in sprite.colour.
struct BoardActor {
    int32_t kind = 0;                    // ACTOR_*
    int32_t phase = 0;                   // the actor's own sub-state; 0 at spawn
    float x = 0.0f, y = 0.0f;            // current position in pixels
    float vx = 0.0f, vy = 0.0f;          // velocity, or a shot's arc offset
    float startX = 0.0f, startY = 0.0f;  // start position; a text's anchor
    float targetX = 0.0f, targetY = 0.0f;  // target position
    int32_t cellX = 0, cellY = 0;        // a board cell, or two integer parameters
    float time = 0.0f;                   // elapsed time or progress
    float span = 0.0f;                   // flight time, text scale or heading
    float hold = 0.0f;                   // texts: hold time or lifetime
    float angle = 0.0f;                  // a rotation or direction
    int32_t param = 0;                   // string, trail slot, piece kind, direction or count
    int32_t param2 = 0;                  // font index, or a second integer
    CSprite sprite;                      // the text kinds' colour lives in sprite.colour
    uint8_t layers = 0;                  // drawing layer mask: 1, 2 or 4
    uint32_t serial = 0;                 // the board's count of spawns, this one's included
};

// A vertex of the glint quads: pre-transformed, two texture coordinates.
struct BoardQuadVertex {
    float x, y, z, rhw;
    float u1, v1, u2, v2;
};

// How many power-ups the player may use on this level (0 to 4).
extern int32_t g_PowerUpsUnlocked;
// The hover level of the in-game menu button, 0 to 1.
extern float g_MenuButtonHover;
// The glint quads gathered during a frame's drawing and their vertex count.
extern BoardQuadVertex g_QuadBatch[QUAD_BATCH_VERTICES];
extern int32_t g_QuadBatchCount;

class CPlayground {
public:
    CPlayground();
    ~CPlayground();
    CPlayground(const CPlayground&) = delete;
    CPlayground& operator=(const CPlayground&) = delete;

    // ---- Model, level file, device (Playground.cpp) ----
    // Loads both sprite sets: 0, or the first failure (the interface set is
    // not tried when the tiles set fails).
    HRESULT LoadSprites(const WCHAR* tilesPath, const WCHAR* interfacePath);
    // Loads level index 0..119 from its file: 0, or E_FAIL when the file
    // cannot be opened or is refused (reported).
    HRESULT LoadLevel(int32_t level);
    // LoadLevel from the file's bytes already read; path names the file in
    // the report of a refusal.
    HRESULT LoadLevelFromBytes(int32_t level, const uint8_t* data, size_t size, const WCHAR* path);
    // Frees the level (actors, goals, grid, sprite sets, background); 0.
    HRESULT UnloadLevel();
    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    HRESULT OnResetDevice(IDirect3DDevice9* device);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();
    // A colour for a new piece at (x, y), never the kind directly below: the
    // piece kind, its colour index in *colour.
    int32_t RandomPieceColour(int32_t x, int32_t y, int32_t* colour);
    // Gives a new colour piece what its cell's content asks for: a lock, ice
    // or a blocker's kind, and where the level is built (levelStart) also the
    // permanent piece's or the drop item's kind; a cell uncovered later keeps
    // a plain colour piece for those two.
    static void ApplyCellContent(BoardPiece& p, uint8_t content, bool levelStart);
    // Recomputes the border and corner masks of one cell.
    void UpdateCellBorders(int32_t x, int32_t y);
    // Writes seconds as "mm:ss" into a strings entry.
    void PrintClock(int32_t seconds, StringSlot entry);

    // ---- Lines, scoring and goals (PlaygroundMatch.cpp) ----
    // Marks the lines of three or more through (x, y), which holds a piece:
    // the number of pieces newly marked; with scoring, scores them.
    int32_t CheckMatchAt(int32_t x, int32_t y, bool scoring);
    // The pieces that have landed or been created (PF_CHECK) look for lines
    // with scoring, each column bottom up; the flag goes. True when one made
    // a line.
    bool CheckLandedPieces();
    // Adds to the score and rewrites its texts.
    void AddScore(float points);
    // Marks the idle blockers next to (x, y): how many.
    int32_t DamageBlockers(int32_t x, int32_t y);
    // Sends one drop item standing at the board's bottom edge to the gate:
    // true when one left.
    bool CollectDropItem();
    // Opens every covered cell and gives it a piece (the gate).
    void FillBoard();
    // Counts one of a goal type; completes the board when every goal is met.
    void OnPieceCollected(int32_t type, int32_t count);
    // Refreshes the special-tiles text after a tile was cleared.
    void UpdateTilesPercent();
    // Every tile cleared, every goal reached and the winning score reached.
    bool AreGoalsMet();
    // The score a win needs (it may have a fraction; the target shown is
    // rounded up).
    float WinningScore() const;

    // ---- The move rule (PlaygroundMoves.cpp), for the player's input and
    // for the bots and tests that play through it ----
    // A piece that can be selected or swapped to: idle, movable, unlocked,
    // not frozen.
    static bool IsFree(const BoardPiece& p);
    // A cell the player can select: it takes part in play and holds a free
    // piece.
    bool Selectable(int32_t x, int32_t y) const;
    // With s selected, a click on its neighbour p takes the selection over
    // instead of swapping: the same colour, unless both carry a bonus or
    // they are wildcards.
    static bool MovesSelection(const BoardPiece& s, const BoardPiece& p);
    // With s selected, p becomes the second piece of a swap: they are
    // neighbours and p does not take the selection over. Whether p may be
    // taken at all is the caller's: a click asks IsFree, a drag Selectable
    // and DragReaches.
    static bool SwapsWith(const BoardPiece& s, const BoardPiece& p);
    // A drag swaps onto pieces up to the wildcard only (PIECE_DRAG_LAST).
    static bool DragReaches(const BoardPiece& p) { return p.kind <= PIECE_DRAG_LAST; }
    // Whether the player can swap the pieces of two cells by clicking both:
    // both selectable, and the second swaps with the first.
    bool CanSwap(int32_t ax, int32_t ay, int32_t bx, int32_t by) const;
    // The special combination a swap of pieces a and b sets off (the same in
    // either order).
    static SwapCombination CombinationOf(const BoardPiece& a, const BoardPiece& b);
    // The kind the line check sees at (x, y) once the swap's pieces have
    // exchanged cells, or -1: the two swapped pieces are still swapping then
    // and end every run but their own, as do pieces vanishing, recolouring,
    // moving or swapping.
    int32_t KindAfterSwap(const BoardSwap& s, int32_t x, int32_t y) const;
    // True when the swap lines up three or more through either cell.
    bool SwapMakesLine(const BoardSwap& s) const;
    // Every swap the player can make by clicks that achieves something (a
    // special combination or a line), each pair once with the second cell to
    // the right of or below the first; columns outer, rows inner.
    std::vector<BoardSwap> LegalSwaps() const;

    // ---- Hints, reshuffle, bombs, power-ups (PlaygroundHints.cpp) ----
    // Looks for a move: 1 (m_HintPath filled), min(n, unlocked) - 5 when
    // only power-ups help, 0 when nothing does. The flag has no effect.
    int32_t FindHint(int32_t flag);
    // Whether any reshuffle could give the board a move: two neighbouring
    // pieces the player can swap, one of them landing beside two pieces
    // that could take its colour. False when every piece is a blocker,
    // locked, frozen or covered, or the tiles leave no room for a line.
    bool CanEverMove();
    // Drops the hint and restarts the hint timer.
    void ClearHint();
    // Drops the selection (and the glow when asked) and the hint.
    void ClearSelection(bool clearGlow);
    // Draws the colours a reshuffle gives: no three in a row, locked and
    // frozen pieces keep theirs.
    void ShuffleColourMap();
    // Marks the pieces of a blast of level 1-4 around (x, y): how many.
    int32_t ExplodeBomb(int32_t x, int32_t y, uint8_t level, bool shake, bool hitsTiles);
    // Whether power-up 1, 2 or 3 takes a piece of p's kind: 2 (which makes
    // the piece special) kinds up to PIECE_PLAYABLE_LAST, 1 and 3 up to
    // PIECE_TARGETABLE_LAST; none takes the drop item or a permanent piece.
    static bool PowerUpTakes(int32_t type, const BoardPiece& p);
    // Starts power-up 1, 2, 3 or 5 at (x, y): false when refused.
    bool ApplyPowerUp(int32_t type, int32_t x, int32_t y);
    // Advances the running power-up.
    void UpdatePowerUp(float dt, float time);

    // ---- Actors (Actors.cpp and the Actors*.cpp by kind) ----
    // Creates and appends an actor of a non-text kind: the list's index, or a
    // negative result when it cannot grow. The kinds that hold play (0 and 11
    // to 19) raise m_BusyCount here; each kind's update lowers it again in
    // the frame it ends.
    int32_t SpawnActor(int32_t kind, float x0, float y0, float x1, float y1, int32_t a, int32_t b, int32_t c);
    // Creates and appends a text actor (kinds 7, 8, 9).
    int32_t SpawnLabel(int32_t kind, float x, float y, StringSlot string, int32_t font, float scale, float hold,
                       uint32_t colour);
    // Advances every actor once, last to first.
    void UpdateActors(float dt, float time);
    // Draws the actors sharing a bit with the mask (every actor for 0).
    void RenderActors(float time, uint8_t layers);
    // The first actor of a kind, or null.
    BoardActor* FindActor(int32_t kind);
    // An effect that removes pieces is still on its way: a shot, a sweep, a
    // pointer, the combination, a comet, the storm or a meteor.
    bool EffectInFlight() const;
    // Deletes every actor and frees the list.
    void ClearActors();
    int32_t ActorCount() const { return static_cast<int32_t>(m_Actors.size()); }

    // ---- Frame update and input (PlaygroundUpdate.cpp, PlaygroundInput.cpp, PlaygroundPieces.cpp) ----
    // The board's whole per-frame logic.
    void Update(float dt, float time);

    // ---- Drawing (PlaygroundRender.cpp; the shine wave in PlaygroundUpdate.cpp) ----
    // Draws one frame of the board.
    void Render();
    // The head-up display: panel, goals, meter, score bar, limits.
    void RenderGoals(float alpha);
    // The running power-up's symbol shrinking onto its cell.
    void RenderPowerUp();
    // Appends a glint quad to the batch: false when the batch is full.
    bool AddQuad(const RECT& screen, const RECT& texels1, const RECT& texels2);
    // Starts the diagonal glint over the pieces.
    void StartShineWave();
    // Stops it and restarts its timer.
    void StopShineWave();
    // True when no piece but the hovered one shines.
    bool IsShineWaveOver();
    // Steps of Render (PlaygroundRender.cpp).
    void RenderTiles();                    // tiles, borders and corners with their fades
    void RenderTilePulse();                // the last special tiles pulse
    void RenderTargets();                  // the power-up's reach and the selection glow
    void RenderPiece(BoardPiece& p, const D3DXMATRIX& world);  // one piece by its kind and state
    void RenderStandingPiece(BoardPiece& p, float cx, float cy, const D3DXMATRIX& world);  // a colour piece not vanishing
    void RenderBonus(const BoardPiece& p);  // a bonus piece's decoration
    void RenderHint();                     // the hint's arrow and hand
    void RenderResults();                  // the results panel

    // ---- Shared helpers (Playground.cpp) ----
    // True when (x, y) lies in the grid.
    bool InGrid(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_Cols && y < m_Rows; }
    // The cell, or null outside the grid or without a level.
    BoardCell* CellAt(int32_t x, int32_t y) const;
    // The piece of a cell, or null.
    BoardPiece* PieceAt(int32_t x, int32_t y) const;
    // A cell with a tile that is not covered.
    bool IsOpenTile(int32_t x, int32_t y) const;
    // Forgets every pointer to a piece about to be deleted: the selection and
    // the hint (cleared), the level-end lists, the wildcard partner.
    void ForgetPiece(BoardPiece* piece);
    // Deletes the piece of a cell (forgetting it first) and empties the cell.
    void DeletePieceAt(int32_t x, int32_t y);
    // Turns the plain pieces below a locked piece into fillers, per column.
    void PlaceFillers();
    // UpdateCellBorders for every cell of the grid, rows outer.
    void UpdateAllBorders();
    // Sets or clears the hold bit of every column.
    void HoldAllColumns(bool hold);
    // Entry 90 takes the text of entry 89 again.
    static void RefreshGoalText();

    // ---- Actor kinds, called by UpdateActors and RenderActors ----
    // Each advances one actor: true when it has ended.
    bool UpdateBanner(BoardActor& a, float dt);          // kind 7 (Actors.cpp)
    bool UpdateBand(BoardActor& a, float dt);            // kind 8 (Actors.cpp)
    bool UpdateRisingLabel(BoardActor& a, float dt);     // kind 9 (Actors.cpp)
    bool UpdateCollectActor(BoardActor& a, float dt);    // kind 4 (Actors.cpp)
    void OnMoveShotArrived(BoardActor& a);               // kind 15's arrival (Actors.cpp)
    bool UpdateSwapActor(BoardActor& a, float dt);       // kinds 2, 3 (ActorsSwap.cpp)
    // A swap's line through (x, y) with n pieces earns its piece a pending
    // bonus: a run of exactly 5 a wildcard, more than 4 a bomb, 4 a row or
    // column piece by the swap's direction (ActorsSwap.cpp).
    void MarkSpecialPiece(int32_t x, int32_t y, int32_t n, bool horizontalSwap);
    // A plain swap that achieved something costs a move on a moves level (ActorsSwap.cpp).
    void CountMove(const BoardActor& a);
    bool UpdateShotActor(BoardActor& a, float dt);       // kinds 0, 15, 16 (ActorsShots.cpp)
    bool UpdateSweepActor(BoardActor& a, float dt);      // kind 11 (ActorsShots.cpp)
    bool UpdatePointerActor(BoardActor& a, float dt);    // kinds 12, 13 (ActorsShots.cpp)
    bool UpdateComboActor(BoardActor& a, float dt);      // kind 14 (ActorsShots.cpp)
    // A charge's arrival at a piece: a line piece, freed of ice and locks,
    // set off at the level's end (ActorsShots.cpp).
    void ChargePiece(BoardPiece& p);
    bool UpdateCometActor(BoardActor& a, float dt);      // kind 17 (ActorsComets.cpp)
    bool UpdateStormActor(BoardActor& a, float dt);      // kind 18 (ActorsComets.cpp)
    bool UpdateMeteorActor(BoardActor& a, float dt);     // kind 19 (ActorsComets.cpp)
    bool UpdateReshuffleActor(BoardActor& a, float dt);  // kind 10 (ActorsComets.cpp)
    bool UpdateDropItemActor(BoardActor& a, float dt);   // kind 5 (ActorsComets.cpp)
    // Draws one actor by its kind (ActorsRender.cpp).
    void RenderActor(const BoardActor& a, float time);
    // A rising score text at a cell (Actors.cpp).
    void AddScoreText(int32_t cellX, int32_t cellY, int32_t font, const WCHAR* text);
    // Two puff particles at a point: the first of animation, scaled within [lo, hi] (Actors.cpp).
    void AddPuffPair(float x, float y, int32_t animation, float scaleLo, float scaleHi);
    // The spark pair a shot leaves behind (Actors.cpp).
    void AddShotSparks(float x, float y);
    // Pieces of a frozen (animation 15) or locked (animation 8) piece's shell
    // flying off the cell whose corner is (px, py) (Actors.cpp).
    void AddShellShards(float px, float py, int32_t animation, int32_t count, float vx, float vyLo);

    // ---- Steps of the frame update (PlaygroundUpdate.cpp) ----
    void UpdateIntro(float dt);            // state 0
    void UpdatePlaying(float dt);          // state 1
    void UpdateClock(float dt);            // the clock of a time level
    void UpdateLevelEndBonus();            // sub-state 1: fills the bonus list when the shine is over
    // The settle step's end rules; false when the last move waits for an
    // effect still on its way (the settle step then runs again).
    bool ApplyEndRules();
    void UpdateLevelOver(float dt);        // state 2
    void UpdateResults(float dt);          // state 3
    void UpdateGoalIcons(float dt);        // icons moving and flashing
    void UpdateShake(float dt);            // the shake's decay and the background against it
    void UpdateScoreBar(float dt);         // the shown score and its threshold bursts
    void UpdateBoardMatrix();              // the board transform from the zoom
    void StartTimeBonuses();               // a time level's bonus-5 pieces are gathered and start going off
    void EndTimeLevel();                   // a time level is over: won or failed by its score

    // ---- Steps of the input (PlaygroundInput.cpp) ----
    void UpdateMenuButton(float dt);       // the in-game menu button
    void UpdateInput(float dt);            // power-up buttons, clicks on cells, the swap start
    void UpdateRightButton();              // the right button cancels
    void UpdateHintTimer(float dt);        // the hint after 5 s of stillness
    void UpdateHintDisplay(float dt);      // the hint path's phase and arrows
    void Reshuffle();                      // the no-move reshuffle with its banner
    void EndWithoutMoves();                // no reshuffle can help: the level is lost
    void RunStartTutorials();              // the popups at the start of play
    void UpdateTutorialAnimation(float dt);  // level 1's tutorial animation
    void CheckPlayTutorial(BoardPiece& p);   // the in-play popups for one piece
    void CheckMovesBoxTutorial();          // the in-play popup on the moves box, after the first one
    void StartSwap();                      // the two selected pieces start their swap
    void CheckPowerMeterPopup();           // the popup when the meter first reaches 100

    // ---- Steps of the piece update (PlaygroundPieces.cpp) ----
    void UpdatePieces(float dt);           // the pass over the board, falls, refills, settle step
    void UpdatePiece(int32_t x, int32_t y, float dt, bool& settled);  // one piece's state step
    void RemoveMarkedPiece(int32_t x, int32_t y);  // state 2: the removal and its effects
    void HitSpecialTile(int32_t x, int32_t y);  // one hit on the special tile of a cell
    void RemoveFillersBelow(int32_t x, int32_t y);  // the fillers below a lock go
    void RaisePowerMeter();                // one more for the meter, with its bursts
    void UpdateColumnFalls(int32_t x);     // a column's falls and refills
    void SettleStep(bool settled);         // once per settling: cascades, end rules, reshuffle
    void SendToGoal(const BoardPiece& p);  // a removed colour piece flies to its goal, or puffs

    // ---- Specials (PlaygroundSpecials.cpp) ----
    // A removed colour piece's bonus goes off (bonus 1 to 5; nothing for 0).
    // The caller has cleared the selection and sets the piece's state after.
    void FireBonus(BoardPiece& p);
    void FireBomb(BoardPiece& p);          // bonus 1: 100 points and a blast around it
    void FireShots(BoardPiece& p);         // bonus 2: ten shots at free pieces
    void FireLineSweeps(BoardPiece& p);    // bonus 3 (its row) or 4 (its column): two sweeps
    void FireTimeShots(BoardPiece& p);     // bonus 5: five shots adding a second each
    // A removed wildcard goes off on its partner's colour (or a random one):
    // the glow ring, its strikes or charges, the column holds, and its own
    // state (it stays, state 0, while a bomb partner's strikes run; else
    // state 3). The tile under it, the blockers and its points are the
    // caller's.
    void FireWildcard(BoardPiece& p);
    // The special combinations of a swap that has arrived, with a the piece
    // now in (sx, sy) and b the piece now in (tx, ty): two wildcards, a
    // wildcard and an ordinary piece, two line pieces, two bombs, a bomb and
    // a line piece. True when one applied (the move count follows); false
    // leaves everything to the line check.
    bool ApplySwapCombination(int32_t sx, int32_t sy, int32_t tx, int32_t ty);
    void UpdateLevelEndShots(float dt);    // sub-state 3 of a moves level: a shot per move left
    void FireTimeBonus();                  // one bonus-5 piece goes off at a time level's end
    // A random cell holding a piece, drawn column then row with the runtime
    // generator; false when a thousand draws found none.
    bool DrawRandomPieceCell(int32_t& x, int32_t& y);

    // ---- Resources and lifetime ----
    uint8_t m_Loaded;                 // 1 once LoadLevel has succeeded
    IDirect3DDevice9* m_pDevice;      // set by the create and reset events
    SpriteCollection m_Tiles;         // tiles, pieces, borders and board effects
    SpriteCollection m_Interface;     // goal icons, power-up buttons, panels

    // ---- Grid ----
    int32_t m_Cols, m_Rows;           // the level's width and height plus the ring
    BoardCell** m_Cells;              // m_Cols columns of m_Rows cells: m_Cells[x][y]
    int32_t** m_ColourMap;            // the colours a reshuffle gives, per cell
    uint8_t* m_ColumnFlags;           // COLUMN_REFILL, COLUMN_HOLD per column
    int32_t m_CellW, m_CellH;         // 50 x 50
    int32_t m_OriginX, m_OriginY;     // 25, 25: a cell's centre from its corner
    float m_HalfCellW, m_HalfCellH;   // 25.0, 25.0

    // ---- Colours ----
    int32_t m_ColourCount;            // always 5
    int32_t m_ColourOffset;           // the chapter's first kind: 0 to 3
    int32_t m_ColourTable[8];         // colour index -> piece kind

    // ---- Level data ----
    int32_t m_LevelType;              // LEVEL_MOVES or LEVEL_TIME
    float m_Limit;                    // moves left, or seconds left (+0.99)
    float m_TimeLimit;                // time levels: seconds + 0.99; the budget of bonus-5 refills
    float m_Thresholds[3];            // percent of the score factor: win, second star, third star (97)
    float m_ScoreFactor;              // the level's score scale
    int32_t m_TutorialCellX, m_TutorialCellY;  // the cell a tutorial popup points at
    int32_t m_GateCellX, m_GateCellY;  // the gate cell in file coordinates (board cell + 1)
    std::vector<LevelGoal*> m_Goals;  // goal 0 is always the special tiles
    int32_t m_SpecialTiles;           // cells whose tile kind was 2 or more at load
    int32_t m_TilesCleared;           // how many of them have been cleared
    int32_t m_LevelIndex;             // the index the level was loaded as

    // ---- Score ----
    float m_Score;                    // the level's score
    int32_t m_Combo;                  // cascades since the last move
    float m_ScoreBar;                 // the shown score as a fraction of the factor

    // ---- Game state ----
    int32_t m_State;                  // BOARD_STATE_INTRO ... BOARD_STATE_RESULTS
    int32_t m_SubState;               // the current state's sub-state
    float m_StateTime;                // the state's timer
    int32_t m_Result;                 // BOARD_RESULT_NONE, _FAILED, _WON
    uint8_t m_NoMoveLeft = 0;         // 1 when the level was lost because no move could ever be made
    int32_t m_Stars;                  // 1 to 3
    uint8_t m_CanPlay;                // 1 when the board settled in the last frame
    int32_t m_BusyCount;              // running events that hold the player's input
    float m_BoardAlpha;               // the board's opacity
    int32_t m_LevelEndSlide;          // the level-over band's offset in pixels
    int32_t m_GateState;              // 0 closed, 1 filling, 2 open

    // ---- Timers and motion ----
    float m_Time;                     // seconds since the level started
    float m_Zoom;                     // the board's scale: 0.8 rising to 1.0
    float m_TargetZoom;               // 1.0
    float m_ZoomHold;                 // 0.0
    D3DXMATRIX m_BoardMatrix;         // board pixels to screen
    D3DXMATRIX m_InverseMatrix;       // screen to board pixels
    float m_ShakeX, m_ShakeY;         // the shake offset
    float m_ShakeAmplitude;           // set by blasts, decays
    float m_WaveTimer;                // seconds to the next shine wave
    float m_GlowTarget;               // where a selected piece's glow heads: 0.5

    // ---- Limits ----
    uint8_t m_ClockStarted;           // set by the first swap: a time level's clock runs
    float m_ClockPulse;               // 1.0 on a counted move or a last-seconds tick, falls to 0
    float m_ShotInterval, m_ShotTimer;  // the pace of the level-end shots

    // ---- Level-end lists (pieces not owned) ----
    std::vector<BoardPiece*> m_LevelEndBonus;  // bonus pieces still to go off
    std::vector<BoardPiece*> m_TimeBonus;      // bonus-5 pieces still to go off after the time-out

    // ---- Input and selection ----
    int32_t m_HoverX, m_HoverY;       // the cell under the mouse
    int32_t m_LastHoverX, m_LastHoverY;  // the cell under the mouse in the last frame
    BoardPiece* m_Selection[2];       // the selected pieces in click order
    int32_t m_SelectionCount;         // 0 to 2
    uint8_t m_Selecting;              // 1 from the first selected piece until the swap
    uint8_t m_PressActive;            // a press on the board is in progress

    // ---- Hint ----
    BoardPiece* m_HintPath[HINT_PATH_MAX];  // the hint's pieces
    int32_t m_HintLength;             // how many of them
    float m_HintPhase;                // the hint's animation
    float m_HintTimer;                // seconds until the hint is looked for
    int32_t m_HintShown;              // last FindHint result: 1 a move, -4..-1 a power-up, 0 none

    // ---- Power-ups ----
    float m_PowerMeter;               // 0 to 400
    float m_PowerMeterShown;          // the shown meter, 0 to 1
    float m_ButtonFlash[4];           // the power-up buttons' flash timers
    int32_t m_SelectedPowerUp;        // chosen on a button: 0-3, -1 none
    int32_t m_RunningPowerUp;         // whose effect runs: 1, 2, 3, 5, -1 none
    int32_t m_PowerUpX, m_PowerUpY;   // its target cell
    float m_PowerUpTime;              // its progress
    int32_t m_PowerUpPhase;           // the reshuffle's phase 0, 1, 2

    // ---- Wildcards ----
    BoardPiece* m_WildcardPartner;    // the piece swapped with a wildcard
    uint8_t m_WildcardActive;         // a wildcard's strikes are running

    // ---- Tutorials ----
    float m_TutorialTimer;            // paces the in-play tutorial checks
    CSprite m_TutorialSprite;         // the tutorial animation
    int32_t m_TutorialState;          // -1 none, 0 fade in, 1 shown, 2 fade out
    float m_TutorialAlpha;            // 0 to 1

    // ---- Actors ----
    std::vector<BoardActor*> m_Actors;  // the running actors in spawn order; owned here
    // Actors spawned over the board's life: each one's serial, never given
    // twice, names it after it ends (its address may be another's by then).
    uint32_t m_ActorsSpawned = 0;

private:
    // The start values LoadLevel sets before the file is read.
    void SetFirstStartValues();
    // Every start value of the board's own fields: the first ones and the
    // rest. The constructor starts from them too.
    void SetStartFields();
    // The start state after the grid is built: the board's fields and the
    // drawing's and the input's shared values.
    void SetStartState();
    // Frees the grid and its columns.
    void FreeGrid();
};

extern CPlayground g_Playground;
