// The game's sounds: the list of the 43 sounds in the order the code plays
// them by, the synthesized effects, and the two music loops.
#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace gen {

struct SoundDef {
    int index;
    std::string name;  // file name in the pack, without ".ogg"
    std::string id;
    bool music;
    bool used;  // false: a placeholder that the code never plays
    int buffers;
    double maxVolume;
};

const std::vector<SoundDef>& SoundList();

// The effect of sound `index` (mono, 44100 Hz); a short silence for unused ones.
synth::Buffer MakeEffect(int index);
// The music loops: one seamless cycle each (stereo, 44100 Hz).
synth::Stereo MakeMenuMusic();
synth::Stereo MakeLevelMusic();

}  // namespace gen
