// The stored high-score table ("hs.dat", 10 records of 28 bytes), its default
// form, and the shown table: the stored one merged with the players' totals.
#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/StringsManager.h"
#include "Main/UserFiles.h"
#include "Main/UserFilesIO.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

HighScoreRecord g_HighScores[HIGH_SCORE_ROWS];
HighScoreRecord g_ShownHighScores[HIGH_SCORE_ROWS];

namespace {

constexpr size_t kRecordSize = 28;

void SetName(HighScoreRecord& row, const WCHAR* name) {
    StringCchCopyNW(row.Name, PLAYER_NAME_UNITS, name ? name : u"", PLAYER_NAME_CHARS);
}

// Puts a player into the shown table before the first row with a lower score
// (an equal score stays ahead); the row taken, or 10 when none.
int32_t MergeIntoShown(const WCHAR* name, uint32_t total) {
    for (int32_t row = 0; row < HIGH_SCORE_ROWS; ++row) {
        if (g_ShownHighScores[row].Score >= total) continue;
        for (int32_t r = HIGH_SCORE_ROWS - 1; r > row; --r) g_ShownHighScores[r] = g_ShownHighScores[r - 1];
        SetName(g_ShownHighScores[row], name);
        g_ShownHighScores[row].Score = total;
        return row;
    }
    return HIGH_SCORE_ROWS;
}

}  // namespace

namespace {

// A character that a shown name can hold: no control character, no half of
// a surrogate pair, no non-character.
bool IsNameUnit(WCHAR c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF;
}

// Reads one 28-byte record; false when it cannot be a row of a table the game
// wrote: a name of no character, of more than 10 (no terminator in its first
// 11 units) or with a character no name holds, or a score that does not fit
// the signed counters the game's scores are added up in.
bool ReadRecord(const uint8_t* p, HighScoreRecord& row) {
    row = HighScoreRecord{};
    size_t length = PLAYER_NAME_UNITS;
    for (size_t k = 0; k < static_cast<size_t>(PLAYER_NAME_UNITS); ++k) {
        const WCHAR c = static_cast<WCHAR>(p[2 * k] | (p[2 * k + 1] << 8));
        if (c == 0) {
            length = k;
            break;
        }
        if (!IsNameUnit(c)) return false;
        if (k < static_cast<size_t>(PLAYER_NAME_CHARS)) row.Name[k] = c;
    }
    if (length == 0 || length > static_cast<size_t>(PLAYER_NAME_CHARS)) return false;
    row.Score = GetLE32(p + 2 * PLAYER_NAME_UNITS);
    return row.Score <= static_cast<uint32_t>(INT32_MAX);
}

}  // namespace

HighScoreRecord DefaultHighScoreRow(int32_t i) {
    HighScoreRecord row;
    SetName(row, g_StringsManager.GetText(StringAfter(STR_HS_DEFAULT_1, i)));
    row.Score = static_cast<uint32_t>(1000000 - 100000 * i);
    return row;
}

bool ParseHighScores(const uint8_t* data, size_t size, HighScoreRecord out[HIGH_SCORE_ROWS], int32_t* repairedRows) {
    if (repairedRows) *repairedRows = 0;
    if (size < HIGH_SCORE_FILE_SIZE) return false;
    for (int32_t i = 0; i < HIGH_SCORE_ROWS; ++i) {
        if (ReadRecord(data + kRecordSize * static_cast<size_t>(i), out[i])) continue;
        out[i] = DefaultHighScoreRow(i);
        if (repairedRows) ++*repairedRows;
    }
    return true;
}

void SerializeHighScores(const HighScoreRecord table[HIGH_SCORE_ROWS], uint8_t out[HIGH_SCORE_FILE_SIZE]) {
    for (int32_t i = 0; i < HIGH_SCORE_ROWS; ++i) {
        uint8_t* p = out + kRecordSize * static_cast<size_t>(i);
        size_t n = WStrNLen(table[i].Name, PLAYER_NAME_CHARS);
        for (int32_t k = 0; k < PLAYER_NAME_UNITS; ++k) {
            WCHAR c = static_cast<size_t>(k) < n ? table[i].Name[k] : 0;
            p[2 * k] = static_cast<uint8_t>(c);
            p[2 * k + 1] = static_cast<uint8_t>(c >> 8);
        }
        PutLE32(p + 2 * PLAYER_NAME_UNITS, table[i].Score);
    }
}

bool LoadHighScores() {
    WCHAR path[MAX_PATH];
    std::vector<uint8_t> bytes;
    UserFileRead read;
    if (!MakeUserFilePath(path, u"hs.dat")) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"The path of hs.dat is too long.\n");
        return false;
    }
    if (!ReadUserFile(path, HIGH_SCORE_FILE_SIZE, bytes, &read)) {
        if (!TellUnreadUserFile(path, read, u"the default table is used"))
            WriteErrorLogW(u"No high-score file %hs.\n", NativePath(path).c_str());
        return false;
    }
    int32_t repaired = 0;
    if (!ParseHighScores(bytes.data(), bytes.size(), g_HighScores, &repaired)) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"hs.dat holds %d bytes instead of 280: the default table replaces it.\n",
                    static_cast<int32_t>(bytes.size()));
        KeepRefusedUserFile(path, u"is too short");
        return false;
    }
    if (repaired > 0) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"hs.dat: %d rows hold a name or a score that no table can hold; they take the default rows' "
                    u"values.\n",
                    repaired);
        KeepRefusedUserFile(path, u"holds impossible rows");
    } else if (bytes.size() > HIGH_SCORE_FILE_SIZE) {
        KeepRefusedUserFile(path, u"is longer than 280 bytes (its first 280 bytes are read)");
    }
    return true;
}

void SaveHighScores() {
    uint8_t bytes[HIGH_SCORE_FILE_SIZE];
    SerializeHighScores(g_HighScores, bytes);
    SaveUserFile(u"hs.dat", bytes, sizeof bytes);
}

void BuildDefaultHighScores() {
    for (int32_t i = 0; i < HIGH_SCORE_ROWS; ++i) g_HighScores[i] = DefaultHighScoreRow(i);
}

void LoadHighScoreTable() {
    if (!LoadHighScores()) {
        BuildDefaultHighScores();
        SaveHighScores();
    }
    UpdateHighScores();
}

int32_t UpdateHighScores() {
    for (int32_t i = 0; i < HIGH_SCORE_ROWS; ++i) {
        g_ShownHighScores[i] = HighScoreRecord{};
        SetName(g_ShownHighScores[i], g_HighScores[i].Name);
        g_ShownHighScores[i].Score = g_HighScores[i].Score;
    }
    for (size_t i = 0; i < g_Users.size(); ++i) {
        if (static_cast<int32_t>(i) == g_CurrentUser) continue;
        MergeIntoShown(g_Users[i]->Name, g_Users[i]->TotalScore);
    }
    int32_t row = HIGH_SCORE_ROWS;
    if (g_CurrentUser >= 0 && g_CurrentUser < static_cast<int32_t>(g_Users.size()))
        row = MergeIntoShown(g_Users[static_cast<size_t>(g_CurrentUser)]->Name, g_UserProgress.TotalScore);
    for (int32_t i = 0; i < HIGH_SCORE_ROWS; ++i) {
        g_StringsManager.FormatString(StringAfter(STR_SLOT_HS_NAME_1, i), u"%s", g_ShownHighScores[i].Name);
        // Scores are unsigned, in the file and on the screen.
        g_StringsManager.FormatString(StringAfter(STR_SLOT_HS_SCORE_1, i), u"%u", g_ShownHighScores[i].Score);
    }
    return row;
}
