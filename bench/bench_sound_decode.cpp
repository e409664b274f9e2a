// Decoding every sound as the loading screen does: the sound list, the pack
// lookups and extractions, the Ogg Vorbis decoding and the buffers, timed.
// Usage: bench_sound_decode [GAME_DIR] (default: the generated game folder).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Engine/Common.h"
#include "Engine/SoundManager.h"
#include "Platform/Files.h"
#include "Platform/System.h"

int main(int argc, char** argv) {
    std::string game = argc > 1 ? argv[1] : VELMORA_GAME_DIR;
    char user[] = "/tmp/velmora-bench-XXXXXX";
    if (!mkdtemp(user)) return 1;
    StringCchCopyW(g_ExeFolder, MAX_PATH, GamePath(game + "/").c_str());
    StringCchPrintfW(g_DataFolder, MAX_PATH, u"%sData", g_ExeFolder);
    StringCchCopyW(g_UserFolder, MAX_PATH, GamePath(std::string(user) + "/").c_str());
    StringCchPrintfW(g_TempFilePath, MAX_PATH, u"%sdata.tmp", g_UserFolder);
    SetAudioDeviceMode(AudioDeviceMode::Manual);

    WCHAR list[MAX_PATH];
    StringCchPrintfW(list, MAX_PATH, u"%s\\Sounds\\sounds.xml", g_DataFolder);
    const int runs = 5;
    double best = 1e9, total = 0;
    int count = 0;
    for (int r = 0; r < runs; ++r) {
        CSoundManager sound;
        if (FAILED(sound.Init(nullptr, 2, 44100, 16))) return 1;
        double t0 = GetHighResTime();
        sound.LoadSoundsXML(list);
        double t = GetHighResTime() - t0;
        count = sound.GetSoundCount();
        best = t < best ? t : best;
        total += t;
    }
    printf("bench_sound_decode: %d sounds loaded; best %.3f s, mean %.3f s over %d runs\n", count, best,
           total / runs, runs);
    std::string cleanup = std::string("rm -rf ") + user;
    return system(cleanup.c_str()) == 0 && count > 0 ? 0 : 1;
}
