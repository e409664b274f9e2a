// The mini-game's launch search: proves each generated level winnable by
// playing it in the headless game (the real CBox, through the mouse, at
// fixed 1/60 s frames; tests/BoxShots.h) over a grid of launches, and
// finds the best score the grid reaches.
//
// Each shot tries every angle of the grid with every pull (and for the
// splitter and the speeder every click time); the lists are searched shot
// by shot, keeping the few best lists that have not won yet (the fewest
// targets left, then the most points) to extend with the next projectile,
// until some list wins, and then the lists one shot longer too (a later win
// can outscore an early one by what it breaks). The winning list with the
// best final score is stored with that score and the counts in
// tools/gen/MinigameSolutions.inc, from which the generator sets the level's
// star scores and a test replays the list.
//
//   velmora_minigame_search [--jobs N] [--write] [--table] [--picture DIR] [--draw DIR [--shots LIST]] [LEVEL...]
//
// Without levels it searches all 20 (one process each, N at a time); with
// --write it rewrites the table file, keeping the stored entries of levels
// it did not search, and the levels' table tools/gen/MinigameLevels.md
// (every level, from the entries just written). --table prints the levels'
// table of the stored results instead of searching, and with --write
// writes it to MinigameLevels.md, searching nothing; --draw draws each
// level's bodies as it opens and as its stored list leaves it
// (DIR/levelN.png) instead, and --picture has the search draw so its best
// list, won or not; --shots "angle,pull,click ..." gives --draw a list of
// one's own to play.
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BoxShots.h"
#include "Engine/Box.h"
#include "Engine/Common.h"
#include "Engine/ParticlesManager.h"
#include "Main/UserFiles.h"
#include "MinigameSolutions.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

constexpr int kLevels = 20;
constexpr int kBeam = 4;  // lists kept to extend at each shot

std::string DataDir() { return std::string(VELMORA_GAME_DIR) + "/Data"; }

bool Load(int level) {
    g_Box.Unload();
    g_ParticlesManager.Clear();
    return SUCCEEDED(g_Box.LoadLevel(6 * level - 1));
}

test::BoxPlayOutcome Play(int level, const std::vector<BoxShot>& shots) {
    if (!Load(level)) {
        std::fprintf(stderr, "level %d: cannot load\n", level);
        std::exit(1);
    }
    return test::PlayBoxShots(shots.data(), static_cast<int32_t>(shots.size()), false);
}

// The launches tried for one projectile number: angles from 6 degrees below
// the horizontal to 75 above, pulls from a full one down, and for the
// splitter and the speeder no click or a click at one of six times.
std::vector<BoxShot> Grid(int projectile) {
    std::vector<BoxShot> grid;
    const bool ability = projectile == 1 || projectile == 2;
    const int angleStep = ability ? 20 : 10;
    const std::vector<int> pulls = ability ? std::vector<int>{125, 100} : std::vector<int>{125, 110, 95, 80};
    const std::vector<int> clicks = ability ? std::vector<int>{-1, 20, 35, 50, 65, 80} : std::vector<int>{-1};
    for (int angle = -60; angle <= 750; angle += angleStep)
        for (int pull : pulls)
            for (int click : clicks) {
                BoxShot s;
                s.angle = static_cast<int16_t>(angle);
                s.pull = static_cast<int16_t>(pull);
                s.ability = static_cast<int16_t>(click);
                grid.push_back(s);
            }
    return grid;
}

struct Tried {
    std::vector<BoxShot> shots;
    test::BoxPlayOutcome out;
};

// Better: won, then the fewest targets left, then the most points.
bool Better(const Tried& a, const Tried& b) {
    const bool wa = a.out.result == 1, wb = b.out.result == 1;
    if (wa != wb) return wa;
    if (a.out.targetsLeft != b.out.targetsLeft) return a.out.targetsLeft < b.out.targetsLeft;
    return a.out.finalScore > b.out.finalScore;
}

// The bodies of the world as flat shapes, 1 pixel for 2 world pixels, from
// 300 pixels left of the launcher to W + 300 and from 700 above the ground
// to 40 below it: `rows` pictures one above the other.
class Picture {
public:
    explicit Picture(int rows)
        : m_X0(g_Box.launcherXInt - 300), m_W((g_Box.worldWidth + 300 - m_X0) / 2), m_H(370), m_Rows(rows),
          m_Pixels(static_cast<size_t>(m_W) * m_H * rows * 3, 0) {}

    void Draw(int row) {
        for (int y = 0; y < m_H; ++y)
            for (int x = 0; x < m_W; ++x) {
                const b2Vec2 p((m_X0 + 2.0f * x) / 100.0f, (-700.0f + 2.0f * y) / 100.0f);
                uint32_t c = p.y > 0.0f ? 0x6B8E4E : 0xDDEEFF;
                for (b2Body* b : g_Box.objects)
                    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                        if (f->TestPoint(p)) c = Colour(BoxObjectOf(b));
                for (b2Joint* j = g_Box.world->GetJointList(); j; j = j->GetNext())
                    if ((j->GetAnchorA() - p).Length() < 0.04f) c = 0xFF2020;
                uint8_t* px = &m_Pixels[((static_cast<size_t>(row) * m_H + y) * m_W + x) * 3];
                px[0] = static_cast<uint8_t>(c >> 16);
                px[1] = static_cast<uint8_t>(c >> 8);
                px[2] = static_cast<uint8_t>(c);
            }
    }

    bool Write(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
            return false;
        }
        png_init_io(png, f);
        png_set_IHDR(png, info, m_W, m_H * m_Rows, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < m_H * m_Rows; ++y) png_write_row(png, &m_Pixels[static_cast<size_t>(y) * m_W * 3]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return true;
    }

private:
    static uint32_t Colour(const BoxObject* o) {
        if (!o) return 0;
        if (o->kind == BOX_KIND_TARGET) return 0x30C030;
        if (o->kind == BOX_KIND_EXPLOSIVE) return 0xE03020;
        if (o->kind == BOX_KIND_PROJECTILE || o->kind == BOX_KIND_SPARK) return 0x202020;
        if (o->kind == BOX_KIND_SHOCK) return 0xFF9000;
        if (o->isStatic) return 0x5A5048;
        static const uint32_t kMaterial[] = {0x9A9A9A, 0xB07840, 0x90D8F0, 0x4A6A8A};
        return o->material < 4 ? kMaterial[o->material] : 0xFF00FF;
    }
    int m_X0, m_W, m_H, m_Rows;
    std::vector<uint8_t> m_Pixels;
};

// The level as it opens and after a launch list (the stored one when none
// is given; ten seconds left alone when there is none), as DIR/levelN.png.
void DrawLevel(int level, const std::string& dir, std::vector<BoxShot> shots = {}) {
    const MinigameSolution* s = FindMinigameSolution(level);
    if (shots.empty() && s) shots.assign(s->shots, s->shots + s->count);
    if (!Load(level)) return;
    Picture picture(2);
    picture.Draw(0);
    if (!shots.empty()) {
        const test::BoxPlayOutcome out = test::PlayBoxShots(shots.data(), static_cast<int32_t>(shots.size()), false);
        std::fprintf(stderr, "level %d: %zu shots: result %d, score %d, %d targets left\n", level, shots.size(),
                     out.result, out.finalScore, out.targetsLeft);
    } else {
        const size_t bodies = g_Box.objects.size();
        for (int f = 0; f < 600; ++f) g_Box.Update(1.0f / 60.0f);  // ten seconds left alone
        std::fprintf(stderr, "level %d: left alone for 10 s: %zu of %zu bodies, score %d, %s\n", level,
                     g_Box.objects.size(), bodies, g_Box.score, g_Box.IsWorldAtRest() ? "at rest" : "moving");
    }
    picture.Draw(1);
    picture.Write(dir + "/level" + std::to_string(level) + ".png");
}

std::string g_PictureDir;  // --picture: where the search draws its best list

MinigameSolution Search(int level) {
    if (!Load(level)) std::exit(1);
    BoxLevelDesc desc;
    std::vector<int32_t> queue(g_Box.queue, g_Box.queue + g_Box.queueCount);
    MinigameSolution sol;
    sol.level = level;
    {
        std::ifstream in(DataDir() + "/levels/rect/MinigameLevels/test" + std::to_string(level) + ".spl", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        if (!ParseBoxLevel(bytes.data(), bytes.size(), &desc, &why)) {
            std::fprintf(stderr, "level %d: %s\n", level, why.c_str());
            std::exit(1);
        }
        sol.layout = MinigameLayoutHash(desc);
    }
    Tried best, closest;
    bool found = false;
    int extraDepth = 1;  // lists one shot longer than the first win
    std::vector<Tried> beam{Tried{}};
    for (size_t depth = 0; depth < queue.size() && !beam.empty(); ++depth) {
        const std::vector<BoxShot> grid = Grid(queue[depth]);
        std::vector<Tried> next;
        for (const Tried& prefix : beam) {
            for (const BoxShot& shot : grid) {
                Tried t{prefix.shots, {}};
                t.shots.push_back(shot);
                t.out = Play(level, t.shots);
                if (t.out.shots < static_cast<int32_t>(t.shots.size())) continue;  // decided before the shot
                ++sol.tried;
                if (closest.shots.empty() || Better(t, closest)) closest = t;
                if (t.out.result == 1) {
                    ++sol.won;
                    if (!found || Better(t, best)) best = t;
                    found = true;
                } else if (!t.out.decided) {
                    next.push_back(t);
                }
            }
        }
        std::sort(next.begin(), next.end(), Better);
        std::fprintf(stderr, "level %d: shot %zu, %d lists tried, %d won, best %d, fewest targets left %d\n", level,
                     depth + 1, sol.tried, sol.won, found ? best.out.finalScore : 0,
                     next.empty() ? 0 : next.front().out.targetsLeft);
        if (found && extraDepth-- == 0) break;
        // The best few, each leaving a different world behind.
        beam.clear();
        for (const Tried& t : next) {
            bool same = false;
            for (const Tried& b : beam)
                same = same || (b.out.targetsLeft == t.out.targetsLeft && b.out.score == t.out.score);
            if (!same) beam.push_back(t);
            if (static_cast<int>(beam.size()) == kBeam) break;
        }
    }
    if (!g_PictureDir.empty()) DrawLevel(level, g_PictureDir, closest.shots);
    if (!found) return sol;
    // Played again to the results: the same win, and its stored score.
    if (!Load(level)) std::exit(1);
    const test::BoxPlayOutcome again =
        test::PlayBoxShots(best.shots.data(), static_cast<int32_t>(best.shots.size()), true);
    if (again.result != 1 || again.score != best.out.finalScore) {
        std::fprintf(stderr, "level %d: the best list replayed to %d (score %d), not the win for %d\n", level,
                     again.result, again.score, best.out.finalScore);
        std::exit(1);
    }
    sol.best = again.score;
    sol.count = static_cast<int32_t>(best.shots.size());
    std::copy(best.shots.begin(), best.shots.end(), sol.shots);
    return sol;
}

std::string Entry(const MinigameSolution& s) {
    std::ostringstream o;
    char hash[16];
    std::snprintf(hash, sizeof hash, "0x%08Xu", s.layout);
    o << "{" << s.level << ", " << hash << ", " << s.best << ", " << s.tried << ", " << s.won << ", " << s.count
      << ", {";
    for (int i = 0; i < s.count; ++i)
        o << (i ? ", " : "") << "{" << s.shots[i].angle << ", " << s.shots[i].pull << ", " << s.shots[i].ability << "}";
    o << "}},";
    return o.str();
}

// One level's row of the levels' table: its queue, what it is built of,
// and its search result (s; null when it has none).
std::string Row(int level, const MinigameSolution* s) {
    if (!Load(level)) return "";
    static const char* const kNames[] = {"", "splitter", "speeder", "bomb", "plain"};
    std::string queue;
    for (int i = 0; i < g_Box.queueCount; ++i) queue += std::string(i ? ", " : "") + kNames[g_Box.queue[i]];
    int targets = 0, explosives = 0, rocks = 0, byMaterial[4] = {};
    for (b2Body* b : g_Box.objects) {
        const BoxObject* o = BoxObjectOf(b);
        if (o->kind == BOX_KIND_TARGET) ++targets;
        else if (o->kind == BOX_KIND_EXPLOSIVE) ++explosives;
        else if (o->isStatic) ++rocks;
        else if (o->material < 4) ++byMaterial[o->material];
    }
    std::string objects = std::to_string(targets) + " targets";
    static const char* const kMaterials[] = {"stone", "wood", "glass", "metal"};
    for (int m = 0; m < 4; ++m)
        if (byMaterial[m]) objects += ", " + std::to_string(byMaterial[m]) + " " + kMaterials[m];
    if (explosives) objects += ", " + std::to_string(explosives) + " explosive" + (explosives > 1 ? "s" : "");
    if (rocks) objects += ", " + std::to_string(rocks) + " rock";
    int joints = 0;
    for (b2Joint* j = g_Box.world->GetJointList(); j; j = j->GetNext()) ++joints;
    if (joints) objects += ", " + std::to_string(joints) + " joint" + (joints > 1 ? "s" : "");
    std::ostringstream o;
    o << "| " << level << " | " << queue << " | " << objects << " | ";
    if (s) o << s->best << " | " << s->count << " | " << s->won << " of " << s->tried << " |";
    else o << "none | | |";
    return o.str();
}

constexpr const char* kTableHead =
    "| level | queue | objects | best score | shots | winning lists |\n|---|---|---|---|---|---|\n";

// The levels' table of the given results (level number to its entry), one
// row a level.
std::string Table(const std::map<int, MinigameSolution>& results, const std::vector<int>& levels) {
    std::string table = kTableHead;
    for (int n : levels) {
        const auto it = results.find(n);
        table += Row(n, it == results.end() ? nullptr : &it->second) + "\n";
    }
    return table;
}

// Replaces a committed file whole: written aside, then renamed over it, so
// that a failed write leaves the old one.
bool WriteWhole(const std::string& path, const std::string& text) {
    const std::string aside = path + ".new";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    return std::rename(aside.c_str(), path.c_str()) == 0;
}

// The levels' table beside the board levels' one: every level with its
// stored result.
bool WriteLevelsFile(const std::map<int, MinigameSolution>& results) {
    std::vector<int> all;
    for (int n = 1; n <= kLevels; ++n) all.push_back(n);
    const std::string text =
        "# The mini-game levels\n\n"
        "Written by velmora_minigame_search (tools/search) from the launch search's results\n"
        "(MinigameSolutions.inc): for each level its projectiles in launch order, what it is\n"
        "built of, the best final score a winning launch list reached (the generator sets the\n"
        "level's score bar to it), the shots of that list, and how many of the launch lists\n"
        "the search played to their end won.\n\n" +
        Table(results, all);
    return WriteWhole(VELMORA_MINIGAME_TABLE_FILE, text);
}

// The stored results, by level.
std::map<int, MinigameSolution> StoredResults() {
    std::map<int, MinigameSolution> results;
    for (const MinigameSolution& s : kMinigameSolutions)
        if (s.level > 0) results[s.level] = s;
    return results;
}

}  // namespace

int main(int argc, char** argv) {
    int jobs = 4;
    bool write = false, table = false;
    std::string pictures;
    std::vector<BoxShot> tryShots;  // --shots "angle,pull,click ...": drawn in place of the stored list
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) jobs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--write")) write = true;
        else if (!std::strcmp(argv[i], "--table")) table = true;
        else if (!std::strcmp(argv[i], "--draw") && i + 1 < argc) pictures = argv[++i];
        else if (!std::strcmp(argv[i], "--picture") && i + 1 < argc) g_PictureDir = argv[++i];
        else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc) {
            std::istringstream in(argv[++i]);
            BoxShot shot;
            char comma;
            while (in >> shot.angle >> comma >> shot.pull >> comma >> shot.ability) tryShots.push_back(shot);
        }
        else if (std::atoi(argv[i]) >= 1 && std::atoi(argv[i]) <= kLevels) levels.push_back(std::atoi(argv[i]));
        else {
            std::fprintf(stderr, "usage: %s [--jobs N] [--write] [--table] [--picture DIR] [--draw DIR [--shots LIST]] [LEVEL...]\n", argv[0]);
            return 2;
        }
    }
    if (levels.empty())
        for (int n = 1; n <= kLevels; ++n) levels.push_back(n);
    StringCchCopyW(g_DataFolder, MAX_PATH, GamePath(DataDir()).c_str());
    g_UserProgress.HintShown[26] = 1;  // no first-time popup

    if (!pictures.empty()) {
        for (int n : levels) DrawLevel(n, pictures, tryShots);
        g_Box.Unload();
        return 0;
    }
    if (table) {
        const std::map<int, MinigameSolution> stored = StoredResults();
        std::printf("%s", Table(stored, levels).c_str());
        const bool written = !write || WriteLevelsFile(stored);
        g_Box.Unload();
        if (!written) std::fprintf(stderr, "%s: could not write %s\n", argv[0], VELMORA_MINIGAME_TABLE_FILE);
        return written ? 0 : 1;
    }

    // One process a level, `jobs` at a time; each leaves its entry in a file.
    char dir[] = "/tmp/velmora-search-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    std::map<int, pid_t> running;
    size_t started = 0;
    bool failed = false;
    while (started < levels.size() || !running.empty()) {
        while (started < levels.size() && static_cast<int>(running.size()) < jobs) {
            const int n = levels[started++];
            const pid_t pid = fork();
            if (pid == 0) {
                const MinigameSolution s = Search(n);
                g_Box.Unload();
                // The result as it is in memory: the parent is this same program.
                if (s.count) {
                    std::ofstream out(std::string(dir) + "/" + std::to_string(n), std::ios::binary);
                    out.write(reinterpret_cast<const char*>(&s), sizeof s);
                    if (!out.flush()) std::_Exit(1);
                }
                std::_Exit(s.count ? 0 : 3);
            }
            running[n] = pid;
        }
        int status = 0;
        const pid_t done = wait(&status);
        for (auto it = running.begin(); it != running.end(); ++it)
            if (it->second == done) {
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    std::fprintf(stderr, "level %d: no winning list found\n", it->first);
                    failed = true;
                }
                running.erase(it);
                break;
            }
    }
    std::map<int, MinigameSolution> results = StoredResults();
    for (int n : levels) {
        const std::string file = std::string(dir) + "/" + std::to_string(n);
        MinigameSolution s;
        std::ifstream in(file, std::ios::binary);
        const bool won = in.read(reinterpret_cast<char*>(&s), sizeof s) && s.level == n && s.count > 0;
        in.close();
        std::remove(file.c_str());
        if (won) results[n] = s;
        else results.erase(n);
        std::printf("%s\n", won ? Entry(s).c_str() : ("// level " + std::to_string(n) + ": not won").c_str());
    }
    rmdir(dir);
    if (write) {
        std::string inc =
            "// Written by velmora_minigame_search (tools/search/MinigameSearch.cpp): per level\n"
            "// {file number, layout hash, best score, lists tried, lists won, shots,\n"
            "//  {{angle in tenths of a degree, pull, click frame or -1}, ...}}.\n";
        for (const auto& e : results) inc += Entry(e.second) + "\n";
        if (!WriteWhole(VELMORA_SOLUTIONS_FILE, inc)) {
            std::fprintf(stderr, "%s: could not write %s\n", argv[0], VELMORA_SOLUTIONS_FILE);
            failed = true;
        } else if (!WriteLevelsFile(results)) {
            std::fprintf(stderr, "%s: could not write %s\n", argv[0], VELMORA_MINIGAME_TABLE_FILE);
            failed = true;
        }
    }
    g_Box.Unload();
    return failed ? 1 : 0;
}
