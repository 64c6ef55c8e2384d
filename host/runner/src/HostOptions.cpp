#include "host/runner/HostOptions.h"

#include <cmath>
#include <cstdlib>

namespace host {

namespace {
constexpr double kMaxSeconds = 24 * 60 * 60;
}

HostOptions HostOptions::parse(int argc, const char* const* argv) {
    HostOptions o;
    auto value = [&](int& i, const std::string& flag) -> const char* {
        if (i + 1 >= argc) {
            o.error = flag + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--seconds") {
            const char* v = value(i, arg);
            if (!v) break;
            char* end = nullptr;
            const double s = std::strtod(v, &end);
            if (end == v || *end != '\0' || !std::isfinite(s) || s < 0 || s > kMaxSeconds)
                o.error = std::string("--seconds wants a number of seconds from 0 to 86400, not \"") + v + "\"";
            else {
                o.seconds = s;
                o.secondsSet = true;
            }
        } else if (arg == "--screenshot" || arg == "--script") {
            const char* v = value(i, arg);
            if (!v) break;
            if (!*v) {
                o.error = arg + " needs a file name";
                break;
            }
            (arg == "--screenshot" ? o.screenshot : o.script) = v;
        } else {
            o.error = "unknown argument \"" + arg + "\"";
        }
    }
    return o;
}

std::string HostOptions::usage(const std::string& program) {
    return "usage: " + program +
           " [--seconds N] [--screenshot FILE] [--script FILE] [--window] [--demo] [--help]\n"
           "  --seconds N        run N seconds of game time at 60 frames per second (default 5;\n"
           "                     with a script, until it ends; with a window, until it is closed)\n"
           "  --screenshot FILE  write the last frame as a PNG\n"
           "  --script FILE      play a script of taps, drags and waits by node name:\n"
           "                       wait SECONDS | tap NODE | drag NODE TO_NODE [SECONDS]\n"
           "  --window           show the frames in a window (mouse = touches, Escape = back)\n"
           "  --demo             the engine's demo ward in place of the game\n"
           "  --help             this text\n"
           "The game's writable folder is $ND_WRITABLE_PATH, else a fresh temporary folder.\n";
}

int HostOptions::frameCount() const {
    const double frames = std::round(seconds * 60.0);
    return frames < 1 ? 1 : static_cast<int>(frames);
}

}  // namespace host
