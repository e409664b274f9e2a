// Fuzzes the settings reader: any bytes give volumes in 0-1 and options that
// write back to bytes reading the same.
#include <cmath>
#include <cstdlib>

#include "Engine/Common.h"
#include "Main/Input.h"
#include "Main/UserFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_UserFolder[0] = 0;
    ParseSettings(data, size);
    if (!std::isfinite(g_SoundsVolume) || g_SoundsVolume < 0.0f || g_SoundsVolume > 1.0f) abort();
    if (!std::isfinite(g_MusicVolume) || g_MusicVolume < 0.0f || g_MusicVolume > 1.0f) abort();
    const float sounds = g_SoundsVolume, music = g_MusicVolume;
    const bool cursor = g_CustomCursorOption, fullscreen = g_Fullscreen;

    g_CustomCursorApplied = false;
    uint8_t bytes[SETTINGS_FILE_SIZE];
    SerializeSettings(bytes);
    ParseSettings(bytes, sizeof bytes);
    if (g_SoundsVolume != sounds || g_MusicVolume != music || g_CustomCursorOption != cursor ||
        g_Fullscreen != fullscreen)
        abort();
    return 0;
}
