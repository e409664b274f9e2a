// The shown high-score table: the stored table merged with the players'
// totals, the current player's from memory; and the player strings.
#include "Main/UserFilesIO.h"
#include "UserFilesFixture.h"

namespace {

// A player added before each merge. fileTotal is the total handed to AddPlayer. For the current
// player the merge takes g_UserProgress.TotalScore instead, as the memory cases below show.
struct Player {
    const char16_t* name;
    uint32_t fileTotal;
};

// current indexes players, or is -1 for no current player. wantRow is what UpdateHighScores
// returns: the current player's row in the shown table, or 10 when that player is not in it. rows
// checks only the listed rows, not the whole table.
struct MergeCase {
    const char* what;
    std::vector<Player> players;
    int32_t current;
    uint32_t memoryTotal;  // the current player's total in memory
    int32_t wantRow;
    // Expected rows of the shown table as (row, name, score).
    std::vector<std::tuple<int, std::u16string, uint32_t>> rows;
};

}  // namespace

TEST_F(UserFilesTest, HighScoreMerge) {
    // The shown rows are also written into string slots (checked below), so the test strings must
    // be loaded first.
    LoadTestStrings();
    // The default table holds 1000000 - 100000 * row, so row 9 holds 100000. A tie of 100000 stays
    // out (10), while 100001 takes row 9. A tie of 500000 lands after Default5 at row 6, pushes
    // Default6 to row 7 and drops Default9.
    const MergeCase cases[] = {
        {"a tie with the lowest row stays out", {{u"Cur", 0}}, 0, 100000, 10,
         {{9, u"Default9", 100000}}},
        {"one point more takes the last row", {{u"Cur", 0}}, 0, 100001, 9,
         {{8, u"Default8", 200000}, {9, u"Cur", 100001}}},
        {"a tie in the middle goes after the equal row", {{u"Cur", 0}}, 0, 500000, 6,
         {{5, u"Default5", 500000}, {6, u"Cur", 500000}, {7, u"Default6", 400000}, {9, u"Default8", 200000}}},
        {"two players beating the table take rows 0 and 1", {{u"Ann", 3000000}, {u"Bob", 2000000}, {u"Cur", 0}}, 2,
         0, 10, {{0, u"Ann", 3000000}, {1, u"Bob", 2000000}, {2, u"Championes", 1000000}, {9, u"Default7", 300000}}},
        {"a later player with more goes first", {{u"Ann", 2000000}, {u"Bob", 3000000}, {u"Cur", 0}}, 2, 0, 10,
         {{0, u"Bob", 3000000}, {1, u"Ann", 2000000}}},
        {"the current player's total is taken from memory, not the file",
         {{u"Ann", 3000000}, {u"Cur", 50}}, 1, 2500000, 1,
         {{0, u"Ann", 3000000}, {1, u"Cur", 2500000}, {2, u"Championes", 1000000}}},
        {"a file total above memory does not count", {{u"Cur", 9000000}}, 0, 0, 10,
         {{0, u"Championes", 1000000}}},
        {"no current player: only the others", {{u"Ann", 1500000}}, -1, 0, 10, {{0, u"Ann", 1500000}}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the default table, saved, so that its bytes can be compared once
        // the merge has run.
        BuildDefaultHighScores();
        SaveHighScores();
        const Bytes stored = Get("hs.dat");
        // Clears the previous case's players so only this case's list is merged.
        FreeUsers();
        for (const Player& p : c.players) AddPlayer(p.name, p.fileTotal);
        g_CurrentUser = c.current;
        // Only the current player's in-memory total counts. A larger file total for that player is
        // ignored, as the 9000000 case shows.
        g_UserProgress.TotalScore = c.memoryTotal;

        EXPECT_EQ(UpdateHighScores(), c.wantRow);
        for (const auto& [row, name, score] : c.rows) {
            EXPECT_EQ(std::u16string(g_ShownHighScores[row].Name), name) << "row " << row;
            EXPECT_EQ(g_ShownHighScores[row].Score, score) << "row " << row;
            // StringAfter(slot, row) is the row's own slot, counted from the first row's slot. The
            // name and score slots must agree with g_ShownHighScores.
            EXPECT_EQ(Text(StringAfter(STR_SLOT_HS_NAME_1, row)), name) << "row " << row;
            // Scores are formatted with %d after a cast to int32_t. Every score in these cases is
            // below 2^31, so the cast keeps them.
            EXPECT_EQ(Text(StringAfter(STR_SLOT_HS_SCORE_1, row)), FormatW(u"%d", static_cast<int32_t>(score)))
                << "row " << row;
        }
        // The stored table never changes.
        EXPECT_EQ(g_HighScores[0].Score, 1000000u);
        // The merge only builds the shown table: neither g_HighScores nor hs.dat may change.
        EXPECT_EQ(Get("hs.dat"), stored);
    }
}

TEST_F(UserFilesTest, DeletedPlayerLeavesTheShownTable) {
    LoadTestStrings();
    BuildDefaultHighScores();
    AddPlayer(u"Ann", 5000000);
    AddPlayer(u"Cur");
    g_CurrentUser = 1;
    UpdateHighScores();
    EXPECT_EQ(std::u16string(g_ShownHighScores[0].Name), u"Ann");
    // Removing Ann shifts Cur from index 1 to 0, so g_CurrentUser is moved to match. The next
    // update rebuilds the shown table without Ann, and the top row falls back to the default's
    // 1000000.
    delete g_Users[0];
    g_Users.erase(g_Users.begin());
    g_CurrentUser = 0;
    UpdateHighScores();
    EXPECT_EQ(std::u16string(g_ShownHighScores[0].Name), u"Championes");
}

TEST_F(UserFilesTest, PlayerStrings) {
    LoadTestStrings();
    // g_CurrentUser is not set here, so UpdateUserStrings must leave the slot as loaded.
    const std::u16string before27 = Text(STR_SLOT_PLAYERLIST);
    UpdateUserStrings();  // no current player: nothing changes
    EXPECT_EQ(Text(STR_SLOT_PLAYERLIST), before27);

    // 30 players of 10 characters: the list is longer than 260 characters.
    std::u16string expected;
    // Names run Player0000 to Player0029, ten characters plus a newline each, so 330 characters in
    // all.
    for (int i = 0; i < 30; ++i) {
        std::u16string name = u"Player" + FormatW(u"%04d", i);
        AddPlayer(name.c_str());
        // Each player's progress file gets a total of i * 10. The last check proves
        // UpdateUserStrings reads these totals back, for example 290 for the thirtieth.
        PutProgress(Utf16ToUtf8(name), static_cast<uint32_t>(i * 10));
        expected += name + u"\n";
    }
    // Index 3 is Player0003, whose name goes into the greeting.
    g_CurrentUser = 3;
    UpdateUserStrings();
    EXPECT_EQ(Text(STR_SLOT_PLAYERLIST), expected);
    EXPECT_EQ(Text(STR_SLOT_GREETING), u"Welcome Player0003 !");
    // The totals are read again from the progress files.
    EXPECT_EQ(g_Users[29]->TotalScore, 290u);
}

namespace {

// One 28-byte record: the name's units as given (no terminator added), then
// the score.
Bytes Record(const std::u16string& units, uint32_t score) {
    // 28 bytes: twelve UTF-16 units, little-endian, in bytes 0 to 23, then the score in bytes 24
    // to 27. Shorter names leave zero units after them, which end the string.
    Bytes b(28, 0);
    // Units past the twelfth are dropped, so a twelve-unit name gets no terminator.
    for (size_t k = 0; k < units.size() && k < 12; ++k) {
        b[2 * k] = static_cast<uint8_t>(units[k]);
        b[2 * k + 1] = static_cast<uint8_t>(units[k] >> 8);
    }
    // The score is stored little-endian, lowest byte first.
    for (int i = 0; i < 4; ++i) b[24 + i] = static_cast<uint8_t>(score >> (8 * i));
    return b;
}

}  // namespace

// A row whose name or score no table of the game holds takes the default
// row's values, with one warning for the file; the other rows stay as read.
TEST_F(UserFilesTest, ImpossibleHighScoreRowsTakeTheDefaultRows) {
    LoadTestStrings();
    struct Case {
        const char* what;
        Bytes record;
        bool possible;
    } cases[] = {
        {"a name of ten and the top signed score", Record(u"Abcdefghij", 0x7FFFFFFF), true},
        {"a name with a space and a dot", Record(u"Mr. X", 5), true},
        {"a score of 2^31", Record(u"Ann", 0x80000000u), false},
        {"a score of 0xFFFFFFFF", Record(u"Ann", 0xFFFFFFFFu), false},
        {"twelve units without a terminator", Record(u"abcdefghijkl", 10), false},
        {"eleven characters", Record(u"abcdefghijk", 10), false},
        {"an empty name", Record(u"", 10), false},
        {"a control character", Record(u"An\x01n", 10), false},
        {"half of a surrogate pair", Record(u"An\xD800", 10), false},
        {"all bytes 0xFF", Bytes(28, 0xFF), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the log before each case, so the warning checks see only this case's load.
        std::filesystem::remove(Path("error.log"));
        // The record under test in rows 0 and 4; good rows around it.
        Bytes file;
        // Rows 0 and 4 hold the record under test. Every other row i holds "Row" + i with score 50
        // - i; row 3, for example, is Row3 with 47.
        for (int i = 0; i < HIGH_SCORE_ROWS; ++i) {
            const Bytes row = i == 0 || i == 4 ? c.record : Record(u"Row" + FormatW(u"%d", i), 50u - i);
            file.insert(file.end(), row.begin(), row.end());
        }
        Put("hs.dat", file);
        // The load still succeeds when rows are impossible; only those rows are replaced.
        ASSERT_TRUE(LoadHighScores());
        for (int i : {0, 4}) {
            if (c.possible) {
                EXPECT_EQ(g_HighScores[i].Score, GetLE32(c.record.data() + 24));
            } else {
                EXPECT_EQ(std::u16string(g_HighScores[i].Name), std::u16string(DefaultHighScoreRow(i).Name));
                // Row 0 gets 1000000 and row 4 gets 600000, the default table's values.
                EXPECT_EQ(g_HighScores[i].Score, 1000000u - 100000u * static_cast<uint32_t>(i));
            }
        }
        EXPECT_EQ(std::u16string(g_HighScores[3].Name), u"Row3");
        EXPECT_EQ(g_HighScores[3].Score, 47u);
        const std::string log = Log();
        // Both bad rows, 0 and 4, are counted in one message, hence "2 rows".
        EXPECT_EQ(log.find("2 rows hold a name or a score") != std::string::npos, !c.possible) << log;
        // find and rfind agree only when the phrase appears at most once.
        EXPECT_EQ(log.find("rows hold") == log.rfind("rows hold"), true) << "one warning for the file";
        // An impossible file is kept byte for byte as hs.dat.damaged; a possible one leaves no
        // copy.
        EXPECT_EQ(Exists("hs.dat.damaged"), !c.possible);
        if (!c.possible) {
            EXPECT_EQ(Get("hs.dat.damaged"), file);
        }
        // Removed so the next case's existence check starts clean.
        std::filesystem::remove(Path("hs.dat.damaged"));
    }
}

// Totals and scores are unsigned: a total above 2^31 shows as it is.
TEST_F(UserFilesTest, ShownScoresAreUnsigned) {
    LoadTestStrings();
    BuildDefaultHighScores();
    // 3000000000 is above 2^31, so a signed format would show it as negative. Being above 1000000,
    // it takes the top row.
    AddPlayer(u"Big", 3000000000u);
    UpdateHighScores();
    EXPECT_EQ(Text(STR_SLOT_HS_SCORE_1), u"3000000000");
    EXPECT_EQ(Text(STR_SLOT_HS_NAME_1), u"Big");
}
