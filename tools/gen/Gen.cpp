// The generator's entry: runs every registered stage in order.
#include "Gen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace gen {

namespace {
// One registered stage: its order key, the name that breaks ties between equal orders, and the
// function run with the shared context.
struct Stage {
    int order;
    std::string name;
    StageFn fn;
};
// A function-local static, so the list already exists when registrars in any file run during
// static initialisation, whatever order the files are initialised in.
std::vector<Stage>& Stages() {
    static std::vector<Stage> stages;
    return stages;
}
}  // namespace

StageRegistrar::StageRegistrar(int order, const char* name, StageFn fn) {
    Stages().push_back({order, name, std::move(fn)});
}

void Fail(const std::string& message) {
    fprintf(stderr, "velmora_gen: %s\n", message.c_str());
    exit(1);
}

void Context::Write(const std::string& relPath, const void* data, size_t size) {
    namespace fs = std::filesystem;
    fs::path full = fs::path(m_GameDir) / relPath;
    std::error_code ec;
    // The error code is dropped: if the folders cannot be made, opening the file below fails and
    // aborts with the path.
    fs::create_directories(full.parent_path(), ec);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    if (!out) Fail("cannot write " + full.string());
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Checked after close, which flushes, so a failed final write is caught too.
    if (!out) Fail("write failed: " + full.string());
    m_Written.push_back(relPath);
}

}  // namespace gen

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: velmora_gen GAME_FOLDER\n");
        return 2;
    }
    gen::Context ctx(argv[1]);
    auto& stages = gen::Stages();
    // Registration order follows static initialisation, which varies across files; this sort fixes
    // the run order. std::sort is not stable, so two stages with equal order and name run in no
    // defined order.
    std::sort(stages.begin(), stages.end(), [](const gen::Stage& a, const gen::Stage& b) {
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
    for (auto& s : stages) s.fn(ctx);
    printf("velmora_gen: %zu files written by %zu stages into %s\n", ctx.Written().size(), stages.size(), argv[1]);
    return 0;
}
