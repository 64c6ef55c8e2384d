#pragma once
// A script of what a player does, one step per line, by node name:
//
//   # the start scene's play button, then drag a sponge onto the patient
//   wait 1.5
//   tap PlayButton
//   drag Sponge Patient 0.5      (from one node to another in 0.5 s; the default is 0.25 s)
//   drag Tweezers Splinter>Tray 1     (a way through nodes, each leg an equal share of the time)
//   drag Plier Eye@0,-24              (a node's centre moved by design points: x right, y up)
//
// Node names are looked up anywhere in the running scene (depth first, visible nodes only) at the
// moment the step starts, or by a finder the host gives (the test driver looks in the overlay too); a
// tap or drag lands on the node's centre in world space.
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
    enum class Kind { Wait, Tap, Drag };
    Kind kind = Kind::Wait;
    double seconds = 0;  // wait: how long; drag: its duration
    std::string node;    // tap, drag: the node touched first
    std::string target;  // drag: where the finger goes
    std::vector<std::string> via;  // drag: the nodes the finger passes on its way, in order
    int line = 0;
};

struct HostScript {
    std::vector<ScriptStep> steps;
    /// Set when the text could not be read: "script line N: ...".
    std::string error;

    static HostScript parse(const std::string& text);
};

enum class TouchPhase { Began, Moved, Ended };

/// Plays a script frame by frame, turning steps into touches handed to `touch` (which the host wires
/// to the engine's touch dispatch).
class ScriptPlayer {
public:
    using TouchSink = std::function<void(TouchPhase phase, const engine::Vec2& worldPoint)>;
    /// Answers the node a step names (null when there is none).
    using NodeFinder = std::function<engine::Node*(const std::string& name)>;

    ScriptPlayer(HostScript script, TouchSink touch);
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
    TouchSink _touch;
    size_t _index = 0;
    double _elapsed = 0;  // in the current step
    bool _started = false;
    engine::Vec2 _from, _to;
    std::vector<engine::Vec2> _path;  // a drag's points, from the first to the last
    std::vector<std::string> _problems;
};

}  // namespace host
