// Benchmark: how many objects and joints a mini-game world can hold when a
// level file piles them all on one spot. For each case, a level like the
// generated one with the most bodies is built with that many objects cycling
// through its own object types (explosives among them), every one at the
// same point above the ground, and that many joints (the first ones chain
// each object to the next, further ones link further pairs). Five seconds
// run twice: as the physics step alone (no contact damage), and as the frame
// update (damage, destruction and blasts once the start delay is over). It
// prints, per case: the CPU time of a frame (mean, worst and the frame it
// came in), the most contacts the world held, the most bodies, and the heap
// in use at its highest above what it was before the level. Build in
// Release for meaningful numbers.
//
//   bench_minigame_pile [objects[:joints]...]   (default: 25 to 200 objects,
//                                                without joints and chained)
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "Engine/Box.h"
#include "Engine/Common.h"
#include "Main/UserFiles.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 300;  // five seconds from the load

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return bytes;
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

struct Case {
    int objects = 0;
    int joints = 0;
    bool explosives = false;  // every object an explosive
};

struct Figures {
    double mean = 0, worst = 0;
    int worstFrame = 0;
    int contacts = 0;
    size_t heap = 0;
    size_t bodies = 0;
};

// The level with `count` objects of the base level's types on one spot and
// `joints` joints among them, run for kFrames frames. The world is built
// through the game's own loader for the file's fields and by CreateObject for
// the objects, so that counts beyond what a file may hold are measured too.
bool Measure(const fs::path& root, const BoxLevelDesc& base, const Case& c, bool physicsOnly, Figures* out) {
    const int count = c.objects, joints = c.joints;
    BoxLevelDesc level = base;
    level.objects.clear();
    level.joints.clear();
    if (!WriteBytes(root / "levels/rect/MinigameLevels/test1.spl", WriteBoxLevel(level))) return false;

    g_Box.Unload();
    const size_t before = HeapInUse();
    if (FAILED(g_Box.LoadLevel(5))) return false;
    int32_t sumX = 0;
    for (const BoxObjectRecord& o : base.objects) sumX += o.x;
    const float x = static_cast<float>(sumX / static_cast<int32_t>(base.objects.size())) / 100.0f;
    const float y = -1.0f;
    for (int i = 0; i < count; ++i) {
        const BoxObjectRecord& o = base.objects[static_cast<size_t>(i) % base.objects.size()];
        g_Box.CreateObject(c.explosives ? BOX_ANIM_EXPLOSIVE : o.type, 0, x, y, o.angle, 0);
    }
    // Joint j links object j mod n to the one 1 + j / n further on, so that
    // the first n - 1 chain the objects and more joints link further pairs.
    for (int j = 0; j < joints && count > 1; ++j) {
        const int a = j % count, b = (a + 1 + j / count % (count - 1)) % count;
        b2RevoluteJointDef def;
        def.Initialize(g_Box.objects[static_cast<size_t>(a)], g_Box.objects[static_cast<size_t>(b)], b2Vec2(x, y));
        g_Box.world->CreateJoint(&def);
    }

    double total = 0;
    for (int f = 0; f < kFrames; ++f) {
        const double t0 = CpuNow();
        if (physicsOnly) g_Box.world->Step(kFrame, g_Box.velocityIterations, g_Box.positionIterations);
        else g_Box.Update(kFrame);
        const double t = CpuNow() - t0;
        total += t;
        if (t > out->worst) {
            out->worst = t;
            out->worstFrame = f;
        }
        if (g_Box.world) out->contacts = std::max(out->contacts, g_Box.world->GetContactCount());
        out->heap = std::max(out->heap, HeapInUse() - std::min(HeapInUse(), before));
        out->bodies = std::max(out->bodies, g_Box.objects.size());
    }
    out->mean = total / kFrames;
    g_Box.Unload();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Each case is objects, objects:joints, or either with an e after the
    // objects for a pile of explosives only.
    std::vector<Case> cases;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        Case c;
        c.objects = std::max(1, static_cast<int>(std::strtol(argv[i], &end, 10)));
        c.explosives = *end == 'e';
        const char* colon = std::strchr(argv[i], ':');
        c.joints = colon ? std::max(0, std::atoi(colon + 1)) : 0;
        cases.push_back(c);
    }
    if (cases.empty())
        cases = {{25, 0, false},   {25, 24, false}, {50, 0, false},  {50, 49, false},  {64, 0, false}, {64, 63, false},
                 {64, 256, false}, {64, 0, true},   {100, 0, false}, {100, 99, false}, {200, 0, false}};

    // A data folder of our own: the generated level art, and the level file
    // written for each count.
    const fs::path generated = fs::path(VELMORA_GAME_DIR) / "Data";
    char tmpl[] = "/tmp/velmora-pile-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path root = tmpl;
    std::error_code ec;
    fs::create_directories(root / "levels/rect/MinigameLevels", ec);
    for (const auto& e : fs::directory_iterator(generated / "levels", ec))
        if (e.is_regular_file()) fs::copy_file(e.path(), root / "levels" / e.path().filename(), ec);
    StringCchCopyW(g_DataFolder, MAX_PATH, GamePath(root.string()).c_str());
    g_UserProgress.HintShown[26] = 1;  // no first-time popup

    // The generated level with the most objects is the base.
    BoxLevelDesc base;
    for (int n = 1; n <= 20; ++n) {
        const std::vector<uint8_t> bytes =
            ReadBytes(generated / "levels/rect/MinigameLevels" / ("test" + std::to_string(n) + ".spl"));
        BoxLevelDesc level;
        if (ParseBoxLevel(bytes.data(), bytes.size(), &level, nullptr) && level.objects.size() > base.objects.size())
            base = level;
    }
    if (base.objects.empty()) {
        std::fprintf(stderr, "no generated mini-game level with objects\n");
        fs::remove_all(root, ec);
        return 1;
    }

    std::printf("the %zu objects of the generated level with the most, cycled; %d frames of 1/60 s\n",
                base.objects.size(), kFrames);
    int status = 0;
    for (bool physicsOnly : {true, false}) {
        std::printf(physicsOnly ? "the physics step alone (no contact damage):\n"
                                : "the frame update (damage, destruction and blasts from half a second on):\n");
        std::printf("%8s %7s %10s %10s %7s %10s %8s %10s\n", "objects", "joints", "mean ms", "worst ms", "at",
                    "contacts", "bodies", "heap MB");
        for (const Case& c : cases) {
            Figures f;
            if (!Measure(root, base, c, physicsOnly, &f)) {
                std::fprintf(stderr, "the level of %d objects did not load\n", c.objects);
                status = 1;
                continue;
            }
            std::printf("%7d%c %7d %10.3f %10.3f %7d %10d %8zu %10.1f\n", c.objects, c.explosives ? 'e' : ' ', c.joints,
                        f.mean * 1e3, f.worst * 1e3, f.worstFrame, f.contacts, f.bodies,
                        static_cast<double>(f.heap) / (1024.0 * 1024.0));
            std::fflush(stdout);
        }
    }
    fs::remove_all(root, ec);
    return status;
}
