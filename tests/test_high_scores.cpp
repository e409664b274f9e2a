// The shown high-score table: the stored table merged with the players'
// totals, the current player's from memory; and the player strings.
#include "UserFilesFixture.h"

namespace {

struct Player {
    const char16_t* name;
    uint32_t fileTotal;
};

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
    LoadTestStrings();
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
        BuildDefaultHighScores();
        SaveHighScores();
        const Bytes stored = Get("hs.dat");
        FreeUsers();
        for (const Player& p : c.players) AddPlayer(p.name, p.fileTotal);
        g_CurrentUser = c.current;
        g_UserProgress.TotalScore = c.memoryTotal;

        EXPECT_EQ(UpdateHighScores(), c.wantRow);
        for (const auto& [row, name, score] : c.rows) {
            EXPECT_EQ(std::u16string(g_ShownHighScores[row].Name), name) << "row " << row;
            EXPECT_EQ(g_ShownHighScores[row].Score, score) << "row " << row;
            EXPECT_EQ(Text(StringAfter(STR_SLOT_HS_NAME_1, row)), name) << "row " << row;
            EXPECT_EQ(Text(StringAfter(STR_SLOT_HS_SCORE_1, row)), FormatW(u"%d", static_cast<int32_t>(score)))
                << "row " << row;
        }
        // The stored table never changes.
        EXPECT_EQ(g_HighScores[0].Score, 1000000u);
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
    delete g_Users[0];
    g_Users.erase(g_Users.begin());
    g_CurrentUser = 0;
    UpdateHighScores();
    EXPECT_EQ(std::u16string(g_ShownHighScores[0].Name), u"Championes");
}

TEST_F(UserFilesTest, PlayerStrings) {
    LoadTestStrings();
    const std::u16string before27 = Text(STR_SLOT_PLAYERLIST);
    UpdateUserStrings();  // no current player: nothing changes
    EXPECT_EQ(Text(STR_SLOT_PLAYERLIST), before27);

    // 30 players of 10 characters: the list is longer than 260 characters.
    std::u16string expected;
    for (int i = 0; i < 30; ++i) {
        std::u16string name = u"Player" + FormatW(u"%04d", i);
        AddPlayer(name.c_str());
        PutProgress(Utf16ToUtf8(name), static_cast<uint32_t>(i * 10));
        expected += name + u"\n";
    }
    g_CurrentUser = 3;
    UpdateUserStrings();
    EXPECT_EQ(Text(STR_SLOT_PLAYERLIST), expected);
    EXPECT_EQ(Text(STR_SLOT_GREETING), u"Welcome Player0003 !");
    // The totals are read again from the progress files.
    EXPECT_EQ(g_Users[29]->TotalScore, 290u);
}
