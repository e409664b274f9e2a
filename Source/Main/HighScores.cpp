// The stored high-score table ("hs.dat", 10 records of 28 bytes), its default
// form, and the shown table: the stored one merged with the players' totals.
#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/StringsManager.h"
#include "Main/UserFiles.h"
#include "Main/UserFilesIO.h"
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

bool ParseHighScores(const uint8_t* data, size_t size, HighScoreRecord out[HIGH_SCORE_ROWS]) {
    if (size < HIGH_SCORE_FILE_SIZE) return false;
    for (int32_t i = 0; i < HIGH_SCORE_ROWS; ++i) {
        const uint8_t* p = data + kRecordSize * static_cast<size_t>(i);
        HighScoreRecord row;
        for (int32_t k = 0; k < PLAYER_NAME_CHARS; ++k) {
            WCHAR c = static_cast<WCHAR>(p[2 * k] | (p[2 * k + 1] << 8));
            if (c == 0) break;
            row.Name[k] = c;
        }
        row.Score = GetLE32(p + 2 * PLAYER_NAME_UNITS);
        out[i] = row;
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
    if (!MakeUserFilePath(path, u"hs.dat") || !ReadUserFile(path, HIGH_SCORE_FILE_SIZE, bytes)) {
        WriteErrorLogW(u"No high-score file %s.\n", path);
        return false;
    }
    if (!ParseHighScores(bytes.data(), bytes.size(), g_HighScores)) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"hs.dat holds %d bytes instead of 280: the default table replaces it.\n",
                    static_cast<int32_t>(bytes.size()));
        return false;
    }
    if (bytes.size() > HIGH_SCORE_FILE_SIZE)
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"hs.dat is longer than 280 bytes: the rest is ignored.\n");
    return true;
}

void SaveHighScores() {
    uint8_t bytes[HIGH_SCORE_FILE_SIZE];
    SerializeHighScores(g_HighScores, bytes);
    SaveUserFile(u"hs.dat", bytes, sizeof bytes);
}

void BuildDefaultHighScores() {
    for (int32_t i = 0; i < HIGH_SCORE_ROWS; ++i) {
        g_HighScores[i] = HighScoreRecord{};
        SetName(g_HighScores[i], g_StringsManager.GetText(StringAfter(STR_HS_DEFAULT_1, i)));
        g_HighScores[i].Score = static_cast<uint32_t>(1000000 - 100000 * i);
    }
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
        g_StringsManager.FormatString(StringAfter(STR_SLOT_HS_SCORE_1, i), u"%d",
                                      static_cast<int32_t>(g_ShownHighScores[i].Score));
    }
    return row;
}
