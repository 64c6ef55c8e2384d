/*
 * Turns the command line into a filled HostOptions, and the requested seconds into a number of
 * frames. Parsing goes left to right over the defaults and stops at the first problem, which it
 * leaves as text in the error field instead of throwing or exiting. The caller therefore has to
 * look at error before using the other fields. The help text is a separate fixed string that
 * parsing does not consult, so a changed flag has to be changed in both places.
 */
#include "host/runner/HostOptions.h"

#include <cmath>
#include <cstdlib>

namespace host {

namespace {
// A day, the 86400 in the error text below. It also keeps frameCount within an int: 86400 * 60 is
// 5184000.
constexpr double kMaxSeconds = 24 * 60 * 60;
}

HostOptions HostOptions::parse(int argc, const char* const* argv) {
    HostOptions o;
    // Takes the argument after a flag and moves the loop's own index onto it, so the loop's ++i
    // then steps past it. For "--seconds 10" at index 1 it answers argv[2] and leaves i at 2; the
    // loop goes on at 3.
    auto value = [&](int& i, const std::string& flag) -> const char* {
        if (i + 1 >= argc) {
            o.error = flag + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    // The error test in the condition keeps the first message from being overwritten by a later
    // one. A flag given twice keeps its last value.
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        // A null entry is read as empty text, which matches no flag and ends as an unknown
        // argument.
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--unpaced") {
            o.unpaced = true;
        } else if (arg == "--no-sync") {
            o.noSync = true;
        } else if (arg == "--keep-pictures") {
            o.keepPictures = true;
        } else if (arg == "--seconds") {
            const char* v = value(i, arg);
            if (!v) break;
            char* end = nullptr;
            const double s = std::strtod(v, &end);
            // end == v means no number was read, and a character left at end refuses text such as
            // "5s". strtod also accepts "nan", which would slip through both range comparisons, so
            // isfinite is needed.
            if (end == v || *end != '\0' || !std::isfinite(s) || s < 0 || s > kMaxSeconds)
                o.error = std::string("--seconds wants a number of seconds from 0 to 86400, not \"") + v + "\"";
            else {
                o.seconds = s;
                // Lets the host tell an explicit "--seconds 5" from the default of 5.
                o.secondsSet = true;
            }
        } else if (arg == "--screenshot" || arg == "--script" || arg == "--record" || arg == "--marks" ||
                   arg == "--dump-maps") {
            const char* v = value(i, arg);
            if (!v) break;
            // These fields are empty when their flag is absent, so an empty value could not be
            // told from no flag at all. The conditional chain below yields a reference to the
            // chosen string, and the assignment writes straight into that field.
            if (!*v) {
                o.error = arg + (arg == "--marks" ? " needs a folder name" : " needs a file name");
                break;
            }
            (arg == "--screenshot" ? o.screenshot
             : arg == "--script"   ? o.script
             : arg == "--record"   ? o.record
             : arg == "--marks"    ? o.marks
                                   : o.dumpMaps) = v;
        } else {
            o.error = "unknown argument \"" + arg + "\"";
        }
    }
    return o;
}

// The adjacent literals join into one string, so each printed line needs its own "\n". Limits and
// defaults are written out by hand: the 5 seconds repeats HostOptions and the 30 repeats
// kDefaultWaitFor, so they have to change together.
std::string HostOptions::usage(const std::string& program) {
    return "usage: " + program +
           " [--seconds N] [--screenshot FILE] [--script FILE] [--record FILE] [--marks DIR] [--window] [--demo]"
           " [--help]\n"
           "  --seconds N        run N seconds of game time at 60 frames per second (default 5;\n"
           "                     with a script, until it ends; with a window, until it is closed)\n"
           "  --screenshot FILE  write the last frame as a PNG\n"
           "  --script FILE      play a script, one step a line ('#' starts a comment):\n"
           "                       wait SECONDS | tap NODE | drag NODE TO_NODE [SECONDS]\n"
           "                         (a node is NAME or NAME@DX,DY, moved by design points; TO_NODE may be\n"
           "                         a way A>B>C that the finger follows; NAME may be A|B|C, the first\n"
           "                         of them with a visible node)\n"
           "                       waitfor NODE [SECONDS]  until a visible node of that name is there\n"
           "                                               (at most SECONDS, default 30)\n"
           "                       mark NAME     a named point of the run (see --marks)\n"
           "                       frames N      N frames pass\n"
           "                       down X Y | move X Y | up X Y   a touch in view pixels (origin top left)\n"
           "                       back          the back key\n"
           "                     settings, before the first step:\n"
           "                       clock SECONDS  the wall clock at launch (seconds since 1970, UTC)\n"
           "                       seed N         every random generator seeded with N\n"
           "  --record FILE      write the session's touches, back keys and frames (headless or in a\n"
           "                     window) as a script that --script replays frame for frame\n"
           "  --marks DIR        at each mark NAME of the script, write the frame as DIR/NAME.png and\n"
           "                     the game's store as DIR/NAME.xml\n"
           "  --window           show the frames in a window (mouse = touches, Escape = back)\n"
           "  --demo             the engine's demo ward in place of the game\n"
           "  --help             this text\n"
           "The game's writable folder is $ND_WRITABLE_PATH, else a fresh temporary folder.\n";
}

int HostOptions::frameCount() const {
    // Rounds to the nearest frame instead of cutting off: 2.51 s is 150.6 frames and gives 151.
    // Zero seconds rounds to 0 and is raised to 1, so there is a last frame to save.
    const double frames = std::round(seconds * 60.0);
    return frames < 1 ? 1 : static_cast<int>(frames);
}

}  // namespace host
