/*
 * Builds layout JSON text by string concatenation and hands it to the loader's compiler. Node and
 * timeline specs store values already rendered as JSON, so their toJson() methods only join
 * pieces, and nothing is checked against the schema until toBinary() or a JSON load. LayoutSpec
 * joins the root and the timeline into one document, which then goes to a file or straight to the
 * Loader. The name tables here are indexed by enum value, so they must keep the order of
 * CallbackType, Ease and TimelineProperty.
 */
#include "engine/layout/LayoutBuilder.h"

#include <cstdio>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/layout/Loader.h"

namespace engine::layout {

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass through unchanged; as a signed char
    // they would be negative and fall into the control-character branch.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string NodeSpec::num(float v) {
    char buf[32];
    // Nine significant digits are enough for a float to read back as the same value; 0.1f is
    // written as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string NodeSpec::vec(float x, float y) { return "{\"x\": " + num(x) + ", \"y\": " + num(y) + "}"; }

// An empty name and the kind "Node" are left unwritten, so a default-made spec has no fields and
// prints as {}.
NodeSpec::NodeSpec(std::string name, std::string kind) {
    if (!name.empty()) field("name", jsonString(name));
    if (kind != "Node") this->kind(kind);
}

NodeSpec& NodeSpec::color(int r, int g, int b) {
    return field("color", "{\"r\": " + std::to_string(r) + ", \"g\": " + std::to_string(g) + ", \"b\": " + std::to_string(b) + "}");
}

NodeSpec& NodeSpec::callback(const std::string& name, CallbackType type) {
    static const char* kTypes[] = {"None", "Click", "Touch", "Event"};
    field("callback_name", jsonString(name));
    // The mask keeps the index inside the four-entry table; Click is 1 and gives "Click".
    return field("callback_type", jsonString(kTypes[static_cast<int>(type) & 3]));
}

NodeSpec& NodeSpec::options(const std::string& table, const std::string& json) {
    // On a first call the table name goes in ahead of the object, and toJson() keeps that order.
    field("options_type", jsonString(table));
    return field("options", json);
}

// The value goes in verbatim, so text must already be quoted with jsonString. A repeated name
// keeps its first position: tag(1) then tag(2) leaves one "tag" entry, with 2.
NodeSpec& NodeSpec::field(const std::string& name, const std::string& json) {
    for (auto& f : _fields) {
        if (f.first == name) {
            f.second = json;
            return *this;
        }
    }
    _fields.emplace_back(name, json);
    return *this;
}

// Takes the child by value, so finish it before adding: later changes to the caller's object don't
// reach this tree. The parent is returned, so chained calls go on setting the parent.
NodeSpec& NodeSpec::add(NodeSpec child) {
    _children.push_back(std::move(child));
    return *this;
}

std::string NodeSpec::toJson() const {
    std::string out = "{";
    bool first = true;
    for (auto& [name, value] : _fields) {
        if (!first) out += ", ";
        first = false;
        out += jsonString(name) + ": " + value;
    }
    if (!_children.empty()) {
        if (!first) out += ", ";
        out += "\"children\": [";
        for (size_t i = 0; i < _children.size(); ++i) {
            if (i) out += ", ";
            out += _children[i].toJson();
        }
        out += "]";
    }
    return out + "}";
}

TimelineSpec& TimelineSpec::animation(const std::string& name, int start, int end) {
    _animations.push_back("{\"name\": " + jsonString(name) + ", \"start\": " + std::to_string(start) +
                          ", \"end\": " + std::to_string(end) + "}");
    return *this;
}

// Key frames with the same action tag and property share a track: two position keys for tag 7 make
// one track, and an opacity key for tag 7 starts another. Frames stay in call order, with no
// sorting here.
TimelineSpec& TimelineSpec::key(int actionTag, TimelineProperty property, int frame, const std::string& json, bool tween,
                                Ease ease) {
    static const char* kEases[] = {"Linear", "SineIn", "SineOut", "SineInOut", "QuadIn", "QuadOut", "QuadInOut",
                                   "CubicIn", "CubicOut", "CubicInOut", "BackIn", "BackOut", "BackInOut"};
    std::string key = "{\"frame\": " + std::to_string(frame);
    // Tween and ease are written only when they differ from KeyFrame's defaults, true and Linear.
    // The ease indexes its table unmasked, so it must be a declared enumerator.
    if (!tween) key += ", \"tween\": false";
    if (ease != Ease::Linear) key += ", \"ease\": " + jsonString(kEases[static_cast<int>(ease)]);
    if (!json.empty()) key += ", " + json;
    key += "}";
    for (Track& t : _tracks) {
        if (t.actionTag == actionTag && t.property == property) {
            t.frames.push_back(key);
            return *this;
        }
    }
    // New tracks go last; track order decides which of two events on the same frame fires first.
    _tracks.push_back(Track{actionTag, property, {key}});
    return *this;
}

TimelineSpec& TimelineSpec::position(int tag, int frame, float x, float y, bool tween) {
    return key(tag, TimelineProperty::Position, frame, "\"point\": " + NodeSpec::vec(x, y), tween);
}
TimelineSpec& TimelineSpec::scale(int tag, int frame, float x, float y, bool tween) {
    return key(tag, TimelineProperty::Scale, frame, "\"point\": " + NodeSpec::vec(x, y), tween);
}
TimelineSpec& TimelineSpec::rotation(int tag, int frame, float degrees, bool tween) {
    return key(tag, TimelineProperty::Rotation, frame, "\"value\": " + NodeSpec::num(degrees), tween);
}
TimelineSpec& TimelineSpec::opacity(int tag, int frame, int opacity, bool tween) {
    return key(tag, TimelineProperty::Opacity, frame, "\"opacity\": " + std::to_string(opacity), tween);
}
TimelineSpec& TimelineSpec::visible(int tag, int frame, bool visible) {
    // Visibility has no values in between, so its keys are never tweened.
    return key(tag, TimelineProperty::Visible, frame, std::string("\"visible\": ") + (visible ? "true" : "false"), false);
}
TimelineSpec& TimelineSpec::event(int tag, int frame, const std::string& name) {
    return key(tag, TimelineProperty::Event, frame, "\"event\": " + jsonString(name), false);
}

std::string TimelineSpec::toJson() const {
    static const char* kProps[] = {"Position", "Scale", "Rotation", "Skew", "Opacity", "Color", "Visible", "Texture", "Event"};
    std::string out = "{\"frame_count\": " + std::to_string(_frameCount) + ", \"speed\": " + NodeSpec::num(_speed);
    out += ", \"animations\": [";
    for (size_t i = 0; i < _animations.size(); ++i) out += (i ? ", " : "") + _animations[i];
    out += "], \"tracks\": [";
    for (size_t i = 0; i < _tracks.size(); ++i) {
        const Track& t = _tracks[i];
        out += (i ? ", " : "");
        out += "{\"action_tag\": " + std::to_string(t.actionTag) + ", \"property\": " +
               jsonString(kProps[static_cast<int>(t.property)]) + ", \"frames\": [";
        for (size_t k = 0; k < t.frames.size(); ++k) out += (k ? ", " : "") + t.frames[k];
        out += "]}";
    }
    return out + "]}";
}

std::string LayoutSpec::toJson() const {
    std::string out = "{\"version\": \"1\", \"root\": " + root.toJson();
    // empty() doesn't look at the speed, so a timeline with only a speed set is left out.
    if (!timeline.empty()) out += ", \"timeline\": " + timeline.toJson();
    return out + "}\n";
}

std::vector<uint8_t> LayoutSpec::toBinary() const {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!compileJson(toJson(), bytes, &error)) {
        log("LayoutSpec: the layout does not fit the schema: %s", error.c_str());
        // Empty bytes are the failure signal that writeFile and load test for, so no partial
        // output may remain.
        bytes.clear();
    }
    return bytes;
}

bool LayoutSpec::writeFile(const std::string& path) const {
    Format format = Loader::formatForPath(path);
    if (format == Format::Json) return FileUtils::getInstance()->writeStringToFile(toJson(), path);
    // Any name that isn't a JSON one gets the binary bytes, unknown extensions included. When
    // compiling fails, it returns before touching the file.
    std::vector<uint8_t> bytes = toBinary();
    if (bytes.empty()) return false;
    return FileUtils::getInstance()->writeDataToFile(bytes, path);
}

Node* LayoutSpec::load(bool json) const {
    if (json) {
        // A named string keeps the text alive while the loader reads through the pointer.
        std::string text = toJson();
        return Loader::createNodeFromData(reinterpret_cast<const uint8_t*>(text.data()), text.size(), Format::Json, "<spec>");
    }
    std::vector<uint8_t> bytes = toBinary();
    if (bytes.empty()) return nullptr;
    return Loader::createNodeFromData(bytes.data(), bytes.size(), Format::Binary, "<spec>");
}

}  // namespace engine::layout
