// A test harness that runs the real game headless: temporary user, runtime
// and (optionally) game folders, a virtual clock with a fixed frame step,
// scripted message boxes, injected input, and the frame read back as pixels
// or saved as PNG. One harness at a time per process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/App.h"
#include "Platform/D3D.h"

struct MessageBoxRecord {
    std::string text, caption;
    UINT type;
};

class GameHarness {
public:
    struct Options {
        // The folder that holds Data/ and Splashes/ (the "executable folder").
        std::string gameDir = VELMORA_GAME_DIR;
        double frameStep = 1.0 / 60.0;
        int32_t workAreaWidth = kScreenWidth, workAreaHeight = kScreenHeight;
        uint32_t maxTextureSize = 0;
        int yesNoAnswer = 6;  // IDYES
    };

    GameHarness();
    explicit GameHarness(const Options& options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // A fresh folder under the harness's temporary root.
    std::string MakeFolder(const std::string& name);
    // A game folder of the test's own: Data/ links to the generated data
    // (unless linkData is false), Splashes/ is left for the test to fill.
    std::string MakeGameFolder(bool linkData = true);

    // The start-up up to the loop; false when the program ended already
    // (ExitCode() tells how) or the loop would not run.
    bool Start();
    // One pass of the loop (messages, then one render step); false once the
    // quit arrived.
    bool Step();
    // Up to n passes; returns how many ran before the quit.
    int Run(int n);
    // Steps until pred() holds (checked after each pass); the number of passes,
    // or -1 when it did not hold within maxFrames or the loop ended.
    int RunUntil(const std::function<bool()>& pred, int maxFrames);
    // The clean-up and the framework's shutdown; the exit code.
    int Finish();
    int ExitCode() const { return m_ExitCode; }
    bool Running() const { return m_Running; }

    // A left click: down now, one frame, up, one frame.
    void Click(int32_t x, int32_t y);

    IDirect3DDevice9* Device() const;
    std::vector<uint32_t> Pixels() const;
    bool SaveFrame(const std::string& fileName) const;  // into VELMORA_TEST_OUT

    const std::vector<MessageBoxRecord>& Boxes() const { return m_Boxes; }
    const std::string& Root() const { return m_Root; }
    // The game's per-user folder (native form, ending in '/').
    std::string UserFolder() const;
    std::string ErrorLog() const;

    Options options;

private:
    std::string m_Root;
    std::string m_GameDir;
    std::vector<MessageBoxRecord> m_Boxes;
    bool m_Started = false;
    bool m_Running = false;
    bool m_Finished = false;
    int m_ExitCode = 0;
};

std::string ReadTextFile(const std::string& path);
