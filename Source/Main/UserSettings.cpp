// The options and "settings.dat": the two volumes, the custom-cursor choice
// and the full-screen choice, 10 bytes.
#include <bit>
#include <cmath>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Main/Input.h"
#include "Main/UserFiles.h"
#include "Main/UserFilesIO.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

float g_SoundsVolume = 1.0f;
float g_MusicVolume = 0.75f;
bool g_Fullscreen = false;  // the device starts windowed; LoadSettings sets it
bool g_CustomCursorOption = false;
bool g_CustomCursorApplied = false;

namespace {

constexpr float kDefaultSoundsVolume = 1.0f;
constexpr float kDefaultMusicVolume = 0.75f;
constexpr bool kDefaultCustomCursor = false;
constexpr bool kDefaultFullscreen = true;

// A stored volume: the default when it is not a number, else clamped to 0-1.
float VolumeField(const uint8_t* p, float fallback, bool& repaired) {
    float v = std::bit_cast<float>(GetLE32(p));
    if (!std::isfinite(v)) {
        repaired = true;
        return fallback;
    }
    if (v < 0.0f || v > 1.0f) repaired = true;
    ClampFloat(v, 0.0f, 1.0f);
    return v;
}

}  // namespace

bool ParseSettings(const uint8_t* data, size_t size) {
    bool repaired = size != SETTINGS_FILE_SIZE;
    g_SoundsVolume = size >= 4 ? VolumeField(data, kDefaultSoundsVolume, repaired) : kDefaultSoundsVolume;
    g_MusicVolume = size >= 8 ? VolumeField(data + 4, kDefaultMusicVolume, repaired) : kDefaultMusicVolume;
    g_CustomCursorOption = size >= 9 ? data[8] != 0 : kDefaultCustomCursor;
    g_Fullscreen = size >= 10 ? data[9] != 0 : kDefaultFullscreen;
    return !repaired;
}

void SerializeSettings(uint8_t out[SETTINGS_FILE_SIZE]) {
    PutLE32(out, std::bit_cast<uint32_t>(g_SoundsVolume));
    PutLE32(out + 4, std::bit_cast<uint32_t>(g_MusicVolume));
    // Until the loading screen has made the stored choice active, the active
    // flag is still false: keep the stored choice instead of erasing it.
    bool cursor = g_CustomCursorApplied ? g_CustomCursor : g_CustomCursorOption;
    out[8] = cursor ? 1 : 0;
    out[9] = g_Fullscreen ? 1 : 0;
}

void LoadSettings() {
    WCHAR path[MAX_PATH];
    std::vector<uint8_t> bytes;
    UserFileRead read;
    const bool named = MakeUserFilePath(path, u"settings.dat");
    if (named && ReadUserFile(path, SETTINGS_FILE_SIZE, bytes, &read)) {
        // A start in full screen saves the options at once: a damaged file
        // is kept before that.
        if (!ParseSettings(bytes.data(), bytes.size())) {
            ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                        u"settings.dat is damaged (%lld bytes): missing or unusable options take their defaults.\n",
                        static_cast<long long>(read.size));
            KeepRefusedUserFile(path, u"is damaged");
        }
        return;
    }
    if (!named)
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"The path of settings.dat is too long.\n");
    else if (!TellUnreadUserFile(path, read, u"the default options are used"))
        WriteErrorLogW(u"No settings file %hs: the default options are written.\n", NativePath(path).c_str());
    g_SoundsVolume = kDefaultSoundsVolume;
    g_MusicVolume = kDefaultMusicVolume;
    g_CustomCursorOption = kDefaultCustomCursor;
    g_Fullscreen = kDefaultFullscreen;
    SaveSettings();
}

void SaveSettings() {
    uint8_t bytes[SETTINGS_FILE_SIZE];
    SerializeSettings(bytes);
    SaveUserFile(u"settings.dat", bytes, sizeof bytes);
}
