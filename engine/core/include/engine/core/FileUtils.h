#pragma once
// Files: where the game's assets are found and where it keeps what it writes.
//
// Resolution of a name (fullPathForFilename, isFileExist, every read):
//   1. an empty name resolves to nothing;
//   2. an absolute path (starting with '/') is used as it is: found when that file exists;
//   3. otherwise the name is tried under each search path, in the order of getSearchPaths()
//      (addSearchPath appends, or puts the path first when asked), and then under the resource
//      root itself as the last place; the first existing regular file wins.
// A relative search path is taken under the resource root (default: the current folder); an
// absolute one is used as it is. Every search path and the resource root end in '/'.
// Names that climb out of their folder ("../x", "a/../../x") are never resolved.
//
// Writing: the write functions take an absolute path, or a plain file name that then lands in the
// writable folder. Writes are atomic: the bytes go to a temporary file next to the target, are
// synced to disk, and the temporary file is renamed over the target, so a crash leaves either the
// old file or the new one, never a torn one.
//
// A plain file name is a name without '/' or '\\', not empty, and neither "." nor "..": every
// function that takes a name inside the writable folder refuses anything else (log line, failure).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    /// Drops the instance with its settings (the next getInstance() starts from defaults).
    static void destroyInstance();

    // ---- search paths ----
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return _resourceRoot; }
    /// Appends a search path, or puts it first when `front`. A path already present is not added
    /// twice: appending it again changes nothing, putting it first moves it to the front.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    /// The search paths as resolved folders ending in '/', in resolution order (without the root).
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    /// The full path of an existing file for `name`, or "" (with the missing-file notice when it is on).
    std::string fullPathForFilename(const std::string& name) const;
    /// True when `name` resolves to an existing regular file (never logs).
    bool isFileExist(const std::string& name) const;
    /// True when `path` (absolute, or relative to the current folder) is an existing folder.
    bool isDirectoryExist(const std::string& path) const;
    /// Size in bytes of the file `name` resolves to; -1 when there is none.
    long long getFileSize(const std::string& name) const;

    /// Whether a name that resolves to nothing is logged (on by default).
    void setMissingFileNotice(bool enabled) { _missingFileNotice = enabled; }
    bool isMissingFileNoticeEnabled() const { return _missingFileNotice; }

    // ---- reading (names resolve as above) ----
    /// Reads the whole file; false (with a log line) when it is missing, unreadable or too large.
    bool readFile(const std::string& name, std::vector<uint8_t>& out) const;
    /// The whole file as bytes; empty when it cannot be read.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    /// The whole file as text; empty when it cannot be read.
    std::string getStringFromFile(const std::string& name) const;
    /// Files larger than this are refused by the readers (default 256 MiB).
    void setMaxReadSize(uint64_t bytes) { _maxReadSize = bytes; }

    // ---- writing (absolute path, or a plain file name inside the writable folder) ----
    // A write is atomic (a temporary file renamed over the old one) and durable: it returns once the file
    // and its folder are on the disk (fsync), so neither a killed process nor a power cut leaves a torn or
    // lost file.
    /// For the test suites, which write thousands of throw-away stores on a shared disk: with false, writes
    /// stay atomic but no longer wait for the disk. On unless turned off; one switch for the whole process.
    static void setDurableWrites(bool durable);
    static bool isDurableWrites();
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path);
    bool writeDataToFile(const void* data, size_t size, const std::string& path);
    bool writeStringToFile(const std::string& text, const std::string& path);
    /// Removes a file; false when there was none or it could not be removed.
    bool removeFile(const std::string& path);
    /// Renames a file (both paths absolute, or plain names inside the writable folder).
    bool renameFile(const std::string& from, const std::string& to);
    /// Creates a folder and its missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path);
    /// Removes a folder with everything in it.
    bool removeDirectory(const std::string& path);

    // ---- the writable folder ----
    /// The folder the game writes to, ending in '/'. Default: $ND_WRITABLE_PATH, else "<cwd>/writable/".
    const std::string& getWritablePath() const { return _writablePath; }
    /// Hosts and tests choose the folder; a missing trailing '/' is added.
    void setWritablePath(const std::string& path);
    /// True for a plain file name (see above).
    static bool isPlainFileName(const std::string& name);
    /// getWritablePath() + name for a plain file name; "" with a log line for anything else.
    std::string getWritableFilePath(const std::string& name) const;

    // ---- XML plists (see engine/core/Plist.h for the format) ----
    /// The root dict of a plist file; empty (with a log line) when the file is missing, malformed or
    /// its root is not a dict.
    ValueMap getValueMapFromFile(const std::string& name) const;
    /// The root array of a plist file; empty (with a log line) on any error.
    ValueVector getValueVectorFromFile(const std::string& name) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& path);
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& path);

    /// Changes whenever the resource root, the search paths or the writable folder change, or a file or
    /// folder is written, removed or renamed through FileUtils: while it stays the same, a name resolves
    /// to what it resolved to before (caches of resolved names key on it; files changed behind FileUtils'
    /// back are not seen by them).
    static uint64_t getFilesVersion();

    /// Path helpers.
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    /// True when some component of the path is "..".
    static bool climbsUp(const std::string& path);

private:
    FileUtils();
    std::string resolve(const std::string& name) const;
    /// The path a write goes to; "" (with a log line) when `path` is neither absolute nor a plain name.
    std::string writeTarget(const std::string& path, const char* what);
    std::string searchFolder(const std::string& path) const;

    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    std::vector<std::string> _searchPathsAsGiven;
    std::string _writablePath;
    bool _missingFileNotice = true;
    uint64_t _maxReadSize = 256ull << 20;
};

}  // namespace engine
