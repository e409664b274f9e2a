// The four player files byte for byte, written and read back: the player
// list, a progress file, the settings and the high-score table.
#include "UserFilesFixture.h"

namespace {

// "2\r\nAnna\r\nBob7\r\n1\r\n" in UTF-16LE after a byte-order mark.
const Bytes kTwoPlayers = {0xFF, 0xFE, '2', 0, '\r', 0, '\n', 0, 'A',  0, 'n',  0, 'n', 0, 'a', 0,
                           '\r', 0,    '\n', 0, 'B', 0, 'o',  0, 'b', 0, '7',  0, '\r', 0, '\n', 0,
                           '1',  0,    '\r', 0, '\n', 0};

}  // namespace

TEST_F(UserFilesTest, PlayerListIsWrittenAsUnicodeTextWithCrLf) {
    AddPlayer(u"Anna");
    AddPlayer(u"Bob7");
    g_CurrentUser = 1;
    SaveUsers();
    EXPECT_EQ(Get("users.dat"), kTwoPlayers);

    FreeUsers();
    g_CurrentUser = 1;
    SaveUsers();
    EXPECT_EQ(Get("users.dat"), UsersText("0\n1\n"));
    g_CurrentUser = -1;
    SaveUsers();
    EXPECT_EQ(Get("users.dat"), UsersText("0\n-1\n"));
}

TEST_F(UserFilesTest, PlayerListIsReadWithTotalsFromTheProgressFiles) {
    Put("users.dat", kTwoPlayers);
    PutProgress("Anna", 1234567);
    // Bob7 has no progress file: total 0.
    LoadUsers();
    ASSERT_EQ(g_Users.size(), 2u);
    EXPECT_EQ(std::u16string(g_Users[0]->Name), u"Anna");
    EXPECT_EQ(std::u16string(g_Users[1]->Name), u"Bob7");
    EXPECT_EQ(g_Users[0]->TotalScore, 1234567u);
    EXPECT_EQ(g_Users[1]->TotalScore, 0u);
    EXPECT_EQ(g_CurrentUser, 1);

    // Writing what was read gives the same bytes.
    SaveUsers();
    EXPECT_EQ(Get("users.dat"), kTwoPlayers);
}

TEST_F(UserFilesTest, ProgressFileIsTheFourHundredWords) {
    AddPlayer(u"Anna");
    g_CurrentUser = 0;
    g_UserProgress.TotalScore = 0x01020304u;
    g_UserProgress.LevelsCompleted = 7;
    g_UserProgress.CurrentLevel = 6;
    g_UserProgress.HintShown[0] = 1;      // word 50
    g_UserProgress.HintShown[30] = 1;     // word 80
    g_UserProgress.LevelResult[0] = 7;    // word 101
    g_UserProgress.LevelResult[119] = 3;  // word 220
    g_UserProgress.PieceStats[0] = static_cast<int32_t>(0xAABBCCDDu);  // word 225
    g_UserProgress.BestScore[0] = 12345;   // word 240
    g_UserProgress.BestScore[119] = -2;    // word 359
    g_UserProgress.CreditsSeen = 1;        // word 370
    SaveProgress();

    Bytes expected(1600, 0);
    auto word = [&expected](int i, uint32_t v) {
        for (int k = 0; k < 4; ++k) expected[4 * i + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    word(0, 0x01020304u);
    word(1, 7);
    word(3, 6);
    word(50, 1);
    word(80, 1);
    word(101, 7);
    word(220, 3);
    word(225, 0xAABBCCDDu);
    word(240, 12345);
    word(359, 0xFFFFFFFEu);
    word(370, 1);
    Bytes written = Get("Anna.sav");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written[0], 0x04);
    EXPECT_EQ(written[3], 0x01);

    UserProgress saved = g_UserProgress;
    ResetPlayerProgress();
    EXPECT_EQ(g_UserProgress.TotalScore, 0u);
    LoadProgress();
    EXPECT_EQ(memcmp(&g_UserProgress, &saved, sizeof saved), 0);
}

TEST_F(UserFilesTest, FirstStartWritesTheDefaultSettings) {
    ASSERT_FALSE(Exists("settings.dat"));
    LoadSettings();
    EXPECT_EQ(Get("settings.dat"), (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x40, 0x3F, 0x00, 0x01}));
    EXPECT_EQ(g_SoundsVolume, 1.0f);
    EXPECT_EQ(g_MusicVolume, 0.75f);
    EXPECT_FALSE(g_CustomCursorOption);
    EXPECT_TRUE(g_Fullscreen);
}

TEST_F(UserFilesTest, FirstStartInAnEmptyFolder) {
    LoadUsers();
    LoadProgress();
    LoadSettings();
    EXPECT_TRUE(g_Users.empty());
    EXPECT_EQ(g_CurrentUser, -1);
    EXPECT_FALSE(Exists("users.dat"));
    EXPECT_EQ(Get("settings.dat").size(), 10u);
}

TEST_F(UserFilesTest, SettingsBothWays) {
    // 0.5, 0.2, custom cursor on, windowed.
    const Bytes stored = {0x00, 0x00, 0x00, 0x3F, 0xCD, 0xCC, 0x4C, 0x3E, 0x01, 0x00};
    Put("settings.dat", stored);
    LoadSettings();
    EXPECT_EQ(g_SoundsVolume, 0.5f);
    EXPECT_EQ(g_MusicVolume, 0.2f);
    EXPECT_TRUE(g_CustomCursorOption);
    EXPECT_FALSE(g_Fullscreen);
    EXPECT_EQ(Get("settings.dat"), stored);  // a file that opens is not rewritten

    // The loading screen has made the choice active; the player then turns
    // the cursor off and goes full screen.
    g_CustomCursor = g_CustomCursorOption;
    g_CustomCursorApplied = true;
    g_CustomCursor = false;
    g_Fullscreen = true;
    SaveSettings();
    EXPECT_EQ(Get("settings.dat"), (Bytes{0x00, 0x00, 0x00, 0x3F, 0xCD, 0xCC, 0x4C, 0x3E, 0x00, 0x01}));
}

TEST_F(UserFilesTest, AnEarlyFullScreenSwitchKeepsTheStoredCursorChoice) {
    Put("settings.dat", {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x40, 0x3F, 0x01, 0x01});
    LoadSettings();
    ASSERT_TRUE(g_CustomCursorOption);
    // Starting in full screen writes the settings before the loading screen
    // has made the choice active: the stored choice must survive.
    ASSERT_FALSE(g_CustomCursor);
    SaveSettings();
    EXPECT_EQ(Get("settings.dat")[8], 1);
    LoadSettings();
    EXPECT_TRUE(g_CustomCursorOption);
}

TEST_F(UserFilesTest, HighScoreTableBothWays) {
    // Row 0 spelled out: "Ann", then 9 units of 0, then 1000000 (0x000F4240).
    Bytes row0 = {'A', 0, 'n', 0, 'n', 0};
    row0.resize(24, 0);
    row0.insert(row0.end(), {0x40, 0x42, 0x0F, 0x00});
    Bytes file = row0;
    for (int i = 1; i < 10; ++i) {
        Bytes row(28, 0);
        row[0] = static_cast<uint8_t>('A' + i);
        for (int k = 1; k < 10; ++k) row[2 * k] = static_cast<uint8_t>('a' + k);  // 10 characters
        uint32_t score = 1000000u - 100000u * static_cast<uint32_t>(i);
        for (int k = 0; k < 4; ++k) row[24 + k] = static_cast<uint8_t>(score >> (8 * k));
        file.insert(file.end(), row.begin(), row.end());
    }
    ASSERT_EQ(file.size(), 280u);
    Put("hs.dat", file);
    ASSERT_TRUE(LoadHighScores());
    EXPECT_EQ(std::u16string(g_HighScores[0].Name), u"Ann");
    EXPECT_EQ(g_HighScores[0].Score, 1000000u);
    EXPECT_EQ(std::u16string(g_HighScores[9].Name), u"Jbcdefghij");
    EXPECT_EQ(g_HighScores[9].Score, 100000u);

    std::filesystem::remove(Path("hs.dat"));
    SaveHighScores();
    EXPECT_EQ(Get("hs.dat"), file);
}

TEST_F(UserFilesTest, DefaultHighScoreTableIsBuiltFromTheStringsAndWritten) {
    LoadTestStrings();
    ASSERT_FALSE(Exists("hs.dat"));
    LoadHighScoreTable();
    EXPECT_EQ(std::u16string(g_HighScores[0].Name), u"Championes");  // cut to 10
    EXPECT_EQ(std::u16string(g_HighScores[3].Name), u"Default3");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g_HighScores[i].Score, 1000000u - 100000u * i);
    Bytes written = Get("hs.dat");
    ASSERT_EQ(written.size(), 280u);
    // Row 0's name fills 10 units, then the terminator and one spare unit.
    EXPECT_EQ(written[2 * 9], 's');
    EXPECT_EQ(written[2 * 10], 0);
    EXPECT_EQ(written[24], 0x40);
    // The shown table is in the text slots.
    EXPECT_EQ(Text(STR_SLOT_HS_NAME_1), u"Championes");
    EXPECT_EQ(Text(STR_SLOT_HS_SCORE_10), u"100000");
}
