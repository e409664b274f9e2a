// The board test fixture: a map, its level file, the board loaded from it.
#include "BoardFixture.h"

#include <cstring>

#include "Engine/Random.h"
#include "Engine/StringsManager.h"
#include "Platform/Files.h"
#include "LevelFormat.h"
#include "Platform/CrtRand.h"

namespace test {

namespace {
// Reads the map and tile rows through the generator's reader, then overwrites the level fields
// from the spec. Each value is narrowed to 16 bits, and goals past the fourth are dropped. It
// fails only when the map reader fails, with that reader's message left in error.
bool ReadSpec(const BoardSpec& spec, gen::BoardMap* map, std::string* error) {
    if (!gen::ReadBoardMap(spec.map, spec.tiles, 0, 0, 0, 0, map, error)) return false;
    LevelFile& l = map->level;
    l.levelType = static_cast<uint16_t>(spec.levelType);
    l.limit = static_cast<uint16_t>(spec.limit);
    l.scoreFactor = static_cast<uint16_t>(spec.scoreFactor);
    for (int i = 0; i < 3; ++i) l.thresholds[i] = static_cast<uint16_t>(spec.thresholds[i]);
    for (size_t i = 0; i < spec.goals.size() && i < 4; ++i) {
        l.goals[i].type = static_cast<uint16_t>(spec.goals[i].first);
        l.goals[i].target = static_cast<uint16_t>(spec.goals[i].second);
    }
    return true;
}
}  // namespace

// Both generators get the same seed, so each starts from a known state before a load.
void SeedRandom(uint32_t seed) {
    g_Random.Seed(seed);
    CrtSRand(seed);
}

// An unreadable spec gives an empty vector, and the reader's error text is lost.
std::vector<uint8_t> LevelBytes(const BoardSpec& spec) {
    gen::BoardMap map;
    std::string error;
    if (!ReadSpec(spec, &map, &error)) return {};
    return WriteLevelFile(map.level);
}

::testing::AssertionResult LoadBoard(CPlayground& board, const BoardSpec& spec) {
    gen::BoardMap map;
    std::string error;
    if (!ReadSpec(spec, &map, &error)) return ::testing::AssertionFailure() << error;
    const std::vector<uint8_t> bytes = WriteLevelFile(map.level);
    // Seeding comes after the level bytes are built and just before the loader runs, so the
    // loader's random draws start from spec.seed.
    SeedRandom(spec.seed);
    if (FAILED(board.LoadLevelFromBytes(spec.index, bytes.data(), bytes.size(), u"fixture.vbl")))
        return ::testing::AssertionFailure() << "the board refused the fixture";
    // The loop walks the map, not the board, so the board's outer ring of cells is never touched.
    for (int y = 0; y < map.level.height; ++y)
        for (int x = 0; x < map.level.width; ++x) {
            BoardPiece* p = board.PieceAt(x + 1, y + 1);
            if (!p) continue;
            p->appear = 1.0f;
            const int kind = map.Kind(x, y);
            // A negative kind leaves in place the piece the loader chose.
            if (kind < 0) continue;
            p->kind = kind;
            // The colour comes from the kind less the board's colour offset, with 8 added to keep
            // it non-negative. For example, offset 3 and kind 1 give (1 - 3 + 8) % 8 = 6.
            // Wildcards take colour 10, as PlantSpecials also sets.
            p->colour = kind == PIECE_WILDCARD ? 10 : (kind - board.m_ColourOffset + 8) % 8;
        }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> DescribeBoard(const CPlayground& board) {
    std::vector<std::string> rows;
    // The first and last rows and columns are the ring and are skipped, so each string has m_Cols
    // - 2 characters.
    for (int y = 1; y < board.m_Rows - 1; ++y) {
        std::string row;
        for (int x = 1; x < board.m_Cols - 1; ++x) {
            const BoardCell* c = board.CellAt(x, y);
            const BoardPiece* p = c->piece;
            if (!p) row += c->kind == 0 ? '.' : ' ';
            else if (p->kind <= PIECE_COLOUR_LAST) row += static_cast<char>('0' + p->kind);
            else if (p->kind == PIECE_WILDCARD) row += '*';
            else if (p->kind == PIECE_DROPITEM) row += 'v';
            else if (p->kind == PIECE_PERMANENT) row += '#';
            else if (p->kind >= PIECE_BLOCKER1 && p->kind <= PIECE_BLOCKER3)
                row += static_cast<char>('x' + p->kind - PIECE_BLOCKER1);
            else if (p->kind == PIECE_FILLER) row += 'f';
            else row += '?';
        }
        rows.push_back(row);
    }
    return rows;
}

void BoardTest::SetUp() {
    // The player's progress is zeroed for the test and restored in TearDown.
    savedProgress = g_UserProgress;
    std::memset(&g_UserProgress, 0, sizeof g_UserProgress);
    // The strings load once and stay loaded for later tests. ASSERT_EQ in SetUp ends the test when
    // loading fails.
    if (!g_StringsManager.m_Loaded) {
        const std::u16string strings = GamePath(std::string(VELMORA_GAME_DIR) + "/Data/strings.xml");
        ASSERT_EQ(g_StringsManager.LoadStringsXML(strings.c_str()), S_OK);
    }
}

void BoardTest::TearDown() {
    board.UnloadLevel();
    g_UserProgress = savedProgress;
}

std::string BoardTest::Text(StringSlot entry) { return Utf8(g_StringsManager.GetText(entry)); }

// Every row ends in a newline, the last one included; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + "\n";
    return s;
}

}  // namespace test
