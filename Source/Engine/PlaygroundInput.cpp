// The player's side of the frame update: the in-game menu button, the
// power-up buttons and their tooltips, clicks and drags on cells that select
// pieces and start swaps or apply a power-up, the right button, the hint
// timer and the hint's display, the no-move reshuffle, the tutorials.
#include <cmath>

#include "Engine/BoardHudGeometry.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/Maths.h"
#include "Engine/MouseState.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/Progress.h"
#include "Engine/Shell.h"
#include "Engine/SoundManager.h"

// Fades between 0 and 1: UpdateMenuButton moves it by 10 per second, so a full fade takes a tenth
// of a second, and RenderGoals reads it to brighten the menu button and its overlay.
float g_MenuButtonHover = 0.0f;

namespace {
// The power-up buttons in the order they are tried: power-up, centre, the
// frame of animation 0 of the interface set that is its rectangle.
struct PowerUpButton {
    int32_t powerUp;
    // The centre is used in two places: for the round press test in UpdateInput, and as the point
    // the hint arrows of UpdateHintDisplay are placed around.
    int32_t cx, cy;
    // Only the tooltips test this frame's rectangle; presses use the circle around the centre
    // instead, so the two areas can differ.
    int32_t frame;
};
// Every button shares the column kButtonX, and its row comes from kButtonY indexed by the
// power-up, not by the button's place in kButtons.
constexpr PowerUpButton Button(int32_t powerUp, int32_t frame) {
    return {powerUp, board_hud::kButtonX, board_hud::kButtonY[powerUp], frame};
}
// Power-up 3 comes first, so index 0 here is power-up 3 and index 3 is power-up 0;
// UpdateHintDisplay relies on this order when it turns a negative hint into a row.
constexpr PowerUpButton kButtons[4] = {Button(3, 7), Button(2, 8), Button(1, 9), Button(0, 10)};

// Returns a reference into the saved progress, so assigning 1 through it marks the tutorial as
// seen.
int32_t& Shown(TutorialWord word) { return TutorialShown(g_UserProgress, word); }

bool UiBlocks() { return g_ControlsManager.m_InputBlocked; }

// Resetting selectTime restarts the piece's selection timing from zero each time it is picked.
void Select(BoardPiece& p) {
    p.selected = 1;
    p.selectTime = 0.0f;
}

void Deselect(BoardPiece& p) {
    p.selected = 0;
    p.selectTime = 0.0f;
}

// A falling arrow particle (sprite 20) of the hints.
void HintArrow(float x, float y, float vy, float rotation) {
    const D3DXVECTOR2 at(x, y), velocity(0.0f, vy);
    // The velocity has only a vertical part, so a positive vy moves the arrow straight down the
    // screen and a negative one moves it up.
    g_ParticlesManager.AddSprite(20, false, 0, &at, nullptr, &velocity, 0.5f, 1.0f, 0.0f, rotation, 0.0f, 0.1f, 0.1f,
                                 0xFFFFFFFF, 1);
}
}  // namespace

// The hover value rises only while the board is playing and the cursor is on frame 1 of animation
// 0, which is the frame RenderGoals draws as the button.
void CPlayground::UpdateMenuButton(float dt) {
    const IntRect button = m_Interface.GetFrameRect(0, 1);
    if (m_State == BOARD_STATE_PLAYING && IsMouseInRect(button)) {
        g_MenuButtonHover = std::min(g_MenuButtonHover + 10.0f * dt, 1.0f);
        if (g_MouseLeft == 1) {
            ClearSelection(true);
            m_SelectedPowerUp = -1;
            ShowInGameMenu();
            // Resetting the hover to 0 keeps the button from showing lit behind the menu that just
            // opened.
            g_MenuButtonHover = 0.0f;
            PlaySound(SND_CLICK);
        }
    } else {
        g_MenuButtonHover = std::max(g_MenuButtonHover - 10.0f * dt, 0.0f);
    }
}

// Steps run in a fixed order: clean-up once the level is decided, the hover shine, tooltips,
// button presses, applying a power-up to a cell, then picking pieces. An earlier step that takes a
// press sets taken so that later steps skip it.
void CPlayground::UpdateInput(float) {
    // Once the level is decided the buttons take nothing more, and the board
    // is held busy to its results: a button's or the meter's tooltip that was
    // up when the clock ran out would stay over the level's end, and a
    // power-up chosen but not yet used would stay out of its socket with its
    // reach following the mouse (nothing was paid for it).
    if (m_Result != BOARD_RESULT_NONE) {
        g_ControlsManager.HideTooltip(false);
        // Power-up 0 works through ordinary piece selection, so dropping it also drops the pieces
        // already chosen for it.
        if (m_SelectedPowerUp == 0) ClearSelection(false);
        m_SelectedPowerUp = -1;
    }
    if (m_State != BOARD_STATE_PLAYING) return;
    const bool onBoard = InGrid(m_HoverX, m_HoverY);
    // The piece under the cursor shines.
    if (m_SubState == 0 && onBoard) {
        BoardPiece* h = PieceAt(m_HoverX, m_HoverY);
        // The shine starts only once the previous one has run down to 0 or below, so hovering over
        // a piece does not restart its shine on every frame.
        if (h && h->state == PIECE_IDLE && !h->frozen && h->shine <= 0.0f) h->shine = 1.0f;
    }
    // The shine above still runs while the board is busy; everything below waits until the busy
    // count is back to 0.
    if (m_BusyCount > 0) return;

    // Tooltips of the buttons and the meter.
    if (m_SelectedPowerUp == -1) {
        bool shown = false;
        for (const PowerUpButton& b : kButtons)
            if (IsMouseInRect(m_Interface.GetFrameRect(0, b.frame))) {
                // An unlocked button's tip is the entry StringAfter finds at offset powerUp from
                // STR_TIP_POWERUP_0; a locked button shows one shared text.
                g_ControlsManager.ShowTooltip(b.powerUp >= g_PowerUpsUnlocked
                                                  ? STR_TIP_POWERUP_LOCKED
                                                  : StringAfter(STR_TIP_POWERUP_0, b.powerUp),
                                              false);
                shown = true;
                break;
            }
        if (IsMouseInRect(board_hud::kMeterX, board_hud::kMeterY, board_hud::kMeterW, board_hud::kMeterH)) {
            // The meter is tested after the buttons, so where both areas hold the cursor the
            // meter's tooltip is the last one asked for.
            g_ControlsManager.ShowTooltip(STR_TIP_POWERMETER, false);
            shown = true;
        }
        if (!shown) g_ControlsManager.HideTooltip(false);
    } else {
        g_ControlsManager.HideTooltip(false);
    }

    const bool press = g_MouseLeft == 1;
    bool taken = false;  // the press went to something before the cells
    if (press) {
        for (const PowerUpButton& b : kButtons) {
            const float dx = static_cast<float>(g_MouseX - b.cx), dy = static_cast<float>(g_MouseY - b.cy);
            // This is a distance test: the press counts only inside kButtonReach pixels of the
            // centre, not anywhere in the frame rectangle.
            if (std::sqrt(dx * dx + dy * dy) >= static_cast<float>(board_hud::kButtonReach)) continue;
            taken = true;
            const int32_t p = b.powerUp;
            // Power-up p costs (p+1)*100. With the meter at 250, only power-ups 0 and 1 can be
            // chosen; a locked or unaffordable button still takes the press, but only plays the
            // refusal sound.
            if (m_PowerMeter >= static_cast<float>((p + 1) * 100) && p < g_PowerUpsUnlocked) {
                if (p == m_SelectedPowerUp) {
                    if (p == 0) ClearSelection(false);
                    m_SelectedPowerUp = -1;
                    PlaySound(SND_DESELECT);
                } else {
                    m_SelectedPowerUp = p;
                    PlaySound(SND_CLICK);
                    ClearHint();
                    ClearSelection(true);
                }
            } else {
                PlaySound(SND_REFUSED);
            }
            // Only the first button whose circle holds the cursor handles the press.
            break;
        }
        // The interface strip along the top and the right edge.
        if (g_MouseY < 50 || g_MouseX > 950) taken = true;
    }

    // Power-ups 1 to 3 are aimed at a cell. The meter is charged only when ApplyPowerUp returns
    // true; if it fails, the choice stays active so another cell can be tried.
    if (press && !taken && onBoard && m_SelectedPowerUp >= 1 && m_SelectedPowerUp <= 3) {
        const BoardCell* c = CellAt(m_HoverX, m_HoverY);
        if (c->hasPiece && c->piece && c->piece->state == PIECE_IDLE) {
            if (ApplyPowerUp(m_SelectedPowerUp, m_HoverX, m_HoverY)) {
                // The cost is taken before m_SelectedPowerUp is reset, because the amount is
                // worked out from it.
                m_PowerMeter -= static_cast<float>((m_SelectedPowerUp + 1) * 100);
                m_SelectedPowerUp = -1;
                taken = true;
            }
        } else {
            PlaySound(SND_REFUSED);
        }
    }

    // Picking pieces is open when no power-up is chosen, or when power-up 0 is chosen, since its
    // swap is made through the same selection. It is closed while a power-up is still running.
    if ((m_SelectedPowerUp == -1 || m_SelectedPowerUp == 0) && m_RunningPowerUp == -1 && !taken && onBoard) {
        BoardPiece* p = PieceAt(m_HoverX, m_HoverY);
        const bool selectable = Selectable(m_HoverX, m_HoverY);
        if (press) {
            // Only a selectable cell can start a selection; a press on any other cell is ignored
            // here.
            if (m_SelectionCount == 0) {
                if (selectable) {
                    m_Selecting = 1;
                    m_Selection[0] = p;
                    Select(*p);
                    PlaySound(SND_CLICK);
                    m_SelectionCount = 1;
                }
            } else if (m_SelectionCount == 1 && p && IsFree(*p)) {
                // The second click takes any free piece, whether or not its
                // cell is one the first click could select.
                BoardPiece* s = m_Selection[0];
                // If the second piece is not a valid partner, the selection moves to that piece
                // and the count stays at 1, so the next click is again treated as a second click.
                if (SwapsWith(*s, *p)) {
                    m_Selection[1] = p;
                    Select(*p);
                    m_SelectionCount = 2;
                } else {
                    Deselect(*s);
                    m_Selection[0] = p;
                    Select(*p);
                }
                PlaySound(SND_CLICK);
            }
        } else if (g_MouseLeft == 2 && m_SelectionCount == 1 && m_SelectedPowerUp != 0) {
            // Dragging from a piece onto its neighbour swaps them; a drag
            // reaches fewer kinds than a click.
            BoardPiece* s = m_Selection[0];
            // A drag can finish only an ordinary swap, because power-up 0 is excluded on the line
            // above. The target must also pass Selectable and DragReaches, which a second click
            // does not need.
            if (selectable && DragReaches(*p) && SwapsWith(*s, *p)) {
                m_Selection[1] = p;
                Select(*p);
                m_SelectionCount = 2;
            }
        }
        // Both ways of picking a partner, by click or by drag, lead here as soon as two pieces are
        // held.
        if (m_SelectionCount == 2) StartSwap();
    }

    // A hint that is showing is cleared as soon as the player starts selecting.
    if (m_Selecting && m_HintShown != 0) ClearHint();
}

// The selection is cleared before the actor is spawned. The first swap of a level also starts the
// clock through m_ClockStarted.
void CPlayground::StartSwap() {
    BoardPiece* s = m_Selection[0];
    BoardPiece* t = m_Selection[1];
    m_SelectionCount = 0;
    m_Selecting = 0;
    m_ClockStarted = 1;
    const int32_t kind = m_SelectedPowerUp == 0 ? ACTOR_POWERSWAP : ACTOR_SWAP;
    SpawnActor(kind, static_cast<float>(s->x), static_cast<float>(s->y), static_cast<float>(t->x),
               static_cast<float>(t->y), s->kind, t->kind, 0);
    if (kind == ACTOR_POWERSWAP) {
        PlaySound(SND_STRIKE);
        m_RunningPowerUp = -1;
        // Power-up 0 costs 100, the same (p+1)*100 rule as the buttons, and it is paid only here,
        // once its swap actually starts.
        m_PowerMeter -= 100.0f;
        m_SelectedPowerUp = -1;
    }
    // Setting the flags directly, not through Deselect, leaves selectTime as it is; the
    // PIECE_SWAPPING state hands both pieces to the swap actor.
    for (BoardPiece* p : {s, t}) {
        p->selected = 0;
        p->glow = 0.0f;
        p->state = PIECE_SWAPPING;
    }
}

// Reacts only when g_MouseRight equals 3. A chosen power-up is cancelled first; only when none is
// chosen does the press clear the piece selection, so clearing both takes two presses.
void CPlayground::UpdateRightButton() {
    if (g_MouseRight != 3) return;
    if (m_SelectedPowerUp != -1) {
        if (m_SelectedPowerUp == 0) ClearSelection(false);
        m_SelectedPowerUp = -1;
        PlaySound(SND_DESELECT);
    } else {
        ClearSelection(true);
    }
}

void CPlayground::UpdateHintTimer(float dt) {
    if (m_SubState != 0) return;
    // The timer counts down only while no hint is shown, nothing is being selected and it is still
    // positive.
    if (!(m_HintTimer > 0.0f && m_HintShown == 0 && !m_Selecting && m_SelectionCount == 0)) return;
    m_HintTimer -= dt;
    // Run out at 0 too: a timer that stopped exactly there would never be
    // counted down again.
    if (m_HintTimer > 0.0f || !m_CanPlay) return;
    // A non-zero result is kept as the hint; 0 means no move was found, which leads to a
    // reshuffle. In both cases the timer starts again at 5 seconds.
    const int32_t n = FindHint(0);
    if (n != 0) m_HintShown = n;
    else Reshuffle();
    m_HintTimer = 5.0f;
}

// The phase grows by 2 per second and goes back to 0 once it passes the path length; with a length
// of 3 it wraps after about 1.5 seconds.
void CPlayground::UpdateHintDisplay(float dt) {
    if (m_HintLength >= 2) {
        m_HintPhase += 2.0f * dt;
        if (m_HintPhase > static_cast<float>(m_HintLength)) m_HintPhase = 0.0f;
    }
    // Arrows are added only on calls where g_Ticker.Flag(500) holds; the phase above advances on
    // every call.
    if (!g_Ticker.Flag(500)) return;
    if (m_HintShown == 1 && m_HintLength == 1 && m_HintPath[0]) {
        const BoardPiece& p = *m_HintPath[0];
        HintArrow(p.px + static_cast<float>(m_OriginX), p.py - static_cast<float>(m_OriginY), 50.0f, 0.0f);
    } else if (m_HintShown < 0 && m_HintShown >= -4 && m_SelectedPowerUp == -1) {
        const int32_t row = -1 - m_HintShown;
        const PowerUpButton& b = kButtons[row];
        const bool above = row < 2;
        HintArrow(static_cast<float>(b.cx), static_cast<float>(b.cy + (above ? -50 : 50)), above ? 25.0f : -25.0f,
                  above ? 0.0f : kPi);
    }
}

void CPlayground::Reshuffle() {
    // A paid power-up that still runs would be overwritten: the reshuffle
    // waits for the board's next settling or the next hint search.
    if (m_RunningPowerUp != -1) return;
    // When no move can ever be made, the level ends as failed instead of being reshuffled.
    if (!CanEverMove()) {
        EndWithoutMoves();
        return;
    }
    // The reshuffle goes through ApplyPowerUp with power-up 5 at cell (1,1), and its result is not
    // checked.
    ApplyPowerUp(5, 1, 1);
    m_SelectedPowerUp = -1;
    SpawnLabel(ACTOR_BANNER, kScreenCentreX, kScreenCentreY, STR_BANNER_RESHUFFLE, FONT_INDEX_ORANGE, 1.0f, 2.2f,
               0xFFFFFFFF);
    PlaySound(SND_POWERUP_START);
}

void CPlayground::EndWithoutMoves() {
    // The guard makes the ending happen only once, and only during play. Raising the busy count
    // keeps the board held until the results.
    if (m_State != BOARD_STATE_PLAYING || m_Result != BOARD_RESULT_NONE) return;
    m_BusyCount += 1;
    m_State = BOARD_STATE_LEVEL_OVER;
    m_SubState = 0;
    m_Result = BOARD_RESULT_FAILED;
    m_NoMoveLeft = 1;  // the level-over banner says why
    g_ControlsManager.HidePopup(true);
}

// The first-play popup is shown at most once in the player's progress. It looks for a hint first,
// so that its arrow can point at a real move.
void CPlayground::RunStartTutorials() {
    if (Shown(TUTORIAL_FIRST_PLAY) == 0 && !UiBlocks()) {
        if (m_CanPlay) {
            const int32_t n = FindHint(0);
            if (n != 0) m_HintShown = n;
        }
        if (m_HintShown > 0 && m_HintLength >= 2 && m_HintPath[0] && m_HintPath[1]) {
            // An arrow from half a cell beyond the first hinted piece, away
            // from the second.
            const BoardPiece& a = *m_HintPath[0];
            const BoardPiece& b = *m_HintPath[1];
            D3DXVECTOR2 d(a.px - b.px, a.py - b.py);
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            // If the two pieces are at the same point the direction stays zero, and both ends of
            // the arrow fall on the first piece's centre.
            if (len > 0.0f) d = D3DXVECTOR2(d.x / len, d.y / len);
            const D3DXVECTOR2 centre(a.px + static_cast<float>(m_OriginX), a.py + static_cast<float>(m_OriginY));
            D3DXVECTOR2 at;
            D3DXVec2TransformCoord(&at, &centre, &m_BoardMatrix);
            const float arrow[4] = {at.x + 25.0f * d.x, at.y + 25.0f * d.y, at.x + 50.0f * d.x, at.y + 50.0f * d.y};
            g_ControlsManager.ShowPopup(STR_TUT_FIRSTPLAY, nullptr, arrow, false, 0.0f);
        } else {
            g_ControlsManager.ShowPopup(STR_TUT_FIRSTPLAY, nullptr, nullptr, false, 0.0f);
        }
        // This tutorial is marked as seen whatever ShowPopup returns, unlike the level tutorials
        // below.
        Shown(TUTORIAL_FIRST_PLAY) = 1;
    }
    switch (m_LevelIndex) {
    case 1:
        if (Shown(TUTORIAL_ANIMATION) == 0) {
            Shown(TUTORIAL_ANIMATION) = 1;
            m_TutorialState = 0;
            m_TutorialSprite = CSprite(19, 0.0f, 0.0f, 0, 0xFFFFFFFF);
        }
        break;
    case 2:
        if (Shown(TUTORIAL_BONUS_PIECES) == 0) {
            const float arrow[4] = {500.0f, 400.0f, 500.0f, 370.0f};
            // The tutorial is marked as seen only when ShowPopup returns true, so a popup that was
            // not shown is tried again on a later call.
            if (g_ControlsManager.ShowPopup(STR_TUT_BONUSPIECES, nullptr, arrow, true, 0.0f))
                Shown(TUTORIAL_BONUS_PIECES) = 1;
        }
        break;
    case 3:
        if (Shown(TUTORIAL_SPECIAL_TILE) == 0) {
            const float x1 = static_cast<float>((m_TutorialCellX + 2) * m_CellW);
            const float y = static_cast<float>((m_TutorialCellY + 1) * m_CellH + m_OriginY);
            const float arrow[4] = {x1, y, x1 + 30.0f, y};
            if (g_ControlsManager.ShowPopup(STR_TUT_SPECIALTILE, nullptr, arrow, true, 0.0f))
                Shown(TUTORIAL_SPECIAL_TILE) = 1;
        }
        break;
    case 4:
        if (Shown(TUTORIAL_TARGET) == 0) {
            // The arrow points up at x 280, the column where RenderGoals draws the target texts.
            const float arrow[4] = {280.0f, 50.0f, 280.0f, 80.0f};
            if (g_ControlsManager.ShowPopup(STR_TUT_TARGET, nullptr, arrow, true, 0.0f)) Shown(TUTORIAL_TARGET) = 1;
        }
        break;
    default:
        break;
    }
}

// State 0 fades in at 2 per second (half a second), and a press skips to full. State 1 plays the
// animation until a press. State 2 fades out. State -1 ends it, and RenderGoals draws the
// animation only while the state is 0 or more.
void CPlayground::UpdateTutorialAnimation(float dt) {
    const bool press = g_MouseLeft == 1;
    switch (m_TutorialState) {
    case 0:
        m_TutorialAlpha = std::min(m_TutorialAlpha + 2.0f * dt, 1.0f);
        if (m_TutorialAlpha >= 1.0f || press) {
            m_TutorialAlpha = 1.0f;
            m_TutorialState = 1;
        }
        break;
    case 1:
        if (press) m_TutorialState = 2;
        else m_TutorialSprite.Update(m_Tiles, dt, false);
        break;
    case 2:
        m_TutorialAlpha = std::max(m_TutorialAlpha - 2.0f * dt, 0.0f);
        if (m_TutorialAlpha <= 0.0f) m_TutorialState = -1;
        break;
    default:
        break;
    }
}

void CPlayground::CheckMovesBoxTutorial() {
    // The moves-box popup comes only after the first-play popup has been shown, and only once.
    if (Shown(TUTORIAL_FIRST_PLAY) != 1 || Shown(TUTORIAL_MOVES_BOX) != 0) return;
    const float arrow[4] = {120.0f, 90.0f, 150.0f, 120.0f};
    if (g_ControlsManager.ShowPopup(STR_TUT_MOVES, nullptr, arrow, false, 0.0f)) Shown(TUTORIAL_MOVES_BOX) = 1;
}

// The first unseen tutorial that fits the piece wins, checked in this order: ice, then a locked
// playable piece, then a blocker.
void CPlayground::CheckPlayTutorial(BoardPiece& p) {
    if (UiBlocks()) return;
    TutorialWord word;
    StringSlot entry;
    if (Shown(TUTORIAL_ICE) == 0 && p.frozen) {
        word = TUTORIAL_ICE;
        entry = STR_TUT_ICE;
    } else if (Shown(TUTORIAL_LOCK) == 0 && p.locked && p.kind <= PIECE_WILDCARD) {
        word = TUTORIAL_LOCK;
        entry = STR_TUT_LOCK;
    } else if (Shown(TUTORIAL_BLOCKER) == 0 && p.kind >= PIECE_BLOCKER1 && p.kind <= PIECE_BLOCKER3) {
        word = TUTORIAL_BLOCKER;
        entry = STR_TUT_BLOCKER;
    } else {
        return;
    }
    // The hint and the selection are cleared before the popup, so neither stays active under it.
    ClearHint();
    ClearSelection(false);
    const D3DXVECTOR2 top(p.px + static_cast<float>(m_OriginX), p.py);
    D3DXVECTOR2 s;
    D3DXVec2TransformCoord(&s, &top, &m_BoardMatrix);
    // The arrow starts at the piece's point after the board transform and ends 20 pixels higher.
    const float arrow[4] = {s.x, s.y, s.x, s.y - 20.0f};
    if (g_ControlsManager.ShowPopup(entry, nullptr, arrow, true, 0.0f)) Shown(word) = 1;
}

// Only in a moves level, during play, the first time the meter reaches 100, which is the cost of
// power-up 0. It is marked as seen without checking what ShowPopup returns.
void CPlayground::CheckPowerMeterPopup() {
    if (m_LevelType != LEVEL_MOVES || m_State != BOARD_STATE_PLAYING || m_SubState != 0) return;
    if (m_PowerMeter < 100.0f || Shown(TUTORIAL_POWER_METER) != 0 || m_Result != BOARD_RESULT_NONE || UiBlocks())
        return;
    // Up at the button of power-up 0, from below its centre.
    const float x = static_cast<float>(board_hud::kButtonX), y = static_cast<float>(board_hud::kButtonY[0]);
    const float arrow[4] = {x, y - 20.0f, x, y - 40.0f};
    g_ControlsManager.ShowPopup(STR_TUT_POWERUP, nullptr, arrow, false, 1.0f);
    ClearSelection(false);
    Shown(TUTORIAL_POWER_METER) = 1;
}
