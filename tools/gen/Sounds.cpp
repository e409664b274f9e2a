// Data/Sounds/sounds.sfp and sounds.xml: the 43 sounds in the order the
// game plays them by, synthesized, encoded as Ogg Vorbis (in parallel, each
// on its own, so the bytes do not depend on the scheduling) and packed.
#include <thread>

#include "Gen.h"
#include "OggEncode.h"
#include "Pack.h"
#include "Sounds.h"
#include "Xml.h"

namespace gen {

namespace {

std::vector<SoundDef> BuildList() {
    struct Row {
        const char* name;
        const char* id;
        int buffers;
        double maxVolume;
    };
    // Index order is the game's interface; null names are never played.
    const Row rows[43] = {
        {"music_level", "SND_MUSIC_LEVEL", 1, 0.8},
        {"music_menu", "SND_MUSIC_MENU", 1, 0.8},
        {nullptr, nullptr, 1, 1},
        {"click", "SND_CLICK", 6, 1},
        {nullptr, nullptr, 1, 1},
        {"explosion", "SND_EXPLOSION", 4, 1},
        {"glass_break", "SND_GLASS_BREAK", 4, 0.9},
        {"special_hit", "SND_SPECIAL_HIT", 4, 0.9},
        {"powerup_effect", "SND_POWERUP_EFFECT", 4, 0.9},
        {"line_made", "SND_LINE", 6, 0.85},
        {"combo_rise", "SND_COMBO_RISE", 4, 0.7},
        {"wood_break", "SND_WOOD_BREAK", 4, 1},
        {"stone_break", "SND_STONE_BREAK", 4, 1},
        {"powerup_start", "SND_POWERUP_START", 4, 0.9},
        {"bonus_sparkle", "SND_BONUS", 4, 0.85},
        {nullptr, nullptr, 1, 1},
        {"bonus_ding", "SND_BONUS_APPLIED", 4, 0.9},
        {nullptr, nullptr, 1, 1},
        {nullptr, nullptr, 1, 1},
        {nullptr, nullptr, 1, 1},
        {nullptr, nullptr, 1, 1},
        {nullptr, nullptr, 1, 1},
        {"land", "SND_LAND", 6, 0.7},
        {nullptr, nullptr, 1, 1},
        {nullptr, nullptr, 1, 1},
        {nullptr, nullptr, 1, 1},
        {"refused", "SND_REFUSED", 4, 0.6},
        {"deselect", "SND_DESELECT", 4, 0.7},
        {"popup", "SND_POPUP", 4, 0.8},
        {"lock_break", "SND_LOCK_BREAK", 4, 0.9},
        {nullptr, nullptr, 1, 1},
        {"sweep", "SND_SWEEP", 4, 0.85},
        {"strike", "SND_STRIKE", 4, 0.85},
        {"affordable", "SND_AFFORDABLE", 4, 0.85},
        {"shot", "SND_SHOT", 6, 0.7},
        {"blocker_pop", "SND_BLOCKER", 4, 0.9},
        {"collect", "SND_COLLECT", 4, 0.85},
        {"threshold", "SND_THRESHOLD", 4, 0.85},
        {"fanfare", "SND_FANFARE", 1, 1},
        {"time_shot", "SND_TIME_SHOT", 4, 0.85},
        {"speed_up", "SND_SPEED_UP", 4, 0.85},
        {"metal_break", "SND_METAL_BREAK", 4, 1},
        {"mini_threshold", "SND_MINI_THRESHOLD", 4, 0.85},
    };
    std::vector<SoundDef> list;
    for (int i = 0; i < 43; ++i) {
        char prefix[8];
        snprintf(prefix, sizeof prefix, "s%02d_", i);
        SoundDef d;
        d.index = i;
        d.used = rows[i].name != nullptr;
        d.name = std::string(prefix) + (d.used ? rows[i].name : "unused");
        d.id = d.used ? rows[i].id : "SND_UNUSED_" + std::to_string(i);
        d.music = i < 2;
        d.buffers = rows[i].buffers;
        d.maxVolume = rows[i].maxVolume;
        list.push_back(d);
    }
    return list;
}

}  // namespace

const std::vector<SoundDef>& SoundList() {
    static const std::vector<SoundDef> list = BuildList();
    return list;
}

}  // namespace gen

GEN_STAGE(40, "sounds") {
    using namespace gen;
    const auto& list = SoundList();
    std::vector<std::vector<uint8_t>> encoded(list.size());
    auto encodeOne = [&](size_t i) {
        const SoundDef& d = list[i];
        if (d.index == 0 || d.index == 1) {
            synth::Stereo music = d.index == 0 ? MakeLevelMusic() : MakeMenuMusic();
            encoded[i] = EncodeOggVorbis(synth::ToPcm(music), 2, synth::kRate, 0.25f);
        } else {
            encoded[i] = EncodeOggVorbis(synth::ToPcm(MakeEffect(d.index)), 1, synth::kRate, 0.3f);
        }
    };
    // The two music loops take the longest: each gets a thread, the effects
    // share the rest.
    unsigned workers = std::max(3u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    threads.emplace_back(encodeOne, 0);
    threads.emplace_back(encodeOne, 1);
    for (unsigned w = 0; w + 2 < workers; ++w) {
        threads.emplace_back([&, w] {
            for (size_t i = 2 + w; i < list.size(); i += workers - 2) encodeOne(i);
        });
    }
    for (auto& t : threads) t.join();

    std::vector<PackEntry> entries;
    Xml x;
    x.Open("Sounds").Attr("Version", "1.0");
    for (size_t i = 0; i < list.size(); ++i) {
        const SoundDef& d = list[i];
        std::string file = d.name + ".ogg";
        entries.push_back({file, std::move(encoded[i])});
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
    ctx.Write("Data/Sounds/sounds.sfp", BuildPack(entries));
    ctx.Write("Data/Sounds/sounds.xml", x.Str());
}
