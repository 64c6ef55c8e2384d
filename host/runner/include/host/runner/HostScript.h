#pragma once
// A script of what a player does, one step per line, by node name:
//
//   # the start scene's play button, then drag a sponge onto the patient
//   wait 1.5
//   tap PlayButton
//   drag Sponge Patient 0.5      (from one node to another in 0.5 s; the default is 0.25 s)
//   drag Tweezers Splinter>Tray 1     (a way through nodes, each leg an equal share of the time)
//   drag Plier Eye@0,-24              (a node's centre moved by design points: x right, y up)
//   waitfor Button_next 10            (until a visible node of that name is there, at most 10 s; default 30)
//   tap coin1|coin2|coin3             (names joined by '|': the first of them with a visible node)
//   mark clinic                       (a named point of the run: the host may save the frame and the store)
//
// Steps by position, as game-host --record writes them (points in view pixels of the screen, origin top
// left; the touches of one frame stand together, then the frames that pass):
//
//   down 270 480.5
//   frames 3                          (three frames pass)
//   move 270 400
//   up 270 400
//   back                              (the Android back key, pressed and released)
//
// Settings, before the first step, fix what a run depends on besides the touches:
//
//   clock 1718445600                  (the wall clock at launch, seconds since 1970 UTC; it moves with the frames)
//   seed 7                            (every random generator seeded with 7)
//
// Node names are looked up anywhere in the running scene (depth first, visible nodes only) at the
// moment the step starts, or by a finder the host gives (the test driver looks in the overlay too); a
// tap or drag lands on the node's centre in world space.
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace host {

struct ScriptStep {
    enum class Kind { Wait, Tap, Drag, WaitFor, Mark, Frames, Down, Move, Up, Back };
    Kind kind = Kind::Wait;
    double seconds = 0;  // wait: how long; drag: its duration; waitfor: the longest wait
    int frames = 0;      // frames: how many pass
    std::string node;    // tap, drag, waitfor: the node; mark: its name
    std::string target;  // drag: where the finger goes
    std::vector<std::string> via;  // drag: the nodes the finger passes on its way, in order
    engine::Vec2 point;  // down, move, up: where, in view pixels
    int line = 0;
};

/// What a run depends on besides the touches; unset keeps the host's own.
struct ScriptSettings {
    std::optional<std::time_t> clock;
    std::optional<uint64_t> seed;
    /// Seeds every generator of engine::Random with the seed, when there is one.
    void applySeed() const;
};

struct HostScript {
    std::vector<ScriptStep> steps;
    ScriptSettings settings;
    /// Set when the text could not be read: "script line N: ...".
    std::string error;

    static HostScript parse(const std::string& text);
};

enum class TouchPhase { Began, Moved, Ended };

/// Writes what happens in a session as a script of steps by position that replays it: the settings,
/// the touches and back keys of each frame, and the frames between them.
class ScriptRecorder {
public:
    explicit ScriptRecorder(ScriptSettings settings = {});
    /// A touch in view pixels, before the frame it belongs to runs.
    void touch(TouchPhase phase, const engine::Vec2& viewPoint);
    void back();
    /// A frame ran.
    void frame();
    uint64_t frames() const { return _frames; }
    /// The script so far (ending with the frames since the last touch).
    std::string text() const;

private:
    void line(const std::string& step);
    ScriptSettings _settings;
    std::string _steps;
    uint64_t _frames = 0;
    uint64_t _pending = 0;  // frames since the last step written
};

/// Plays a script frame by frame, turning steps into touches handed to `touch` (which the host wires
/// to the engine's touch dispatch).
class ScriptPlayer {
public:
    using TouchSink = std::function<void(TouchPhase phase, const engine::Vec2& worldPoint)>;
    /// Answers the node a step names (null when there is none).
    using NodeFinder = std::function<engine::Node*(const std::string& name)>;
    /// Where a script's input goes: touches at nodes (world points), touches by position (view pixels),
    /// the back key, and the marks it passes.
    struct Sinks {
        TouchSink touch;
        std::function<void(TouchPhase phase, const engine::Vec2& viewPoint)> viewTouch;
        std::function<void()> back;
        std::function<void(const std::string& name)> mark;
    };

    ScriptPlayer(HostScript script, TouchSink touch);
    ScriptPlayer(HostScript script, Sinks sinks);
    /// Advances by one frame of `dt` seconds against the running scene.
    void advance(float dt, engine::Node* scene);
    /// The same with nodes found by `find`.
    void advance(float dt, const NodeFinder& find);
    bool finished() const { return _index >= _script.steps.size(); }
    /// Problems met while playing (a node that was not found...), one line each; the step is skipped.
    const std::vector<std::string>& problems() const { return _problems; }

    /// The first visible node named `name` under `root` (depth first, root included), or null.
    static engine::Node* findNode(engine::Node* root, const std::string& name);
    /// The first node named `name` under `root`, hidden ones included.
    static engine::Node* findNodeIncludingHidden(engine::Node* root, const std::string& name);
    /// The centre of a node's content box in world points.
    static engine::Vec2 centreOf(engine::Node* node);
    /// A step's node reference, "name" or "name@dx,dy": the name and the offset; false when the offset
    /// is not two finite numbers.
    static bool splitReference(const std::string& reference, std::string& name, engine::Vec2& offset);

private:
    HostScript _script;
    Sinks _sinks;
    size_t _index = 0;
    double _elapsed = 0;  // in the current step
    bool _started = false;
    engine::Vec2 _from, _to;
    std::vector<engine::Vec2> _path;  // a drag's points, from the first to the last
    std::vector<std::string> _problems;
};

}  // namespace host
