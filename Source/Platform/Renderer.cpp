// The window's renderer, chosen by what it costs: the accelerated renderer
// SDL offers, unless that is itself a software rasteriser (Mesa's llvmpipe,
// softpipe or swrast under OpenGL), which spends several cores on what SDL's
// software renderer, drawing into the window's own surface with no GL under
// it, does on a fraction of one. The choice is described for the error log.
//
// Which OpenGL driver the accelerated renderer would run on is asked in a
// short-lived child process, forked before this one connects to the display:
// loading a driver only to learn that it is llvmpipe would leave Mesa's
// libraries and threads (some 50 MB) in the game for nothing.
#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "Platform/AppState.h"

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
// Longer than a driver takes to load from a cold disk; a probe that takes
// longer is given up and the software renderer taken.
constexpr int kGlProbeTimeoutMs = 5000;
// No answer is this long; a child that writes more is not answering.
constexpr size_t kMaxAnswer = 4096;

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

// One field of the probe's answer line: no tab or line break inside.
std::string Field(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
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

ChildProbe StartChildProbe(std::string (*ask)()) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return ChildProbe{};
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return ChildProbe{};
    }
    if (pid == 0) {
        // The child: its answer, then out at once, without the exit handlers
        // and destructors that belong to the game.
        close(fds[0]);
        const bool written = WriteAll(fds[1], ask() + "\n");
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    return ChildProbe{pid, fds[0]};
}

ProbeAnswer FinishChildProbe(ChildProbe& probe, int timeoutMs) {
    ProbeAnswer answer;
    if (probe.pid <= 0) {
        if (probe.fd >= 0) close(probe.fd);
        probe = ChildProbe{};
        return answer;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string text;
    bool ended = false;  // the child closed its end
    while (!ended && text.size() <= kMaxAnswer) {
        pollfd p{probe.fd, POLLIN, 0};
        const int ready = poll(&p, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[512];
        const ssize_t n = read(probe.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ended = true;
        else text.append(buffer, static_cast<size_t>(n));
    }
    close(probe.fd);
    const bool tooLong = text.size() > kMaxAnswer;
    // The child exits right after its answer; one that does not by the
    // deadline, or that says too much, is stopped.
    int status = 0;
    bool exited = false, stopped = false;
    for (;;) {
        const pid_t r = waitpid(probe.pid, &status, WNOHANG);
        if (r == probe.pid) {
            exited = true;
            break;
        }
        if (r < 0 && errno != EINTR) break;  // not ours to wait for: nothing to stop
        if (!ended || MillisecondsUntil(deadline) == 0) {
            kill(probe.pid, SIGKILL);
            while (waitpid(probe.pid, &status, 0) < 0 && errno == EINTR) {}
            stopped = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    probe = ChildProbe{};
    if (tooLong) return answer;
    if (stopped) {
        answer.outcome = ProbeAnswer::TimedOut;
    } else if (exited && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty() && text.back() == '\n') {
        text.pop_back();
        answer.outcome = ProbeAnswer::Answered;
        answer.text = text;
    }
    return answer;
}

std::string AskGlRenderer() {
    // The same video driver the game would take: the hints were set before
    // the fork.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
    std::string answer;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (renderer) {
        SDL_RendererInfo info;
        const char* name = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "?";
        answer = Field(name) + "\t" + Field(GlRendererName(renderer));
        SDL_DestroyRenderer(renderer);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return answer;
}

RendererChoice ChooseRenderer(const ProbeAnswer& probe) {
    switch (probe.outcome) {
    case ProbeAnswer::TimedOut:
        return {false, "the OpenGL driver did not answer in time"};
    case ProbeAnswer::Failed:
        return {false, "asking the OpenGL driver failed"};
    case ProbeAnswer::Answered:
        break;
    }
    if (probe.text.empty()) return {false, "no accelerated renderer"};
    const size_t tab = probe.text.find('\t');
    const std::string name = probe.text.substr(0, tab);
    const std::string gl = tab == std::string::npos ? "" : probe.text.substr(tab + 1);
    if (IsSoftwareRasteriser(gl)) return {false, name + " runs on " + gl + ", a software rasteriser"};
    return {true, ""};
}

ChildProbe StartGlProbe() {
    // With no graphics device node at all, OpenGL could only be a software
    // rasteriser: it is not even asked.
    return HasGraphicsDevice("/dev") ? StartChildProbe(AskGlRenderer) : ChildProbe{};
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, ChildProbe& glProbe, std::string* description) {
    RendererChoice choice{false, "no graphics device"};
    if (glProbe.pid > 0) choice = ChooseRenderer(FinishChildProbe(glProbe, kGlProbeTimeoutMs));
    std::string why = choice.why;
    SDL_Renderer* renderer = choice.accelerated
                                 ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                                 : nullptr;
    if (choice.accelerated && !renderer) why = "no accelerated renderer";
    if (renderer) {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        const std::string gl = GlRendererName(renderer);
        if (!IsSoftwareRasteriser(gl)) {
            *description =
                std::string("accelerated (") + (info.name ? info.name : "?") + (gl.empty() ? "" : ", ") + gl + ")";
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
