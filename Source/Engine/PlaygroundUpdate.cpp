// The board's frame update: the order of one frame, the game states (intro,
// play, level over, results), the clock and the limits, the level-end
// sequence, the goal icons, the shake, the score bar and the board transform;
// the shine wave that runs over the pieces.
#include <algorithm>
#include <cmath>

#include "Engine/Back.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/MouseState.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/Progress.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Platform/CrtRand.h"

namespace {
// The clock stops here and shows 0: a level's seconds plus 0.99 make every
// shown second last a whole second.
constexpr float kClockEnd = 0.99f;

// Steps v toward its limit by d, never past it.
void RiseTo(float& v, float d, float limit) { v = std::min(v + d, limit); }

// Marks the piece of one random entry of the list and takes it out, as long
// as the piece can be marked (idle or falling); a piece that is busy
// otherwise keeps its entry for a later try.
void MarkRandomEntry(std::vector<BoardPiece*>& list) {
    if (list.empty()) return;
    // The index is the draw modulo the list size: with three entries a draw of 7 picks index 1.
    const size_t i = static_cast<size_t>(CrtRand()) % list.size();
    BoardPiece* p = list[i];
    // A busy piece returns before the erase, so its entry stays for another draw; a null entry is
    // erased without marking anything.
    if (p && p->state != PIECE_IDLE && p->state != PIECE_FALLING) return;
    if (p) p->state = PIECE_MARKED;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}
}  // namespace

// One frame runs in a fixed order: timers and the level-end collection, the board alpha,
// background, hints, actors, goal icons, shake, zoom, shine wave, meters and hover cell, then the
// current state's step, power-up and input, and, only during play, drop items and pieces;
// particles come last.
void CPlayground::Update(float dt, float time) {
    // A blocking layer or a modal popup freezes the board whole.
    if (g_ControlsManager.m_InputBlocked) return;
    // Nothing below runs until the board is loaded.
    if (!m_Loaded) return;

    UpdateMenuButton(dt);
    m_Time += dt;
    if (m_ClockPulse > 0.0f) m_ClockPulse = std::max(m_ClockPulse - dt, 0.0f);
    // Sub-state 1 of play is the level-end collection of bonus pieces; it stays there until the
    // shine wave has finished.
    if (m_State == BOARD_STATE_PLAYING && m_SubState == 1) UpdateLevelEndBonus();

    // During the intro m_StateTime climbs from 0 to 1 and fades the board in; the level-over's
    // fifth step fades it out, and the results hide it.
    m_BoardAlpha = 1.0f;
    if (m_State == BOARD_STATE_INTRO) m_BoardAlpha = m_StateTime;
    else if (m_State == BOARD_STATE_LEVEL_OVER && m_SubState == 4) m_BoardAlpha = 1.0f - m_StateTime;
    else if (m_State == BOARD_STATE_RESULTS) m_BoardAlpha = 0.0f;

    g_Back.Update(dt);
    UpdateHintDisplay(dt);
    UpdateActors(dt, time);
    UpdateGoalIcons(dt);

    // The bonus pieces a charge turned into line pieces go off one by one.
    m_LevelEndBonus.erase(std::remove(m_LevelEndBonus.begin(), m_LevelEndBonus.end(), nullptr),
                          m_LevelEndBonus.end());
    // One entry is marked only on frames where g_Ticker.Flag(200) holds, and only in ordinary play
    // (sub-state 0).
    if (!m_LevelEndBonus.empty() && m_State == BOARD_STATE_PLAYING && m_SubState == 0 && g_Ticker.Flag(200))
        MarkRandomEntry(m_LevelEndBonus);

    UpdateShake(dt);
    g_ParticlesManager.FadeTrails(dt);
    // The zoom eases back to 1 at 0.3 a second, so from 0.7 it takes one second; the small margin
    // stops it stepping once it is practically 1.
    if (m_Zoom < 1.0f - 0.00001f) RiseTo(m_Zoom, 0.3f * dt, 1.0f);

    // Every 20 seconds a fresh shine wave is started; pieces still shining from the last one keep
    // their own value.
    m_WaveTimer -= dt;
    if (m_WaveTimer <= 0.0f) {
        StartShineWave();
        m_WaveTimer = 20.0f;
    }

    UpdateScoreBar(dt);
    // A raw meter of 400 is a full bar; the shown fraction follows at half a bar a second, so a
    // jump from 0 to 200 (0.5) takes one second.
    const float meter = m_PowerMeter / 400.0f;
    if (m_PowerMeterShown < meter) m_PowerMeterShown = std::min(m_PowerMeterShown + 0.5f * dt, meter);
    else if (m_PowerMeterShown > meter) m_PowerMeterShown = std::max(m_PowerMeterShown - 0.5f * dt, meter);

    UpdateBoardMatrix();
    // The mouse goes back into board space through the inverse board matrix, and the cell is that
    // point divided by the cell size: a board x of 130 with 50-pixel cells gives column 2.
    const D3DXVECTOR2 mouse(g_MouseXf, g_MouseYf);
    D3DXVECTOR2 board;
    D3DXVec2TransformCoord(&board, &mouse, &m_InverseMatrix);
    m_HoverX = static_cast<int32_t>(board.x / static_cast<float>(m_CellW));
    m_HoverY = static_cast<int32_t>(board.y / static_cast<float>(m_CellH));

    switch (m_State) {
    case 0: UpdateIntro(dt); break;
    case 1: UpdatePlaying(dt); break;
    case 2: UpdateLevelOver(dt); break;
    case 3: UpdateResults(dt); break;
    default: break;
    }

    UpdatePowerUp(dt, time);
    UpdateInput(dt);
    // Drop items and pieces only move during play; in every other state they stand still.
    if (m_State == BOARD_STATE_PLAYING) {
        CollectDropItem();
        UpdatePieces(dt);
    }
    g_ParticlesManager.Update(dt);
}

// The intro fades the board in over one second of m_StateTime, then opens play with m_StateTime at
// 3, which UpdatePlaying counts down before releasing the busy hold.
void CPlayground::UpdateIntro(float dt) {
    g_Back.SetZoom(1.0f, 0.0f, 0.0f);
    // The busy count is pinned at 1 on every frame of the intro.
    m_BusyCount = 1;
    m_StateTime += dt;
    if (m_StateTime < 1.0f) return;
    m_StateTime = 3.0f;
    m_State = BOARD_STATE_PLAYING;
    m_SubState = 0;
    // Play starts with exactly this one hold, released when the three seconds run out.
    m_BusyCount = 1;
    SpawnLabel(ACTOR_BAND, kScreenCentreX, kScreenCentreY, m_LevelType == LEVEL_TIME ? STR_INTRO_TIME : STR_INTRO_MOVES,
               FONT_INDEX_ORANGE, 1.0f, 2.0f, 0xFFFFFFFF);
}

void CPlayground::UpdatePlaying(float dt) {
    UpdateClock(dt);
    UpdateLevelEndShots(dt);

    // Fade-ins of pieces growing in and of tiles appearing.
    for (int32_t x = 0; x < m_Cols; ++x)
        for (int32_t y = 0; y < m_Rows; ++y) {
            BoardCell& c = m_Cells[x][y];
            // Scale and appear both grow by dt, so a piece starting at 0 grows in over one second.
            if (c.piece && c.piece->scale < 1.0f) RiseTo(c.piece->scale, dt, 1.0f);
            if (c.appear < 1.0f) RiseTo(c.appear, dt, 1.0f);
        }

    // The gate's area has appeared: the columns are let go, except those a
    // vertical sweep still holds.
    if (m_GateState == 1) {
        // The gate's columns stay held until every cell on the board has fully appeared.
        bool appeared = true;
        for (int32_t x = 0; x < m_Cols && appeared; ++x)
            for (int32_t y = 0; y < m_Rows; ++y)
                if (m_Cells[x][y].appear < 1.0f) {
                    appeared = false;
                    break;
                }
        if (appeared) {
            for (int32_t x = 0; x < m_Cols; ++x) {
                bool swept = false;
                // A column still crossed by a vertical sweep (param 1 or 3, as the line pieces
                // spawn them) keeps its hold.
                for (const BoardActor* a : m_Actors)
                    if (a->kind == ACTOR_SWEEP && (a->param == 1 || a->param == 3) && a->cellX == x) swept = true;
                if (!swept) m_ColumnFlags[x] &= static_cast<uint8_t>(~COLUMN_HOLD);
            }
            // The gate's busy hold is released once; gate state 2 keeps this block from running
            // again.
            m_BusyCount -= 1;
            m_GateState = 2;
        }
    }

    // Play opens three seconds after the intro: the intro's own hold is let
    // go, and whatever started meanwhile (a reshuffle of a board without a
    // move, a drop item leaving) keeps the count it took.
    if (m_StateTime > 0.0f) {
        // At 60 frames a second the three seconds from the intro run out after about 180 frames.
        m_StateTime -= dt;
        if (m_StateTime <= 0.0f) {
            m_StateTime = 0.0f;
            m_BusyCount -= 1;
            RunStartTutorials();
        }
    }

    m_TutorialTimer -= dt;
    UpdateTutorialAnimation(dt);
    UpdateHintTimer(dt);
    UpdateRightButton();
}

// The clock only runs on a time level once started.
void CPlayground::UpdateClock(float dt) {
    if (m_LevelType != LEVEL_TIME || !m_ClockStarted) return;
    const float old = m_Limit;
    // While any time shot is in flight the clock stands still.
    if (!FindActor(ACTOR_TIMESHOT) && m_Limit > kClockEnd) {
        m_Limit -= dt;
        if (m_Limit < kClockEnd) m_Limit = kClockEnd;
    }
    // Below ten seconds each change of the whole second pulses the clock and plays a tick: from
    // 9.02 to 8.98 the integer goes from 9 to 8.
    if (m_Limit < 10.0f && static_cast<int32_t>(old) != static_cast<int32_t>(m_Limit)) {
        m_ClockPulse = 1.0f;
        PlaySoundUnlessPlaying(SND_LAND);
    }
    // The exact comparison holds because the clamp above sets m_Limit to kClockEnd itself.
    if (m_Limit == kClockEnd && m_SubState == 0) {
        m_BusyCount += 1;
        ClearSelection(false);
        ClearHint();
        // The pieces that have landed get their last look for lines.
        const bool line = CheckLandedPieces();
        // The level-end sequence waits while a result is set, play is stopped, a line was just
        // found, or a wildcard, strike or collect is still working; the check comes back on the
        // next frame.
        if (m_Result == BOARD_RESULT_NONE && m_CanPlay && !line && !m_WildcardActive && !FindActor(ACTOR_STRIKE) &&
            !FindActor(ACTOR_COLLECT)) {
            SpawnLabel(ACTOR_BANNER, kScreenCentreX, kScreenCentreY, STR_BANNER_LEVELOVER, FONT_INDEX_ORANGE, 1.0f,
                       2.0f, 0xFFFFFFFF);
            m_SubState = 1;
            m_WaveTimer = 20.0f;
            m_Result = BOARD_RESULT_FAILED;  // provisional: the level-end sequence decides by score
            StopShineWave();
            StartShineWave();
            g_ControlsManager.HidePopup(true);
        }
        if (m_Selection[0]) m_Selection[0]->selected = 0;
    }
    // The shown second is truncated: 12.7 shows 12 and kClockEnd shows 0.
    PrintClock(static_cast<int32_t>(m_Limit), STR_SLOT_HUD_LIMIT);
}

// A time level's end decided by the score once the bonuses are through.
namespace {
// Returns 2 when the score reaches WinningScore, otherwise 1: a score of 5000 against 5000 gives
// 2.
int32_t ResultByScore(const CPlayground& b) {
    return b.m_Score >= b.WinningScore() ? 2 : 1;
}
}  // namespace

// Once the shine wave is over, each bomb-to-column bonus piece and each wildcard joins the
// level-end list without duplicates, scanning each column bottom-up; a non-empty list marks its
// first entry, otherwise a moves level goes to its end shots or to level over, and a time level to
// its time bonuses.
void CPlayground::UpdateLevelEndBonus() {
    if (!IsShineWaveOver()) return;
    for (int32_t x = 0; x < m_Cols; ++x)
        for (int32_t y = m_Rows - 1; y >= 0; --y) {
            BoardPiece* p = m_Cells[x][y].piece;
            // Time pieces are not taken here; StartTimeBonuses gathers them later.
            if (!p || !((p->bonus >= BONUS_BOMB && p->bonus <= BONUS_COLUMN) || p->kind == PIECE_WILDCARD)) continue;
            if (std::find(m_LevelEndBonus.begin(), m_LevelEndBonus.end(), p) == m_LevelEndBonus.end())
                m_LevelEndBonus.push_back(p);
        }
    if (!m_LevelEndBonus.empty()) {
        m_SubState = 2;
        MarkRandomEntry(m_LevelEndBonus);
    } else if (m_LevelType == LEVEL_MOVES) {
        // With at least one move left, the moves become end shots, one per move, in sub-state 3.
        if (m_Limit >= 1.0f) {
            m_SubState = 3;
        } else {
            m_State = BOARD_STATE_LEVEL_OVER;
            m_SubState = 0;
        }
    } else {
        StartTimeBonuses();
    }
}

// Gathers every time-bonus piece and fires one at once; ApplyEndRules fires one more per call in
// sub-state 3 and ends the level when the list is empty.
void CPlayground::StartTimeBonuses() {
    m_TimeBonus.clear();
    for (int32_t x = 0; x < m_Cols; ++x)
        for (int32_t y = m_Rows - 1; y >= 0; --y) {
            BoardPiece* p = m_Cells[x][y].piece;
            if (p && p->bonus == BONUS_TIME) m_TimeBonus.push_back(p);
        }
    if (m_TimeBonus.empty()) {
        EndTimeLevel();
    } else {
        m_SubState = 3;
        FireTimeBonus();
    }
}

// The result comes from the score, replacing the provisional failure set when the clock ran out.
void CPlayground::EndTimeLevel() {
    m_State = BOARD_STATE_LEVEL_OVER;
    m_SubState = 0;
    g_ControlsManager.HidePopup(true);
    m_Result = ResultByScore(*this);
}

// Moves the level-end sequence one step forward per call and checks a moves level's goals; it
// returns false only when a last move must wait for an effect in flight, true otherwise, including
// for any state other than play.
bool CPlayground::ApplyEndRules() {
    if (m_State != BOARD_STATE_PLAYING) return true;
    if (m_LevelType == LEVEL_MOVES) {
        // The end shots are over once no moves are left, no move shot flies and no wildcard is
        // waiting.
        if (m_SubState == 3 && m_Limit == 0.0f && !FindActor(ACTOR_MOVESHOT) && !m_WildcardActive) {
            m_State = BOARD_STATE_LEVEL_OVER;
            m_SubState = 0;
        } else if (m_SubState == 2 && m_LevelEndBonus.empty()) {
            if (m_Limit < 1.0f) {
                m_State = BOARD_STATE_LEVEL_OVER;
                m_SubState = 0;
            } else {
                m_SubState = 3;
            }
        }
    } else {
        // A time level fires one time bonus per call until the list is empty, then ends.
        if (m_SubState == 3) {
            if (m_TimeBonus.empty()) EndTimeLevel();
            else FireTimeBonus();
        } else if (m_SubState == 2 && m_LevelEndBonus.empty()) {
            StartTimeBonuses();
        }
    }

    // Goals are checked on moves levels only, while no result is set and no wildcard or strike is
    // pending.
    if (m_State == BOARD_STATE_PLAYING && m_Result == BOARD_RESULT_NONE && !m_WildcardActive && !FindActor(ACTOR_STRIKE) &&
        m_LevelType == LEVEL_MOVES) {
        // Met goals start the same level-end sequence as the clock does, but with the result
        // already won, and take a busy hold for it.
        if (AreGoalsMet()) {
            m_BusyCount += 1;
            m_WaveTimer = 20.0f;
            m_SubState = 1;
            m_Result = BOARD_RESULT_WON;
            SpawnLabel(ACTOR_BANNER, kScreenCentreX, kScreenCentreY, STR_BANNER_LEVELOVER, FONT_INDEX_ORANGE, 1.0f,
                       2.0f, 0xFFFFFFFF);
            StopShineWave();
            StartShineWave();
            g_ControlsManager.HidePopup(true);
        } else if (m_Limit == 0.0f && !FindActor(ACTOR_COLLECT)) {
            // An effect still on its way (a sweep crossing empty cells, a
            // shot, a comet) may yet meet the goals: the last move is decided
            // once it is done, at a settling after it.
            if (EffectInFlight()) return false;
            m_BusyCount += 1;
            m_State = BOARD_STATE_LEVEL_OVER;
            m_SubState = 0;
            m_Result = BOARD_RESULT_FAILED;
            g_ControlsManager.HidePopup(true);
        }
    }

    // In sub-state 2 each call marks one more bonus from the list.
    if (m_State == BOARD_STATE_PLAYING && m_SubState == 2) MarkRandomEntry(m_LevelEndBonus);
    return true;
}

// The level-over steps are, in order: setup, the band sliding in over half a second, a one-second
// banner wait, the band leaving and the pieces vanishing over two seconds, then a one-second
// fade-out into the results state.
void CPlayground::UpdateLevelOver(float dt) {
    switch (m_SubState) {
    case 0:
        m_BusyCount = 1;
        m_StateTime = 0.0f;
        m_SubState = 1;
        StopShineWave();
        ClearSelection(true);
        break;
    case 1:  // the band slides in
        RiseTo(m_StateTime, 2.0f * dt, 1.0f);
        // The slide runs from minus one screen width to 0: at m_StateTime 0.5 the band is half a
        // screen to the left.
        m_LevelEndSlide = static_cast<int32_t>(-(1.0f - m_StateTime) * kScreenWidth);
        if (m_StateTime >= 1.0f) {
            m_StateTime = 0.0f;
            m_SubState = 2;
            // A won level gets the won banner; a lost one gets the no-moves banner when
            // m_NoMoveLeft is set, the lost banner otherwise.
            const StringSlot banner = m_Result == BOARD_RESULT_WON ? STR_BANNER_WON
                                      : m_NoMoveLeft               ? STR_LOST_NOMOVES
                                                                   : STR_BANNER_LOST;
            SpawnLabel(ACTOR_BANNER, kScreenCentreX, kScreenCentreY, banner, FONT_INDEX_ORANGE, 1.0f, 2.0f, 0xFFFFFFFF);
            if (m_Result == BOARD_RESULT_WON) PlaySound(SND_FANFARE);
        }
        break;
    case 2:  // the banner's wait
        RiseTo(m_StateTime, dt, 1.0f);
        if (m_StateTime >= 1.0f) {
            m_StateTime = 0.0f;
            m_SubState = 3;
        }
        break;
    case 3:  // the band leaves and the pieces vanish in a diagonal wave
        RiseTo(m_StateTime, 0.5f * dt, 1.0f);
        // On leaving, the band travels four screen widths over the step.
        m_LevelEndSlide = static_cast<int32_t>(m_StateTime * 4.0f * kScreenWidth);
        for (int32_t x = 0; x < m_Cols; ++x)
            for (int32_t y = 0; y < m_Rows; ++y) {
                BoardCell& c = m_Cells[x][y];
                if (!c.piece || c.kind < 1) continue;
                // Cells further along x+y fade later: (0,0) fades at once and is gone at t of 1/6,
                // while (4,3) gives 2.05 − 6t, staying at 1 until t is 0.175 and gone by about
                // 0.34.
                const float a = 1.0f + 0.15f * static_cast<float>(x + y) - 6.0f * m_StateTime;
                c.piece->appear = std::clamp(a, 0.0f, 1.0f);
            }
        if (m_StateTime >= 1.0f) {
            m_StateTime = 0.0f;
            m_SubState = 4;
        }
        break;
    case 4:  // the board fades out
        // The alpha set here comes after Update's own choice for this step, so this value is the
        // one drawn.
        m_BusyCount = 1;
        RiseTo(m_StateTime, dt, 1.0f);
        g_Back.SetZoom(1.0f, 0.0f, 0.0f);
        m_BoardAlpha = 1.0f - m_StateTime;
        if (m_StateTime >= 1.0f) {
            m_State = BOARD_STATE_RESULTS;
            m_SubState = 0;
            m_StateTime = 0.0f;
            // The result strings start at zero and the stars at one before the results screen
            // takes over.
            g_StringsManager.FormatString(STR_SLOT_RESULT_PERCENT, u"0%%");
            g_StringsManager.FormatString(STR_SLOT_RESULT_EXTRA, u"0");
            g_StringsManager.FormatString(STR_SLOT_RESULT_SCORE, u"0");
            g_StringsManager.FormatString(STR_SLOT_RESULT_TOTAL, u"0");
            m_Stars = 1;
            ClearSelection(true);
        }
        break;
    default:
        break;
    }
}

namespace {
// A star earned: its glow ring, burst and chime.
void StarBurst(float x, float y) {
    g_ParticlesManager.AddGlowRing(x, y, 0xFFFFFFFF, 30.0f, 0x40);
    g_ParticlesManager.AddStarBurst(x, y, 2.0f, 0xFFFFFFFF, 0x40);
    if (g_pSoundManager) g_pSoundManager->SetFrequency(SND_BONUS_APPLIED, 1.5f);
    PlaySound(SND_BONUS_APPLIED);
}
}  // namespace

// Each frame recomputes the score, total and best strings, then walks the star steps: 0 is an
// opening pause, 1 and 2 each award a star when the score reaches the next threshold, 3 shows the
// level-end layer, and 4 waits.
void CPlayground::UpdateResults(float dt) {
    m_BusyCount = 1;
    const int32_t score = static_cast<int32_t>(std::floor(m_Score));
    const int32_t current = g_UserProgress.CurrentLevel;
    const bool currentInRange = current >= 0 && current < LEVEL_COUNT;
    // The player's total with this level's score, over the levels that exist.
    int64_t total = 0;
    // With LevelsCompleted at 3 the total sums BestScore[0] to BestScore[3]; the current level
    // counts with the better of its stored best and this score.
    const int32_t last = std::min(g_UserProgress.LevelsCompleted, LEVEL_COUNT - 1);
    for (int32_t i = 0; i <= last; ++i) {
        int32_t best = g_UserProgress.BestScore[i];
        if (i == current && score > best) best = score;
        total += best;
    }
    const int32_t best = currentInRange ? std::max(score, g_UserProgress.BestScore[current]) : score;
    g_StringsManager.FormatString(STR_SLOT_RESULT_SCORE, u"%d", score);
    g_StringsManager.FormatString(STR_SLOT_RESULT_TOTAL, u"%d", static_cast<int32_t>(total));
    g_StringsManager.FormatString(STR_SLOT_RESULT_BEST, u"%d", best);

    // A press hurries the results along; it never skips a star.
    if (g_MouseLeft == 1) {
        // A press puts the timer near a step's end: 0.95 leaves step 0 a quarter of a frame at
        // four per second, and 0.7 leaves a star step 0.05 short of 0.75.
        if (m_SubState == 0) m_StateTime = 0.95f;
        else if (m_SubState >= 1 && m_SubState <= 3) m_StateTime = 0.7f;
    }

    switch (m_SubState) {
    case 0:
        // Step 0 lasts a quarter second; a lost level skips the stars and goes straight to the
        // layer.
        m_StateTime += 4.0f * dt;
        if (m_StateTime >= 1.0f) {
            m_StateTime = 0.0f;
            if (m_Result == BOARD_RESULT_WON) {
                m_SubState = 1;
                StarBurst(412.0f, 240.0f);
            } else {
                m_SubState = 3;
            }
        }
        break;
    case 1:
    case 2: {
        // Thresholds are percentages of m_ScoreFactor: with a factor of 10000 and a threshold of
        // 60, the star needs a score of 6000.
        const float t = m_Thresholds[m_SubState];
        if (m_Score < t * m_ScoreFactor / 100.0f) {
            m_StateTime = 0.0f;
            m_SubState = 3;
            break;
        }
        RiseTo(m_StateTime, dt, 0.75f);
        if (m_StateTime >= 0.75f) {
            m_StateTime = 0.0f;
            m_SubState += 1;
            m_Stars += 1;
            // The first star sits at (412, 240); this puts the second at (512, 210) and the third
            // at (612, 230).
            StarBurst(static_cast<float>(m_Stars * 100 + 312), static_cast<float>((m_Stars % 2) * 20 + 210));
        }
        break;
    }
    case 3: {
        // The step moves on to 4 whatever ShowLayer returns; a failed level relabels its continue
        // button to lead back to the map.
        const int32_t shown = g_ControlsManager.ShowLayer("LAYER_ID_LEVELEND", 0.0f, kScreenCentreX, 560);
        if (m_Result == BOARD_RESULT_FAILED && shown >= 0) {
            CLayer* layer = g_ControlsManager.FindShownLayer("LAYER_ID_LEVELEND");
            if (layer) layer->SetControlParam("CTRL_BUT_CONTINUELEVEL", CTRL_PARAM_STRING, STR_BTN_BACKTOMAP, 0);
        }
        m_SubState = 4;
        break;
    }
    default:
        break;  // waiting for the shell
    }
}

namespace {
// An icon's coordinate moving down to its target at 100 pixels a second in
// whole pixels; the fraction left over carries into the next frame, so the
// speed is the same at every frame rate.
void SlideIcon(int32_t& v, int32_t target, float& slide, float dt) {
    // At 60 frames a second the slide gains about 1.67 a frame: one pixel moves and 0.67 carries,
    // so the next frame moves two.
    slide += 100.0f * dt;
    const float whole = std::floor(slide);
    slide -= whole;
    v = std::max(v - static_cast<int32_t>(whole), target);
    if (v == target) slide = 0.0f;
}
}  // namespace

// A goal with done 1 slides toward its smaller target y and turns to 2 on arrival; a goal with
// done 0 slides toward its target x and fades its flash at 2 a second.
void CPlayground::UpdateGoalIcons(float dt) {
    for (LevelGoal* g : m_Goals) {
        if (g->done == 1 && g->y > g->targetY) {
            SlideIcon(g->y, g->targetY, g->slide, dt);
            if (g->y == g->targetY) g->done = 2;
        } else if (g->done == 0) {
            if (g->x > g->targetX) SlideIcon(g->x, g->targetX, g->slide, dt);
            if (g->flash > 0.0f) g->flash = std::max(g->flash - 2.0f * dt, 0.0f);
        }
    }
}

// On frames where g_Ticker.Flag(20) holds, the amplitude loses a tenth and a random unit direction
// scaled by it offsets the board, while the background pans the opposite way, scaled by zoom.
void CPlayground::UpdateShake(float) {
    if (m_ShakeAmplitude <= 0.0f) return;
    if (g_Ticker.Flag(20)) {
        m_ShakeAmplitude *= 0.9f;
        // Dividing by 16383.5 and taking 1 maps a draw of 0 to −1 and 32767 to 1.
        const float u1 = static_cast<float>(CrtRand()) / 16383.5f - 1.0f;
        const float u2 = static_cast<float>(CrtRand()) / 16383.5f - 1.0f;
        const float length = std::sqrt(u1 * u1 + u2 * u2);
        const float dx = length > 0.0f ? u1 / length : 0.0f;
        const float dy = length > 0.0f ? u2 / length : 0.0f;
        m_ShakeX = dx * m_ShakeAmplitude;
        m_ShakeY = dy * m_ShakeAmplitude;
        g_Back.m_PanX = -m_ShakeX * m_Zoom;
        g_Back.m_PanY = -m_ShakeY * m_Zoom;
    }
    // From an amplitude of 3, thirty-three decays bring it under 0.1, where the shake stops and
    // every offset returns to 0.
    if (m_ShakeAmplitude <= 0.1f) {
        m_ShakeAmplitude = 0.0f;
        m_ShakeX = m_ShakeY = 0.0f;
        g_Back.m_PanX = g_Back.m_PanY = 0.0f;
    }
}

// The bar fills toward score over factor at 0.2 a second and never moves back.
void CPlayground::UpdateScoreBar(float dt) {
    const float s = m_ScoreFactor > 0.0f ? m_Score / m_ScoreFactor : 0.0f;
    if (m_ScoreBar >= s) return;
    const float old = m_ScoreBar;
    m_ScoreBar = std::min(m_ScoreBar + 0.2f * dt, s);
    const IntRect bar = m_Interface.GetFrameRect(2, 1);
    for (float t : m_Thresholds) {
        // Only thresholds crossed in this frame's step chime and sparkle: threshold 50 on a
        // 200-wide bar starting at x 100 sparkles at x 200.
        if (!(old < t / 100.0f && t / 100.0f <= m_ScoreBar)) continue;
        PlaySound(SND_THRESHOLD);
        const float x = static_cast<float>(bar.x) + t * static_cast<float>(bar.width) / 100.0f;
        const float y = static_cast<float>(bar.y) + static_cast<float>(bar.height) * 0.5f;
        g_ParticlesManager.AddGlowRing(x, y, 0xFFFFFFFF, 10.0f, 0x40);
        g_ParticlesManager.AddStarBurst(x, y, 0.7f, 0xFFFFFFFF, 0x40);
    }
}

// Builds the translation of a zoom about the screen centre, which is identity at zoom 1; with a
// centre x of 400 and zoom 0.8 the shift is 80.
void CPlayground::UpdateBoardMatrix() {
    D3DXMatrixTranslation(&m_BoardMatrix, kScreenCentreX - kScreenCentreX * m_Zoom,
                          kScreenCentreY - kScreenCentreY * m_Zoom, 0.0f);
    D3DXMatrixInverse(&m_InverseMatrix, nullptr, &m_BoardMatrix);
}

// Past play no wave starts and only the timer resets; the step grows once a result is set, so the
// level-end wave crosses the board more slowly.
void CPlayground::StartShineWave() {
    if (m_State > BOARD_STATE_PLAYING) {
        m_WaveTimer = 20.0f;
        return;
    }
    if (!m_Cells) return;
    const float step = m_Result != BOARD_RESULT_NONE ? 0.25f : 0.15f;
    for (int32_t x = 0; x < m_Cols; ++x)
        for (int32_t y = 0; y < m_Rows; ++y) {
            BoardCell& c = m_Cells[x][y];
            BoardPiece* p = c.piece;
            if (!p || c.kind < 1 || p->frozen || p->shine > 0.0f) continue;
            // The shine grows with x+y so the wave runs diagonally: cell (2,3) during play gets 1
            // + 5 × 0.15 = 1.75.
            p->shine = 1.0f + static_cast<float>(x + y) * step;
        }
}

// Clearing every shine ends any wave at once, so the level-end wave can start afresh.
void CPlayground::StopShineWave() {
    m_WaveTimer = 20.0f;
    if (!m_Cells) return;
    for (int32_t x = 0; x < m_Cols; ++x)
        for (int32_t y = 0; y < m_Rows; ++y) {
            BoardCell& c = m_Cells[x][y];
            if (c.piece && c.kind >= 1) c.piece->shine = 0.0f;
        }
}

// The hovered cell is skipped, so a piece under the mouse never holds up the check.
bool CPlayground::IsShineWaveOver() {
    if (!m_Cells) return true;
    for (int32_t x = 0; x < m_Cols; ++x)
        for (int32_t y = 0; y < m_Rows; ++y) {
            if (x == m_HoverX && y == m_HoverY) continue;
            const BoardCell& c = m_Cells[x][y];
            if (c.piece && c.kind >= 1 && c.piece->shine > 0.0f) return false;
        }
    return true;
}
