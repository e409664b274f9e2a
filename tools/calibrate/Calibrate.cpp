// velmora_calibrate: sets the board levels' numbers from the bot's games on
// the real board, and writes them as the table the generator reads.
//
//   velmora_calibrate GAME_DIR [--seeds N] [--levels FIRST-LAST] [--write GEN_DIR] [--verify] [--detail] [--hints]
//
// GAME_DIR holds the generated Data/ (the strings and the board's sprite
// sets are read from it). For each level (file numbers FIRST to LAST, all by
// default) the bot plays N seeds in each of three rounds:
//   1. how the level plays without a real limit: on a level with goals, the
//      moves it needs to meet them and its score then; on a level won by its
//      score (moves or clock), its score when the limit runs out;
//   2. with the limit that the share of games the level's difficulty asks
//      for fits in (a quantile of the moves needed), and a winning score that
//      meeting the goals passes (or, for a score level, that the same share
//      reaches): the score at the results, from which the score factor (a
//      high percentile over 97 %) and the second star (the median) follow;
//   3. the finished level, as the generator writes it: its win rate, its
//      median score and a seed the bot wins with, which the tests replay.
//      A level the bot never wins gets more moves (or a lower winning score)
//      and is played again.
// The first two rounds of the first levels, which teach, are played by a new
// player who follows the board's hints (but that of the special tiles, whose
// tutorial asks for lines on them); --hints replays the committed numbers so.
// With --write the table goes to GEN_DIR/BoardCalibration.inc and the levels'
// table to GEN_DIR/BoardLevels.md; without it both are printed. --verify
// skips the first two rounds and plays the committed numbers again; --detail
// prints what the first round found.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BoardBot.h"
#include "BoardDesigns.h"
#include "Engine/Common.h"
#include "Engine/Playground.h"
#include "Engine/StringsManager.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

using gen::BoardCalibration;
using gen::BoardDesign;

struct Options {
    std::string gameDir;
    std::string dataDir;  // the data folder the board reads: the game's, with a level folder of our own
    int seeds = 60;
    int first = 1, last = 120;
    std::string writeDir;
    bool verify = false;
    bool detail = false;  // what the first round found, level by level
    bool hints = false;   // the committed numbers replayed by a player who follows the hints
};

struct Result {
    BoardCalibration numbers;
    int games = 0, finished = 0;
    std::string problem;  // the first game that did not finish
};

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const size_t i = static_cast<size_t>(pos);
    const double f = pos - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] * (1.0 - f) + v[i + 1] * f : v[i];
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// The first levels, whose tutorials teach the game.
constexpr int kTeachingLevels = 5;

int RoundTo(double v, int step) { return std::max(step, static_cast<int>(std::lround(v / step)) * step); }

class Calibrator {
public:
    explicit Calibrator(const Options& o) : m_Options(o), m_Board(std::make_unique<CPlayground>()) {}

    bot::Game PlayOnce(const BoardDesign& d, const BoardCalibration& n, uint32_t seed, bool stopAtDecision,
                       Result& r, bool followHints = false) {
        // The level is read from its file, by the board's own loader.
        const std::vector<uint8_t> bytes = WriteLevelFile(gen::BuildBoardLevel(d, n));
        bot::Game g;
        if (!WriteBytes(m_Options.dataDir + "/levels/rect/" + BoardLevelFileName(d.index), bytes) ||
            FAILED(bot::LoadForRun(*m_Board, d.index, seed))) {
            g.problem = "the level did not load";
        } else {
            bot::Style style = bot::StyleFor(d.levelType);
            style.stopAtDecision = stopAtDecision;
            style.followHints = followHints || m_Options.hints;
            style.powerUps = !style.followHints;
            g = bot::Play(*m_Board, style);
        }
        ++r.games;
        if (g.finished) ++r.finished;
        else if (r.problem.empty())
            r.problem = "seed " + std::to_string(seed) + ": " + g.problem;
        m_Board->UnloadLevel();
        return g;
    }

    Result Calibrate(const BoardDesign& d) {
        Result r;
        const double rate = gen::BoardTargetWinRate(d.index);
        const bool goals = d.levelType == 1 && !d.ScoreOnly();
        // The levels that teach are set for a new player who follows the
        // hints (but where the tiles the hints do not aim at are the goal);
        // the bot's own games decide the others.
        const bool hints = d.index < kTeachingLevels && !d.HasSpecialTiles();
        BoardCalibration n;
        n.number = d.index + 1;

        // 1. The level without a real limit.
        std::vector<double> needed, scores, gates;
        if (goals) {
            n.limit = 250;
            n.win = 0;
            n.second = 50;
            n.factor = 10000;
        } else {
            n.limit = d.fixedLimit;
            n.win = d.levelType == 1 ? 100 : 0;  // a score level by moves: never won, played to its end
            n.second = 100;
            n.factor = 65535;
        }
        for (int s = 0; s < m_Options.seeds; ++s) {
            const bot::Game g = PlayOnce(d, n, 1 + static_cast<uint32_t>(s), d.levelType == 1, r, hints);
            if (g.gateMoves >= 0) gates.push_back(g.gateMoves);
            if (goals) {
                needed.push_back(g.result == 2 ? g.decidedMoves : 999.0);
                if (g.result == 2) scores.push_back(g.decidedScore);
            } else {
                scores.push_back(g.score);
            }
        }
        if (m_Options.detail)
            fprintf(stderr, "level %d round 1: moves needed %.0f / %.0f / %.0f (10/50/90 %%), gate at %.0f, score %.0f\n",
                    n.number, Quantile(needed, 0.1), Quantile(needed, 0.5), Quantile(needed, 0.9), Quantile(gates, 0.5),
                    Quantile(scores, 0.5));
        // A player new to the game plays slower and less well than the bot:
        // the early levels leave a margin, which narrows to nothing by the end.
        const double margin = 0.3 * std::pow(1.0 - gen::BoardDifficulty(d.index), 2.0);
        double winScore = 0.0;
        if (goals) {
            n.limit = std::clamp(static_cast<int>(std::ceil(Quantile(needed, rate) * (1.0 + margin))), 5, 99);
            // Meeting the goals wins: the score asked for lies below what the
            // goals bring.
            winScore = 0.6 * Quantile(scores, 0.1);
        } else {
            n.limit = d.fixedLimit;
            winScore = Quantile(scores, 1.0 - rate) * (1.0 - margin);
        }

        // 2. With the limit: the scores at the results give the factor and
        // the second star.
        n.factor = std::clamp(RoundTo(3.0 * std::max(winScore, 100.0), 50), 500, 65000);
        n.win = std::max(1, static_cast<int>(std::ceil(100.0 * winScore / n.factor)));
        n.second = std::min(96, n.win + 10);
        std::vector<double> finals;
        for (int s = 0; s < m_Options.seeds; ++s) {
            const bot::Game g = PlayOnce(d, n, 1001 + static_cast<uint32_t>(s), false, r, hints);
            if (g.result == 2) finals.push_back(g.score);
        }
        if (finals.empty()) finals.push_back(std::max(winScore, 100.0) * 1.5);
        n.factor = std::clamp(RoundTo(Quantile(finals, 0.9) / 0.97, 50), 500, 65000);
        n.win = std::max(1, static_cast<int>(std::floor(100.0 * winScore / n.factor)));
        n.second = std::clamp(static_cast<int>(std::lround(100.0 * Quantile(finals, 0.5) / n.factor)), n.win + 5, 90);
        return Verify(d, n, r);
    }

    // 3. The finished level; more moves, or a lower winning score, for a
    // level the bot never wins.
    Result Verify(const BoardDesign& d, BoardCalibration n, Result r = Result()) {
        for (int attempt = 0;; ++attempt) {
            int wins = 0;
            uint32_t seed = 0;
            std::vector<double> finals;
            for (int s = 0; s < m_Options.seeds; ++s) {
                const uint32_t sd = 2001 + static_cast<uint32_t>(s);
                const bot::Game g = PlayOnce(d, n, sd, false, r);
                finals.push_back(g.score);
                if (g.result == 2) {
                    ++wins;
                    if (!seed) seed = sd;
                }
            }
            n.seed = seed;
            n.winRate = static_cast<int>(std::lround(100.0 * wins / m_Options.seeds));
            n.medianScore = static_cast<int>(std::lround(Quantile(finals, 0.5)));
            if (wins > 0 || attempt >= 6) break;
            if (d.levelType == 1 && !d.ScoreOnly()) n.limit = std::min(99, n.limit + std::max(1, n.limit / 8));
            else n.win = std::max(1, n.win * 9 / 10);
        }
        r.numbers = n;
        return r;
    }

private:
    Options m_Options;
    std::unique_ptr<CPlayground> m_Board;
};

std::string TableLine(const BoardCalibration& c, const BoardDesign& d) {
    char line[160];
    snprintf(line, sizeof line, "    {%d, %d, %d, %d, %d, %u, %d, %d},  // %s", c.number, c.limit, c.win, c.second,
             c.factor, c.seed, c.winRate, c.medianScore, d.title);
    return line;
}

std::string MarkdownLine(const BoardCalibration& c, const BoardDesign& d) {
    char line[400];
    snprintf(line, sizeof line, "| %d | %s | %s | %d %s | %.0f | %d / %d / 97 | %d | %d %% | %d |", c.number,
             d.title, gen::DescribeBoardDesign(d).c_str(), c.limit, d.levelType == 1 ? "moves" : "s",
             100.0 * gen::BoardDifficulty(d.index), c.win, c.second, c.factor, c.winRate, c.medianScore);
    return line;
}

bool WriteText(const std::string& path, const std::string& text) {
    return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool ParseOptions(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.gameDir = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seeds" && i + 1 < argc) o.seeds = std::max(1, atoi(argv[++i]));
        else if (a == "--levels" && i + 1 < argc) {
            if (sscanf(argv[++i], "%d-%d", &o.first, &o.last) == 1) o.last = o.first;
        } else if (a == "--write" && i + 1 < argc) o.writeDir = argv[++i];
        else if (a == "--verify") o.verify = true;
        else if (a == "--detail") o.detail = true;
        else if (a == "--hints") o.hints = o.verify = true;
        else return false;
    }
    return true;
}

// Links every entry of a folder into another, but the one named.
bool LinkEntries(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& except) {
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator(from, e)) {
        if (entry.path().filename() == except) continue;
        std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), to / entry.path().filename(), e);
        if (e) return false;
    }
    return !e;
}

// The game's folders and strings, as the board finds them in the game: a
// data folder of the tool's own (a temporary one, removed at the end) that
// links to everything of the game's but the board levels' folder, where the
// level being played is written.
bool SetUpGame(Options& o, std::string& temporary) {
    char root[] = "/tmp/velmora-calibrate-XXXXXX";
    if (!mkdtemp(root)) return false;
    temporary = root;
    const std::filesystem::path data = std::filesystem::path(root) / "Data";
    const std::filesystem::path game = std::filesystem::path(o.gameDir) / "Data";
    std::error_code e;
    std::filesystem::create_directories(data / "levels" / "rect", e);
    if (e || !LinkEntries(game, data, "levels") || !LinkEntries(game / "levels", data / "levels", "rect")) return false;
    o.dataDir = data.string();
    StringCchPrintfW(g_ExeFolder, MAX_PATH, u"%s\\", GamePath(root).c_str());
    StringCchPrintfW(g_DataFolder, MAX_PATH, u"%s", GamePath(o.dataDir).c_str());
    StringCchPrintfW(g_UserFolder, MAX_PATH, u"%s\\", GamePath(root).c_str());
    const std::u16string strings = GamePath(o.dataDir + "/strings.xml");
    return g_StringsManager.LoadStringsXML(strings.c_str()) == S_OK;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        fprintf(stderr, "usage: %s GAME_DIR [--seeds N] [--levels FIRST-LAST] [--write GEN_DIR] [--verify] [--detail] [--hints]\n", argv[0]);
        return 2;
    }
    std::string temporary;
    const bool ready = SetUpGame(options, temporary);
    // Removes the temporary folder whatever the outcome.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code e;
            if (!path.empty()) std::filesystem::remove_all(path, e);
        }
    } cleanup{temporary};
    if (!ready) {
        fprintf(stderr, "%s: the game's data in %s could not be read\n", argv[0], options.gameDir.c_str());
        return 1;
    }

    Calibrator calibrator(options);
    std::string inc = "// The board levels' numbers, written by velmora_calibrate (tools/calibrate): file number, limit\n"
                      "// (moves or seconds), winning and second-star thresholds (% of the factor), score factor,\n"
                      "// a seed the bot wins with, the bot's win rate (%) and median score.\n";
    std::string md = "# The board levels\n\n"
                     "Written by velmora_calibrate (tools/calibrate) with the numbers it set: for each level its\n"
                     "features and goals, its limit, the difficulty the limit and the winning score were set for\n"
                     "(0 to 100: it rises with the chapter and, in a sawtooth, through each run of levels between\n"
                     "two mini-games), the score thresholds of its stars (% of the score factor), and how the bot\n"
                     "did over " + std::to_string(options.seeds) + " seeds with those numbers. The first levels, which\n"
                     "teach, are set for a new player who follows the hints (but the one whose goal is special tiles).\n\n"
                     "| Level | Title | Features | Limit | Difficulty | Stars at (%) | Factor | Bot wins | Bot median |\n"
                     "|---|---|---|---|---|---|---|---|---|\n";
    int stuck = 0, unwon = 0;
    for (const BoardDesign& d : gen::BoardDesigns()) {
        const int number = d.index + 1;
        const BoardCalibration* committed = gen::FindBoardCalibration(d.index);
        BoardCalibration c;
        if (number >= options.first && number <= options.last) {
            Result r;
            if (options.verify && committed) r = calibrator.Verify(d, *committed);
            else r = calibrator.Calibrate(d);
            c = r.numbers;
            if (r.finished < r.games) {
                ++stuck;
                fprintf(stderr, "level %d: %d of %d games did not finish; %s\n", number, r.games - r.finished, r.games,
                        r.problem.c_str());
            }
            if (c.winRate == 0) ++unwon;
            fprintf(stderr, "level %3d %-22s target %3.0f %%, seed %u: %s\n", number, d.title,
                    100.0 * gen::BoardTargetWinRate(d.index), c.seed, MarkdownLine(c, d).c_str());
        } else if (committed) {
            c = *committed;
        } else {
            continue;
        }
        inc += TableLine(c, d) + "\n";
        md += MarkdownLine(c, d) + "\n";
    }
    if (options.writeDir.empty()) {
        printf("%s\n%s", inc.c_str(), md.c_str());
    } else if (!WriteText(options.writeDir + "/BoardCalibration.inc", inc) ||
               !WriteText(options.writeDir + "/BoardLevels.md", md)) {
        fprintf(stderr, "%s: could not write into %s\n", argv[0], options.writeDir.c_str());
        return 1;
    }
    if (stuck || unwon) fprintf(stderr, "%d levels with games that did not finish, %d never won\n", stuck, unwon);
    return stuck || unwon ? 1 : 0;
}
