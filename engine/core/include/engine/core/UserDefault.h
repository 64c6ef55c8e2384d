#pragma once
// The game's saved settings and progress: typed values by key, kept in one XML plist file in the
// writable folder ("UserDefault.xml").
//
// Values live in memory until flush(), which writes the whole store atomically (temporary file,
// fsync, rename): a crash loses at most what was set since the last flush, never the file.
// A store file that cannot be read (not a plist, not a dict, unreadable) is never overwritten: it
// is moved aside as "UserDefault.xml.bad-<n>" with a log line and the store starts empty.
//
// Getting a value stored with another type converts it by the usual Value rules (an int read as a
// string gives its text, text read as an int gives its leading number or 0).
#include <memory>
#include <string>

#include "engine/core/Value.h"

namespace engine {

class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.xml";

    /// The game's store, opened on first use in FileUtils' writable folder.
    static UserDefault* getInstance();
    /// Drops the game's store without flushing; the next getInstance() opens the file again (as a
    /// restart of the game would).
    static void destroyInstance();
    /// A store of its own over `folder` (tests, tools): reads what is flushed there.
    static std::unique_ptr<UserDefault> openInFolder(const std::string& folder);

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    /// True when the key holds a value (set, or read from the file).
    bool isKeyPresent(const std::string& key) const;
    void deleteValueForKey(const std::string& key);
    /// Forgets every value (the file changes at the next flush).
    void clear();

    /// Writes the store to its file atomically; false (with a log line) when the write failed.
    bool flush();

    const std::string& getFilePath() const { return _path; }
    /// Every value, for tests and debugging.
    const ValueMap& getValues() const { return _values; }

    ~UserDefault();

private:
    explicit UserDefault(std::string folder);
    void load();
    void set(const std::string& key, Value v);
    const Value* find(const std::string& key) const;

    std::string _folder;
    std::string _path;
    ValueMap _values;
};

}  // namespace engine
