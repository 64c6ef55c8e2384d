#pragma once
// game-host's command line:
//   --seconds N        run N seconds of game time at 60 frames per second (default 5), then stop
//   --screenshot FILE  write the last frame as a PNG
//   --script FILE      play a script of taps, drags and waits (see HostScript.h)
//   --record FILE      write the session's touches and frames as a script that replays it
//   --marks DIR        at each mark of the script, the frame (DIR/NAME.png) and the store (DIR/NAME.xml)
//   --window           show the frames in a window (needs a display); mouse = touches, Escape = back
//   --demo             the engine's demo ward in place of the game
//   --help             list the flags
// and, for game-host's own tests (not in the usage):
//   --dump-maps FILE   at the end of the run, the process's memory map (/proc/self/maps) to FILE
//   --unpaced          in a window, each frame at once after the one before (not 60 a second)
//   --no-sync          files written (the store, marks, photos) are not waited for on the disk (fsync);
//                      still written whole (a temporary file renamed over the old)
//   --keep-pictures    the asset pack's pictures stay decoded for the run (the game drops the textures
//                      no scene holds whenever it builds a scene, and would decode them again)
#include <string>

namespace host {

struct HostOptions {
    double seconds = 5.0;
    /// True when --seconds was given (a window or a script then stops there, not at its own end).
    bool secondsSet = false;
    std::string screenshot;
    std::string script;
    std::string record;
    std::string marks;
    bool window = false;
    bool demo = false;
    bool help = false;
    std::string dumpMaps;
    bool unpaced = false;
    bool noSync = false;
    bool keepPictures = false;
    /// Set when the command line could not be read; the host prints it with the usage and exits 2.
    std::string error;

    static HostOptions parse(int argc, const char* const* argv);
    static std::string usage(const std::string& program);
    /// Frames to run at 60 per second (at least one).
    int frameCount() const;
};

}  // namespace host
