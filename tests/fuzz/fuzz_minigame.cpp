// Fuzzes the mini-game's level file: any bytes go through the parser, and,
// as Data/levels/rect/MinigameLevels/test1.spl, through CBox::LoadLevel over
// a sprite set of every kind of body; a level that loads then runs a second
// of its world (contacts, damage, blasts, the object rules) and is unloaded.
#include <sstream>
#include <string>

#include "Engine/Box.h"
#include "Engine/ParticlesManager.h"
#include "FuzzSupport.h"

namespace {

// Animations 0-60 of "minigame.bsx": the fixed ones, then the object types
// cycling through boxes, triangles, circles, targets and shock bodies of
// every material, so that the generated levels load here too.
std::string SpriteSet() {
    std::ostringstream anims, frames, steps;
    int k = 0;
    auto frame = [&](int x, int y, int w, int h, const std::string& points) {
        frames << "<F BBoxX=\"" << x << "\" BBoxY=\"" << y << "\" BBoxW=\"" << w << "\" BBoxH=\"" << h
               << "\"><Points>" << points << "</Points></F>\n";
        steps << "<AF FrameIdx=\"" << k << "\"/>\n";
        return k++;
    };
    for (int a = 0; a <= BOX_ANIM_HUD; ++a) {
        uint32_t flags = 0;
        std::ostringstream idx;
        auto add = [&](int f) { idx << "<I Idx=\"" << f << "\"/>"; };
        if (a == BOX_ANIM_SCENERY || a == BOX_ANIM_HUD) {
            for (int f = 0; f < 8; ++f) add(frame(0, 0, 64, 64, ""));
        } else if (a == BOX_ANIM_LAUNCHER) {
            add(frame(-290, -100, 250, 100, "<P X=\"315\" Y=\"-124\"/><P X=\"287\" Y=\"-128\"/><P X=\"300\" Y=\"-120\"/>"));
            add(frame(0, -3, 8, 7, ""));
        } else if (a <= 8) {
            const int r = a == 2 ? 20 : a == 3 ? 5 : 10 + 2 * a;
            flags = a == 2 ? 2 | 1 << 4 | 2 << 7 : 0;
            add(frame(-r, -r, 2 * r, 2 * r, ""));
        } else {
            const int material = a % 4, shape = (a / 4) % 5;
            switch (shape) {
            case 0:
                flags = 2 | material << 4 | 2 << 7;
                add(frame(-50, -10, 100, 20, ""));
                break;
            case 1:
                flags = 4 | material << 4 | 2 << 7;
                add(frame(-50, -25, 100, 50, "<P X=\"-50\" Y=\"25\"/><P X=\"50\" Y=\"25\"/><P X=\"0\" Y=\"-25\"/>"));
                break;
            case 2:
                flags = material << 4 | 2 << 7;
                add(frame(-20, -20, 40, 40, ""));
                break;
            case 3:
                flags = 2 | material << 4 | 1 << 7;
                add(frame(-20, -20, 40, 40, ""));
                break;
            default:
                flags = 2 | material << 4 | 3 << 7;
                add(frame(-25, -25, 50, 50, ""));
                break;
            }
        }
        anims << "<A ID=\"A" << a << "\" Flags=\"" << flags << "\">" << idx.str() << "</A>\n";
    }
    return "<?xml version=\"1.0\"?>\n<SpriteCollection Version=\"2\">\n<Animations>\n" + anims.str() +
           "</Animations>\n<Frames>\n" + frames.str() + "</Frames>\n<AnimationFrames>\n" + steps.str() +
           "</AnimationFrames>\n</SpriteCollection>\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    FuzzUseTempFolders();
    static const bool setWritten = [] {
        const std::string xml = SpriteSet();
        FuzzWriteFile("Data/levels/minigame.bsx", reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        return true;
    }();
    (void)setWritten;

    BoxLevelDesc level;
    ParseBoxLevel(data, size, &level, nullptr);
    FuzzWriteFile("Data/levels/rect/MinigameLevels/test1.spl", data, size);
    g_Box.Unload();
    if (SUCCEEDED(g_Box.LoadLevel(5))) {
        g_Box.startDelay = 0.0f;
        g_Box.settling = false;
        g_Box.world->SetContactListener(g_Box.contactListener);
        for (int frame = 0; frame < 60; ++frame) {
            g_Box.UpdateCameraRange();
            g_Box.StepWorld(1.0f / 60.0f);
            g_Box.ApplyObjectRules();
        }
        g_Box.CountTargets();
        g_Box.IsWorldAtRest();
    }
    g_Box.Unload();
    // What the run's blasts and breaks added would pile up over the runs.
    g_ParticlesManager.Clear();
    return 0;
}
