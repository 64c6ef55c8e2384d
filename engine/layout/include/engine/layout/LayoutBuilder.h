#pragma once
// Layouts written from C++: a quick way for tests (of the engine and of the game) to make a small layout
// without a file of their own. A LayoutSpec writes the layout's JSON; toBinary() compiles it to ".csb"
// bytes; writeFile picks the format by the name's extension.
//
//     using namespace engine::layout;
//     LayoutSpec spec(NodeSpec("root", "Layer").className("MyLayer").size(480, 320)
//                         .add(NodeSpec("play").callback("playCallback").actionTag(7).position(10, 20)));
//     spec.timeline.frameCount(30).animation("pop", 0, 10).position(7, 0, 0, 0).position(7, 10, 100, 0);
//     Node* root = spec.load();
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/layout/LayoutInfo.h"
#include "engine/layout/Timeline.h"

namespace engine {
class Node;
}

namespace engine::layout {

/// A JSON string literal (quoted and escaped).
std::string jsonString(const std::string& text);

class NodeSpec {
public:
    explicit NodeSpec(std::string name = "", std::string kind = "Node");

    NodeSpec& kind(const std::string& kind) { return field("kind", jsonString(kind)); }
    NodeSpec& className(const std::string& name) { return field("class_name", jsonString(name)); }
    NodeSpec& customProperty(const std::string& text) { return field("custom_property", jsonString(text)); }
    NodeSpec& tag(int tag) { return field("tag", std::to_string(tag)); }
    NodeSpec& actionTag(int tag) { return field("action_tag", std::to_string(tag)); }
    NodeSpec& file(const std::string& nested) { return field("file", jsonString(nested)); }
    NodeSpec& position(float x, float y) { return field("position", vec(x, y)); }
    NodeSpec& anchor(float x, float y) { return field("anchor", vec(x, y)); }
    NodeSpec& size(float w, float h) { return field("size", vec(w, h)); }
    NodeSpec& scale(float x, float y) { return field("scale", vec(x, y)); }
    NodeSpec& skew(float x, float y) { return field("skew", vec(x, y)); }
    NodeSpec& rotation(float degrees) { return field("rotation", num(degrees)); }
    NodeSpec& visible(bool visible) { return field("visible", visible ? "true" : "false"); }
    NodeSpec& opacity(int opacity) { return field("opacity", std::to_string(opacity)); }
    NodeSpec& color(int r, int g, int b);
    NodeSpec& z(int z) { return field("z", std::to_string(z)); }
    NodeSpec& percentPosition(float x, float y) { return field("percent_position", vec(x, y)); }
    NodeSpec& percentSize(float w, float h) { return field("percent_size", vec(w, h)); }
    NodeSpec& callback(const std::string& name, CallbackType type = CallbackType::Click);
    /// The kind's options: a table name of the schema ("SpriteOptions", "TextOptions"...) and its JSON object.
    NodeSpec& options(const std::string& table, const std::string& json);
    /// Any other field of the node table, as its JSON value (a repeated name replaces the value).
    NodeSpec& field(const std::string& name, const std::string& json);
    NodeSpec& add(NodeSpec child);

    const std::vector<NodeSpec>& children() const { return _children; }
    std::string toJson() const;

    static std::string vec(float x, float y);
    static std::string num(float v);

private:
    std::vector<std::pair<std::string, std::string>> _fields;
    std::vector<NodeSpec> _children;
};

class TimelineSpec {
public:
    TimelineSpec& frameCount(int frames) { _frameCount = frames; return *this; }
    TimelineSpec& speed(float speed) { _speed = speed; return *this; }
    TimelineSpec& animation(const std::string& name, int start, int end);
    /// A key frame of a property of the node with `actionTag`: `json` holds the key frame's value fields,
    /// e.g. "\"point\": {\"x\": 1, \"y\": 2}" (frame, tween and ease are added here).
    TimelineSpec& key(int actionTag, TimelineProperty property, int frame, const std::string& json, bool tween = true,
                      Ease ease = Ease::Linear);
    TimelineSpec& position(int actionTag, int frame, float x, float y, bool tween = true);
    TimelineSpec& scale(int actionTag, int frame, float x, float y, bool tween = true);
    TimelineSpec& rotation(int actionTag, int frame, float degrees, bool tween = true);
    TimelineSpec& opacity(int actionTag, int frame, int opacity, bool tween = true);
    TimelineSpec& visible(int actionTag, int frame, bool visible);
    TimelineSpec& event(int actionTag, int frame, const std::string& name);

    bool empty() const { return _frameCount == 0 && _animations.empty() && _tracks.empty(); }
    std::string toJson() const;

private:
    struct Track {
        int actionTag;
        TimelineProperty property;
        std::vector<std::string> frames;
    };
    int _frameCount = 0;
    float _speed = 1;
    std::vector<std::string> _animations;
    std::vector<Track> _tracks;
};

struct LayoutSpec {
    LayoutSpec() = default;
    explicit LayoutSpec(NodeSpec rootNode) : root(std::move(rootNode)) {}

    NodeSpec root;
    TimelineSpec timeline;

    std::string toJson() const;
    /// The ".csb" bytes (empty, with a log line, when the JSON does not fit the schema).
    std::vector<uint8_t> toBinary() const;
    /// Writes JSON or binary by the extension of `path` (an absolute path or a name in the writable folder).
    bool writeFile(const std::string& path) const;
    /// Loads the tree from the binary bytes, or from the JSON with `json`.
    Node* load(bool json = false) const;
};

}  // namespace engine::layout
