// The players' profiles and the files that keep them in the user folder: the
// player list ("users.dat"), each player's progress ("<name>.sav"), the options
// ("settings.dat") and the stored high-score table ("hs.dat"), plus the text
// slots of the strings table that show the players and the high scores.
//
// Every save goes through a new file that is synced and renamed over the old
// one, so an interrupted or failed save leaves the previous file as it was.
// Every load accepts any bytes: a missing, short, long or hand-edited file
// gives a defined state and a line in the error log. A file that its reader
// refuses, reads only in part or repairs is first kept as "<file>.damaged"
// (a later one as "<file>.damaged.2" and so on; no copy is replaced), so
// that no save replaces the only copy of what it held.
//
// Files by concern:
//   UserFiles.cpp     the player list, each player's progress, the players'
//                     totals and text slots; the shared plumbing (bounded
//                     reads, durable writes) declared in UserFilesIO.h
//   UserSettings.cpp  the options and "settings.dat"
//   HighScores.cpp    the stored high-score table and the shown one
#pragma once

#include <vector>

#include "Engine/Progress.h"
#include "Engine/Shell.h"
#include "Platform/Types.h"

// The player records, the player list, the current player, the progress
// record, its size and LEVEL_COUNT: Engine/Progress.h.

struct HighScoreRecord {
    WCHAR Name[PLAYER_NAME_UNITS] = {};
    uint32_t Score = 0;
};

constexpr int32_t HIGH_SCORE_ROWS = 10;
constexpr size_t HIGH_SCORE_FILE_SIZE = HIGH_SCORE_ROWS * 28;  // 280 bytes
constexpr size_t SETTINGS_FILE_SIZE = 10;

// The stored table as read from "hs.dat", best first, and the shown table:
// the stored one merged with the totals of the players that exist now.
extern HighScoreRecord g_HighScores[HIGH_SCORE_ROWS];
extern HighScoreRecord g_ShownHighScores[HIGH_SCORE_ROWS];

// The options. g_CustomCursor (the active custom-cursor flag) lives with the
// input state (Main/Input.h); g_CustomCursorOption is the stored choice, which
// the loading screen makes active and then sets g_CustomCursorApplied.
extern float g_SoundsVolume;  // 0 to 1
extern float g_MusicVolume;   // 0 to 1
extern bool g_Fullscreen;
extern bool g_CustomCursorOption;
extern bool g_CustomCursorApplied;

// The player list and the players' totals.
void LoadUsers();
void SaveUsers();
// True when the last save of the player list failed, or a player's progress
// waits since a failed save (since LoadUsers, the start of a run): the game
// cannot tell the player the progress is saved.
bool LastPlayerSaveFailed();
void LoadUserTotals();
// Frees every record and the list's storage (the clean-up at exit).
void FreeUsers();

// The current player's progress file.
void DeleteUserSave();
// A new player whose name already has a progress file (its player was lost
// with a refused list, or the list was edited by hand): that file is kept as
// "<name>.sav.replaced" before the new player's reset progress is saved, and
// nothing is saved over it when no copy can be made.
void KeepProgressFoundForNewPlayer();
// The progress of a player whose last save failed waits in memory until a
// save writes it: loading or reloading that player takes it instead of the
// file, which holds older progress (a log line says so). Each save of the
// progress (SaveProgress, Engine/Shell.h) tries again the waiting progress
// of the other players; deleting a player's file drops theirs.
void LoadProgress();
void ResetPlayerProgress();
// Leaving or restarting a level: reads the progress file again, dropping what
// the level changed in memory; after a failed save, takes the progress that
// save tried to write. When the file cannot be read whole, the progress goes
// back to the block last loaded or saved (which is what the level started
// from) instead of being reset. True when the file was read.
bool ReloadProgress();

// The options.
void LoadSettings();
void SaveSettings();

// The high scores. The loading screen calls LoadHighScoreTable, which builds
// and writes the default table when "hs.dat" is missing or damaged, then
// merges the players' totals (UpdateHighScores).
bool LoadHighScores();
void SaveHighScores();
void BuildDefaultHighScores();
void LoadHighScoreTable();
// UpdateHighScores (the shown table and its text slots) and
// UpdateUserStrings (the player list and the greeting): Engine/Shell.h.

// A name the new-player box can produce: 1 to 10 letters or digits. Only such
// names are read from "users.dat" and turned into file paths.
bool IsValidPlayerName(const WCHAR* name);
// "<user folder><name>.sav" into path (MAX_PATH units); false when the name is
// not valid or the path does not fit.
bool GetProgressPath(const UserRecord* user, WCHAR* path);

// The file formats on bytes, used by the loaders and savers above (and by the
// fuzz targets). The parsers take any bytes and give the defined state.
// users.dat: fills users (new records, owned by the caller) and current; false
// when the file is not taken as it stands (its count or current index cannot
// be read or is out of range, names are skipped, words follow the index, the
// count leaves out names), so that a list written back would lose or change
// something of it. A count that cannot be read (or a negative one) reads the
// names the file holds; a count below the names reads every name up to the
// line that is a number, the current index.
// cut: data is the first part of a longer file, so its last word may be a
// piece (it is dropped) and no index follows the names.
bool ParseUserList(const uint8_t* data, size_t size, std::vector<UserRecord*>& users, int32_t& current,
                   bool cut = false);
std::vector<uint8_t> SerializeUserList(const std::vector<UserRecord*>& users, int32_t current);
// A progress file's 1600 bytes: false (and a zeroed block) unless size is
// exactly 1600. Level indexes out of their ranges are mended (mended, when
// given, says whether one was): a completed count below 0 or above 120 is
// taken from the results (the levels won in order from the first), a current
// level below 0 becomes 0 and one past 119 the last level open. (The loader
// passes the first 1600 bytes of a longer file.)
bool ParseProgress(const uint8_t* data, size_t size, UserProgress& out, bool* mended = nullptr);
void SerializeProgress(const UserProgress& progress, uint8_t out[PROGRESS_FILE_SIZE]);
// settings.dat into the options globals, field by field; false when a field
// is missing or unusable (it then takes its default) or the size is not 10.
bool ParseSettings(const uint8_t* data, size_t size);
void SerializeSettings(uint8_t out[SETTINGS_FILE_SIZE]);
// hs.dat: false when it holds fewer than 280 bytes (the table is then left
// unchanged). A row whose name or score no table of the game can hold takes
// the default row's values; their number goes to repairedRows when given.
bool ParseHighScores(const uint8_t* data, size_t size, HighScoreRecord out[HIGH_SCORE_ROWS],
                     int32_t* repairedRows = nullptr);
// Row i of the default table: the strings entry 126 + i cut to 10
// characters, and 1,000,000 - 100,000 x i.
HighScoreRecord DefaultHighScoreRow(int32_t i);
void SerializeHighScores(const HighScoreRecord table[HIGH_SCORE_ROWS], uint8_t out[HIGH_SCORE_FILE_SIZE]);
