// The authored texts of Data/strings.xml, by position. Positions are part of
// the game's interface: the code draws many entries by index (the window
// title, the HUD, the results, the credits, the tutorials) and writes the
// text slots at run time (their text here is only the first value shown).
// Interface layers name their captions by ID.
#include "Strings.h"

#include <iterator>

#include "Engine/ContentIds.h"

namespace gen {

namespace {

#define ENTRY(slot) slot, ::ExpectedStringId(slot)
// Positions and IDs are the game's (Engine/ContentIds.h), whose loader warns
// about a position that holds another ID.
constexpr PlacedString kTable[] = {
    // The window title and the main menu.
    {ENTRY(STR_TITLE), "Velmora"},
    {ENTRY(STR_LOADING), "Loading..."},
    {ENTRY(STR_MM_HIGHSCORES), "High Scores"},
    {ENTRY(STR_MM_PLAYERS), "Players"},
    {ENTRY(STR_MM_OPTIONS), "Options"},
    {ENTRY(STR_MM_PLAY), "Play"},

    // Buttons of the interface layers.
    {ENTRY(STR_BTN_OK), "OK"},
    {ENTRY(STR_BTN_CANCEL), "Cancel"},
    {ENTRY(STR_BTN_BACK), "Back"},
    {ENTRY(STR_BTN_CLOSE), "Close"},
    {ENTRY(STR_BTN_YES), "Yes"},
    {ENTRY(STR_BTN_NO), "No"},
    {ENTRY(STR_BTN_CONTINUE), "Continue"},
    {ENTRY(STR_BTN_RESUME), "Resume"},
    {ENTRY(STR_BTN_RESTARTLEVEL), "Restart level"},
    {ENTRY(STR_BTN_EXITLEVEL), "Exit level"},
    {ENTRY(STR_BTN_BACKTOMAP), "Back to map"},
    {ENTRY(STR_BTN_OPTIONS), "Options"},
    {ENTRY(STR_BTN_CREDITS), "Credits"},
    {ENTRY(STR_BTN_QUIT), "Quit"},
    {ENTRY(STR_BTN_QUITGAME), "Quit game"},
    {ENTRY(STR_BTN_NEWPLAYER), "New player"},
    {ENTRY(STR_BTN_CREATEPLAYER), "Create"},
    {ENTRY(STR_BTN_DELETE), "Delete"},
    {ENTRY(STR_BTN_SELECT), "Select"},
    {ENTRY(STR_BTN_TRYAGAIN), "Try again"},

    // Banners and overlays.
    {ENTRY(STR_BANNER_LEVELOVER), "Level over!"},
    {ENTRY(STR_PAUSED), "Paused"},
    {ENTRY(STR_BANNER_RESHUFFLE), "No more moves - shuffling!"},
    {ENTRY(STR_BANNER_LOST), "So close!"},
    {ENTRY(STR_BANNER_WON), "Brilliant!"},
    {ENTRY(STR_INTRO_MOVES), "Make every move count!"},
    {ENTRY(STR_INTRO_TIME), "Beat the clock!"},

    // Players. The dialogs' wrapped labels justify every line that the
    // box width breaks; a short message reads better as centred lines, so
    // its texts break their own lines (a line ended by a newline is never
    // stretched), each narrower than its label.
    {ENTRY(STR_SLOT_PLAYERLIST), "No players yet"},
    {ENTRY(STR_LBL_ENTERNAME), "Enter your name:"},
    {ENTRY(STR_LBL_NEWPLAYER_TITLE), "Welcome to Velmora!"},
    {ENTRY(STR_LBL_NEWPLAYER_INFO), "Type a name of 3 to 10 letters\nor digits, then press Create."},
    {ENTRY(STR_LBL_PLAYERS_TITLE), "Choose a player"},
    {ENTRY(STR_LBL_PLAYERS_INFO), "Click a name, then OK to play as that player."},
    {ENTRY(STR_LBL_DELETEPLAYER), "Delete this player?"},
    {ENTRY(STR_LBL_DELETEPLAYER_INFO), "All of this player's progress\nand stars will be lost."},
    {ENTRY(STR_MSG_NAMESHORT), "Name too short"},
    {ENTRY(STR_MSG_NAMESHORT_INFO), "A name needs at least\n3 letters or digits."},
    {ENTRY(STR_MSG_NAMEEXISTS), "Name already taken"},
    {ENTRY(STR_MSG_NAMEEXISTS_INFO), "This name is already taken.\nPlease choose a different one."},
    {ENTRY(STR_LBL_CURRENTPLAYER), "Current player:"},
    {ENTRY(STR_GREETING_PREFIX), "Welcome"},
    {ENTRY(STR_SLOT_GREETING), "Welcome to Velmora!"},

    // Options.
    {ENTRY(STR_OPT_TITLE), "Game options"},
    {ENTRY(STR_OPT_SOUNDVOL), "Sound volume"},
    {ENTRY(STR_OPT_MUSICVOL), "Music volume"},
    {ENTRY(STR_OPT_FULLSCREEN), "Full screen"},
    {ENTRY(STR_OPT_CUSTOMCURSOR), "Custom cursor"},
    {ENTRY(STR_OPT_VOLUME), "Volume"},
    {ENTRY(STR_OPT_DISPLAY), "Display"},
    {ENTRY(STR_SLOT_VERSION), "v2.0.99"},

    // Quitting and the in-game menu.
    {ENTRY(STR_LBL_QUIT_TITLE), "Leaving so soon?"},
    {ENTRY(STR_LBL_QUIT_ASK), "Do you really want to quit Velmora?\nYour progress is saved."},
    {ENTRY(STR_LBL_IGM_TITLE), "Game menu"},
    {ENTRY(STR_LBL_EXITLEVEL_ASK), "Leave this level?\nThe moves you made in it will be lost."},
    {ENTRY(STR_LBL_RESTART_ASK), "Start this level again\nfrom the beginning?"},
    {ENTRY(STR_LBL_MAINMENU), "Main menu"},

    // High scores.
    {ENTRY(STR_HS_TITLE), "Hall of Fame"},
    {ENTRY(STR_HS_NAME), "Name"},
    {ENTRY(STR_HS_POINTS), "Points"},
    {ENTRY(STR_HS_DEFAULT_1), "Pippa"},
    {ENTRY(STR_HS_DEFAULT_2), "Quill"},
    {ENTRY(STR_HS_DEFAULT_3), "Juniper"},
    {ENTRY(STR_HS_DEFAULT_4), "Bramble"},
    {ENTRY(STR_HS_DEFAULT_5), "Fennel"},
    {ENTRY(STR_HS_DEFAULT_6), "Sorrel"},
    {ENTRY(STR_HS_DEFAULT_7), "Tansy"},
    {ENTRY(STR_HS_DEFAULT_8), "Rowan"},
    {ENTRY(STR_HS_DEFAULT_9), "Moss"},
    {ENTRY(STR_HS_DEFAULT_10), "Wick"},
    {ENTRY(STR_SLOT_HS_NAME_1), "---"},
    {ENTRY(STR_SLOT_HS_NAME_2), "---"},
    {ENTRY(STR_SLOT_HS_NAME_3), "---"},
    {ENTRY(STR_SLOT_HS_NAME_4), "---"},
    {ENTRY(STR_SLOT_HS_NAME_5), "---"},
    {ENTRY(STR_SLOT_HS_NAME_6), "---"},
    {ENTRY(STR_SLOT_HS_NAME_7), "---"},
    {ENTRY(STR_SLOT_HS_NAME_8), "---"},
    {ENTRY(STR_SLOT_HS_NAME_9), "---"},
    {ENTRY(STR_SLOT_HS_NAME_10), "---"},
    {ENTRY(STR_SLOT_HS_SCORE_1), "0"},
    {ENTRY(STR_SLOT_HS_SCORE_2), "0"},
    {ENTRY(STR_SLOT_HS_SCORE_3), "0"},
    {ENTRY(STR_SLOT_HS_SCORE_4), "0"},
    {ENTRY(STR_SLOT_HS_SCORE_5), "0"},
    {ENTRY(STR_SLOT_HS_SCORE_6), "0"},
    {ENTRY(STR_SLOT_HS_SCORE_7), "0"},
    {ENTRY(STR_SLOT_HS_SCORE_8), "0"},
    {ENTRY(STR_SLOT_HS_SCORE_9), "0"},
    {ENTRY(STR_SLOT_HS_SCORE_10), "0"},

    // Main-menu tooltips (hot spots 0 to 4).
    {ENTRY(STR_TIP_MM_HIGHSCORES), "See the best scores"},
    {ENTRY(STR_TIP_MM_PLAYERS), "Choose, add or delete players"},
    {ENTRY(STR_TIP_MM_OPTIONS), "Sound, music and screen settings"},
    {ENTRY(STR_TIP_MM_PLAY), "Play the next level"},
    {ENTRY(STR_TIP_MM_QUIT), "Leave the game"},

    // The map of chapters and levels.
    {ENTRY(STR_LBL_CHAPTER), "Chapter"},
    {ENTRY(STR_LBL_LOCKED), "Locked"},
    {ENTRY(STR_LBL_BESTSCORE), "Best score"},
    {ENTRY(STR_SLOT_CELL_LEVEL), "1"},
    {ENTRY(STR_SLOT_CELL_BEST), "0"},
    {ENTRY(STR_SLOT_CHAPTER_STARS_1), "0/72"},
    {ENTRY(STR_SLOT_CHAPTER_STARS_2), "0/72"},
    {ENTRY(STR_SLOT_CHAPTER_STARS_3), "0/72"},
    {ENTRY(STR_SLOT_CHAPTER_STARS_4), "0/72"},
    {ENTRY(STR_SLOT_CHAPTER_STARS_5), "0/72"},
    {ENTRY(STR_LBL_STARS), "Stars"},
    {ENTRY(STR_LBL_NEXTLEVEL), "Next level"},
    {ENTRY(STR_LBL_CHOOSELEVEL), "Choose a level"},
    {ENTRY(STR_LBL_LEVELLOCKED), "Win the levels before it to unlock this one"},
    {ENTRY(STR_LBL_MINIGAME), "Slingshot level"},
    {ENTRY(STR_LBL_CHAPTERLOCKED), "Chapter locked"},
    {ENTRY(STR_LBL_TOTALSTARS), "Total stars"},
    {ENTRY(STR_LBL_LEVELSDONE), "Levels completed"},
    {ENTRY(STR_CHAPTER_1), "Clover Vale"},
    {ENTRY(STR_CHAPTER_2), "Saltwind Cliffs"},
    {ENTRY(STR_CHAPTER_3), "Emberleaf Wood"},
    {ENTRY(STR_CHAPTER_4), "Frostveil Peaks"},
    {ENTRY(STR_CHAPTER_5), "Starfall Keep"},

    // The board's and the mini-game's HUD.
    {ENTRY(STR_SCORE), "Score"},
    {ENTRY(STR_SLOT_HUD_LEVEL), "Level"},
    // 89 labels the board's power meter and, in the mini-game, its score
    // bar toward the stars: one word for both gauges.
    {ENTRY(STR_HUD_POWER), "Meter"},
    {ENTRY(STR_SLOT_HUD_POWER), "Meter"},
    {ENTRY(STR_LBL_GOALS), "Goals"},
    {ENTRY(STR_LBL_SHOTS), "Shots left"},
    {ENTRY(STR_SLOT_SCORE), "0"},
    {ENTRY(STR_SLOT_SCORE_TOTAL), "0"},
    {ENTRY(STR_LBL_HINT), "Hint"},
    {ENTRY(STR_LEVEL), "Level"},
    {ENTRY(STR_COMBO), "Combo"},
    {ENTRY(STR_LBL_POWERUPS), "Power-ups"},
    {ENTRY(STR_HUD_TIME), "Time"},
    {ENTRY(STR_HUD_MOVES), "Moves"},
    {ENTRY(STR_SLOT_HUD_LEVELNUM), "1"},
    {ENTRY(STR_SLOT_GOAL_1), "0"},
    {ENTRY(STR_SLOT_GOAL_2), "0"},
    {ENTRY(STR_SLOT_GOAL_3), "0"},
    {ENTRY(STR_SLOT_GOAL_4), "0"},
    {ENTRY(STR_SLOT_GOAL_5), "0"},
    {ENTRY(STR_LBL_SPECIALTILES), "Special tiles"},
    {ENTRY(STR_LBL_BONUS), "Bonus"},
    {ENTRY(STR_LBL_SECONDS), "seconds"},
    {ENTRY(STR_HUD_TARGET), "Target"},
    {ENTRY(STR_SLOT_HUD_TARGET), "0"},
    {ENTRY(STR_SLOT_HUD_LIMIT), "0"},
    {ENTRY(STR_SLOT_HUD_SPECIALTILES), "x 0"},
    {ENTRY(STR_LBL_READY), "Ready?"},
    {ENTRY(STR_LBL_GO), "Go!"},
    {ENTRY(STR_LBL_GOODLUCK), "Good luck!"},

    // Power meter and power-up tooltips (power-up p costs (p + 1) x 100).
    {ENTRY(STR_TIP_POWERMETER), "Power meter: every piece you clear charges it. Spend the charge on power-ups!"},
    {ENTRY(STR_TIP_POWERUP_LOCKED), "Locked - win more levels to unlock it"},
    {ENTRY(STR_TIP_POWERUP_0), "Power swap (100): swap two neighbouring pieces, even without a line"},
    {ENTRY(STR_TIP_POWERUP_1), "Pluck (200): remove any one piece from the board"},
    {ENTRY(STR_TIP_POWERUP_2), "Surprise (300): turn a piece into a random bonus piece"},
    {ENTRY(STR_TIP_POWERUP_3), "Bomb (400): blast a piece and everything around it"},

    // Results of a level.
    {ENTRY(STR_RESULT_FAILED), "Level failed"},
    {ENTRY(STR_RESULT_COMPLETE), "Level complete!"},
    {ENTRY(STR_RESULT_TOTALSCORE), "Total score"},
    {ENTRY(STR_RESULT_LEVELSCORE), "Level score"},
    {ENTRY(STR_RESULT_YOURSCORE), "Your score"},
    {ENTRY(STR_SLOT_RESULT_PERCENT), "0%"},
    {ENTRY(STR_SLOT_RESULT_EXTRA), "0"},
    {ENTRY(STR_SLOT_RESULT_SCORE), "0"},
    {ENTRY(STR_SLOT_RESULT_TOTAL), "0"},
    {ENTRY(STR_SLOT_RESULT_BEST), "0"},
    {ENTRY(STR_LBL_THREESTARS), "Three stars!"},
    {ENTRY(STR_LBL_NEWBEST), "New best score!"},
    {ENTRY(STR_LBL_TIMEBONUS), "Time bonus"},
    {ENTRY(STR_LBL_MOVESBONUS), "Moves bonus"},
    {ENTRY(STR_LOST_TIMEUP), "Time is up!"},
    // 201 is read by nothing now (the results panel fits 200 to its frame);
    // it keeps its place and its text.
    {ENTRY(STR_LOST_GOAL), "Goal not reached"},
    {ENTRY(STR_LOST_GOAL_WIDTH), "Goal not reached"},

    // Popups.
    {ENTRY(STR_POPUP_HINT), "Click the box to continue"},

    // The credits screen and the ending.
    {ENTRY(STR_CLICK_CONTINUE), "Click to continue"},
    {ENTRY(STR_ENDING_TITLE), "Congratulations!"},
    {ENTRY(STR_ENDING_TEXT),
     "You have beaten every level of Velmora! The five lands sparkle once more and every piece is back "
     "where it belongs. Thank you for playing - now go and collect three stars on every level!"},
    {ENTRY(STR_LBL_CREDITS_TITLE), "The Velmora team"},
    {ENTRY(STR_CREDITS_HEAD_DESIGN), "Game Design"},
    {ENTRY(STR_CREDITS_DESIGN_1), "Tamsin Oakhollow"},
    {ENTRY(STR_CREDITS_DESIGN_2), "Bram Velloway"},
    {ENTRY(STR_CREDITS_HEAD_CODE), "Programming"},
    {ENTRY(STR_CREDITS_CODE_1), "Ivo Thistledown"},
    {ENTRY(STR_CREDITS_CODE_2), "L\xC3\xA9onie Mirthwood"},
    {ENTRY(STR_CREDITS_HEAD_ART), "Art, Music and Sound"},
    {ENTRY(STR_CREDITS_ART_1), "Wren Mossgrave"},
    {ENTRY(STR_CREDITS_ART_2), "Odile Fernwhistle"},
    {ENTRY(STR_CREDITS_ART_3), "Caspar Brightwater"},
    {ENTRY(STR_CREDITS_ART_4), "Lio Amberline"},
    {ENTRY(STR_CREDITS_HEAD_THANKS), "Thank you for playing!"},
    {ENTRY(STR_CREDITS_STUDIO), "Quillfen Studio"},

    // Tutorials, each shown once per player.
    {ENTRY(STR_TUT_FIRSTPLAY),
     "Swap two neighbouring pieces to line up three or more of the same kind. The line vanishes, new "
     "pieces tumble down, and you score!"},
    {ENTRY(STR_TUT_MOVES),
     "Keep an eye on the box above: it counts the moves you have left, or the time on a timed level. "
     "A level's goals, when it sets any, line up just below it."},
    {ENTRY(STR_TUT_TARGET),
     "This is your target score. Reach it before your moves run out to win the level - score higher "
     "still to earn up to three stars!"},
    {ENTRY(STR_TUT_POWERUP),
     "Your power meter is charged! Click this button for a power swap, then swap any two neighbouring "
     "pieces, even without a line. More power-ups unlock as you win levels."},
    {ENTRY(STR_TUT_BLOCKER),
     "A blocker! It can't be moved or matched. Clear the pieces right next to it to break it apart."},
    {ENTRY(STR_TUT_LOCK),
     "This piece is chained in place and can't be swapped. Make a line with it to break the chains."},
    {ENTRY(STR_TUT_ICE),
     "This piece is frozen in ice and can't be moved. Make a line through it to crack the ice and set it "
     "free."},
    {ENTRY(STR_TUT_SPECIALTILE),
     "Pieces on glowing tiles are special: make lines on top of these tiles to clear them. Some tiles "
     "need more than one line!"},
    {ENTRY(STR_TUT_BONUSPIECES),
     "Bonus pieces! A bomb blasts everything around it. A line piece clears its whole row when its arrows "
     "point left and right, its whole column when they point up and down. Swap two bonus pieces together "
     "for an even bigger effect!"},
    {ENTRY(STR_TUT_MINIGAME),
     "Slingshot time! Knock down every target you see here to win. Then the view turns to your sling: "
     "grab the stone, pull back and let go. Click while a special stone flies to use its power."},
    // The band under the second level's animation: what the hand shows, in
    // two lines that fit the band (the game writes "Click to continue" under
    // them).
    {ENTRY(STR_TUT_SWAPLESSON), "Drag a piece onto a neighbour to swap them.\nLine up three of a kind and they vanish!"},

    // The board's level-over banner when no move could ever be made.
    {ENTRY(STR_LOST_NOMOVES), "No move can be made!"},

    // The quit box's words when the last save of the progress or the player
    // list failed (the game writes the folder it tried on the line after
    // them).
    {ENTRY(STR_LBL_QUIT_UNSAVED), "Your progress could not be saved!\nThe game tried to save it in:"},
};
#undef ENTRY

constexpr bool EveryPositionOnce() {
    bool seen[STRING_COUNT] = {};
    for (const PlacedString& e : kTable) {
        if (e.position < 0 || e.position >= STRING_COUNT || seen[e.position]) return false;
        seen[e.position] = true;
    }
    return true;
}
static_assert(std::size(kTable) == STRING_COUNT, "an entry for every position");
static_assert(EveryPositionOnce(), "every position once");

}  // namespace

const std::vector<PlacedString>& PlacedStrings() {
    static const std::vector<PlacedString> table(std::begin(kTable), std::end(kTable));
    return table;
}

}  // namespace gen
