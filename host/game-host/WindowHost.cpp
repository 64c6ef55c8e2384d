/*
 * Joins a running HostSession to the window module, a shared library found beside the program.
 * WindowModule::open loads the library and looks up its one entry; run then wraps the session in
 * an adapter and hands it over, so the module pulls frames and pushes input without knowing the
 * engine. Touches and the back key go through the session, which records them when it is
 * recording, while pausing goes straight to the driver.
 */
#include "WindowHost.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "HostSession.h"
#include "engine/core/Director.h"
#include "engine/core/MessageBox.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace gamehost {

bool displayAvailable() {
    // A variable that is set but empty counts as absent, so DISPLAY="" still means no display.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

namespace {

/// The session as the window module sees it.
class SessionInWindow final : public WindowSession {
public:
    SessionInWindow(HostSession& session, bool paced) : _session(session), _driver(session.driver()), _paced(paced) {}
    // Takes the handler back however the module's run ended, so the engine keeps no function that
    // refers to a closed window.
    ~SessionInWindow() { engine::MessageBoxRecorder::setHandler({}); }

    // Rounded, not cut off, so a size held as 539.9999 still gives 540.
    int frameWidth() const override { return int(std::lround(engine::Director::getInstance()->getFrameSize().width)); }
    int frameHeight() const override { return int(std::lround(engine::Director::getInstance()->getFrameSize().height)); }
    const uint8_t* framePixels() const override {
        const engine::Texture2D* frame = _driver.surface().getFrame();
        // The module copies width * height * 4 bytes from this pointer, so a frame of any other
        // size is withheld. On null the module leaves its texture as it was.
        if (!frame || frame->getPixelsWide() != frameWidth() || frame->getPixelsHigh() != frameHeight()) return nullptr;
        return reinterpret_cast<const uint8_t*>(frame->data());
    }
    bool done() const override { return _session.done(); }
    bool paced() const override { return _paced; }
    bool paused() const override { return _driver.isPaused(); }
    void frame() override { _session.frame(); }
    void touch(Touch phase, float x, float y) override {
        _session.touchInView(phase == Touch::Began   ? host::TouchPhase::Began
                             : phase == Touch::Moved ? host::TouchPhase::Moved
                                                     : host::TouchPhase::Ended,
                             engine::Vec2(x, y));
    }
    void back() override { _session.backKey(); }
    void pause() override { _driver.pause(); }
    void resume() override { _driver.resume(); }

    bool savePicture(const uint8_t* rgba, int width, int height, const std::string& path) override {
        engine::RefPtr<engine::Image> picture(engine::Image::create());
        // The size is widened before multiplying; 540 x 960 gives 2,073,600 bytes. Saving is tried
        // only once the pixels have been accepted.
        if (!picture->initWithRawData(rgba, size_t(width) * height * 4, width, height, engine::PixelFormat::RGBA8888) ||
            !picture->saveToFile(path, /*asRGB=*/false)) {
            std::fprintf(stderr, "game-host: cannot write the screenshot %s\n", path.c_str());
            return false;
        }
        return true;
    }
    void showMessageBoxesWith(std::function<void(const std::string&, const std::string&)> show) override {
        if (!show) {
            engine::MessageBoxRecorder::setHandler({});
            return;
        }
        engine::MessageBoxRecorder::setHandler(
            [show = std::move(show)](const engine::MessageBoxRecord& box) { show(box.title, box.text); });
    }

private:
    HostSession& _session;
    host::Driver& _driver;
    bool _paced;
};

}  // namespace

std::unique_ptr<WindowModule> WindowModule::open(std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolved from the running program, so the module is found whatever the working directory; if
    // the link cannot be read, the working directory is used.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    const fs::path module = (ec ? fs::path(".") : program.parent_path()) / ND_WINDOW_MODULE;
    // Kept open to the end of the process: the window system's libraries keep threads and exit handlers.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading dlerror also clears it, so the text is fetched once and kept.
        const char* why = ::dlerror();
        error = "--window needs the window module " + module.string() + ": " + (why ? why : "it cannot be opened");
        return nullptr;
    }
    // The cast cannot check the function's type; the interface version passed in run guards
    // against a mismatch.
    auto entry = reinterpret_cast<RunInWindowEntry>(::dlsym(handle, kRunInWindowSymbol));
    if (!entry) {
        error = "the window module " + module.string() + " has no " + kRunInWindowSymbol;
        ::dlclose(handle);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<WindowModule>(new WindowModule(entry));
}

bool WindowModule::run(HostSession& session, const std::string& screenshotPath, bool paced) const {
    SessionInWindow window(session, paced);
    // An empty path becomes null, which the module takes as no picture wanted.
    return _entry(kWindowInterfaceVersion, window, screenshotPath.empty() ? nullptr : screenshotPath.c_str());
}

}  // namespace gamehost
