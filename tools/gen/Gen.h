// The content generator's core: stages that write the game's files, run in a
// fixed order, and the helpers every stage shares. Output is deterministic:
// no clock, fixed seeds, ordered containers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gen {

// Pi for the generator's double arithmetic.
inline constexpr double kPi = 3.14159265358979323846;

class Context {
public:
    explicit Context(std::string gameDir) : m_GameDir(std::move(gameDir)) {}
    // Writes a file under the game folder (relative path with '/'), creating
    // its folders. Aborts the generator on failure.
    void Write(const std::string& relPath, const void* data, size_t size);
    void Write(const std::string& relPath, const std::string& text) { Write(relPath, text.data(), text.size()); }
    void Write(const std::string& relPath, const std::vector<uint8_t>& bytes) {
        Write(relPath, bytes.data(), bytes.size());
    }
    const std::vector<std::string>& Written() const { return m_Written; }

private:
    std::string m_GameDir;
    std::vector<std::string> m_Written;
};

using StageFn = std::function<void(Context&)>;

// Registers a stage; stages run by ascending order, then by name.
struct StageRegistrar {
    StageRegistrar(int order, const char* name, StageFn fn);
};

[[noreturn]] void Fail(const std::string& message);

// Deterministic 32-bit generator for content (xorshift-multiply).
class Rng {
public:
    explicit Rng(uint32_t seed) : m_State(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State * 0x2545F491u;
    }
    // Uniform in [0, 1).
    double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    int Int(int lo, int hiInclusive) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hiInclusive - lo + 1)); }

private:
    uint32_t m_State;
};

}  // namespace gen

#define GEN_CONCAT2(a, b) a##b
#define GEN_CONCAT(a, b) GEN_CONCAT2(a, b)
// GEN_STAGE(order, "name") { ... body using ctx ... }
#define GEN_STAGE(order, name)                                                                \
    static void GEN_CONCAT(GenStage_, __LINE__)(gen::Context & ctx);                          \
    static gen::StageRegistrar GEN_CONCAT(GenStageReg_, __LINE__)(order, name,                 \
                                                                  GEN_CONCAT(GenStage_, __LINE__)); \
    static void GEN_CONCAT(GenStage_, __LINE__)(gen::Context & ctx)
