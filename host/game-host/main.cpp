// game-host: runs the game as the Android host would, through its application object, at 60 frames
// per second of game time: headless by default, in a window with --window. The assets come from the
// built asset pack ($ND_ASSET_ROOT, else the build's own). --demo runs the engine's demo ward instead.
// The game stays offline unless $ND_CONFIG_SERVER names the configuration server to ask.
//
//   game-host --seconds 3 --screenshot shot.png     3 s headless, then the last frame as a PNG
//   game-host --script route.txt                    taps, drags and waits by node name, to the end
//   game-host --window --record play.txt            a window until it is closed; what was played, as a script
//   game-host --script play.txt --marks out/        the same again, with a frame and the store at each mark
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "App/AppConfigAux.h"
#include "App/GameApplication.h"
#include "DemoApp.h"
#include "HostSession.h"
#include "WindowHost.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "host/driver/Driver.h"
#include "host/runner/HostOptions.h"
#include "host/runner/HostScript.h"

namespace {

constexpr engine::Size kScreen(540, 960);  // a phone in portrait, at half its pixels

bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = "game-host";
    const host::HostOptions options = host::HostOptions::parse(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), options.error.c_str(), host::HostOptions::usage(program).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", host::HostOptions::usage(program).c_str());
        return 0;
    }

    std::optional<host::HostScript> script;
    if (!options.script.empty()) {
        std::string text;
        if (!readText(options.script, text)) {
            std::fprintf(stderr, "%s: cannot read the script %s\n", program.c_str(), options.script.c_str());
            return 2;
        }
        script = host::HostScript::parse(text);
        if (!script->error.empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), options.script.c_str(), script->error.c_str());
            return 2;
        }
    }

    bool window = options.window;
    if (window && !gamehost::displayAvailable()) {
        std::fprintf(stderr, "%s: --window needs a display (DISPLAY is not set); running headless\n", program.c_str());
        window = false;
    }
    // The window's libraries are loaded only now, for a window: a headless run maps none of them.
    std::unique_ptr<gamehost::WindowModule> windowModule;
    if (window) {
        std::string error;
        windowModule = gamehost::WindowModule::open(error);
        if (!windowModule) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            return 1;
        }
    }

    if (options.noSync) engine::FileUtils::setDurableWrites(false);
    host::DriverOptions driverOptions;
    driverOptions.frameSize = kScreen;
    // The script's settings fix the wall clock and the random numbers; a recording keeps what the run had.
    host::ScriptSettings settings;
    if (script) settings = script->settings;
    if (settings.clock) driverOptions.startTime = *settings.clock;
    settings.clock = driverOptions.startTime;
    if (const char* folder = std::getenv("ND_WRITABLE_PATH"); folder && *folder) driverOptions.writableFolder = folder;
    driverOptions.drawEveryFrame = window;
    host::Driver driver(driverOptions);
    // The game reads its assets under "sd/" of the asset root, as from the app's package.
    const char* assetRoot = std::getenv("ND_ASSET_ROOT");
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(assetRoot && *assetRoot ? assetRoot : ND_ASSET_ROOT);
    if (options.keepPictures)
        engine::TextureCache::keepDecodedPicturesUnder({engine::FileUtils::getInstance()->getDefaultResourceRootPath()});
    const char* configServer = std::getenv("ND_CONFIG_SERVER");
    AppConfigAux::setServerAddress(configServer ? configServer : "");
    settings.applySeed();
    const bool launched = options.demo ? driver.launch<gamehost::DemoApp>() : driver.launch<GameApplication>();
    if (!launched) {
        std::fprintf(stderr, "%s: the game did not launch\n", program.c_str());
        return 1;
    }

    gamehost::HostSession session(driver, options, std::move(script), window, settings);
    bool ok = true;
    if (window) {
        ok = windowModule->run(session, options.screenshot, !options.unpaced);
    } else {
        while (!session.done()) session.frame();
        if (!options.screenshot.empty()) ok = driver.saveScreenshot(options.screenshot);
    }

    // The libraries the run has loaded, for the test that a headless run loads no window library.
    if (!options.dumpMaps.empty()) {
        std::string maps;  // read as a stream: the file reports no size
        const bool read = readText("/proc/self/maps", maps);
        std::ofstream out(options.dumpMaps, std::ios::binary | std::ios::trunc);
        out << maps;
        out.close();
        if (!read || !out) {
            std::fprintf(stderr, "%s: cannot write the memory map to %s\n", program.c_str(), options.dumpMaps.c_str());
            ok = false;
        }
    }

    if (const auto recording = session.recording()) {
        std::ofstream out(options.record, std::ios::binary | std::ios::trunc);
        out << *recording;
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write the recording %s\n", program.c_str(), options.record.c_str());
            ok = false;
        } else {
            std::printf("%s: recording written to %s\n", program.c_str(), options.record.c_str());
        }
    }

    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    std::printf("%s: ran %llu frames (%.2f s of game time)%s; running scene: %s\n", program.c_str(),
                static_cast<unsigned long long>(driver.frames()), driver.seconds(), window ? " in a window" : "",
                scene ? (scene->getName().empty() ? "(unnamed)" : scene->getName().c_str()) : "none");
    if (ok && !options.screenshot.empty()) {
        std::error_code ec;
        const auto where = std::filesystem::absolute(options.screenshot, ec);
        std::printf("%s: screenshot written to %s\n", program.c_str(), (ec ? options.screenshot : where.string()).c_str());
    }
    struct rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) == 0)
        std::printf("%s: peak memory %.1f MB\n", program.c_str(), static_cast<double>(usage.ru_maxrss) / 1024.0);
    for (const std::string& problem : session.problems()) std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
    if (session.scriptUnfinished()) std::fprintf(stderr, "%s: the script had not ended when the run did\n", program.c_str());
    if (!ok) return 1;
    return session.problems().empty() ? 0 : 1;
}
