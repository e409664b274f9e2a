// Solid pictures and splash lists for the shell's tests.
#include "ShellTestUtil.h"

#include <fstream>

#include "Platform/D3D.h"

// Fills every pixel with the colour and returns SavePixelsPNG's result.
bool WriteSolidPng(const std::string& path, uint32_t w, uint32_t h, uint32_t colour) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, colour);
    return SavePixelsPNG(path.c_str(), px.data(), w, h);
}

void WriteSplashList(const std::string& gameDir, const std::vector<std::pair<std::string, float>>& splashes,
                     uint32_t colour) {
    // The Splashes folder must already exist under gameDir; the stream does not create it.
    std::ofstream xml(gameDir + "/Splashes/splashes.xml");
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Splashes>\n";
    for (const auto& [file, duration] : splashes) {
        xml << "  <Splash fileName=\"" << file << "\" durationSeconds=\"" << duration << "\"/>\n";
        // rfind at position 0 is a prefix test: a name like missing.png is listed but gets no
        // picture.
        if (file.rfind("missing", 0) != 0) WriteSolidPng(gameDir + "/Splashes/" + file, 1024, 768, colour);
    }
    xml << "</Splashes>\n";
}
