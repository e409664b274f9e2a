// The game's content by position, named: the sounds of Data/Sounds/sounds.xml
// (the sound manager plays them by index) and the entries of Data/strings.xml
// (the strings manager draws and rewrites them by index). The generator
// compiles this header too and writes both files in this order; the values
// are the files' positions and never change.
#pragma once

#include <cstdint>
#include <iterator>

// Sounds by index. The indexes missing here are silent placeholders.
enum Sound : int32_t {
    // Each enumerator's value is the index the sound manager receives, so changing a number plays
    // a different entry of sounds.xml. Index 2, skipped after this line, is one of the
    // placeholders.
    SND_MUSIC_LEVEL = 0,
    SND_MUSIC_MENU = 1,
    // PlayClick in the controls and each character accepted by an input box play this index.
    SND_CLICK = 3,
    // Index 4, between the click and this entry, is a placeholder.
    SND_EXPLOSION = 5,
    SND_GLASS_BREAK = 6,
    SND_SPECIAL_HIT = 7,
    SND_POWERUP_EFFECT = 8,
    SND_LINE = 9,
    SND_COMBO_RISE = 10,
    SND_WOOD_BREAK = 11,
    SND_STONE_BREAK = 12,
    SND_POWERUP_START = 13,
    SND_BONUS = 14,
    // Index 15, just before this entry, has no name here.
    SND_BONUS_APPLIED = 16,
    // Indexes 17 to 21, between the bonus sounds and this one, are placeholders.
    SND_LAND = 22,
    // Indexes 23 to 25 are skipped before this entry.
    SND_REFUSED = 26,
    SND_DESELECT = 27,
    // The controls manager plays this once, in the frame when the popup box's fade-in reaches full
    // alpha and it enters its shown state.
    SND_POPUP = 28,
    SND_LOCK_BREAK = 29,
    // Index 30, before this entry, is a placeholder; from here the indexes run without gaps up to
    // 42.
    SND_SWEEP = 31,
    SND_STRIKE = 32,
    SND_AFFORDABLE = 33,
    SND_SHOT = 34,
    SND_BLOCKER = 35,
    SND_COLLECT = 36,
    SND_THRESHOLD = 37,
    SND_FANFARE = 38,
    SND_TIME_SHOT = 39,
    SND_SPEED_UP = 40,
    SND_METAL_BREAK = 41,
    SND_MINI_THRESHOLD = 42,
    // One more than the highest index, 42, so the count takes in the placeholders too. There are
    // 31 named sounds and 12 gaps, 43 positions in all.
    SOUND_COUNT = 43,
};

// Strings entries by position, one line each: the name, which is also the
// entry's ID in the file, the position, and how the code finds the entry.
// ByPosition: a fixed text the code draws by index or a text slot it writes
// by index, so it must stand at its position. ById: a caption of the
// interface, which the interfaces file names by ID wherever it stands.
#define VELMORA_STRING_ENTRIES(X)                 \
    X(STR_TITLE, 0, ByPosition)                   \
    X(STR_LOADING, 1, ById)                       \
    X(STR_MM_HIGHSCORES, 2, ByPosition)           \
    X(STR_MM_PLAYERS, 3, ByPosition)              \
    X(STR_MM_OPTIONS, 4, ByPosition)              \
    X(STR_MM_PLAY, 5, ByPosition)                 \
    X(STR_BTN_OK, 6, ById)                        \
    X(STR_BTN_CANCEL, 7, ById)                    \
    X(STR_BTN_BACK, 8, ById)                      \
    X(STR_BTN_CLOSE, 9, ById)                     \
    X(STR_BANNER_LEVELOVER, 10, ByPosition)       \
    X(STR_BTN_YES, 11, ById)                      \
    X(STR_BTN_NO, 12, ById)                       \
    X(STR_BTN_CONTINUE, 13, ById)                 \
    X(STR_BTN_RESUME, 14, ById)                   \
    X(STR_BTN_RESTARTLEVEL, 15, ById)             \
    X(STR_BTN_EXITLEVEL, 16, ById)                \
    X(STR_BTN_BACKTOMAP, 17, ByPosition)          \
    X(STR_BTN_OPTIONS, 18, ById)                  \
    X(STR_BTN_CREDITS, 19, ById)                  \
    X(STR_BTN_QUIT, 20, ById)                     \
    X(STR_BTN_QUITGAME, 21, ById)                 \
    X(STR_BTN_NEWPLAYER, 22, ById)                \
    X(STR_BTN_CREATEPLAYER, 23, ById)             \
    X(STR_BTN_DELETE, 24, ById)                   \
    X(STR_BTN_SELECT, 25, ById)                   \
    X(STR_BTN_TRYAGAIN, 26, ById)                 \
    X(STR_SLOT_PLAYERLIST, 27, ByPosition)        \
    X(STR_LBL_ENTERNAME, 28, ById)                \
    X(STR_PAUSED, 29, ByPosition)                 \
    X(STR_LBL_NEWPLAYER_TITLE, 30, ById)          \
    X(STR_LBL_NEWPLAYER_INFO, 31, ById)           \
    X(STR_LBL_PLAYERS_TITLE, 32, ById)            \
    X(STR_LBL_PLAYERS_INFO, 33, ById)             \
    X(STR_LBL_DELETEPLAYER, 34, ById)             \
    X(STR_LBL_DELETEPLAYER_INFO, 35, ById)        \
    X(STR_MSG_NAMESHORT, 36, ById)                \
    X(STR_MSG_NAMESHORT_INFO, 37, ById)           \
    X(STR_ENDING_TEXT, 38, ByPosition)            \
    X(STR_MSG_NAMEEXISTS, 39, ById)               \
    X(STR_MSG_NAMEEXISTS_INFO, 40, ById)          \
    X(STR_OPT_TITLE, 41, ById)                    \
    X(STR_OPT_SOUNDVOL, 42, ById)                 \
    X(STR_OPT_MUSICVOL, 43, ById)                 \
    X(STR_OPT_FULLSCREEN, 44, ById)               \
    X(STR_RESULT_FAILED, 45, ByPosition)          \
    X(STR_RESULT_COMPLETE, 46, ByPosition)        \
    X(STR_OPT_CUSTOMCURSOR, 47, ById)             \
    X(STR_HS_TITLE, 48, ById)                     \
    X(STR_RESULT_TOTALSCORE, 49, ByPosition)      \
    X(STR_RESULT_LEVELSCORE, 50, ByPosition)      \
    X(STR_LBL_QUIT_TITLE, 51, ById)               \
    X(STR_LBL_QUIT_ASK, 52, ById)                 \
    X(STR_LBL_IGM_TITLE, 53, ById)                \
    X(STR_LBL_EXITLEVEL_ASK, 54, ById)            \
    X(STR_LBL_RESTART_ASK, 55, ById)              \
    X(STR_CLICK_CONTINUE, 56, ByPosition)         \
    X(STR_HS_NAME, 57, ById)                      \
    X(STR_POPUP_HINT, 58, ByPosition)             \
    X(STR_RESULT_YOURSCORE, 59, ByPosition)       \
    X(STR_HS_POINTS, 60, ById)                    \
    X(STR_SCORE, 61, ByPosition)                  \
    X(STR_LBL_CHAPTER, 62, ById)                  \
    X(STR_LBL_LOCKED, 63, ById)                   \
    X(STR_LBL_BESTSCORE, 64, ById)                \
    X(STR_ENDING_TITLE, 65, ByPosition)           \
    X(STR_SLOT_CELL_LEVEL, 66, ByPosition)        \
    X(STR_SLOT_CELL_BEST, 67, ByPosition)         \
    X(STR_SLOT_CHAPTER_STARS_1, 68, ByPosition)   \
    X(STR_SLOT_CHAPTER_STARS_2, 69, ByPosition)   \
    X(STR_SLOT_CHAPTER_STARS_3, 70, ByPosition)   \
    X(STR_SLOT_CHAPTER_STARS_4, 71, ByPosition)   \
    X(STR_SLOT_CHAPTER_STARS_5, 72, ByPosition)   \
    X(STR_LBL_STARS, 73, ById)                    \
    X(STR_LBL_NEXTLEVEL, 74, ById)                \
    X(STR_SLOT_RESULT_PERCENT, 75, ByPosition)    \
    X(STR_SLOT_RESULT_EXTRA, 76, ByPosition)      \
    X(STR_SLOT_RESULT_SCORE, 77, ByPosition)      \
    X(STR_SLOT_RESULT_TOTAL, 78, ByPosition)      \
    X(STR_SLOT_RESULT_BEST, 79, ByPosition)       \
    X(STR_LBL_MAINMENU, 80, ById)                 \
    X(STR_SLOT_VERSION, 81, ByPosition)           \
    X(STR_GREETING_PREFIX, 82, ByPosition)        \
    X(STR_SLOT_GREETING, 83, ByPosition)          \
    X(STR_BANNER_RESHUFFLE, 84, ByPosition)       \
    X(STR_LBL_CHOOSELEVEL, 85, ById)              \
    X(STR_LBL_LEVELLOCKED, 86, ById)              \
    X(STR_LBL_MINIGAME, 87, ById)                 \
    X(STR_SLOT_HUD_LEVEL, 88, ByPosition)         \
    X(STR_HUD_POWER, 89, ByPosition)              \
    X(STR_SLOT_HUD_POWER, 90, ByPosition)         \
    X(STR_LBL_GOALS, 91, ById)                    \
    X(STR_LBL_SHOTS, 92, ById)                    \
    X(STR_SLOT_SCORE, 93, ByPosition)             \
    X(STR_SLOT_SCORE_TOTAL, 94, ByPosition)       \
    X(STR_LBL_HINT, 95, ById)                     \
    X(STR_LBL_THREESTARS, 96, ById)               \
    X(STR_LBL_NEWBEST, 97, ById)                  \
    X(STR_LBL_CHAPTERLOCKED, 98, ById)            \
    X(STR_LEVEL, 99, ByPosition)                  \
    X(STR_LBL_CURRENTPLAYER, 100, ById)           \
    X(STR_OPT_VOLUME, 101, ById)                  \
    X(STR_OPT_DISPLAY, 102, ById)                 \
    X(STR_LBL_GOODLUCK, 103, ById)                \
    X(STR_COMBO, 104, ByPosition)                 \
    X(STR_LBL_READY, 105, ById)                   \
    X(STR_LBL_GO, 106, ById)                      \
    X(STR_LBL_TOTALSTARS, 107, ById)              \
    X(STR_LBL_LEVELSDONE, 108, ById)              \
    X(STR_TIP_POWERMETER, 109, ByPosition)        \
    X(STR_LBL_POWERUPS, 110, ById)                \
    X(STR_TIP_POWERUP_LOCKED, 111, ByPosition)    \
    X(STR_TIP_POWERUP_0, 112, ByPosition)         \
    X(STR_TIP_POWERUP_1, 113, ByPosition)         \
    X(STR_TIP_POWERUP_2, 114, ByPosition)         \
    X(STR_TIP_POWERUP_3, 115, ByPosition)         \
    X(STR_TIP_MM_HIGHSCORES, 116, ByPosition)     \
    X(STR_TIP_MM_PLAYERS, 117, ByPosition)        \
    X(STR_TIP_MM_OPTIONS, 118, ByPosition)        \
    X(STR_TIP_MM_PLAY, 119, ByPosition)           \
    X(STR_TIP_MM_QUIT, 120, ByPosition)           \
    X(STR_CHAPTER_1, 121, ByPosition)             \
    X(STR_CHAPTER_2, 122, ByPosition)             \
    X(STR_CHAPTER_3, 123, ByPosition)             \
    X(STR_CHAPTER_4, 124, ByPosition)             \
    X(STR_CHAPTER_5, 125, ByPosition)             \
    X(STR_HS_DEFAULT_1, 126, ByPosition)          \
    X(STR_HS_DEFAULT_2, 127, ByPosition)          \
    X(STR_HS_DEFAULT_3, 128, ByPosition)          \
    X(STR_HS_DEFAULT_4, 129, ByPosition)          \
    X(STR_HS_DEFAULT_5, 130, ByPosition)          \
    X(STR_HS_DEFAULT_6, 131, ByPosition)          \
    X(STR_HS_DEFAULT_7, 132, ByPosition)          \
    X(STR_HS_DEFAULT_8, 133, ByPosition)          \
    X(STR_HS_DEFAULT_9, 134, ByPosition)          \
    X(STR_HS_DEFAULT_10, 135, ByPosition)         \
    X(STR_SLOT_HS_NAME_1, 136, ByPosition)        \
    X(STR_SLOT_HS_NAME_2, 137, ByPosition)        \
    X(STR_SLOT_HS_NAME_3, 138, ByPosition)        \
    X(STR_SLOT_HS_NAME_4, 139, ByPosition)        \
    X(STR_SLOT_HS_NAME_5, 140, ByPosition)        \
    X(STR_SLOT_HS_NAME_6, 141, ByPosition)        \
    X(STR_SLOT_HS_NAME_7, 142, ByPosition)        \
    X(STR_SLOT_HS_NAME_8, 143, ByPosition)        \
    X(STR_SLOT_HS_NAME_9, 144, ByPosition)        \
    X(STR_SLOT_HS_NAME_10, 145, ByPosition)       \
    X(STR_SLOT_HS_SCORE_1, 146, ByPosition)       \
    X(STR_SLOT_HS_SCORE_2, 147, ByPosition)       \
    X(STR_SLOT_HS_SCORE_3, 148, ByPosition)       \
    X(STR_SLOT_HS_SCORE_4, 149, ByPosition)       \
    X(STR_SLOT_HS_SCORE_5, 150, ByPosition)       \
    X(STR_SLOT_HS_SCORE_6, 151, ByPosition)       \
    X(STR_SLOT_HS_SCORE_7, 152, ByPosition)       \
    X(STR_SLOT_HS_SCORE_8, 153, ByPosition)       \
    X(STR_SLOT_HS_SCORE_9, 154, ByPosition)       \
    X(STR_SLOT_HS_SCORE_10, 155, ByPosition)      \
    X(STR_LBL_CREDITS_TITLE, 156, ById)           \
    X(STR_CREDITS_HEAD_DESIGN, 157, ByPosition)   \
    X(STR_CREDITS_DESIGN_1, 158, ByPosition)      \
    X(STR_CREDITS_DESIGN_2, 159, ByPosition)      \
    X(STR_CREDITS_HEAD_CODE, 160, ByPosition)     \
    X(STR_CREDITS_CODE_1, 161, ByPosition)        \
    X(STR_CREDITS_CODE_2, 162, ByPosition)        \
    X(STR_CREDITS_HEAD_ART, 163, ByPosition)      \
    X(STR_CREDITS_ART_1, 164, ByPosition)         \
    X(STR_CREDITS_ART_2, 165, ByPosition)         \
    X(STR_CREDITS_ART_3, 166, ByPosition)         \
    X(STR_CREDITS_ART_4, 167, ByPosition)         \
    X(STR_CREDITS_HEAD_THANKS, 168, ByPosition)   \
    X(STR_CREDITS_STUDIO, 169, ByPosition)        \
    X(STR_TUT_FIRSTPLAY, 170, ByPosition)         \
    X(STR_TUT_MOVES, 171, ByPosition)             \
    X(STR_TUT_TARGET, 172, ByPosition)            \
    X(STR_TUT_POWERUP, 173, ByPosition)           \
    X(STR_TUT_BLOCKER, 174, ByPosition)           \
    X(STR_TUT_LOCK, 175, ByPosition)              \
    X(STR_TUT_ICE, 176, ByPosition)               \
    X(STR_TUT_SPECIALTILE, 177, ByPosition)       \
    X(STR_TUT_BONUSPIECES, 178, ByPosition)       \
    X(STR_TUT_MINIGAME, 179, ByPosition)          \
    X(STR_LBL_TIMEBONUS, 180, ById)               \
    X(STR_LBL_MOVESBONUS, 181, ById)              \
    X(STR_HUD_TIME, 182, ByPosition)              \
    X(STR_HUD_MOVES, 183, ByPosition)             \
    X(STR_SLOT_HUD_LEVELNUM, 184, ByPosition)     \
    X(STR_SLOT_GOAL_1, 185, ByPosition)           \
    X(STR_SLOT_GOAL_2, 186, ByPosition)           \
    X(STR_SLOT_GOAL_3, 187, ByPosition)           \
    X(STR_SLOT_GOAL_4, 188, ByPosition)           \
    X(STR_SLOT_GOAL_5, 189, ByPosition)           \
    X(STR_LBL_SPECIALTILES, 190, ById)            \
    X(STR_LBL_BONUS, 191, ById)                   \
    X(STR_LBL_SECONDS, 192, ById)                 \
    X(STR_HUD_TARGET, 193, ByPosition)            \
    X(STR_SLOT_HUD_TARGET, 194, ByPosition)       \
    X(STR_SLOT_HUD_LIMIT, 195, ByPosition)        \
    X(STR_SLOT_HUD_SPECIALTILES, 196, ByPosition) \
    X(STR_BANNER_LOST, 197, ByPosition)           \
    X(STR_BANNER_WON, 198, ByPosition)            \
    X(STR_LOST_TIMEUP, 199, ByPosition)           \
    X(STR_LOST_GOAL, 200, ByPosition)             \
    X(STR_LOST_GOAL_WIDTH, 201, ByPosition)       \
    X(STR_INTRO_MOVES, 202, ByPosition)           \
    X(STR_INTRO_TIME, 203, ByPosition)            \
    X(STR_LOST_NOMOVES, 204, ByPosition)          \
    X(STR_TUT_SWAPLESSON, 205, ByPosition)        \
    X(STR_LBL_QUIT_UNSAVED, 206, ByPosition)

// The third column of each table line names one of these two enumerators by its bare name. The
// info macro puts StringUse:: in front of it, so any other word there stops the build.
enum class StringUse : uint8_t { ByPosition, ById };

// Built from the same table as kStringEntries, so every name takes its position as its value; for
// example, X(STR_TITLE, 0, ByPosition) becomes STR_TITLE = 0. Numbered runs stand at consecutive
// positions (STR_CHAPTER_1 to STR_CHAPTER_5 are 121 to 125), which is what StringAfter counts on.
enum StringSlot : int32_t {
    // Negative, below every position, so the controls and the tooltip code can test for "no
    // string" with a sign check alone (string >= 0, stringIndex < 0).
    STR_NONE = -1,  // no entry: a control without a caption, no tooltip shown
// Expands one table line into one enumerator with its position as its value. The #undef that
// follows keeps the helper name from reaching other code.
#define VELMORA_STRING_SLOT(name, position, use) name = position,
    // STRING_COUNT, just after, is written by hand as one past the last position, 206; the
    // static_asserts below tie it to the table.
    VELMORA_STRING_ENTRIES(VELMORA_STRING_SLOT)
#undef VELMORA_STRING_SLOT
    STRING_COUNT = 207,
};

// One row of kStringEntries: the entry's position, its ID as text, and how the code finds it.
struct StringEntryInfo {
    StringSlot position;
    // The table's name turned into a string by the # operator, e.g. "STR_TITLE", which is also the
    // entry's ID in the strings file.
    const char* id;
    StringUse use;
};

// The table above, by position: the ID the game expects at each position.
inline constexpr StringEntryInfo kStringEntries[] = {
#define VELMORA_STRING_INFO(name, position, use) {name, #name, StringUse::use},
    VELMORA_STRING_ENTRIES(VELMORA_STRING_INFO)
#undef VELMORA_STRING_INFO
};
// Catches a line added to or taken from the table without STRING_COUNT changing; with one line
// missing, the array holds 206 rows and the build stops.
static_assert(std::size(kStringEntries) == STRING_COUNT, "one line per position");
// Walks every row at compile time and returns false at the first row whose position differs from
// its array index. This catches a repeated position, a gap or two lines swapped, which the count
// check alone lets through.
constexpr bool EntriesInPositionOrder() {
    for (int32_t i = 0; i < STRING_COUNT; ++i)
        if (kStringEntries[i].position != i) return false;
    return true;
}
// Together with the count check, this proves the positions are exactly 0 to 206 in order. That
// lets ExpectedStringId index the array by position.
static_assert(EntriesInPositionOrder(), "the lines in position order");

// The ID the game expects at a position of the strings file, or null outside
// the table.
constexpr const char* ExpectedStringId(StringSlot position) {
    // The bounds test turns STR_NONE (-1) and STRING_COUNT or above into null. Inside the range,
    // row i is position i because of the ordering check, e.g. ExpectedStringId(STR_LEVEL) gives
    // "STR_LEVEL", row 99.
    return position >= 0 && position < STRING_COUNT ? kStringEntries[position].id : nullptr;
}

// The entry n places after first, for the runs of numbered entries (the
// chapters, the goals, the high-score rows, a list's lines).
constexpr StringSlot StringAfter(StringSlot first, int32_t n) { return static_cast<StringSlot>(first + n); }
