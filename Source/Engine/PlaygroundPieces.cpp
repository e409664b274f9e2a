// The piece update of the playing state: each piece through its states, the
// removal of marked pieces with their effects (tiles, ice, locks, bonuses,
// wildcards, blockers, goals, the power meter), falls and refills per column,
// and the settle step with its cascade check.
#include <algorithm>
#include <cmath>

#include "Engine/Common.h"
#include "Engine/Maths.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/Progress.h"
#include "Engine/SoundManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/CrtRand.h"

namespace {
// A falling piece gains 2400 px/s each second until it is capped at kMaxFall, which it reaches
// after about 0.83 s.
constexpr float kGravity = 2400.0f;   // pixels per second squared
constexpr float kMaxFall = 2000.0f;   // pixels per second
constexpr int32_t kStatsFirstWord = 225;  // the progress words of the board's statistics

// CrtRand's range [0, CRT_RAND_MAX] maps linearly onto [lo, hi], so both ends can come out.
float Uniform(float lo, float hi) {
    return lo + static_cast<float>(CrtRand()) * (hi - lo) / static_cast<float>(CRT_RAND_MAX);
}

// One more in a statistics word of the player's progress (225 + colour kind,
// 228 + tile kind).
void CountStatistic(int32_t word) {
    // Words outside the array are dropped silently. For example, word 230 maps to index 5 and is
    // counted only if PieceStats has more than five entries.
    const int32_t i = word - kStatsFirstWord;
    if (i >= 0 && i < static_cast<int32_t>(std::size(g_UserProgress.PieceStats))) g_UserProgress.PieceStats[i] += 1;
}

// px and py are relative to the board origin. This adds the origin, giving the point at which
// pieces are drawn.
D3DXVECTOR2 Centre(const CPlayground& b, const BoardPiece& p) {
    return D3DXVECTOR2(p.px + static_cast<float>(b.m_OriginX), p.py + static_cast<float>(b.m_OriginY));
}

// The small score text of a removal, rising slowly from the piece's centre.
void PieceScoreText(const CPlayground& b, const BoardPiece& p, int32_t points) {
    const D3DXVECTOR2 at = Centre(b, p);
    const D3DXVECTOR2 velocity(0.0f, -10.0f);
    g_ParticlesManager.AddText(g_TexturedFontsManager.GetFontByIndex(FONT_INDEX_MED), FormatW(u"%d", points).c_str(),
                               &at, nullptr, &velocity, 0.7f, 0.8f, -0.2f, 0.0f, 0.0f, 0.2f, 0.0f, 0xFFFFFFFF, 8);
}

// Six shards of a special tile's layer flying out from its centre.
void TileShards(const CPlayground& b, const BoardPiece& p, int32_t tileKind) {
    const D3DXVECTOR2 centre = Centre(b, p);
    g_ParticlesManager.AddShards(centre.x, centre.y, 8);
    const D3DXVECTOR2 gravity(0.0f, 600.0f);
    for (int32_t i = 0; i < 6; ++i) {
        // The six shards are spaced 60 degrees apart. The vertical speed is shifted up by 150, so
        // the shard at a = 0 starts at rest and the one at a = pi rises at 300 px/s before gravity
        // turns it.
        const float a = static_cast<float>(i) * kPi / 3.0f;
        // Each tile kind owns four frames, one picked at random. Tile kind 2 uses frames 0 to 3
        // and kind 3 uses frames 4 to 7.
        const int32_t frame = tileKind * 4 + CrtRand() % 4 - 8;
        const D3DXVECTOR2 at(centre.x + 10.0f * std::sin(a), centre.y + 10.0f * std::cos(a));
        const D3DXVECTOR2 velocity(120.0f * std::sin(a), 150.0f * std::cos(a) - 150.0f);
        g_ParticlesManager.AddSprite(27, false, frame, &at, &gravity, &velocity, 1.2f, 1.0f, 0.0f, a,
                                     Uniform(-3.0f, 3.0f), 0.4f, 0.0f, 0xFFFFFFFF, 8);
    }
}

// The debris of a removed blocker.
void BlockerDebris(const CPlayground& b, const BoardPiece& p) {
    const D3DXVECTOR2 gravity(0.0f, 1000.0f);
    for (int32_t i = 0; i < 5; ++i) {
        const D3DXVECTOR2 at(p.px + Uniform(0.0f, static_cast<float>(b.m_CellW)),
                             p.py + Uniform(0.0f, static_cast<float>(b.m_CellH)));
        const D3DXVECTOR2 velocity(Uniform(-150.0f, 150.0f), Uniform(-350.0f, -100.0f));
        g_ParticlesManager.AddSprite(17, false, CrtRand() % 3, &at, &gravity, &velocity, 2.0f, 1.0f, 0.0f,
                                     Uniform(0.0f, 2.0f * kPi), Uniform(-2.0f, 2.0f), 0.4f, 0.0f, 0xFFFFFFFF, 8);
    }
}

// The centres of the power-up buttons, by power-up.
constexpr float kButtonX = 990.0f;
// Indexed by power-up number minus one, as RaisePowerMeter does.
constexpr float kButtonY[4] = {430.0f, 356.0f, 287.0f, 213.0f};
}  // namespace

// Columns are updated left to right and each column bottom to top. A playing cell without a piece
// marks its column for refill and the board as unsettled. The falls are run per column right after
// its pieces move. SettleStep then gets whether every piece stayed idle.
void CPlayground::UpdatePieces(float dt) {
    if (!m_Cells) return;
    if (m_TutorialTimer <= 0.0f) CheckMovesBoxTutorial();
    bool settled = true;
    for (int32_t x = 0; x < m_Cols; ++x) {
        bool refill = false;
        for (int32_t y = m_Rows - 1; y >= 0; --y) {
            BoardCell& c = m_Cells[x][y];
            if (!c.hasPiece) continue;
            // A cell of kind 1 fades its tile in at one unit per second and stops at 1.
            if (c.kind == 1 && c.tileFade < 1.0f) c.tileFade = std::min(c.tileFade + dt, 1.0f);
            if (!c.piece) {
                refill = true;
                settled = false;
                continue;
            }
            // UpdatePiece clears settled through the reference whenever the piece is not idle.
            UpdatePiece(x, y, dt, settled);
        }
        if (refill) m_ColumnFlags[x] |= COLUMN_REFILL;
        UpdateColumnFalls(x);
    }
    SettleStep(settled);
}

void CPlayground::UpdatePiece(int32_t x, int32_t y, float dt, bool& settled) {
    BoardCell& c = m_Cells[x][y];
    BoardPiece& p = *c.piece;
    // The shine decays faster once the board has a result: 2.5 instead of 1.5 per second.
    if (p.shine > 0.0f) p.shine -= dt * (m_Result != BOARD_RESULT_NONE ? 2.5f : 1.5f);
    if (p.kind <= PIECE_WILDCARD && p.appear < 1.0f && p.state != PIECE_RECOLOUR)
        p.appear = std::min(p.appear + 4.0f * dt, 1.0f);
    if (p.kind == PIECE_WILDCARD) {
        p.colourPhase += 1.5f * dt;
        // The phase wraps to 0 instead of subtracting. With five colours at 1.5 per second, one
        // cycle lasts about 3.3 s.
        if (p.colourPhase >= static_cast<float>(m_ColourCount)) p.colourPhase = 0.0f;
    }
    if (m_TutorialTimer <= 0.0f) CheckPlayTutorial(p);
    if (p.state != PIECE_IDLE) settled = false;

    switch (p.state) {
    case PIECE_IDLE:
        if (p.selected) {
            p.selectTime += dt;
            // The glow moves toward m_GlowTarget at 2 per second, clamped to [0, 1]. The 0.001
            // band stops it stepping back and forth around the target.
            if (p.glow < m_GlowTarget - 0.001f) p.glow = std::min(p.glow + 2.0f * dt, 1.0f);
            else if (p.glow > m_GlowTarget + 0.001f) p.glow = std::max(p.glow - 2.0f * dt, 0.0f);
            // The jitter is re-rolled only on ticks where g_Ticker.Flag(20) is set, not every
            // frame.
            if (g_Ticker.Flag(20)) {
                p.jitterX = Uniform(-2.0f, 2.0f);
                p.jitterY = Uniform(-0.8f, 0.8f);
            }
        } else {
            p.glow = std::max(p.glow - 2.0f * dt, 0.0f);
        }
        // A smaller py is higher up, so a piece above its target starts falling from rest. Targets
        // are moved by UpdateColumnFalls.
        if (p.py < p.targetY) {
            p.state = PIECE_FALLING;
            p.vy = 0.0f;
        }
        // A wildcard whose strikes have landed goes off again after its wait.
        if ((p.flags & PF_RESERVED) && m_WildcardActive && m_CanPlay && !FindActor(ACTOR_STRIKE) &&
            p.kind == PIECE_WILDCARD) {
            // The clamp lets the wait land exactly on 0. The busy count is released here just as
            // RemoveMarkedPiece releases it, so it drops once per activation.
            p.removeDelay = std::max(p.removeDelay - dt, 0.0f);
            if (p.removeDelay == 0.0f) {
                p.state = PIECE_MARKED;
                m_WildcardActive = 0;
                m_BusyCount -= 1;
            }
        }
        // One change is applied per frame, in the fixed order wildcard, bomb, row, column. Each TO
        // flag is cleared when used. PF_PENDING itself stays set here, so with no TO flag left
        // nothing happens and no sound plays.
        if (p.flags & PF_PENDING) {
            bool applied = true;
            if (p.flags & PF_TO_WILDCARD) {
                p.flags &= static_cast<uint16_t>(~PF_TO_WILDCARD);
                p.bonus = BONUS_NONE;
                p.kind = PIECE_WILDCARD;
                p.colour = 10;
            } else if (p.flags & PF_TO_BOMB) {
                p.flags &= static_cast<uint16_t>(~PF_TO_BOMB);
                p.bonus = BONUS_BOMB;
            } else if (p.flags & PF_TO_ROW) {
                p.flags &= static_cast<uint16_t>(~PF_TO_ROW);
                p.bonus = BONUS_ROW;
            } else if (p.flags & PF_TO_COLUMN) {
                p.flags &= static_cast<uint16_t>(~PF_TO_COLUMN);
                p.bonus = BONUS_COLUMN;
            } else {
                applied = false;
            }
            if (applied) PlaySound(SND_BONUS_APPLIED);
        }
        break;
    case PIECE_FALLING:
        // The scale gain uses speed but not dt, so it is per frame. A new piece stacked two deep
        // starts at scale -1 and, at 2000 px/s, gains 0.6 each frame.
        p.vy = std::min(p.vy + kGravity * dt, kMaxFall);
        if (p.scale < 1.0f) p.scale = std::min(p.scale + p.vy * 0.0003f, 1.0f);
        p.py += p.vy * dt;
        // The piece snaps exactly to targetY, so a large dt never leaves it past its cell.
        // Velocity and scale are reset for the next fall.
        if (p.py >= p.targetY) {
            p.py = p.targetY;
            p.state = PIECE_IDLE;
            p.vy = 0.0f;
            p.scale = 1.0f;
            p.flags |= PF_CHECK;
            PlaySoundUnlessPlaying(SND_LAND);
        }
        break;
    case PIECE_MARKED:
        RemoveMarkedPiece(x, y);
        break;
    case PIECE_VANISHING:
        // From removeDelay 1, the vanish lasts a third of a second. Fillers and locked pieces
        // first delete the fillers under them in the column.
        p.removeDelay -= 3.0f * dt;
        p.scale = p.removeDelay;
        if (p.removeDelay <= 0.0f) {
            if (p.kind >= PIECE_FILLER || p.locked) RemoveFillersBelow(x, y);
            DeletePieceAt(x, y);
        }
        break;
    case PIECE_RECOLOUR:
        // Once the delay falls below 1, appear follows it down. At zero the piece takes its new
        // colour from m_ColourMap and its kind through m_ColourTable. appear restarts at 0, so the
        // idle branch grows it back at 4 per second.
        p.removeDelay -= 3.0f * dt;
        p.appear = std::min(p.removeDelay, 1.0f);
        if (p.appear < 1.0f && g_Ticker.Flag(20)) {
            const D3DXVECTOR2 at(p.px + Uniform(0.0f, static_cast<float>(m_CellW)),
                                 p.py + Uniform(0.0f, static_cast<float>(m_CellH)));
            g_ParticlesManager.AddSprite(3, false, 0, &at, nullptr, nullptr, 0.5f, 1.0f, -1.0f, 0.0f, 0.0f, 0.3f,
                                         0.0f, 0xFFFFFFFF, 0x20);
        }
        if (p.removeDelay <= 0.0f) {
            const int32_t colour = m_ColourMap[x][y];
            p.kind = m_ColourTable[colour];
            p.colour = colour;
            p.state = PIECE_IDLE;
            p.appear = 0.0f;
        }
        break;
    default:
        break;  // swapping pieces move with their swap
    }
}

// Effects are applied in a fixed order: the wildcard's busy release, removal from the level-end
// list, the whole-tile layers, then the branch for the piece's kind. Points from the tile layers,
// wildcards and blockers are added once at the end. Ice and lock hits on colour pieces score at
// once.
void CPlayground::RemoveMarkedPiece(int32_t x, int32_t y) {
    BoardCell& c = m_Cells[x][y];
    BoardPiece& p = *c.piece;
    const D3DXVECTOR2 centre = Centre(*this, p);
    if (p.kind == PIECE_WILDCARD && m_WildcardActive) {
        m_WildcardActive = 0;
        m_BusyCount -= 1;
    }
    // The pointer is erased by value, so the list keeps no entry for a piece that may be deleted.
    m_LevelEndBonus.erase(std::remove(m_LevelEndBonus.begin(), m_LevelEndBonus.end(), &p), m_LevelEndBonus.end());
    float points = 0.0f;

    // PF_WHOLE_TILE strips every layer in one hit. For example, a kind-3 tile gives 50 points and
    // becomes kind 1, and two locks add 10 more.
    if (p.flags & PF_WHOLE_TILE) {
        if (c.kind >= 2) {
            TileShards(*this, p, c.kind);
            RefreshGoalText();
            points = static_cast<float>(c.kind - 1) * 25.0f;
            OnPieceCollected(GOAL_SPECIAL_TILES, 1);
            CountStatistic(228 + c.kind);
            c.kind = 1;
        }
        if (p.frozen) {
            p.frozen = 0;
            OnPieceCollected(GOAL_ICE, 1);
            RefreshGoalText();
            AddShellShards(p.px, p.py, 15, 7, 150.0f, -350.0f);
            points += 10.0f;
        }
        if (p.locked) {
            points += static_cast<float>(p.locked) * 5.0f;
            p.locked = 0;
            PlaySoundUnlessPlaying(SND_LOCK_BREAK);
            AddShellShards(p.px, p.py, 8, 8, 200.0f, -400.0f);
            RemoveFillersBelow(x, y);
        }
    }

    const bool sparesShell = (p.flags & PF_SPARE_TILE) != 0;
    // Without PF_SPARE_TILE, a colour piece first loses its ice, then one lock per hit, and is
    // removed only when neither remains. With PF_SPARE_TILE it is removed at once and its layers
    // stay.
    if (p.kind <= PIECE_COLOUR_LAST) {
        if (p.frozen && !sparesShell) {
            // The ice breaks; the piece stays.
            p.frozen = 0;
            p.state = PIECE_IDLE;
            OnPieceCollected(GOAL_ICE, 1);
            RefreshGoalText();
            AddShellShards(p.px, p.py, 15, 7, 150.0f, -350.0f);
            PlaySoundUnlessPlaying(SND_GLASS_BREAK);
            AddScore(10.0f);
            PieceScoreText(*this, p, 10);
        } else if (p.locked && !sparesShell) {
            // One lock breaks; the piece stays.
            p.locked -= 1;
            p.state = PIECE_IDLE;
            p.vy = 0.0f;
            PlaySoundUnlessPlaying(SND_LOCK_BREAK);
            if (p.locked == 0) RemoveFillersBelow(x, y);
            p.glow = 0.0f;
            p.selected = 0;
            AddShellShards(p.px, p.py, 8, 6, 200.0f, -400.0f);
            AddScore(5.0f);
            PieceScoreText(*this, p, 5);
        } else {
            if (p.selected) ClearSelection(false);
            FireBonus(p);
            p.state = PIECE_VANISHING;
            // A removeDelay already set by the caller is kept. Otherwise the piece gets 1, a
            // third-of-a-second vanish.
            if (p.removeDelay <= 0.0f) p.removeDelay = 1.0f;
            CountStatistic(kStatsFirstWord + p.kind);
            if (p.flags & PF_PENDING) {
                // It stays and becomes the special piece its line earned.
                p.state = PIECE_IDLE;
                p.flags |= PF_CHECK;
            }
            // Every colour piece taken here moves the meter, including one that stays as a pending
            // special piece.
            RaisePowerMeter();
            CheckPowerMeterPopup();
            SendToGoal(p);
            // The special tile under the piece loses one layer, unless PF_SPARE_TILE spares it.
            if (c.kind >= 2 && !sparesShell) HitSpecialTile(x, y);
            if (p.flags & PF_BLAST)
                g_ParticlesManager.AddSprite(16, false, 0, &centre, nullptr, nullptr, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f,
                                             0.3f, 0.0f, 0xFFFFFFFF, 0x20);
            DamageBlockers(x, y);
        }
    } else if (p.kind == PIECE_WILDCARD) {
        if (p.selected) ClearSelection(false);
        FireWildcard(p);
        if (c.kind >= 2 && !sparesShell) HitSpecialTile(x, y);
        DamageBlockers(x, y);
        points += 10.0f;
    } else if ((p.kind > PIECE_PLAYABLE_LAST && p.kind <= PIECE_BLOCKER3) || p.kind == PIECE_LOCKED_BLOCKER) {
        p.state = PIECE_VANISHING;
        p.removeDelay = 1.0f;
        OnPieceCollected(GOAL_BLOCKERS, 1);
        RefreshGoalText();
        g_ParticlesManager.AddShards(centre.x, centre.y, 8);
        BlockerDebris(*this, p);
        if (p.kind == PIECE_LOCKED_BLOCKER) AddShellShards(p.px, p.py, 8, 8, 200.0f, -400.0f);
        PlaySoundUnlessPlaying(SND_BLOCKER);
        points += 25.0f;
    } else {
        if (p.selected) ClearSelection(false);
        p.state = PIECE_VANISHING;
        p.removeDelay = 1.0f;
    }

    if (points > 0.0f) {
        AddScore(points);
        PieceScoreText(*this, p, static_cast<int32_t>(std::floor(points)));
    }
}

// The goal type is the kind minus m_ColourOffset plus one. Collectors already flying for this kind
// are subtracted, so no more are sent than the goal still needs. For example, with target 10,
// count 7 and 3 in flight, the result is 0 and only a puff appears.
void CPlayground::SendToGoal(const BoardPiece& p) {
    const int32_t type = p.kind - m_ColourOffset + 1;
    const LevelGoal* goal = nullptr;
    for (const LevelGoal* g : m_Goals)
        if (g->type == type) {
            goal = g;
            break;
        }
    const D3DXVECTOR2 centre = Centre(*this, p);
    int32_t flying = 0;
    for (const BoardActor* a : m_Actors)
        if (a->kind == ACTOR_COLLECT && a->param == p.kind) ++flying;
    if (goal && goal->target - goal->count - flying > 0) {
        const IntRect icon = m_Interface.GetFrameRect(1, 1);
        // The collector flies to the goal row's vertical middle, 5 pixels plus half an icon width
        // right of targetX.
        SpawnActor(ACTOR_COLLECT, centre.x, centre.y, static_cast<float>(goal->targetX + 5 + icon.width / 2),
                   static_cast<float>(goal->y + goal->h / 2), p.kind, 0, 0);
    } else {
        g_ParticlesManager.AddPuff(centre.x, centre.y, 0x20);
    }
}

// Tile kinds below 2 carry no special layer and are left alone. Each hit lowers the kind by one.
// The goal index is kind + 4 and the statistic word is 228 + kind, both taken before the
// decrement.
void CPlayground::HitSpecialTile(int32_t x, int32_t y) {
    BoardCell& c = m_Cells[x][y];
    if (c.kind < 2) return;
    if (c.piece) TileShards(*this, *c.piece, c.kind);
    OnPieceCollected(c.kind + 4, 1);
    CountStatistic(228 + c.kind);
    c.kind -= 1;
    RefreshGoalText();
    PlaySoundUnlessPlaying(SND_SPECIAL_HIT);
}

// The walk goes down from the row below y, skipping empty slots and pieces below filler kind. It
// deletes fillers, and stops at the first piece of a higher kind or a locked blocker.
void CPlayground::RemoveFillersBelow(int32_t x, int32_t y) {
    for (int32_t r = y + 1; r < m_Rows; ++r) {
        BoardPiece* q = m_Cells[x][r].piece;
        if (!q) continue;
        if (q->kind == PIECE_FILLER) DeletePieceAt(x, r);
        else if (q->kind > PIECE_FILLER || q->kind == PIECE_LOCKED_BLOCKER) break;
    }
}

void CPlayground::RaisePowerMeter() {
    // The meter moves only on moves levels while playing in substate 0. It rises one per call up
    // to 400.
    if (m_LevelType != LEVEL_MOVES || m_State != BOARD_STATE_PLAYING || m_SubState != 0) return;
    if (m_PowerMeter >= 400.0f) return;
    const float old = m_PowerMeter;
    m_PowerMeter = std::min(m_PowerMeter + 1.0f, 400.0f);
    // Only unlocked power-ups are checked. Power-up c costs c × 100. The floor on the old value
    // lets a fractional meter, such as 199.5 rising to 200.5, count as crossing 200. The loop
    // stops after the first threshold crossed.
    for (int32_t c = 1; c <= 4 && c - 1 < g_PowerUpsUnlocked; ++c) {
        const float cost = static_cast<float>(c * 100);
        if (std::floor(old) < cost && m_PowerMeter >= cost) {
            // The first power-up the meter now pays for: its button lights up.
            const float bx = kButtonX, by = kButtonY[c - 1];
            g_ParticlesManager.AddGlowRing(bx, by, 0xFFFFFFFF, 30.0f, 0x40);
            g_ParticlesManager.AddBigBurst(bx, by, 0xFFFFFFFF, 0x40);
            PlaySound(SND_AFFORDABLE);
            break;
        }
    }
}

// Runs only when the column is marked for refill and not held. Cells without play or holding
// frozen pieces split the column into stretches, and made resets at each split. Each empty cell is
// filled, in order of preference, by the nearest movable piece above in its stretch, by a filler
// under a lock, or by a new piece.
void CPlayground::UpdateColumnFalls(int32_t x) {
    if (!(m_ColumnFlags[x] & COLUMN_REFILL) || (m_ColumnFlags[x] & COLUMN_HOLD)) return;
    int32_t made = 0;  // new pieces stacked in this stretch of the column
    for (int32_t y = m_Rows - 1; y >= 0; --y) {
        BoardCell& c = m_Cells[x][y];
        if (!c.hasPiece || (c.piece && c.piece->frozen)) {
            made = 0;
            continue;
        }
        if (c.piece) continue;

        // An empty cell in play: what stands above it falls in, or a new piece
        // comes from above the stretch.
        int32_t stop = -1;  // the row the look stopped at, for a new piece
        bool filled = false;
        // The upward look ends at a cell out of play, a frozen piece or a kind that does not fall.
        // It records that row, from which a new piece then drops.
        for (int32_t r = y - 1; r >= 0 && !filled && stop < 0; --r) {
            BoardCell& above = m_Cells[x][r];
            if (!above.hasPiece) {
                stop = r;
                break;
            }
            BoardPiece* q = above.piece;
            if (!q) continue;
            if (q->frozen || q->kind > PIECE_FALLING_LAST) {
                stop = r;
            } else if (q->locked) {
                // A locked piece above does not fall. Its empty cell below gets a filler, which
                // RenderPiece draws as nothing, so the column below a lock stays occupied.
                BoardPiece* f = new BoardPiece();
                f->kind = PIECE_FILLER;
                f->appear = 1.0f;
                f->scale = 0.0f;
                f->x = x;
                f->y = y;
                f->px = f->targetX = static_cast<float>(x * m_CellW);
                f->py = f->targetY = static_cast<float>(y * m_CellH);
                c.piece = f;
                filled = true;
            } else {
                // Returning leaves COLUMN_REFILL set, so the column is tried again next frame.
                if (q->state == PIECE_MARKED || q->state == PIECE_VANISHING || q->state == PIECE_SWAPPING)
                    return;  // the column waits for that piece
                if (q->state != PIECE_FALLING) {
                    q->state = PIECE_FALLING;
                    q->vy = 0.0f;
                    if (q->selected) ClearSelection(false);
                }
                // The piece pointer moves to the lower cell. The slot it leaves is an empty cell
                // higher up, which this same scan reaches on a later y.
                c.piece = q;
                above.piece = nullptr;
                q->targetY = static_cast<float>(y * m_CellH);
                q->x = x;
                q->y = y;
                filled = true;
            }
        }
        if (!filled) {
            // Each new piece in a stretch starts one row higher than the last. For example, with
            // stop 0 and made 2 it starts at -2 × m_CellH with scale -1, so it stays invisible
            // longer as it falls.
            if (stop < 0) stop = 0;  // the ring row above the board
            BoardPiece* n = new BoardPiece();
            int32_t colour = 0;
            n->kind = RandomPieceColour(x, y, &colour);
            n->colour = colour;
            n->appear = 1.0f;
            n->targetX = n->px = static_cast<float>(x * m_CellW);
            n->targetY = static_cast<float>(y * m_CellH);
            n->py = static_cast<float>((stop - made) * m_CellH);
            n->scale = -0.5f * static_cast<float>(made);
            n->x = x;
            n->y = y;
            n->state = PIECE_FALLING;
            n->flags = PF_CHECK;
            // The time bonus chance is 200 in 10000, or 2%, per new piece. Each one takes 5 from
            // m_TimeLimit.
            if (m_LevelType == LEVEL_TIME && m_SubState == 0 && m_TimeLimit > 0.0f && !FindActor(ACTOR_METEOR) &&
                CrtRand() % 10000 < 200) {
                n->bonus = BONUS_TIME;
                m_TimeLimit -= 5.0f;
            }
            c.piece = n;
            made += 1;
        }
        // The flag is cleared only after an empty cell has been handled. The early return above
        // keeps it set.
        m_ColumnFlags[x] &= static_cast<uint8_t>(~COLUMN_REFILL);
    }
}

// The tutorial timer is restarted to 3 when it has run out. While anything moves, play is blocked,
// the hint wait restarts at 5 s and any shown hint is hidden. A board already playable does
// nothing more.
void CPlayground::SettleStep(bool settled) {
    if (m_TutorialTimer <= 0.0f) m_TutorialTimer = 3.0f;
    if (!settled) {
        m_CanPlay = 0;
        m_HintTimer = 5.0f;
        if (m_HintShown != 0) ClearHint();
        return;
    }
    if (m_CanPlay) return;

    // The board has just settled: the pieces that landed look for lines.
    if (CheckLandedPieces()) {
        m_Combo += 1;
        PlaySound(SND_LINE);
        // The combo sound's frequency rises by 0.25 per level; a combo of 4 gives 4.0.
        if (g_pSoundManager) g_pSoundManager->SetFrequency(SND_COMBO_RISE, 3.0f + 0.25f * static_cast<float>(m_Combo));
        PlaySound(SND_COMBO_RISE);
        m_CanPlay = 1;
        return;
    }
    m_Combo = 0;
    const bool decided = ApplyEndRules();
    // No move left: new colours, unless a paid power-up still runs (it would
    // be overwritten); the board settles again after it.
    if (m_RunningPowerUp == -1 && m_Limit > 0.99f && m_Result == BOARD_RESULT_NONE && FindHint(0) == 0) Reshuffle();
    ClearHint();
    // A last move still waiting for its effects counts as unsettled, so that
    // this step looks again in the next frame.
    m_CanPlay = decided ? 1 : 0;
}
