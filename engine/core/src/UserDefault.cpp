/*
 * Keeps a game's settings as keyed values in memory, backed by one property list file. The
 * constructor settles the folder and loads the file; getters and setters then touch just the map,
 * and changes reach the disk when flush is called. The destructor does not flush, so callers must
 * do it themselves. A file that cannot be used is renamed out of the way, and the store starts
 * empty.
 */
#include "engine/core/UserDefault.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Holds the shared instance for both getInstance and destroyInstance. After a destroy, the next
// getInstance builds a new object from the file, so unflushed values are lost and old pointers are
// invalid.
std::unique_ptr<UserDefault>& instanceRef() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

// Uses lstat so that a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& inst = instanceRef();
    if (!inst) inst.reset(new UserDefault(FileUtils::getInstance()->getWritablePath()));
    return inst.get();
}

void UserDefault::destroyInstance() { instanceRef().reset(); }

// The caller owns this store. It shares no values with other stores on the same folder, and its
// flush writes its own whole map.
std::unique_ptr<UserDefault> UserDefault::openInFolder(const std::string& folder) {
    return std::unique_ptr<UserDefault>(new UserDefault(folder));
}

UserDefault::UserDefault(std::string folder) : _folder(std::move(folder)) {
    std::error_code ec;
    // The empty case comes first because back() below needs at least one character. A relative
    // folder is then resolved against the current directory, and the slash is added before the
    // file name is joined on.
    if (_folder.empty()) _folder = FileUtils::getInstance()->getWritablePath();
    if (!FileUtils::isAbsolutePath(_folder)) _folder = fs::absolute(_folder, ec).string();
    if (_folder.back() != '/') _folder += '/';
    _path = _folder + kFileName;
    load();
}

UserDefault::~UserDefault() = default;

void UserDefault::load() {
    // Temporary files of a flush that never finished (the game was killed meanwhile) go away.
    std::error_code ec;
    const std::string tempPrefix = std::string(kFileName) + ".tmp-";
    // Errors go into ec instead of being thrown; a folder that does not exist yet simply ends the
    // loop before it starts.
    for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, tempPrefix.size(), tempPrefix) == 0) fs::remove(it->path(), ec);
    }

    if (!exists(_path)) return;  // a first start: nothing saved yet
    auto* files = FileUtils::getInstance();
    std::vector<uint8_t> data;
    std::string reason;
    Value root;
    // Each failing branch leaves its cause in reason and falls through to the renaming below; the
    // branch that takes over the map is the one that returns.
    if (!files->readFile(_path, data)) {
        reason = "cannot be read";
    } else if (!plist::parse(std::string(data.begin(), data.end()), root, &reason)) {
        // reason says what is wrong
    } else if (root.getType() != Value::Type::MAP) {
        reason = "it does not hold a dict";
    } else {
        _values = std::move(root.asValueMap());
        return;
    }

    // Keep the unreadable file for a later look; never overwrite an earlier one.
    std::string aside;
    // Takes the first free number: with .bad-1 and .bad-2 present, the file becomes .bad-3. If all
    // 9999 are taken, aside stays empty and the file remains where it is.
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = _path + ".bad-" + std::to_string(n);
        if (!exists(candidate)) {
            aside = candidate;
            break;
        }
    }
    if (!aside.empty() && files->renameFile(_path, aside))
        log("UserDefault: '%s' is unreadable (%s); kept as '%s', starting from defaults", _path.c_str(),
            reason.c_str(), aside.c_str());
    else
        log("UserDefault: '%s' is unreadable (%s) and could not be moved aside; starting from defaults",
            _path.c_str(), reason.c_str());
}

// A stored null counts as absent, so the getters fall back to their default and isKeyPresent
// returns false. The pointer is valid until the entry is erased or the map cleared.
const Value* UserDefault::find(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() || it->second.isNull() ? nullptr : &it->second;
}

void UserDefault::set(const std::string& key, Value v) { _values[key] = std::move(v); }

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value* v = find(key);
    return v ? v->asBool() : defaultValue;
}

// The default covers a missing key, not a value of another type: a stored text "abc" reads as 0
// here, whatever the default is.
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Value* v = find(key);
    return v ? v->asInt() : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    const Value* v = find(key);
    return v ? v->asFloat() : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    const Value* v = find(key);
    return v ? v->asDouble() : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const Value* v = find(key);
    return v ? v->asString() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, Value(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { set(key, Value(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

bool UserDefault::isKeyPresent(const std::string& key) const { return find(key) != nullptr; }

void UserDefault::deleteValueForKey(const std::string& key) { _values.erase(key); }

// Affects memory alone; the saved file keeps its values until the next flush.
void UserDefault::clear() { _values.clear(); }

// Writes the complete map each time, creating the folder if needed. On false the values are still
// in memory, so the call can be repeated.
bool UserDefault::flush() {
    auto* files = FileUtils::getInstance();
    if (!files->isDirectoryExist(_folder) && !files->createDirectory(_folder)) return false;
    if (!files->writeStringToFile(plist::toXml(Value(_values)), _path)) {
        log("UserDefault: flush to '%s' failed; the values stay in memory", _path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
