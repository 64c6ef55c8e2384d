// Reader of the skeleton JSON format.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "engine/core/Codec.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

namespace {

using JsonValue = rapidjson::Value;

// Thrown inside the reader only, caught at its entry: every malformed part ends the read there.
struct ReadError {
    // The reason alone; readJson puts the source name in front of it when logging.
    std::string what;
};

// Being noreturn lets functions such as integer and parseBlend end in a call to it without a
// return value after it.
[[noreturn]] void fail(std::string what) { throw ReadError{std::move(what)}; }

// A missing key gives the fallback, but a key that is present with another type, null included,
// ends the read. The 1e30 limit lies well inside the range of float, so the cast stays finite and
// leaves room for the later scaling.
float num(const JsonValue& obj, const char* key, float fallback) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (!it->value.IsNumber()) fail(std::string("\"") + key + "\" is not a number");
    double d = it->value.GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > 1e30) fail(std::string("\"") + key + "\" is out of range");
    return static_cast<float>(d);
}

int integer(const JsonValue& obj, const char* key, int fallback) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (it->value.IsInt()) return it->value.GetInt();
    if (it->value.IsNumber()) {
        double d = it->value.GetDouble();
        if (std::isfinite(d) && std::fabs(d) < 2e9) return static_cast<int>(d);
    }
    fail(std::string("\"") + key + "\" is not an integer");
}

// Null counts as missing here, unlike in num and boolean. An "attachment" or "name" set to null
// therefore reads as the fallback, which is how a file says that a slot shows nothing.
std::string str(const JsonValue& obj, const char* key, const std::string& fallback) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || it->value.IsNull()) return fallback;
    if (!it->value.IsString()) fail(std::string("\"") + key + "\" is not a string");
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

bool boolean(const JsonValue& obj, const char* key, bool fallback) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (!it->value.IsBool()) fail(std::string("\"") + key + "\" is not true or false");
    return it->value.GetBool();
}

// The result points into the parsed document and lives as long as it does. A key holding null
// gives a pointer to that null value, not a null pointer, so arrayMember and objectMember refuse
// it.
const JsonValue* member(const JsonValue& obj, const char* key) {
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

const JsonValue* arrayMember(const JsonValue& obj, const char* key) {
    const JsonValue* v = member(obj, key);
    if (v && !v->IsArray()) fail(std::string("\"") + key + "\" is not an array");
    return v;
}

const JsonValue* objectMember(const JsonValue& obj, const char* key) {
    const JsonValue* v = member(obj, key);
    if (v && !v->IsObject()) fail(std::string("\"") + key + "\" is not an object");
    return v;
}

void requireObject(const JsonValue& v, const std::string& what) {
    if (!v.IsObject()) fail(what + " is not an object");
}

// Each number is checked in the file's own units, before the scale is applied, with the same
// limits as num.
std::vector<float> floatArray(const JsonValue& arr, const char* what, float scale = 1.0f) {
    std::vector<float> out;
    out.reserve(arr.Size());
    for (const auto& e : arr.GetArray()) {
        if (!e.IsNumber()) fail(std::string(what) + " holds a non-number");
        double d = e.GetDouble();
        if (!std::isfinite(d) || std::fabs(d) > 1e30) fail(std::string(what) + " holds a number out of range");
        out.push_back(static_cast<float>(d) * scale);
    }
    return out;
}

// Returns -1 for anything but a hexadecimal digit, which parseColor turns into a failure.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "rrggbbaa" or "rrggbb".
Color4F parseColor(const std::string& s) {
    if (s.size() != 8 && s.size() != 6) fail("colour \"" + s + "\" is not rrggbbaa");
    // Alpha starts at 1 and stays there for the six-digit form, whose loop runs only three times.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int hi = hexDigit(s[i * 2]), lo = hexDigit(s[i * 2 + 1]);
        if (hi < 0 || lo < 0) fail("colour \"" + s + "\" is not hexadecimal");
        // Maps 0 to 255 onto 0 to 1: "ff8000" gives red 1, green 128 / 255, about 0.502, and blue
        // 0.
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

// A missing key gives the fallback, while null is refused because it is not a string.
Color4F colorMember(const JsonValue& obj, const char* key, Color4F fallback) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (!it->value.IsString()) fail(std::string("\"") + key + "\" is not a colour");
    return parseColor(it->value.GetString());
}

/// "curve": "stepped" | "linear" | [cx1, cy1, cx2, cy2] | cx1 with "c2", "c3", "c4" beside it.
Curve readCurve(const JsonValue& key) {
    // A default Curve stands for linear: it is what both a missing "curve" and the name "linear"
    // return.
    Curve c;
    auto it = key.FindMember("curve");
    if (it == key.MemberEnd()) return c;
    const JsonValue& v = it->value;
    if (v.IsString()) {
        std::string s = v.GetString();
        if (s == "stepped") c.type = Curve::Type::Stepped;
        else if (s != "linear") fail("unknown curve \"" + s + "\"");
        return c;
    }
    float p[4];
    if (v.IsArray()) {
        auto vals = floatArray(v, "curve");
        if (vals.size() < 4) fail("a curve needs four numbers");
        // Numbers after the fourth are ignored here, whereas readAbsoluteCurve insists on an exact
        // count.
        std::copy(vals.begin(), vals.begin() + 4, p);
    } else if (v.IsNumber()) {
        // Goes through num for its range check. The missing companions default to 0, 1 and 1, so a
        // lone cx1 of 0.3 gives the control points (0.3, 0) and (1, 1).
        p[0] = num(key, "curve", 0);
        p[1] = num(key, "c2", 0);
        p[2] = num(key, "c3", 1);
        p[3] = num(key, "c4", 1);
    } else {
        fail("a curve is neither a name nor numbers");
    }
    c.type = Curve::Type::Bezier;
    // Time control points outside [0, 1] would make the curve fold back on itself.
    c.cx1 = std::clamp(p[0], 0.0f, 1.0f);
    // The value side is not clamped, so an ease may overshoot its end values and come back.
    c.cy1 = p[1];
    c.cx2 = std::clamp(p[2], 0.0f, 1.0f);
    c.cy2 = p[3];
    return c;
}

/// The curve of a key in the newer exports: "stepped", "linear", or four numbers per keyed value, the
/// absolute (time, value) control points of a Bezier from this key to the next.
struct AbsoluteCurve {
    bool stepped = false;
    // Empty for a linear or stepped curve. Otherwise it holds four numbers for each keyed value,
    // one value after the other, in the file's units.
    std::vector<float> points;
};

// The caller says how many values the timeline keys, because the file does not state it beside the
// curve. The points cannot be turned into fractions yet, as that needs the next key in time order;
// normaliseCurves does it once all keys are read.
AbsoluteCurve readAbsoluteCurve(const JsonValue& key, size_t values) {
    AbsoluteCurve c;
    auto it = key.FindMember("curve");
    if (it == key.MemberEnd()) return c;
    if (it->value.IsString()) {
        std::string s = it->value.GetString();
        if (s == "stepped") c.stepped = true;
        else if (s != "linear") fail("unknown curve \"" + s + "\"");
        return c;
    }
    if (!it->value.IsArray()) fail("a curve is neither a name nor numbers");
    c.points = floatArray(it->value, "curve");
    // normalisedCurve indexes the points by value without a check of its own, so the count has to
    // be exact here.
    if (c.points.size() != 4 * values)
        fail("a curve of a timeline of " + std::to_string(values) + " value(s) needs " + std::to_string(4 * values) +
             " numbers, not " + std::to_string(c.points.size()));
    return c;
}

/// Value `value`'s part of an absolute curve from (t0, v0) to (t1, v1), as a curve of the fractions.
Curve normalisedCurve(const AbsoluteCurve& c, size_t value, float t0, float t1, float v0, float v1) {
    Curve out;
    if (c.stepped) {
        out.type = Curve::Type::Stepped;
        return out;
    }
    const float dv = v1 - v0;
    // Both divisors are guarded: keys at the same time, or with practically equal values, have no
    // span to take fractions of and fall back to the default linear curve.
    if (c.points.empty() || !(t1 > t0) || std::fabs(dv) < 1e-6f) return out;  // nothing to ease
    const float* p = &c.points[4 * value];
    // From time 1, value 10 to time 3, value 30, the points (1.5, 10, 2.5, 30) become cx1 0.25,
    // cy1 0, cx2 0.75 and cy2 1. Times are clamped because Curve::apply needs x to rise steadily.
    out.type = Curve::Type::Bezier;
    out.cx1 = std::clamp((p[0] - t0) / (t1 - t0), 0.0f, 1.0f);
    out.cy1 = (p[1] - v0) / dv;
    out.cx2 = std::clamp((p[2] - t0) / (t1 - t0), 0.0f, 1.0f);
    out.cy2 = (p[3] - v0) / dv;
    return out;
}

/// Sees the key times in a timeline the reader does not apply (an array of keys, or objects of them
/// nested a few levels), so that the animation lasts as long as its last key.
template <class F>
void seeKeyTimes(const JsonValue& v, F&& seeTime, int depth = 0) {
    // Bounds the recursion on deeply nested input; times below this depth are not seen.
    if (depth > 6) return;
    if (v.IsArray()) {
        for (const auto& k : v.GetArray()) {
            if (!k.IsObject()) continue;
            auto t = k.FindMember("time");
            // A time that is missing, negative or huge is passed over without failing the read,
            // since nothing is applied from these keys. keyTime is stricter for the timelines that
            // are applied.
            if (t != k.MemberEnd() && t->value.IsNumber() && std::isfinite(t->value.GetDouble()) &&
                t->value.GetDouble() >= 0 && t->value.GetDouble() < 1e9)
                seeTime(static_cast<float>(t->value.GetDouble()));
        }
    } else if (v.IsObject()) {
        for (const auto& m : v.GetObject()) seeKeyTimes(m.value, seeTime, depth + 1);
    }
}

/// A version text "major.minor[.patch...]"; its major number, or -1 when it is not one.
int versionMajor(const std::string& s) {
    // Reading at most six digits keeps major below a million, so it cannot overflow. A seventh
    // digit is then found where a dot is needed, and the text is rejected.
    size_t i = 0, digits = 0;
    int major = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 6) major = major * 10 + (s[i++] - '0'), ++digits;
    // Demands a dot with a digit after it, so "4" alone is no version and a plain number in
    // another header field is not mistaken for one.
    if (digits == 0 || i >= s.size() || s[i] != '.' || i + 1 >= s.size() || s[i + 1] < '0' || s[i + 1] > '9')
        return -1;
    // The rest may hold digits and dots only: "4.1.23" gives 4, while "3.8-beta" gives -1.
    for (++i; i < s.size(); ++i)
        if (!((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) return -1;
    return major;
}

// Accepts just these spellings; an unknown mode ends the read, so a misspelt one is not silently
// posed as normal.
TransformMode parseTransformMode(const std::string& s) {
    if (s == "normal") return TransformMode::Normal;
    if (s == "onlyTranslation") return TransformMode::OnlyTranslation;
    if (s == "noRotationOrReflection") return TransformMode::NoRotationOrReflection;
    if (s == "noScale") return TransformMode::NoScale;
    if (s == "noScaleOrReflection") return TransformMode::NoScaleOrReflection;
    fail("unknown bone transform \"" + s + "\"");
}

BlendMode parseBlend(const std::string& s) {
    if (s == "normal") return BlendMode::Normal;
    if (s == "additive") return BlendMode::Additive;
    if (s == "multiply") return BlendMode::Multiply;
    if (s == "screen") return BlendMode::Screen;
    fail("unknown blend mode \"" + s + "\"");
}

// A key without "time" sits at 0, and a negative time ends the read.
float keyTime(const JsonValue& key) {
    float t = num(key, "time", 0);
    if (t < 0) fail("a key has a negative time");
    return t;
}

template <class Key>
void sortKeys(std::vector<Key>& keys) {
    // The stable sort keeps keys that share a time in file order.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Reads one document into the SkeletonData it was given. Names become indices as each section is
// read, so a section can refer only to those read before it. A failure throws ReadError out of
// read and leaves the data half filled, which readJson then discards. Use one Reader per file,
// since the version flag, the linked meshes and the list of unapplied features build up during the
// read.
class Reader {
public:
    // The scale is applied to lengths and positions; angles, shears, scale factors, weights and
    // texture coordinates stay as the file has them.
    Reader(SkeletonData& data, float scale) : _d(data), _scale(scale) {}

    void read(const JsonValue& root) {
        requireObject(root, "the file");
        if (const JsonValue* sk = objectMember(root, "skeleton")) {
            _d.width = num(*sk, "width", 0) * _scale;
            _d.height = num(*sk, "height", 0) * _scale;
            readVersion(*sk);
        }
        // The order matters: slots look up bones, skins look up slots, weighted vertices check
        // bone indices, and animations look up bones, slots and events. Moving a section ahead of
        // one it depends on would make valid names fail as unknown.
        if (const JsonValue* bones = arrayMember(root, "bones")) readBones(*bones);
        if (const JsonValue* slots = arrayMember(root, "slots")) readSlots(*slots);
        if (const JsonValue* skins = member(root, "skins")) readSkins(*skins);
        if (const JsonValue* events = objectMember(root, "events")) readEvents(*events);
        if (const JsonValue* anims = objectMember(root, "animations")) {
            for (const auto& m : anims->GetObject()) readAnimation(m.name.GetString(), m.value);
        }
        // An absent or empty list is not reported, so a file that merely carries the key does not
        // cause a log line.
        for (const char* kind : {"ik", "transform", "path", "physics"})
            if (const JsonValue* c = member(root, kind); c && c->IsArray() && !c->Empty())
                _notApplied.insert(std::string(kind) + " constraints");
    }

    /// What the file has that the engine does not apply (constraints, deforms, clipping), for one log line.
    std::string notApplied() const {
        std::string out;
        for (const std::string& s : _notApplied) out += (out.empty() ? "" : ", ") + s;
        return out;
    }

private:
    /// The header's "version", or else the first of its texts that reads as a version number (exports
    /// keep it under their own key). 3.x is the older form, 4.x the newer (absolute curves); no version
    /// reads as the older form; any other is refused.
    void readVersion(const JsonValue& header) {
        // Runs before any animation is read, because its result decides how every curve is parsed.
        std::string version = str(header, "version", "");
        if (version.empty()) {
            for (const auto& m : header.GetObject())
                if (m.value.IsString() && versionMajor(m.value.GetString()) >= 0) {
                    version = m.value.GetString();
                    break;
                }
        }
        // Stored even when it is empty, so the data shows that the file stated no version.
        _d.version = version;
        if (version.empty()) return;
        const int major = versionMajor(version);
        if (major == 4) _absoluteCurves = true;
        else if (major != 3) fail("format version \"" + version + "\" is not read (versions 3 and 4 are)");
    }

    /// Newer exports: each key's absolute curve, made into fractions of the way to the next key.
    template <class Key, class Values>
    void normaliseCurves(std::vector<Key>& keys, std::vector<AbsoluteCurve>& curves, size_t values, Values&& valueOf,
                         std::initializer_list<Curve Key::*> targets) {
        // keys and curves were read side by side; sort them together by time
        std::vector<size_t> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Sorts indices instead of keys so that each curve moves along with its own key; sorting
        // the keys alone would pair them with the wrong curves. Keys that share a time keep file
        // order.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
        std::vector<Key> sortedKeys;
        std::vector<AbsoluteCurve> sortedCurves;
        for (size_t i : order) {
            sortedKeys.push_back(keys[i]);
            // The curve can be moved out because each index occurs once in order.
            sortedCurves.push_back(std::move(curves[i]));
        }
        keys = std::move(sortedKeys);
        // Each curve runs from its key to the next one in time, so it can be worked out only after
        // sorting. The last key has no successor and keeps its default curve.
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            size_t v = 0;
            for (Curve Key::*target : targets) {
                // A rotation has one value but two target curves, so the index is held to the last
                // value, which keeps it inside that key's four numbers.
                keys[i].*target = normalisedCurve(sortedCurves[i], std::min(v, values - 1), keys[i].time,
                                                  keys[i + 1].time, valueOf(keys[i], v), valueOf(keys[i + 1], v));
                ++v;
            }
        }
    }

    // Bones are appended in file order, and a parent has to be listed already. That rules out
    // cycles and lets Skeleton::updateWorldTransform work in a single forward pass.
    void readBones(const JsonValue& bones) {
        for (const auto& b : bones.GetArray()) {
            requireObject(b, "a bone");
            BoneData bd;
            bd.name = str(b, "name", "");
            if (bd.name.empty()) fail("a bone has no name");
            if (_d.findBone(bd.name) >= 0) fail("bone \"" + bd.name + "\" is defined twice");
            // The index equals the bone's place in the vector; timelines and weighted vertices use
            // the same numbering.
            bd.index = static_cast<int>(_d.bones.size());
            std::string parent = str(b, "parent", "");
            if (!parent.empty()) {
                bd.parent = _d.findBone(parent);
                if (bd.parent < 0) fail("bone \"" + bd.name + "\" has an unknown parent \"" + parent + "\"");
            }
            // Length and position are in file units and are scaled. The rotation, scale factors
            // and shears below have no length in them and are not.
            bd.length = num(b, "length", 0) * _scale;
            bd.x = num(b, "x", 0) * _scale;
            bd.y = num(b, "y", 0) * _scale;
            bd.rotation = num(b, "rotation", 0);
            bd.scaleX = num(b, "scaleX", 1);
            bd.scaleY = num(b, "scaleY", 1);
            bd.shearX = num(b, "shearX", 0);
            bd.shearY = num(b, "shearY", 0);
            // the newest exports call it "inherit"
            bd.transformMode = parseTransformMode(str(b, "inherit", str(b, "transform", "normal")));
            // Older files spell the transform as two switches.
            if (!boolean(b, "inheritRotation", true)) bd.transformMode = TransformMode::NoRotationOrReflection;
            // Tested last, so a bone with both switches off ends up as NoScale.
            if (!boolean(b, "inheritScale", true)) bd.transformMode = TransformMode::NoScale;
            _d.bones.push_back(std::move(bd));
        }
    }

    // The order of the slots in the file becomes their index and also the setup draw order, which
    // Skeleton::setSlotsToSetupPose restores.
    void readSlots(const JsonValue& slots) {
        for (const auto& s : slots.GetArray()) {
            requireObject(s, "a slot");
            SlotData sd;
            sd.name = str(s, "name", "");
            if (sd.name.empty()) fail("a slot has no name");
            if (_d.findSlot(sd.name) >= 0) fail("slot \"" + sd.name + "\" is defined twice");
            sd.index = static_cast<int>(_d.slots.size());
            std::string bone = str(s, "bone", "");
            // A slot with no "bone" searches for an empty name, which no bone can have, and so
            // fails just like an unknown one.
            sd.bone = _d.findBone(bone);
            if (sd.bone < 0) fail("slot \"" + sd.name + "\" has an unknown bone \"" + bone + "\"");
            sd.color = colorMember(s, "color", Color4F());
            // Kept as a bare name, since the skins are not read yet. If no skin in use has it, the
            // slot simply shows nothing when posed.
            sd.attachment = str(s, "attachment", "");
            sd.blend = parseBlend(str(s, "blend", "normal"));
            _d.slots.push_back(std::move(sd));
        }
    }

    void readSkins(const JsonValue& skins) {
        if (skins.IsObject()) {  // older form: { "skinName": { "slot": { "attachment": {...} } } }
            for (const auto& m : skins.GetObject()) readSkin(m.name.GetString(), m.value);
        } else if (skins.IsArray()) {  // newer form: [ { "name": ..., "attachments": {...} } ]
            for (const auto& s : skins.GetArray()) {
                requireObject(s, "a skin");
                std::string name = str(s, "name", "");
                if (name.empty()) fail("a skin has no name");
                const JsonValue* atts = objectMember(s, "attachments");
                // A skin without attachments is still registered under its name, so setSkin can
                // select it.
                if (atts) readSkin(name, *atts);
                else readSkin(name, JsonValue(rapidjson::kObjectType));
            }
        } else {
            fail("\"skins\" is neither an object nor an array");
        }
        // The default skin first, so lookups fall back to skins[0] cheaply.
        std::stable_partition(_d.skins.begin(), _d.skins.end(), [](const Skin& s) { return s.name == "default"; });
        // Linked meshes take their parent's mesh, once every skin is read.
        for (const Linked& l : _linked) {
            const Skin* skin = _d.findSkin(l.skin);
            const Attachment* parent = skin ? skin->find(l.slot, l.parent) : nullptr;
            // The parent must be a mesh with data of its own. A parent that is itself linked is
            // refused, as it might not have been filled yet, and so the result does not depend on
            // the order of the list.
            if (!parent || parent->type != AttachmentType::Mesh || !parent->parent.empty())
                fail("linked mesh \"" + l.mesh->name + "\" names no mesh \"" + l.parent + "\" in skin \"" + l.skin + "\"");
            Attachment& m = *l.mesh;
            // Only the geometry is copied. The linked mesh keeps its own path, colour, width and
            // height, so the same shape can show another picture.
            m.vertices = parent->vertices;
            m.weighted = parent->weighted;
            m.vertexCount = parent->vertexCount;
            m.regionUVs = parent->regionUVs;
            m.triangles = parent->triangles;
            m.hullLength = parent->hullLength;
        }
    }

    // Builds the skin aside and appends it at the end, once all of its attachments have been read.
    void readSkin(const std::string& name, const JsonValue& slots) {
        requireObject(slots, "skin \"" + name + "\"");
        if (_d.findSkin(name)) fail("skin \"" + name + "\" is defined twice");
        Skin skin;
        skin.name = name;
        for (const auto& sm : slots.GetObject()) {
            std::string slotName = sm.name.GetString();
            int slot = _d.findSlot(slotName);
            if (slot < 0) fail("skin \"" + name + "\" names an unknown slot \"" + slotName + "\"");
            requireObject(sm.value, "slot \"" + slotName + "\" of skin \"" + name + "\"");
            for (const auto& am : sm.value.GetObject()) {
                std::string attName = am.name.GetString();
                auto att = readAttachment(attName, am.value);
                // A null result marks a kind the engine does not draw. It is left out of the skin,
                // so looking up its name finds nothing.
                if (!att) continue;
                if (const JsonValue* parent = member(am.value, "parent")) {  // a linked mesh
                    if (!parent->IsString()) fail("linked mesh \"" + attName + "\" has no parent name");
                    att->parent = parent->GetString();
                    // The parent is searched for in the same slot, in the skin given by "skin" or
                    // else in the one called "default". The shared pointer lets readSkins fill in
                    // the very object that the skin stores below.
                    _linked.push_back({att, slot, str(am.value, "skin", "default"), att->parent});
                }
                // Filed under slot and key, the pair Skin::find looks up, and not under the
                // attachment's own "name".
                skin.attachments[{slot, attName}] = std::move(att);
            }
        }
        _d.skins.push_back(std::move(skin));
    }

    // Returns null for kinds that are not drawn and throws on malformed ones. Three names are in
    // play: the key is what slots and timelines ask for, "name" defaults to the key, and "path",
    // the atlas region, defaults to the name. With key "hand" and name "hand-l", the region is
    // "hand-l".
    std::shared_ptr<Attachment> readAttachment(const std::string& key, const JsonValue& a) {
        requireObject(a, "attachment \"" + key + "\"");
        auto att = std::make_shared<Attachment>();
        att->name = str(a, "name", key);
        att->path = str(a, "path", att->name);
        std::string type = str(a, "type", "region");
        att->color = colorMember(a, "color", Color4F());
        // A sequence (newer exports) shows one of numbered regions, path + start + index with `digits`
        // digits; the setup pose shows its "setup" index. Sequence timelines are not applied.
        if (const JsonValue* seq = objectMember(a, "sequence")) {
            const int start = integer(*seq, "start", 1), setup = integer(*seq, "setup", 0);
            // The clamp keeps a bad "digits" from producing an enormous run of zeros.
            const int digits = std::clamp(integer(*seq, "digits", 0), 0, 9);
            if (integer(*seq, "count", 0) < 1 || setup < 0 || start < 0) fail("attachment \"" + key + "\" has a bad sequence");
            // With path "run", start 1, setup 2 and digits 4, the number is 3, padded to "0003",
            // and the path becomes "run0003". A number already longer than digits is left whole.
            std::string number = std::to_string(start + setup);
            if (int(number.size()) < digits) number.insert(0, size_t(digits) - number.size(), '0');
            att->path += number;
        }
        if (type == "region") {
            att->type = AttachmentType::Region;
            att->x = num(a, "x", 0) * _scale;
            att->y = num(a, "y", 0) * _scale;
            att->rotation = num(a, "rotation", 0);
            att->scaleX = num(a, "scaleX", 1);
            att->scaleY = num(a, "scaleY", 1);
            // A region that states no size is 32 by 32 in file units, before the scale.
            att->width = num(a, "width", 32) * _scale;
            att->height = num(a, "height", 32) * _scale;
            return att;
        }
        // The three spellings are read the same way; whether the mesh is weighted is decided by
        // its vertex data, not by the type's name.
        if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
            att->type = AttachmentType::Mesh;
            const JsonValue* uvs = arrayMember(a, "uvs");
            const JsonValue* tris = arrayMember(a, "triangles");
            const JsonValue* verts = arrayMember(a, "vertices");
            if (!uvs || !tris || !verts) fail("mesh \"" + key + "\" needs uvs, triangles and vertices");
            att->regionUVs = floatArray(*uvs, "uvs");
            if (att->regionUVs.size() % 2 != 0) fail("mesh \"" + key + "\" has an odd number of uvs");
            // The uvs set the vertex count, which readVertices and the triangle check below rely
            // on, so they have to be read first.
            att->vertexCount = static_cast<int>(att->regionUVs.size() / 2);
            // Triangle indices are stored in 16 bits, and this cap makes every valid index fit.
            if (att->vertexCount > 65535) fail("mesh \"" + key + "\" has too many vertices");
            readVertices(*att, *verts, key);
            for (const auto& t : tris->GetArray()) {
                // Checked before the cast to uint16_t, where a negative or too large index would
                // wrap round to a wrong vertex.
                if (!t.IsInt() || t.GetInt() < 0 || t.GetInt() >= att->vertexCount)
                    fail("mesh \"" + key + "\" has a triangle index out of range");
                att->triangles.push_back(static_cast<uint16_t>(t.GetInt()));
            }
            if (att->triangles.size() % 3 != 0) fail("mesh \"" + key + "\" has a partial triangle");
            // The file counts hull vertices, while the field counts their coordinates: a hull of 4
            // is stored as 8. The limit below is doubled to match.
            att->hullLength = integer(a, "hull", 0) * 2;
            if (att->hullLength < 0 || att->hullLength > att->vertexCount * 2)
                fail("mesh \"" + key + "\" has a hull longer than its vertices");
            att->width = num(a, "width", 0) * _scale;
            att->height = num(a, "height", 0) * _scale;
            return att;
        }
        if (type == "linkedmesh") {  // the mesh of another attachment, shown with its own region
            att->type = AttachmentType::Mesh;
            att->width = num(a, "width", 0) * _scale;
            att->height = num(a, "height", 0) * _scale;
            // Checked here so that a linked mesh cannot stay without geometry: readSkin queues it
            // by its "parent", and readSkins copies the mesh into it.
            if (!member(a, "parent")) fail("linked mesh \"" + key + "\" has no parent");
            return att;
        }
        if (type == "boundingbox") {
            att->type = AttachmentType::BoundingBox;
            const JsonValue* verts = arrayMember(a, "vertices");
            if (!verts) fail("bounding box \"" + key + "\" has no vertices");
            // The fallback of half the numbers describes plain x, y pairs, so a weighted box has
            // to state its "vertexCount".
            att->vertexCount = integer(a, "vertexCount", static_cast<int>(verts->Size() / 2));
            if (att->vertexCount < 0 || att->vertexCount > 65535) fail("bounding box \"" + key + "\" has a bad vertex count");
            readVertices(*att, *verts, key);
            return att;
        }
        // Paths and points draw nothing; a clipping attachment would mask the slots after it, which the
        // engine does not do: said once for the file.
        if (type == "clipping") _notApplied.insert("clipping attachments");
        // Unknown types end up here too and are left out without a message.
        return nullptr;
    }

    /// Unweighted when there are exactly two numbers per vertex; otherwise bone-weighted records.
    void readVertices(Attachment& att, const JsonValue& verts, const std::string& key) {
        // Read without the scale, because weighted records mix positions with counts, bone indices
        // and weights that must not be scaled.
        std::vector<float> v = floatArray(verts, "vertices");
        // Four plain vertices take 8 numbers. Four vertices bound to one bone each take 20, as
        // each record is a count, a bone, x, y and a weight.
        if (v.size() == static_cast<size_t>(att.vertexCount) * 2) {
            for (float& f : v) f *= _scale;
            att.vertices = std::move(v);
            att.weighted = false;
            return;
        }
        att.weighted = true;
        size_t i = 0;
        for (int n = 0; n < att.vertexCount; ++n) {
            if (i >= v.size()) fail("mesh \"" + key + "\" has too few weighted vertices");
            float countF = v[i++];
            int count = saturatingCast<int>(countF);
            // Comparing with the value cast back refuses fractions such as 1.5. A count above the
            // number of bones is refused as well, which also keeps the product in the next check
            // small.
            if (countF != static_cast<float>(count) || count < 0 || count > static_cast<int>(_d.bones.size()))
                fail("mesh \"" + key + "\" has a bad bone count");
            // Makes sure that the whole record is present before the loop indexes into it. The
            // subtraction cannot wrap, as i is at most v.size() here.
            if (v.size() - i < static_cast<size_t>(count) * 4) fail("mesh \"" + key + "\" has a truncated weighted vertex");
            for (int b = 0; b < count; ++b, i += 4) {
                int bone = saturatingCast<int>(v[i]);
                if (v[i] != static_cast<float>(bone) || bone < 0 || bone >= static_cast<int>(_d.bones.size()))
                    fail("mesh \"" + key + "\" weights an unknown bone");
                // Only x and y are lengths; the bone index before them and the weight after them
                // stay as read.
                v[i + 1] *= _scale;
                v[i + 2] *= _scale;
            }
        }
        // Leftover numbers mean that the counts and the uvs disagree, so the records were probably
        // cut at the wrong places. Together with the checks above, this lets
        // Skeleton::computeWorldVertices walk the data without testing it again.
        if (i != v.size()) fail("mesh \"" + key + "\" has more vertex data than its uvs describe");
        att.vertices = std::move(v);
    }

    // The payload read here is the default for each key that fires the event; readAnimation
    // overrides it field by field.
    void readEvents(const JsonValue& events) {
        for (const auto& m : events.GetObject()) {
            requireObject(m.value, "an event");
            EventData e;
            e.name = m.name.GetString();
            e.intValue = integer(m.value, "int", 0);
            e.floatValue = num(m.value, "float", 0);
            e.stringValue = str(m.value, "string", "");
            _d.events.push_back(std::move(e));
        }
    }

    // Builds the animation aside and appends it when complete. Bones, slots and events are
    // resolved to indices and must exist, while attachment names in keys are kept as text, because
    // what they show depends on the skin in use.
    void readAnimation(const std::string& name, const JsonValue& a) {
        requireObject(a, "animation \"" + name + "\"");
        if (_d.findAnimation(name)) fail("animation \"" + name + "\" is defined twice");
        Animation anim;
        anim.name = name;
        float duration = 0;
        // Each timeline reports its key times here, applied or not, so the duration is the latest
        // time seen, or 0 for an animation without keys.
        auto seeTime = [&](float t) { duration = std::max(duration, t); };

        if (const JsonValue* bones = objectMember(a, "bones")) {
            for (const auto& bm : bones->GetObject()) {
                std::string boneName = bm.name.GetString();
                int bone = _d.findBone(boneName);
                if (bone < 0) fail("animation \"" + name + "\" keys an unknown bone \"" + boneName + "\"");
                requireObject(bm.value, "bone \"" + boneName + "\" of animation \"" + name + "\"");
                for (const auto& tm : bm.value.GetObject()) {
                    std::string kind = tm.name.GetString();
                    BoneTimeline tl;
                    tl.bone = bone;
                    // What a key without a value means, and what its values are multiplied by. A
                    // missing scale is 1 and other missing values are 0; only translation takes
                    // the file scale.
                    float def = 0, scale = 1;
                    // The newer exports may key each axis on its own ("translatex"...), by "value".
                    std::string base = kind;
                    // "translatex" splits into "translate" on the x axis. A name that ends in x or
                    // y without a known property in front is restored to its full form and handled
                    // as unknown below.
                    if (kind.size() > 1 && (kind.back() == 'x' || kind.back() == 'y') && kind != "x" &&
                        kind != "y") {
                        base = kind.substr(0, kind.size() - 1);
                        if (base == "translate" || base == "scale" || base == "shear")
                            tl.axes = kind.back() == 'x' ? BoneTimeline::kX : BoneTimeline::kY;
                        else
                            base = kind;
                    }
                    if (base == "rotate") tl.property = BoneProperty::Rotate;
                    else if (base == "translate") { tl.property = BoneProperty::Translate; scale = _scale; }
                    else if (base == "scale") { tl.property = BoneProperty::Scale; def = 1; }
                    else if (base == "shear") tl.property = BoneProperty::Shear;
                    else {
                        seeKeyTimes(tm.value, seeTime);  // not applied, but it lasts
                        continue;
                    }
                    if (!tm.value.IsArray()) fail("timeline \"" + kind + "\" is not an array");
                    tl.shortestRotation = !_absoluteCurves;
                    std::vector<AbsoluteCurve> curves;
                    const bool oneAxis = tl.axes != BoneTimeline::kBoth;
                    // The number of values each key holds, which sets how many numbers its
                    // absolute curve must have: 4 for a rotation or a single axis, 8 for x and y
                    // together.
                    const size_t values = tl.property == BoneProperty::Rotate || oneAxis ? 1 : 2;
                    for (const auto& k : tm.value.GetArray()) {
                        requireObject(k, "a key");
                        BoneTimeline::Key key;
                        key.time = keyTime(k);
                        if (tl.property == BoneProperty::Rotate) {
                            // Rotation is read from "angle" and, failing that, from "value". The
                            // inner call runs first, so a malformed "value" is refused even beside
                            // a good "angle".
                            key.x = num(k, "angle", num(k, "value", 0));
                        } else if (oneAxis) {
                            // Both fields get the value because valueOf below reads x for value 0,
                            // even when the timeline keys the y axis.
                            key.x = key.y = num(k, "value", def) * scale;
                        } else {
                            key.x = num(k, "x", def) * scale;
                            key.y = num(k, "y", def) * scale;
                        }
                        if (_absoluteCurves) {
                            // Collected beside the keys, one curve for each key in the same order,
                            // as normaliseCurves pairs the two by index.
                            curves.push_back(readAbsoluteCurve(k, values));
                        } else {
                            key.curve = readCurve(k);
                            // The older form has one ease per key, shared by both axes.
                            key.curveY = key.curve;
                        }
                        seeTime(key.time);
                        tl.keys.push_back(key);
                    }
                    if (_absoluteCurves) {
                        // the curves' values are in the file's units
                        auto valueOf = [scale](const BoneTimeline::Key& key, size_t v) {
                            // Undoes the file scale, since the curve's control points were never
                            // scaled. At scale 0.5 a keyed x of 10 is stored as 5, and 5 / 0.5
                            // gives the 10 the curve refers to.
                            return (v == 0 ? key.x : key.y) / scale;
                        };
                        if (oneAxis)  // the one value's curve eases the axis keyed
                            normaliseCurves(tl.keys, curves, 1, valueOf,
                                            {tl.axes == BoneTimeline::kX ? &BoneTimeline::Key::curve
                                                                          : &BoneTimeline::Key::curveY});
                        else
                            normaliseCurves(tl.keys, curves, values, valueOf,
                                            {&BoneTimeline::Key::curve, &BoneTimeline::Key::curveY});
                    } else {
                        // Older curves are already fractions and live inside their keys, so
                        // sorting the keys is enough.
                        sortKeys(tl.keys);
                    }
                    // An empty timeline is dropped, so each one stored has at least one key.
                    if (!tl.keys.empty()) anim.boneTimelines.push_back(std::move(tl));
                }
            }
        }

        if (const JsonValue* slots = objectMember(a, "slots")) {
            for (const auto& sm : slots->GetObject()) {
                std::string slotName = sm.name.GetString();
                int slot = _d.findSlot(slotName);
                if (slot < 0) fail("animation \"" + name + "\" keys an unknown slot \"" + slotName + "\"");
                requireObject(sm.value, "slot \"" + slotName + "\" of animation \"" + name + "\"");
                for (const auto& tm : sm.value.GetObject()) {
                    std::string kind = tm.name.GetString();
                    if (kind == "attachment") {
                        if (!tm.value.IsArray()) fail("attachment timeline is not an array");
                        AttachmentTimeline tl;
                        tl.slot = slot;
                        for (const auto& k : tm.value.GetArray()) {
                            requireObject(k, "a key");
                            AttachmentTimeline::Key key;
                            key.time = keyTime(k);
                            // A missing or null name reads as empty, which Skeleton::setAttachment
                            // takes as hiding the slot.
                            key.name = str(k, "name", "");
                            seeTime(key.time);
                            tl.keys.push_back(std::move(key));
                        }
                        sortKeys(tl.keys);
                        if (!tl.keys.empty()) anim.attachmentTimelines.push_back(std::move(tl));
                    } else if (kind == "color" || kind == "rgba" || kind == "rgb" || kind == "alpha" ||
                               kind == "twoColor" || kind == "rgba2" || kind == "rgb2") {
                        // Two-colour tints ("twoColor", "rgba2", "rgb2") key a light and a dark colour:
                        // the light one is the slot's colour, the dark one is not drawn.
                        if (!tm.value.IsArray()) fail("colour timeline is not an array");
                        ColorTimeline tl;
                        tl.slot = slot;
                        const bool twoColor = kind == "twoColor" || kind == "rgba2" || kind == "rgb2";
                        const bool alpha = kind == "alpha";
                        tl.channels = alpha ? ColorTimeline::kAlpha
                                      : kind == "rgb" || kind == "rgb2" ? ColorTimeline::kRGB
                                                                        : ColorTimeline::kRGBA;
                        // values keyed per key, in the order of the curve's numbers
                        const size_t values = alpha ? 1 : kind == "rgb" ? 3 : kind == "rgb2" ? 6 : kind == "rgba2" ? 7 : 4;
                        std::vector<AbsoluteCurve> curves;
                        for (const auto& k : tm.value.GetArray()) {
                            requireObject(k, "a key");
                            ColorTimeline::Key key;
                            key.time = keyTime(k);
                            // An alpha key without a value is opaque, and values outside 0 to 1
                            // are held to that range. The other channels keep their defaults.
                            if (alpha) key.color.a = std::clamp(num(k, "value", 1), 0.0f, 1.0f);
                            else key.color = colorMember(k, twoColor ? "light" : "color", Color4F());
                            if (_absoluteCurves) {
                                curves.push_back(readAbsoluteCurve(k, values));
                            } else {
                                key.curve = readCurve(k);
                                // The older form has one ease per key, used for all four channels.
                                key.curveG = key.curveB = key.curveA = key.curve;
                            }
                            seeTime(key.time);
                            tl.keys.push_back(key);
                        }
                        if (_absoluteCurves && alpha) {
                            auto valueOf = [](const ColorTimeline::Key& key, size_t) { return key.color.a; };
                            // Only curveA is worked out, as the timeline keys no other channel.
                            normaliseCurves(tl.keys, curves, 1, valueOf, {&ColorTimeline::Key::curveA});
                        } else if (_absoluteCurves && tl.channels == ColorTimeline::kRGB) {
                            // The indices follow the order of the numbers in the curve: red,
                            // green, blue. A dark colour's numbers come after these and are never
                            // asked for.
                            auto valueOf = [](const ColorTimeline::Key& key, size_t v) {
                                const Color4F& c = key.color;
                                return v == 0 ? c.r : v == 1 ? c.g : c.b;
                            };
                            normaliseCurves(tl.keys, curves, values, valueOf,
                                            {&ColorTimeline::Key::curve, &ColorTimeline::Key::curveG,
                                             &ColorTimeline::Key::curveB});
                        } else if (_absoluteCurves) {
                            // Red, green, blue, then alpha. Keys hold colours from 0 to 1, so the
                            // curve's values have to be in that range's units for the fractions to
                            // come out right.
                            auto valueOf = [](const ColorTimeline::Key& key, size_t v) {
                                const Color4F& c = key.color;
                                return v == 0 ? c.r : v == 1 ? c.g : v == 2 ? c.b : c.a;
                            };
                            normaliseCurves(tl.keys, curves, values, valueOf,
                                            {&ColorTimeline::Key::curve, &ColorTimeline::Key::curveG,
                                             &ColorTimeline::Key::curveB, &ColorTimeline::Key::curveA});
                        } else {
                            sortKeys(tl.keys);
                        }
                        if (!tl.keys.empty()) anim.colorTimelines.push_back(std::move(tl));
                    } else {
                        // The kind is skipped, but its last key still counts towards the duration.
                        seeKeyTimes(tm.value, seeTime);  // kinds not applied, but they last
                    }
                }
            }
        }

        // Constraint, deform and other timelines are not applied (said once for the file), but the
        // animation lasts to their last key.
        for (const auto& m : a.GetObject()) {
            const std::string part = m.name.GetString();
            // These parts are read by name above and below; everything else in the animation is
            // treated as not applied.
            if (part != "bones" && part != "slots" && part != "drawOrder" && part != "draworder" && part != "events") {
                seeKeyTimes(m.value, seeTime);
                // Empty parts are not reported, since leaving them out changes nothing.
                if ((m.value.IsObject() && m.value.MemberCount() > 0) || (m.value.IsArray() && !m.value.Empty()))
                    _notApplied.insert("\"" + part + "\" timelines");
            }
        }

        const JsonValue* drawOrder = arrayMember(a, "drawOrder");
        // Both spellings are accepted, and "drawOrder" wins when a file has the two.
        if (!drawOrder) drawOrder = arrayMember(a, "draworder");
        if (drawOrder) readDrawOrder(anim, *drawOrder, seeTime);

        if (const JsonValue* events = arrayMember(a, "events")) {
            for (const auto& k : events->GetArray()) {
                requireObject(k, "an event key");
                EventKey ek;
                ek.time = keyTime(k);
                std::string en = str(k, "name", "");
                ek.event = _d.findEvent(en);
                if (ek.event < 0) fail("animation \"" + name + "\" fires an unknown event \"" + en + "\"");
                const EventData& ed = _d.events[static_cast<size_t>(ek.event)];
                // A key that leaves out part of the payload takes it from the event's definition,
                // so each stored key is complete by itself.
                ek.intValue = integer(k, "int", ed.intValue);
                ek.floatValue = num(k, "float", ed.floatValue);
                ek.stringValue = str(k, "string", ed.stringValue);
                seeTime(ek.time);
                anim.events.push_back(std::move(ek));
            }
            // Sorted after reading, with events at the same time left in file order.
            sortKeys(anim.events);
        }
        anim.duration = duration;
        _d.animations.push_back(std::move(anim));
    }

    template <class F>
    void readDrawOrder(Animation& anim, const JsonValue& keys, F&& seeTime) {
        const int slotCount = static_cast<int>(_d.slots.size());
        for (const auto& k : keys.GetArray()) {
            requireObject(k, "a draw-order key");
            DrawOrderKey key;
            key.time = keyTime(k);
            seeTime(key.time);
            // A key without "offsets" leaves its order empty, which Skeleton::setDrawOrder takes
            // as a return to the setup order.
            if (const JsonValue* offsets = arrayMember(k, "offsets")) {
                // Slots named in the offsets move by their offset; the others keep their order in the gaps.
                std::vector<int> order(static_cast<size_t>(slotCount), -1);
                std::vector<int> unchanged;
                int original = 0;
                for (const auto& o : offsets->GetArray()) {
                    requireObject(o, "a draw-order offset");
                    int slot = _d.findSlot(str(o, "slot", ""));
                    if (slot < 0) fail("a draw-order key names an unknown slot");
                    // The walk through the slots only moves forward. A slot listed out of order,
                    // or listed twice, is already behind it and is refused.
                    if (slot < original) fail("draw-order offsets are not in slot order");
                    while (original != slot) unchanged.push_back(original++);
                    // The target counts from the slot's setup place. With four slots and slot 0
                    // moved by 2, place 2 gets slot 0, slots 1, 2 and 3 fill the gaps, and the
                    // order becomes 1, 2, 0, 3.
                    int target = original + integer(o, "offset", 0);
                    // Two slots sent to the same place are refused as well, since the second would
                    // overwrite the first and one slot would vanish from the order.
                    if (target < 0 || target >= slotCount || order[static_cast<size_t>(target)] != -1)
                        fail("a draw-order offset moves a slot out of range");
                    order[static_cast<size_t>(target)] = original++;
                }
                while (original < slotCount) unchanged.push_back(original++);
                size_t u = unchanged.size();
                // Fills the free places from the back with the unmoved slots, also taken from the
                // back, which keeps their relative order.
                for (int i = slotCount - 1; i >= 0; --i)
                    if (order[static_cast<size_t>(i)] == -1) {
                        // Stops u from wrapping below zero if the gaps ever outnumbered the slots
                        // left to place.
                        if (u == 0) fail("a draw-order key is inconsistent");
                        order[static_cast<size_t>(i)] = unchanged[--u];
                    }
                key.order = std::move(order);
            }
            anim.drawOrder.push_back(std::move(key));
        }
        sortKeys(anim.drawOrder);
    }

    // Held by reference, so the data must outlive the Reader.
    SkeletonData& _d;
    // A linked mesh waiting for its geometry, along with the slot, skin and attachment name under
    // which its parent is to be found.
    struct Linked {
        std::shared_ptr<Attachment> mesh;
        int slot;
        std::string skin, parent;
    };
    std::vector<Linked> _linked;   // linked meshes, resolved once every skin is read
    // A set, so a feature met many times is named once in the log line.
    std::set<std::string> _notApplied;
    bool _absoluteCurves = false;  // the newer exports' curve form
    float _scale;
};

}  // namespace

// The pointer is not an owning one: the skin's map keeps the attachment alive.
const Attachment* Skin::find(int slotIndex, const std::string& n) const {
    auto it = attachments.find({slotIndex, n});
    return it == attachments.end() ? nullptr : it->second.get();
}

// A linear search that returns -1 when the name is unknown. The reader also relies on this to
// detect duplicates and parents that come too late.
int SkeletonData::findBone(const std::string& n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

// The pointer goes into the skins vector, so adding or reordering skins would invalidate it.
// Skeleton keeps such a pointer for its current skin, which is why the list must not change after
// loading.
const Skin* SkeletonData::findSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s.name == n) return &s;
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

// Event names are not checked for duplicates when read, so the first one with the name wins.
int SkeletonData::findEvent(const std::string& n) const {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].name == n) return static_cast<int>(i);
    return -1;
}

// Maps the fraction of time between two keys to the fraction of the value change. A Bezier result
// may lie outside 0 to 1 when its value control points do.
float Curve::apply(float t) const {
    if (type == Type::Linear) return t;
    // Holds the first key's value until the next key is reached.
    if (type == Type::Stepped) return t >= 1.0f ? 1.0f : 0.0f;
    // Returns the ends exactly, without the small error of the search below.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Find the bezier parameter s whose x is t (x is monotonic as the time control points lie in
    // [0, 1]), then return its y.
    auto bez = [](float p1, float p2, float s) {
        // A cubic from 0 to 1: the term for the start point vanishes and the end point contributes
        // s cubed.
        float inv = 1 - s;
        return 3 * inv * inv * s * p1 + 3 * inv * s * s * p2 + s * s * s;
    };
    float lo = 0, hi = 1, s = t;
    // Halves the interval until x is within 1e-6 of t; the cap of 40 rounds ends the loop when
    // float precision cannot get that close. With cx1 0.25, cx2 0.75 and t 0.5, the first guess s
    // 0.5 already gives x 0.5; if cy1 and cy2 are both 0, the result is 0.125.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) * 0.5f;
        float x = bez(cx1, cx2, s);
        if (std::fabs(x - t) < 1e-6f) break;
        if (x < t) lo = s;
        else hi = s;
    }
    return bez(cy1, cy2, s);
}

// Returns null after logging the reason when the scale, the JSON or the format is bad; a partly
// read skeleton is never handed out.
std::shared_ptr<SkeletonData> SkeletonData::readJson(const std::string& text, float scale,
                                                     const std::string& sourceName) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(scale > 0) || !std::isfinite(scale)) {
        log("%s: scale %g is not a positive number", sourceName.c_str(), static_cast<double>(scale));
        return nullptr;
    }
    rapidjson::Document doc;
    // A view into text and not a copy, so text has to stay alive until parsing is done. RapidJSON
    // would report a leading byte order mark as an error.
    const std::string_view json = codec::withoutUtf8Bom(text);
    // The iterative parser keeps its own stack on the heap, so deeply nested input does not use up
    // the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        log("%s: not valid JSON at offset %zu: %s", sourceName.c_str(), doc.GetErrorOffset(),
            rapidjson::GetParseError_En(doc.GetParseError()));
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    try {
        Reader reader(*data, scale);
        reader.read(doc);
        // Gathered over the whole file and logged once, and only after a read that succeeded.
        if (const std::string missing = reader.notApplied(); !missing.empty())
            log("%s: poses and draws without its %s", sourceName.c_str(), missing.c_str());
    } catch (const ReadError& e) {
        // Leaving with null drops the half-filled data along with its shared pointer.
        log("%s: %s", sourceName.c_str(), e.what.c_str());
        return nullptr;
    }
    return data;
}

std::shared_ptr<SkeletonData> SkeletonData::readJsonFile(const std::string& path, float scale) {
    // Through the game's files: search paths and the read size cap apply.
    FileUtils* files = FileUtils::getInstance();
    // The same empty result covers a file that is not found; it is logged below under the path the
    // caller gave.
    const std::string full = files->fullPathForFilename(path);
    std::vector<uint8_t> bytes;
    if (full.empty() || !files->readFile(full, bytes)) {
        log("skeleton: cannot read \"%s\"", path.c_str());
        return nullptr;
    }
    auto data = readJson(std::string(bytes.begin(), bytes.end()), scale, path);
    if (data) {
        auto slash = path.find_last_of('/');
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        // The name is the file name without folder and last extension: "chars/hero.json" gives
        // "hero", and "hero.idle.json" gives "hero.idle". Without a dot, the whole file name is
        // kept.
        data->name = base.substr(0, base.find_last_of('.'));
    }
    return data;
}

}  // namespace engine::skeleton
