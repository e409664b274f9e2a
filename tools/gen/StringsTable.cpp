// The authored texts of Data/strings.xml, by position. Positions are part of
// the game's interface: the code draws many entries by index (the window
// title, the HUD, the results, the credits, the tutorials) and writes the
// text slots at run time (their text here is only the first value shown).
// Interface layers name their captions by ID.
#include "Strings.h"

namespace gen {

const std::vector<PlacedString>& PlacedStrings() {
    static const std::vector<PlacedString> table = {
        // The window title and the main menu.
        {0, "STR_TITLE", "Velmora"},
        {1, "STR_LOADING", "Loading..."},
        {2, "STR_MM_HIGHSCORES", "High Scores"},
        {3, "STR_MM_PLAYERS", "Players"},
        {4, "STR_MM_OPTIONS", "Options"},
        {5, "STR_MM_PLAY", "Play"},

        // Buttons of the interface layers.
        {6, "STR_BTN_OK", "OK"},
        {7, "STR_BTN_CANCEL", "Cancel"},
        {8, "STR_BTN_BACK", "Back"},
        {9, "STR_BTN_CLOSE", "Close"},
        {11, "STR_BTN_YES", "Yes"},
        {12, "STR_BTN_NO", "No"},
        {13, "STR_BTN_CONTINUE", "Continue"},
        {14, "STR_BTN_RESUME", "Resume"},
        {15, "STR_BTN_RESTARTLEVEL", "Restart level"},
        {16, "STR_BTN_EXITLEVEL", "Exit level"},
        {17, "STR_BTN_BACKTOMAP", "Back to map"},
        {18, "STR_BTN_OPTIONS", "Options"},
        {19, "STR_BTN_CREDITS", "Credits"},
        {20, "STR_BTN_QUIT", "Quit"},
        {21, "STR_BTN_QUITGAME", "Quit game"},
        {22, "STR_BTN_NEWPLAYER", "New player"},
        {23, "STR_BTN_CREATEPLAYER", "Create"},
        {24, "STR_BTN_DELETE", "Delete"},
        {25, "STR_BTN_SELECT", "Select"},
        {26, "STR_BTN_TRYAGAIN", "Try again"},

        // Banners and overlays.
        {10, "STR_BANNER_LEVELOVER", "Level over!"},
        {29, "STR_PAUSED", "Paused"},
        {84, "STR_BANNER_RESHUFFLE", "No more moves - shuffling!"},
        {197, "STR_BANNER_LOST", "So close!"},
        {198, "STR_BANNER_WON", "Brilliant!"},
        {202, "STR_INTRO_MOVES", "Make every move count!"},
        {203, "STR_INTRO_TIME", "Beat the clock!"},

        // Players. The dialogs' wrapped labels justify every line that the
        // box width breaks; a short message reads better as centred lines, so
        // its texts break their own lines (a line ended by a newline is never
        // stretched), each narrower than its label.
        {27, "STR_SLOT_PLAYERLIST", "No players yet"},
        {28, "STR_LBL_ENTERNAME", "Enter your name:"},
        {30, "STR_LBL_NEWPLAYER_TITLE", "Welcome to Velmora!"},
        {31, "STR_LBL_NEWPLAYER_INFO", "Type a name of 3 to 10 letters\nor digits, then press Create."},
        {32, "STR_LBL_PLAYERS_TITLE", "Choose a player"},
        {33, "STR_LBL_PLAYERS_INFO", "Click a name, then OK to play as that player."},
        {34, "STR_LBL_DELETEPLAYER", "Delete this player?"},
        {35, "STR_LBL_DELETEPLAYER_INFO", "All of this player's progress\nand stars will be lost."},
        {36, "STR_MSG_NAMESHORT", "Name too short"},
        {37, "STR_MSG_NAMESHORT_INFO", "A name needs at least\n3 letters or digits."},
        {39, "STR_MSG_NAMEEXISTS", "Name already taken"},
        {40, "STR_MSG_NAMEEXISTS_INFO", "This name is already taken.\nPlease choose a different one."},
        {100, "STR_LBL_CURRENTPLAYER", "Current player:"},
        {82, "STR_GREETING_PREFIX", "Welcome"},
        {83, "STR_SLOT_GREETING", "Welcome to Velmora!"},

        // Options.
        {41, "STR_OPT_TITLE", "Game options"},
        {42, "STR_OPT_SOUNDVOL", "Sound volume"},
        {43, "STR_OPT_MUSICVOL", "Music volume"},
        {44, "STR_OPT_FULLSCREEN", "Full screen"},
        {47, "STR_OPT_CUSTOMCURSOR", "Custom cursor"},
        {101, "STR_OPT_VOLUME", "Volume"},
        {102, "STR_OPT_DISPLAY", "Display"},
        {81, "STR_SLOT_VERSION", "v2.0.99"},

        // Quitting and the in-game menu.
        {51, "STR_LBL_QUIT_TITLE", "Leaving so soon?"},
        {52, "STR_LBL_QUIT_ASK", "Do you really want to quit Velmora?\nYour progress is saved."},
        {53, "STR_LBL_IGM_TITLE", "Game menu"},
        {54, "STR_LBL_EXITLEVEL_ASK", "Leave this level?\nThe moves you made in it will be lost."},
        {55, "STR_LBL_RESTART_ASK", "Start this level again\nfrom the beginning?"},
        {80, "STR_LBL_MAINMENU", "Main menu"},

        // High scores.
        {48, "STR_HS_TITLE", "Hall of Fame"},
        {57, "STR_HS_NAME", "Name"},
        {60, "STR_HS_POINTS", "Points"},
        {126, "STR_HS_DEFAULT_1", "Pippa"},
        {127, "STR_HS_DEFAULT_2", "Quill"},
        {128, "STR_HS_DEFAULT_3", "Juniper"},
        {129, "STR_HS_DEFAULT_4", "Bramble"},
        {130, "STR_HS_DEFAULT_5", "Fennel"},
        {131, "STR_HS_DEFAULT_6", "Sorrel"},
        {132, "STR_HS_DEFAULT_7", "Tansy"},
        {133, "STR_HS_DEFAULT_8", "Rowan"},
        {134, "STR_HS_DEFAULT_9", "Moss"},
        {135, "STR_HS_DEFAULT_10", "Wick"},
        {136, "STR_SLOT_HS_NAME_1", "---"},
        {137, "STR_SLOT_HS_NAME_2", "---"},
        {138, "STR_SLOT_HS_NAME_3", "---"},
        {139, "STR_SLOT_HS_NAME_4", "---"},
        {140, "STR_SLOT_HS_NAME_5", "---"},
        {141, "STR_SLOT_HS_NAME_6", "---"},
        {142, "STR_SLOT_HS_NAME_7", "---"},
        {143, "STR_SLOT_HS_NAME_8", "---"},
        {144, "STR_SLOT_HS_NAME_9", "---"},
        {145, "STR_SLOT_HS_NAME_10", "---"},
        {146, "STR_SLOT_HS_SCORE_1", "0"},
        {147, "STR_SLOT_HS_SCORE_2", "0"},
        {148, "STR_SLOT_HS_SCORE_3", "0"},
        {149, "STR_SLOT_HS_SCORE_4", "0"},
        {150, "STR_SLOT_HS_SCORE_5", "0"},
        {151, "STR_SLOT_HS_SCORE_6", "0"},
        {152, "STR_SLOT_HS_SCORE_7", "0"},
        {153, "STR_SLOT_HS_SCORE_8", "0"},
        {154, "STR_SLOT_HS_SCORE_9", "0"},
        {155, "STR_SLOT_HS_SCORE_10", "0"},

        // Main-menu tooltips (hot spots 0 to 4).
        {116, "STR_TIP_MM_HIGHSCORES", "See the best scores"},
        {117, "STR_TIP_MM_PLAYERS", "Choose, add or delete players"},
        {118, "STR_TIP_MM_OPTIONS", "Sound, music and screen settings"},
        {119, "STR_TIP_MM_PLAY", "Play the next level"},
        {120, "STR_TIP_MM_QUIT", "Leave the game"},

        // The map of chapters and levels.
        {62, "STR_LBL_CHAPTER", "Chapter"},
        {63, "STR_LBL_LOCKED", "Locked"},
        {64, "STR_LBL_BESTSCORE", "Best score"},
        {66, "STR_SLOT_CELL_LEVEL", "1"},
        {67, "STR_SLOT_CELL_BEST", "0"},
        {68, "STR_SLOT_CHAPTER_STARS_1", "0/72"},
        {69, "STR_SLOT_CHAPTER_STARS_2", "0/72"},
        {70, "STR_SLOT_CHAPTER_STARS_3", "0/72"},
        {71, "STR_SLOT_CHAPTER_STARS_4", "0/72"},
        {72, "STR_SLOT_CHAPTER_STARS_5", "0/72"},
        {73, "STR_LBL_STARS", "Stars"},
        {74, "STR_LBL_NEXTLEVEL", "Next level"},
        {85, "STR_LBL_CHOOSELEVEL", "Choose a level"},
        {86, "STR_LBL_LEVELLOCKED", "Win the levels before it to unlock this one"},
        {87, "STR_LBL_MINIGAME", "Slingshot level"},
        {98, "STR_LBL_CHAPTERLOCKED", "Chapter locked"},
        {107, "STR_LBL_TOTALSTARS", "Total stars"},
        {108, "STR_LBL_LEVELSDONE", "Levels completed"},
        {121, "STR_CHAPTER_1", "Clover Vale"},
        {122, "STR_CHAPTER_2", "Saltwind Cliffs"},
        {123, "STR_CHAPTER_3", "Emberleaf Wood"},
        {124, "STR_CHAPTER_4", "Frostveil Peaks"},
        {125, "STR_CHAPTER_5", "Starfall Keep"},

        // The board's and the mini-game's HUD.
        {61, "STR_SCORE", "Score"},
        {88, "STR_SLOT_HUD_LEVEL", "Level"},
        // 89 labels the board's power meter and, in the mini-game, its score
        // bar toward the stars: one word for both gauges.
        {89, "STR_HUD_POWER", "Meter"},
        {90, "STR_SLOT_HUD_POWER", "Meter"},
        {91, "STR_LBL_GOALS", "Goals"},
        {92, "STR_LBL_SHOTS", "Shots left"},
        {93, "STR_SLOT_SCORE", "0"},
        {94, "STR_SLOT_SCORE_TOTAL", "0"},
        {95, "STR_LBL_HINT", "Hint"},
        {99, "STR_LEVEL", "Level"},
        {104, "STR_COMBO", "Combo"},
        {110, "STR_LBL_POWERUPS", "Power-ups"},
        {182, "STR_HUD_TIME", "Time"},
        {183, "STR_HUD_MOVES", "Moves"},
        {184, "STR_SLOT_HUD_LEVELNUM", "1"},
        {185, "STR_SLOT_GOAL_1", "0"},
        {186, "STR_SLOT_GOAL_2", "0"},
        {187, "STR_SLOT_GOAL_3", "0"},
        {188, "STR_SLOT_GOAL_4", "0"},
        {189, "STR_SLOT_GOAL_5", "0"},
        {190, "STR_LBL_SPECIALTILES", "Special tiles"},
        {191, "STR_LBL_BONUS", "Bonus"},
        {192, "STR_LBL_SECONDS", "seconds"},
        {193, "STR_HUD_TARGET", "Target"},
        {194, "STR_SLOT_HUD_TARGET", "0"},
        {195, "STR_SLOT_HUD_LIMIT", "0"},
        {196, "STR_SLOT_HUD_SPECIALTILES", "x 0"},
        {105, "STR_LBL_READY", "Ready?"},
        {106, "STR_LBL_GO", "Go!"},
        {103, "STR_LBL_GOODLUCK", "Good luck!"},

        // Power meter and power-up tooltips (power-up p costs (p + 1) x 100).
        {109, "STR_TIP_POWERMETER", "Power meter: every piece you clear charges it. Spend the charge on power-ups!"},
        {111, "STR_TIP_POWERUP_LOCKED", "Locked - win more levels to unlock it"},
        {112, "STR_TIP_POWERUP_0", "Power swap (100): swap two neighbouring pieces, even without a line"},
        {113, "STR_TIP_POWERUP_1", "Pluck (200): remove any one piece from the board"},
        {114, "STR_TIP_POWERUP_2", "Surprise (300): turn a piece into a random bonus piece"},
        {115, "STR_TIP_POWERUP_3", "Bomb (400): blast a piece and everything around it"},

        // Results of a level.
        {45, "STR_RESULT_FAILED", "Level failed"},
        {46, "STR_RESULT_COMPLETE", "Level complete!"},
        {49, "STR_RESULT_TOTALSCORE", "Total score"},
        {50, "STR_RESULT_LEVELSCORE", "Level score"},
        {59, "STR_RESULT_YOURSCORE", "Your score"},
        {75, "STR_SLOT_RESULT_PERCENT", "0%"},
        {76, "STR_SLOT_RESULT_EXTRA", "0"},
        {77, "STR_SLOT_RESULT_SCORE", "0"},
        {78, "STR_SLOT_RESULT_TOTAL", "0"},
        {79, "STR_SLOT_RESULT_BEST", "0"},
        {96, "STR_LBL_THREESTARS", "Three stars!"},
        {97, "STR_LBL_NEWBEST", "New best score!"},
        {180, "STR_LBL_TIMEBONUS", "Time bonus"},
        {181, "STR_LBL_MOVESBONUS", "Moves bonus"},
        {199, "STR_LOST_TIMEUP", "Time is up!"},
        // 201 only sets the width 200 is fitted to: keep the two the same.
        {200, "STR_LOST_GOAL", "Goal not reached"},
        {201, "STR_LOST_GOAL_WIDTH", "Goal not reached"},

        // Popups.
        {58, "STR_POPUP_HINT", "Click the box to continue"},

        // The credits screen and the ending.
        {56, "STR_CLICK_CONTINUE", "Click to continue"},
        {65, "STR_ENDING_TITLE", "Congratulations!"},
        {38, "STR_ENDING_TEXT",
         "You have beaten every level of Velmora! The five lands sparkle once more and every piece is back "
         "where it belongs. Thank you for playing - now go and collect three stars on every level!"},
        {156, "STR_LBL_CREDITS_TITLE", "The Velmora team"},
        {157, "STR_CREDITS_HEAD_DESIGN", "Game Design"},
        {158, "STR_CREDITS_DESIGN_1", "Tamsin Oakhollow"},
        {159, "STR_CREDITS_DESIGN_2", "Bram Velloway"},
        {160, "STR_CREDITS_HEAD_CODE", "Programming"},
        {161, "STR_CREDITS_CODE_1", "Ivo Thistledown"},
        {162, "STR_CREDITS_CODE_2", "L\xC3\xA9onie Mirthwood"},
        {163, "STR_CREDITS_HEAD_ART", "Art, Music and Sound"},
        {164, "STR_CREDITS_ART_1", "Wren Mossgrave"},
        {165, "STR_CREDITS_ART_2", "Odile Fernwhistle"},
        {166, "STR_CREDITS_ART_3", "Caspar Brightwater"},
        {167, "STR_CREDITS_ART_4", "Lio Amberline"},
        {168, "STR_CREDITS_HEAD_THANKS", "Thank you for playing!"},
        {169, "STR_CREDITS_STUDIO", "Quillfen Studio"},

        // Tutorials, each shown once per player.
        {170, "STR_TUT_FIRSTPLAY",
         "Swap two neighbouring pieces to line up three or more of the same kind. The line vanishes, new "
         "pieces tumble down, and you score!"},
        {171, "STR_TUT_MOVES",
         "Keep an eye on the box above: it counts the moves you have left, or the time on a timed level. "
         "A level's goals, when it sets any, line up just below it."},
        {172, "STR_TUT_TARGET",
         "This is your target score. Reach it before your moves run out to win the level - score higher "
         "still to earn up to three stars!"},
        {173, "STR_TUT_POWERUP",
         "Your power meter is charged! Click this button for a power swap, then swap any two neighbouring "
         "pieces, even without a line. More power-ups unlock as you win levels."},
        {174, "STR_TUT_BLOCKER",
         "A blocker! It can't be moved or matched. Clear the pieces right next to it to break it apart."},
        {175, "STR_TUT_LOCK",
         "This piece is chained in place and can't be swapped. Make a line with it to break the chains."},
        {176, "STR_TUT_ICE",
         "This piece is frozen in ice and can't be moved. Make a line through it to crack the ice and set it "
         "free."},
        {177, "STR_TUT_SPECIALTILE",
         "Pieces on glowing tiles are special: make lines on top of these tiles to clear them. Some tiles "
         "need more than one line!"},
        {178, "STR_TUT_BONUSPIECES",
         "Bonus pieces! A bomb blasts everything around it and a line piece sweeps its whole row. Swap two "
         "bonus pieces together for an even bigger effect!"},
        {179, "STR_TUT_MINIGAME",
         "Slingshot time! Grab the stone, pull back and let go to launch it. Click while a special stone "
         "flies to use its power. Topple every target to win!"},
    };
    return table;
}

}  // namespace gen
