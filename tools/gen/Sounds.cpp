// Data/Sounds/sounds.sfp and sounds.xml: the 43 sounds in the order the
// game plays them by, synthesized, encoded as Ogg Vorbis (in parallel, each
// on its own, so the bytes do not depend on the scheduling) and packed.
#include <iterator>
#include <thread>

#include "Gen.h"
#include "OggEncode.h"
#include "Pack.h"
#include "Sounds.h"
#include "Xml.h"
#include "Engine/ContentIds.h"

namespace gen {

namespace {

// One row of the sound table: the index, the enum name as text, the file-name stem (null for an
// unused slot), and the buffers and maxVolume copied into the XML.
struct Row {
    int index;
    const char* id;
    const char* name;
    int buffers;
    double maxVolume;
};
// SOUND(id) expands to the enum value followed by its spelled-out name, so index and id come from
// one token and cannot drift apart.
#define SOUND(id) id, #id
// In index order, which is the game's (Engine/ContentIds.h); null names are
// never played.
constexpr Row kRows[] = {
    {SOUND(SND_MUSIC_LEVEL), "music_level", 1, 0.8},
    {SOUND(SND_MUSIC_MENU), "music_menu", 1, 0.8},
    {2, nullptr, nullptr, 1, 1},
    {SOUND(SND_CLICK), "click", 6, 1},
    {4, nullptr, nullptr, 1, 1},
    {SOUND(SND_EXPLOSION), "explosion", 4, 1},
    {SOUND(SND_GLASS_BREAK), "glass_break", 4, 0.9},
    {SOUND(SND_SPECIAL_HIT), "special_hit", 4, 0.9},
    {SOUND(SND_POWERUP_EFFECT), "powerup_effect", 4, 0.9},
    {SOUND(SND_LINE), "line_made", 6, 0.85},
    {SOUND(SND_COMBO_RISE), "combo_rise", 4, 0.7},
    {SOUND(SND_WOOD_BREAK), "wood_break", 4, 1},
    {SOUND(SND_STONE_BREAK), "stone_break", 4, 1},
    {SOUND(SND_POWERUP_START), "powerup_start", 4, 0.9},
    {SOUND(SND_BONUS), "bonus_sparkle", 4, 0.85},
    {15, nullptr, nullptr, 1, 1},
    {SOUND(SND_BONUS_APPLIED), "bonus_ding", 4, 0.9},
    {17, nullptr, nullptr, 1, 1},
    {18, nullptr, nullptr, 1, 1},
    {19, nullptr, nullptr, 1, 1},
    {20, nullptr, nullptr, 1, 1},
    {21, nullptr, nullptr, 1, 1},
    {SOUND(SND_LAND), "land", 6, 0.7},
    {23, nullptr, nullptr, 1, 1},
    {24, nullptr, nullptr, 1, 1},
    {25, nullptr, nullptr, 1, 1},
    {SOUND(SND_REFUSED), "refused", 4, 0.6},
    {SOUND(SND_DESELECT), "deselect", 4, 0.7},
    {SOUND(SND_POPUP), "popup", 4, 0.8},
    {SOUND(SND_LOCK_BREAK), "lock_break", 4, 0.9},
    {30, nullptr, nullptr, 1, 1},
    {SOUND(SND_SWEEP), "sweep", 4, 0.85},
    {SOUND(SND_STRIKE), "strike", 4, 0.85},
    {SOUND(SND_AFFORDABLE), "affordable", 4, 0.85},
    {SOUND(SND_SHOT), "shot", 6, 0.7},
    {SOUND(SND_BLOCKER), "blocker_pop", 4, 0.9},
    {SOUND(SND_COLLECT), "collect", 4, 0.85},
    {SOUND(SND_THRESHOLD), "threshold", 4, 0.85},
    {SOUND(SND_FANFARE), "fanfare", 1, 1},
    {SOUND(SND_TIME_SHOT), "time_shot", 4, 0.85},
    {SOUND(SND_SPEED_UP), "speed_up", 4, 0.85},
    {SOUND(SND_METAL_BREAK), "metal_break", 4, 1},
    {SOUND(SND_MINI_THRESHOLD), "mini_threshold", 4, 0.85},
};
#undef SOUND

// True only if every row's index equals its position. Together with the size check below, the
// table is proved to match the enum at compile time.
constexpr bool InIndexOrder() {
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i)
        if (kRows[i].index != i) return false;
    return true;
}
static_assert(std::size(kRows) == SOUND_COUNT, "one row for every sound");
static_assert(InIndexOrder(), "the rows stand in the game's order of sounds");

std::vector<SoundDef> BuildList() {
    const Row* rows = kRows;
    std::vector<SoundDef> list;
    for (int i = 0; i < SOUND_COUNT; ++i) {
        char prefix[8];
        // The two-digit prefix keeps the pack files in index order. Row 5 becomes "s05_explosion";
        // unused row 2 becomes "s02_unused" with id "SND_UNUSED_2". The 8-byte buffer holds "s99_"
        // and its terminator.
        snprintf(prefix, sizeof prefix, "s%02d_", i);
        SoundDef d;
        d.index = i;
        d.used = rows[i].name != nullptr;
        d.name = std::string(prefix) + (d.used ? rows[i].name : "unused");
        d.id = d.used ? rows[i].id : "SND_UNUSED_" + std::to_string(i);
        // Music is decided by index alone, not by the table, and MakeEffect gives silence for
        // these two.
        d.music = i == SND_MUSIC_LEVEL || i == SND_MUSIC_MENU;
        d.buffers = rows[i].buffers;
        d.maxVolume = rows[i].maxVolume;
        list.push_back(d);
    }
    return list;
}

}  // namespace

const std::vector<SoundDef>& SoundList() {
    // Built once, on the first call. Since C++11, a function-local static is initialized
    // thread-safely, and the stage calls this before it starts any thread.
    static const std::vector<SoundDef> list = BuildList();
    return list;
}

}  // namespace gen

GEN_STAGE(40, "sounds") {
    using namespace gen;
    const auto& list = SoundList();
    // One slot per sound, sized before any thread starts. Each thread writes only its own slots,
    // so no lock is needed, and the pack is later built in index order whatever the finishing
    // order was.
    std::vector<std::vector<uint8_t>> encoded(list.size());
    auto encodeOne = [&](size_t i) {
        const SoundDef& d = list[i];
        if (d.music) {
            synth::Stereo music = d.index == SND_MUSIC_LEVEL ? MakeLevelMusic() : MakeMenuMusic();
            encoded[i] = EncodeOggVorbis(synth::ToPcm(music), 2, synth::kRate, 0.25f);
        } else {
            encoded[i] = EncodeOggVorbis(synth::ToPcm(MakeEffect(d.index)), 1, synth::kRate, 0.3f);
        }
    };
    // The two music loops take the longest: each gets a thread, the effects
    // share the rest.
    unsigned workers = std::max(3u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    // Threads 0 and 1 each take one music loop, indices 0 and 1, which the table places first.
    threads.emplace_back(encodeOne, 0);
    threads.emplace_back(encodeOne, 1);
    // hardware_concurrency may report 0, and max turns that into 3 workers. There are workers - 2
    // effect threads, from one to six.
    for (unsigned w = 0; w + 2 < workers; ++w) {
        threads.emplace_back([&, w] {
            // Effect thread w starts at index 2 + w and strides by workers - 2. With 8 workers,
            // six threads run, and thread 0 takes 2, 8, 14 and so on, so every index from 2 up is
            // encoded exactly once.
            for (size_t i = 2 + w; i < list.size(); i += workers - 2) encodeOne(i);
        });
    }
    // All threads are joined before any slot of `encoded` is read.
    for (auto& t : threads) t.join();

    std::vector<PackEntry> entries;
    Xml x;
    x.Open("Sounds").Attr("Version", "1.0");
    for (size_t i = 0; i < list.size(); ++i) {
        const SoundDef& d = list[i];
        std::string file = d.name + ".ogg";
        // Moving the bytes out empties encoded[i], which is fine because this is its last use.
        entries.push_back({file, std::move(encoded[i])});
        // Each sound gets fixed pan 0 and frequency 1. group is "music" for the two loops and
        // "sounds" for every other row, the unused ones included.
        x.Open("Sound")
            .Attr("path", file)
            .Attr("ID", d.id)
            .Attr("group", d.music ? "music" : "sounds")
            .Attr("buffers", d.buffers)
            .AttrF("maxVolume", d.maxVolume)
            .Attr("pan", "0")
            .Attr("frequency", "1")
            .Close();
    }
    x.Close();
    // Both files are written from the same loop, so the XML paths and the pack entry names always
    // match.
    ctx.Write("Data/Sounds/sounds.sfp", BuildPack(entries));
    ctx.Write("Data/Sounds/sounds.xml", x.Str());
}
