// The window's renderer, chosen by what it costs: the accelerated renderer
// SDL offers, unless that is itself a software rasteriser (Mesa's llvmpipe,
// softpipe or swrast under OpenGL), which spends several cores on what SDL's
// software renderer, drawing into the window's own surface with no GL under
// it, does on a fraction of one. The choice is described for the error log.
#include <SDL.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "Platform/AppState.h"

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The OpenGL implementation under a GL renderer just made (its context is
// current), or "" when there is none or it cannot be asked.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "";
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

bool IsSoftwareRasteriser(const std::string& glRenderer) {
    const std::string s = Lower(glRenderer);
    return s.find("llvmpipe") != std::string::npos || s.find("softpipe") != std::string::npos ||
           s.find("swrast") != std::string::npos;
}

bool HasGraphicsDevice(const char* devFolder) {
    std::error_code ec;
    const std::string root = devFolder;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    // The proprietary driver's nodes, which live beside the others.
    return std::filesystem::exists(root + "/nvidia0", ec) || std::filesystem::exists(root + "/nvidiactl", ec);
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, std::string* description) {
    // With no graphics device node at all, OpenGL could only be a software
    // rasteriser: asking it which would load it (its libraries and threads
    // take some 50 MB) for nothing.
    const bool noDevice = !HasGraphicsDevice("/dev");
    SDL_Renderer* renderer =
        noDevice ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    std::string why = noDevice ? "no graphics device" : "no accelerated renderer";
    if (renderer) {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        const std::string gl = GlRendererName(renderer);
        if (!IsSoftwareRasteriser(gl)) {
            *description = std::string("accelerated (") + (info.name ? info.name : "?") + (gl.empty() ? "" : ", ") +
                           gl + ")";
            return renderer;
        }
        why = std::string(info.name ? info.name : "?") + " runs on " + gl + ", a software rasteriser";
        SDL_DestroyRenderer(renderer);
    }
    // The window's own surface, not a GL texture standing in for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    *description = "software (" + why + ")";
    return renderer;
}
