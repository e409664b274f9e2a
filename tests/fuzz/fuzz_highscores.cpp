// Fuzzes the high-score reader: fewer than 280 bytes leave the table as it
// was; otherwise every name ends within 10 characters and the table writes
// back to bytes that read the same.
#include <cstdlib>

#include "Engine/Common.h"
#include "Main/UserFiles.h"
#include "Platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_UserFolder[0] = 0;
    HighScoreRecord table[HIGH_SCORE_ROWS];
    table[0].Score = 42;
    bool ok = ParseHighScores(data, size, table);
    if (ok != (size >= HIGH_SCORE_FILE_SIZE)) abort();
    if (!ok) {
        if (table[0].Score != 42 || table[0].Name[0] != 0) abort();
        return 0;
    }
    for (const HighScoreRecord& row : table)
        if (WStrNLen(row.Name, PLAYER_NAME_UNITS) > static_cast<size_t>(PLAYER_NAME_CHARS)) abort();
    uint8_t bytes[HIGH_SCORE_FILE_SIZE];
    SerializeHighScores(table, bytes);
    HighScoreRecord again[HIGH_SCORE_ROWS];
    if (!ParseHighScores(bytes, sizeof bytes, again)) abort();
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
        if (again[i].Score != table[i].Score || WStrCmp(again[i].Name, table[i].Name) != 0) abort();
    return 0;
}
