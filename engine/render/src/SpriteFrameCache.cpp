/*
 * Reads sprite sheets into named frames and hands them out by name. A sheet file is resolved to
 * its full path, parsed, paired with a texture and passed to addSheet, which lets readFrame decode
 * each entry and stores the results in _frames. _sheets remembers which names each file supplied,
 * keyed by full path, so that a file is read once and can be unloaded as a whole. Removals by
 * name, by texture or for lack of use must therefore go through forgetSheetsOf, or a sheet with
 * lost frames would still pass for loaded.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cmath>
#include <memory>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// The holder is a function static, so it exists before its first use. After destroyInstance the
// next getInstance builds an empty cache, and pointers to the old one are dead.
std::unique_ptr<SpriteFrameCache>& instance() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}

constexpr float kMaxExtent = 65536.f;  // no sheet is this large: anything beyond is a broken entry

// NaN and infinity fail, and the limit itself passes. Origins and offsets may be negative, sizes
// may not.
bool sane(float v, bool allowNegative) {
    return std::isfinite(v) && std::fabs(v) <= kMaxExtent && (allowNegative || v >= 0);
}
bool saneRect(const Rect& r) {
    return sane(r.origin.x, true) && sane(r.origin.y, true) && sane(r.size.width, false) && sane(r.size.height, false);
}

// The result points into the map and lives only as long as the entry does.
const Value* find(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}
float number(const ValueMap& m, const char* key) {
    const Value* v = find(m, key);
    return v ? v->asFloat() : 0.f;
}
bool flag(const ValueMap& m, const char* key) {
    const Value* v = find(m, key);
    return v && v->asBool();
}
// A value of another type reads as empty text instead of being converted.
std::string text(const ValueMap& m, const char* key) {
    const Value* v = find(m, key);
    return v && v->getType() == Value::Type::STRING ? v->asString() : std::string();
}

struct FrameFields {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// One frame entry of a sheet of the given format; false (with the reason in `why`) when malformed.
bool readFrame(const ValueMap& d, int format, FrameFields& f, const char*& why) {
    // Bare numbers: a missing field reads as 0, so an incomplete entry is not rejected for that.
    // The later formats pack their values into strings that must parse.
    if (format == 0) {
        f.rect = Rect(number(d, "x"), number(d, "y"), number(d, "width"), number(d, "height"));
        f.offset = Vec2(number(d, "offsetX"), number(d, "offsetY"));
        // the untrimmed size is stored as absolute values
        f.original = Size(std::fabs(number(d, "originalWidth")), std::fabs(number(d, "originalHeight")));
    } else if (format == 1 || format == 2) {
        if (!plist::parseRect(text(d, "frame"), f.rect)) { why = "frame"; return false; }
        if (find(d, "offset") && !plist::parsePoint(text(d, "offset"), f.offset)) { why = "offset"; return false; }
        if (find(d, "sourceSize") && !plist::parseSize(text(d, "sourceSize"), f.original)) {
            why = "sourceSize";
            return false;
        }
        // Without a source size the picture counts as untrimmed.
        if (!find(d, "sourceSize")) f.original = f.rect.size;
        // Format 1 has no rotation, so a "rotated" key in it is ignored.
        f.rotated = format == 2 && flag(d, "rotated");
    } else {
        // Only format 3 gets here, as addSheet has turned away the numbers outside 0 to 3.
        if (!plist::parseRect(text(d, "textureRect"), f.rect)) { why = "textureRect"; return false; }
        if (find(d, "spriteOffset") && !plist::parsePoint(text(d, "spriteOffset"), f.offset)) {
            why = "spriteOffset";
            return false;
        }
        if (find(d, "spriteSourceSize") && !plist::parseSize(text(d, "spriteSourceSize"), f.original)) {
            why = "spriteSourceSize";
            return false;
        }
        if (!find(d, "spriteSourceSize")) f.original = f.rect.size;
        // spriteSize, when given, is the trimmed size and wins over the rect's
        Size trimmed;
        // A size that does not parse is passed over and the rect's own size stays, while the
        // fields above reject the frame.
        if (find(d, "spriteSize") && plist::parseSize(text(d, "spriteSize"), trimmed)) f.rect.size = trimmed;
        f.rotated = flag(d, "textureRotated");
        if (const Value* a = find(d, "aliases"))
            for (const Value& name : a->asValueVector())
                if (name.getType() == Value::Type::STRING && !name.asString().empty()) f.aliases.push_back(name.asString());
    }
    // Checked after all the parsing, so that every format and a size taken from spriteSize pass
    // the same limits.
    if (!saneRect(f.rect)) { why = "rect"; return false; }
    if (!sane(f.offset.x, true) || !sane(f.offset.y, true)) { why = "offset"; return false; }
    if (!sane(f.original.width, false) || !sane(f.original.height, false)) { why = "untrimmed size"; return false; }
    return true;
}

// A sheet without metadata, or without a format in it, counts as format 0.
int formatOf(const ValueMap& sheet) {
    const Value* meta = find(sheet, "metadata");
    if (!meta || meta->getType() != Value::Type::MAP) return 0;
    const Value* f = find(meta->asValueMap(), "format");
    return f ? f->asInt() : 0;
}

// The slash is kept, so a file name can be appended directly: "ui/menu.plist" gives "ui/", and
// "menu.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& p = instance();
    if (!p) p = std::make_unique<SpriteFrameCache>();
    return p.get();
}

void SpriteFrameCache::destroyInstance() { instance().reset(); }

// False means the sheet as a whole was unusable. A malformed frame is logged and skipped, and the
// result is still true. `added`, when given, receives the names that belong to this sheet.
bool SpriteFrameCache::addSheet(const ValueMap& sheet, Texture2D* texture, std::vector<std::string>* added) {
    if (!texture) {
        log("SpriteFrameCache: no texture for the sheet");
        return false;
    }
    const Value* frames = find(sheet, "frames");
    if (!frames || frames->getType() != Value::Type::MAP) {
        log("SpriteFrameCache: the sheet has no frames dict");
        return false;
    }
    const int format = formatOf(sheet);
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: sheet format %d is not supported", format);
        return false;
    }
    int polygons = 0;
    for (const auto& [name, entry] : frames->asValueMap()) {
        if (entry.getType() == Value::Type::MAP && find(entry.asValueMap(), "triangles")) ++polygons;
        if (entry.getType() != Value::Type::MAP) {
            log("SpriteFrameCache: frame %s is not a dict", name.c_str());
            continue;
        }
        FrameFields f;
        const char* why = "";
        if (!readFrame(entry.asValueMap(), format, f, why)) {
            log("SpriteFrameCache: frame %s has a malformed %s", name.c_str(), why);
            continue;
        }
        RefPtr<SpriteFrame> frame(SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.original));
        if (!frame) continue;
        // The frame's own name joins its aliases, so one loop registers them all to the same frame
        // object.
        f.aliases.insert(f.aliases.begin(), name);
        for (const std::string& n : f.aliases) {
            // Looked up before the insertion, so the test below can still tell a new name from a
            // kept one. A name already held by a frame of another texture keeps that frame and is
            // not listed, so unloading this sheet leaves it in place.
            auto it = _frames.find(n);
            if (it == _frames.end()) _frames[n] = frame;
            // a name kept from an earlier load of this sheet still counts as the sheet's
            if (added && (it == _frames.end() || it->second->getTexture() == texture)) added->push_back(n);
        }
    }
    // Frames packed as polygons (their "vertices" and "triangles") are drawn as their rectangles, which
    // may take in pieces of neighbouring frames: said rather than left to show.
    if (polygons > 0)
        log("SpriteFrameCache: %d frame(s) packed as polygons are drawn as their whole rectangles", polygons);
    return true;
}

// Leaves no record in _sheets: with no file path to go by, these frames are not removed by
// removeSpriteFramesFromFile on this sheet's account.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture) {
    return addSheet(sheet, texture, nullptr);
}

Texture2D* SpriteFrameCache::textureForSheet(const ValueMap& sheet, const std::string& plistPath) const {
    std::string name;
    if (const Value* meta = find(sheet, "metadata"); meta && meta->getType() == Value::Type::MAP) {
        name = text(meta->asValueMap(), "realTextureFileName");
        if (name.empty()) name = text(meta->asValueMap(), "textureFileName");
    }
    if (name.empty()) {
        name = plistPath;
        size_t dot = name.find_last_of('.');
        // Cuts the extension only if the dot lies in the file name and is not its first character.
        // "ui/menu.plist" becomes "ui/menu.png", "a.b/menu" becomes "a.b/menu.png" and "ui/.menu"
        // becomes "ui/.menu.png". Without a slash, npos + 1 wraps to 0 and the test still works.
        if (dot != std::string::npos && dot > name.find_last_of('/') + 1) name.resize(dot);
        name += ".png";
        return TextureCache::getInstance()->addImage(name);
    }
    FileUtils* fu = FileUtils::getInstance();
    std::string beside = folderOf(plistPath) + name;
    // A picture next to the sheet wins over one of the same name elsewhere. Absolute names skip
    // this step.
    if (name[0] != '/' && fu->isFileExist(beside)) return TextureCache::getInstance()->addImage(beside);
    return TextureCache::getInstance()->addImage(name);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // The typed null picks the texture overload, which then finds the picture through the sheet.
    return addSpriteFramesWithFile(plist, static_cast<Texture2D*>(nullptr));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* t = TextureCache::getInstance()->addImage(textureFile);
    if (!t) {
        log("SpriteFrameCache: cannot load the texture %s of %s", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, t);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(plist);
    if (full.empty()) {
        log("SpriteFrameCache: sheet %s not found", plist.c_str());
        return false;
    }
    // The full path is the key, so different spellings of one file meet here. A texture passed for
    // a loaded sheet is not looked at.
    if (_sheets.count(full)) return true;
    ValueMap sheet = fu->getValueMapFromFile(full);
    if (sheet.empty()) {
        log("SpriteFrameCache: sheet %s is empty or unreadable", plist.c_str());
        return false;
    }
    if (!texture) texture = textureForSheet(sheet, full);
    if (!texture) {
        log("SpriteFrameCache: no texture for sheet %s", plist.c_str());
        return false;
    }
    std::vector<std::string> added;
    if (!addSheet(sheet, texture, &added)) return false;
    // Recorded only after success, so a sheet that failed can be tried again.
    _sheets[full] = std::move(added);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return !full.empty() && _sheets.count(full) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) {
        ENGINE_MISUSE("SpriteFrameCache::addSpriteFrame without a frame or a name");
        return;
    }
    // Replaces a frame already under this name, whereas loading a sheet keeps it.
    _frames[name] = frame;
}

// The pointer is borrowed from the cache. A caller that needs the frame beyond its removal must
// hold a reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        log("SpriteFrameCache: no frame named %s", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

// Drops only the record, not the sheet's other frames. If a sheet gave "a" and "b" and "a" is
// removed, the next load adds "a" again, finds "b" present, and lists both if the texture is the
// same one.
void SpriteFrameCache::forgetSheetsOf(const std::set<std::string>& removed) {
    // a sheet that lost a frame loads again on request (frames still present are kept as they are)
    for (auto it = _sheets.begin(); it != _sheets.end();) {
        bool touched = false;
        for (const std::string& n : it->second) touched = touched || removed.count(n);
        it = touched ? _sheets.erase(it) : std::next(it);
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (_frames.erase(name)) forgetSheetsOf({name});
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    auto it = _sheets.find(full);
    if (it == _sheets.end()) return;
    for (const std::string& n : it->second) _frames.erase(n);
    _sheets.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    std::set<std::string> removed;
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (it->second->getTexture() == texture) {
            removed.insert(it->first);
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    forgetSheetsOf(removed);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // a frame under several names (aliases) is held once per name by the cache
    std::map<SpriteFrame*, unsigned> held;
    for (auto& [n, f] : _frames) ++held[f.get()];
    std::set<std::string> removed;
    for (auto it = _frames.begin(); it != _frames.end();) {
        SpriteFrame* f = it->second.get();
        // A frame under two names has held = 2. With a count of 2 nobody else uses it; a sprite
        // showing it makes 3. Erasing the first name lowers the count to 1 while held stays 2, so
        // the test must be <= for the second name to go too.
        if (f->getReferenceCount() <= held[f]) {
            removed.insert(it->first);
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    forgetSheetsOf(removed);
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    // Without this, the files would still count as loaded and their frames could not be brought
    // back.
    _sheets.clear();
}

}  // namespace engine
