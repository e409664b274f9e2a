// Fuzzes the board level file: the reader and the board's loader take the same
// bytes and must agree; a board that loaded then runs its rules (hints,
// whether a move could ever be made, every line check, a blast, the drop
// item, the gate, a reshuffle's colours) and unloads again. The unused first
// byte picks the level index.
#include <cstdlib>

#include "Engine/LevelFile.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/Random.h"
#include "FuzzSupport.h"
#include "Platform/CrtRand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    static CPlayground* board = new CPlayground();
    LevelFile file;
    const bool ok = ParseLevelFile(data, size, &file, nullptr);
    const int32_t index = size > 0 ? data[0] % 120 : 0;
    g_Random.Seed(size);
    CrtSRand(static_cast<UINT>(size));
    const HRESULT hr = board->LoadLevelFromBytes(index, data, size, u"fuzz.vbl");
    if (SUCCEEDED(hr) != ok) abort();
    if (!ok) {
        if (board->m_Loaded) abort();
        return 0;
    }
    if (board->m_Cols != file.width + 2 || board->m_Rows != file.height + 2) abort();
    if (board->m_Goals.empty() || board->m_Goals[0]->type != 6) abort();

    board->FindHint(0);
    board->CanEverMove();
    for (int32_t x = 0; x < board->m_Cols; ++x)
        for (int32_t y = 0; y < board->m_Rows; ++y)
            if (board->PieceAt(x, y)) board->CheckMatchAt(x, y, true);
    const int32_t bx = 1 + static_cast<int32_t>(size % static_cast<size_t>(file.width));
    const int32_t by = 1 + static_cast<int32_t>(size / 7 % static_cast<size_t>(file.height));
    board->ExplodeBomb(bx, by, static_cast<uint8_t>(size % 6), true, (size & 1) != 0);
    while (board->CollectDropItem()) {
    }
    board->FillBoard();
    board->ShuffleColourMap();
    for (int32_t x = 0; x < board->m_Cols; ++x)
        for (int32_t y = 0; y < board->m_Rows; ++y)
            if (board->m_ColourMap[x][y] < 0 || board->m_ColourMap[x][y] >= board->m_ColourCount) abort();
    board->ApplyPowerUp(3, bx, by);
    board->UpdatePowerUp(1.0f, 0.0f);
    board->UnloadLevel();
    g_ParticlesManager.Clear();
    return 0;
}
