// game-host's window module (SDL2): shows each frame, turns the left mouse button into a finger,
// Escape into the back key, minimising into the background; message boxes really show. Frames are
// paced at 60 a second, unless the session asks for them as fast as they come.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "WindowModule.h"

namespace gamehost {

namespace {

struct Sdl {
    WindowSession& session;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    explicit Sdl(WindowSession& s) : session(s) {}
    ~Sdl() {
        session.showMessageBoxesWith({});
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

bool fail(const char* what) {
    std::fprintf(stderr, "game-host: %s: %s\n", what, SDL_GetError());
    return false;
}

/// Copies the frame (memory rows bottom-up, RGBA bytes, opaque) into the streaming texture top-down.
bool upload(SDL_Texture* texture, const uint8_t* frame, int w, int h) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    for (int row = 0; row < h; ++row)
        std::memcpy(static_cast<uint8_t*>(pixels) + size_t(row) * pitch, frame + size_t(h - 1 - row) * w * 4,
                    size_t(w) * 4);
    SDL_UnlockTexture(texture);
    return true;
}

/// Writes what the window shows, at the window's own size, as a picture.
bool saveWindowPicture(WindowSession& session, SDL_Renderer* renderer, const std::string& path) {
    int lw = 0, lh = 0, w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    SDL_RenderSetLogicalSize(renderer, 0, 0);  // read in window pixels
    const bool sized = SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0;
    std::vector<uint8_t> pixels(sized ? size_t(w) * h * 4 : 0);
    const bool read = sized && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0;
    SDL_RenderSetLogicalSize(renderer, lw, lh);
    if (!read) return fail("cannot read the window back");
    return session.savePicture(pixels.data(), w, h, path);
}

bool run(WindowSession& session, const std::string& screenshotPath) {
    SDL_SetMainReady();
    // The game draws each frame itself; it goes to the window as it is (through X shared memory), not
    // through an OpenGL context, which on a machine without a graphics card is a software rasterizer
    // with a thread on every core. The environment's SDL_FRAMEBUFFER_ACCELERATION still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");
    Sdl sdl(session);
    const int w = session.frameWidth(), h = session.frameHeight();

    // A window of the frame's size, shrunk (keeping the frame's proportion) when the screen is smaller.
    int ww = w, wh = h;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < wh + 40) {
        const double s = double(usable.h - 40) / wh;
        ww = std::max(1, int(ww * s));
        wh = std::max(1, int(wh * s));
    }
    sdl.window = SDL_CreateWindow("Nurse Day", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, SDL_WINDOW_SHOWN);
    if (!sdl.window) return fail("cannot open a window");
    // The software renderer shows the frame pixel for pixel (and reads it back the same way).
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) return fail("cannot draw into the window");
    SDL_RenderSetLogicalSize(sdl.renderer, w, h);  // mouse events arrive in frame pixels
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!sdl.texture) return fail("cannot make the frame texture");
    SDL_Window* window = sdl.window;
    session.showMessageBoxesWith([window](const std::string& title, const std::string& text) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window);
    });

    const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
    Uint64 nextFrame = SDL_GetPerformanceCounter();
    bool fingerDown = false, closed = false;
    auto present = [&] {
        if (const uint8_t* frame = session.framePixels()) upload(sdl.texture, frame, w, h);
        SDL_RenderClear(sdl.renderer);
        SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    };
    present();  // the launch frame
    SDL_RenderPresent(sdl.renderer);

    while (!closed && !session.done()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: closed = true; break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && !fingerDown) {
                        fingerDown = true;
                        session.touch(WindowSession::Touch::Began, float(e.button.x), float(e.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (fingerDown) session.touch(WindowSession::Touch::Moved, float(e.motion.x), float(e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && fingerDown) {
                        fingerDown = false;
                        session.touch(WindowSession::Touch::Ended, float(e.button.x), float(e.button.y));
                    }
                    break;
                case SDL_KEYUP:
                    // The back key, pressed and released as the key comes up (as a script replays it).
                    if (e.key.keysym.sym == SDLK_ESCAPE) session.back();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) session.pause();
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED) session.resume();
                    break;
                default: break;
            }
        }
        if (closed) break;
        if (!session.paused()) {
            session.frame();
            present();
            const bool last = session.done();
            if (last && !screenshotPath.empty() && !saveWindowPicture(session, sdl.renderer, screenshotPath)) return false;
            SDL_RenderPresent(sdl.renderer);
        }
        if (!session.paced()) continue;
        nextFrame += ticksPerFrame;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < nextFrame)
            SDL_Delay(Uint32((nextFrame - now) * 1000 / SDL_GetPerformanceFrequency()));
        else
            nextFrame = now;  // running late: do not try to catch up
    }
    if (closed && !screenshotPath.empty()) {
        present();
        if (!saveWindowPicture(session, sdl.renderer, screenshotPath)) return false;
    }
    return true;
}

}  // namespace

}  // namespace gamehost

extern "C" __attribute__((visibility("default"))) bool gameHostRunInWindow(int interfaceVersion,
                                                                           gamehost::WindowSession& session,
                                                                           const char* screenshotPath) {
    if (interfaceVersion != gamehost::kWindowInterfaceVersion) {
        std::fprintf(stderr, "game-host: the window module was built for another game-host (interface %d, not %d)\n",
                     gamehost::kWindowInterfaceVersion, interfaceVersion);
        return false;
    }
    return gamehost::run(session, screenshotPath ? screenshotPath : "");
}
static_assert(std::is_same_v<decltype(&gameHostRunInWindow), gamehost::RunInWindowEntry>,
              "the entry game-host looks up");
