// Fuzzes the progress-file reader: only a 1600-byte file is taken, its level
// indexes land in range, and the block writes back to bytes that read the same.
#include <cstdlib>
#include <cstring>

#include "Engine/Common.h"
#include "Main/UserFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_UserFolder[0] = 0;
    UserProgress block;
    bool ok = ParseProgress(data, size, block);
    if (ok != (size == PROGRESS_FILE_SIZE)) abort();
    UserProgress zero{};
    if (!ok) {
        if (memcmp(&block, &zero, sizeof block) != 0) abort();
        return 0;
    }
    if (block.CurrentLevel < 0 || block.CurrentLevel >= LEVEL_COUNT) abort();
    if (block.LevelsCompleted < 0 || block.LevelsCompleted > LEVEL_COUNT) abort();
    uint8_t bytes[PROGRESS_FILE_SIZE];
    SerializeProgress(block, bytes);
    UserProgress again;
    if (!ParseProgress(bytes, sizeof bytes, again) || memcmp(&block, &again, sizeof block) != 0) abort();
    return 0;
}
