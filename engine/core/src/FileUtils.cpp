/*
 * Resolves file names against an ordered list of search folders and a resource root, and reads,
 * writes, renames and removes files through POSIX calls, with plists layered on top. Reads go
 * through resolve(), which yields a full path or an empty string, and then readFile(). File writes
 * and removals go through writeTarget(), which places plain names in the writable folder and keeps
 * absolute paths as given. One lazily created instance holds the folders, while the durability
 * switch and the version counter are globals that outlive it. Stored folders end in a slash, so a
 * full path is simple concatenation.
 */
#include "engine/core/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Plist.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A function-local static is built on first use. Holding a unique_ptr lets destroyInstance() empty
// it and a later getInstance() start afresh; pointers obtained earlier dangle after that.
std::unique_ptr<FileUtils>& instanceRef() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

std::string withSlash(std::string p) {
    // An empty string stays empty; adding a slash would turn it into the filesystem root.
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

std::string currentFolder() {
    std::error_code ec;
    auto cwd = fs::current_path(ec);
    return ec ? std::string("./") : withSlash(cwd.string());
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// write() may accept fewer bytes than asked: with n = 10 and a return of 4, p moves on by 4 and
// the loop goes round again for the other 6. With n = 0 the pointer is never touched, so it may be
// null.
bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool g_durableWrites = true;

// On POSIX systems a rename is an entry in the folder, so surviving a crash needs the folder
// synced as well as the file. This is best effort: a failure is not reported, as the file itself
// is already in place.
void syncFolderOf(const std::string& path) {
    if (!g_durableWrites) return;
    auto slash = path.rfind('/');
    // "save.dat" gives ".", "/save.dat" gives "/" and "a/b/save.dat" gives "a/b". The root needs
    // its own case because cutting at position 0 would leave an empty name.
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Bumped by everything through which what a name resolves to may change (see getFilesVersion).
uint64_t g_filesVersion = 1;
}  // namespace

uint64_t FileUtils::getFilesVersion() { return g_filesVersion; }

void FileUtils::setDurableWrites(bool durable) { g_durableWrites = durable; }
bool FileUtils::isDurableWrites() { return g_durableWrites; }

FileUtils* FileUtils::getInstance() {
    auto& inst = instanceRef();
    if (!inst) inst.reset(new FileUtils());
    return inst.get();
}

void FileUtils::destroyInstance() {
    // Counted here and again in the constructor, since the next instance starts without the
    // folders set on this one.
    ++g_filesVersion;
    instanceRef().reset();
}

FileUtils::FileUtils() {
    ++g_filesVersion;
    _resourceRoot = currentFolder();
    const char* env = std::getenv("ND_WRITABLE_PATH");
    // An empty variable counts as unset. The default builds on _resourceRoot, so that must be
    // assigned first; changing the resource root later does not move the writable folder.
    _writablePath = env && *env ? withSlash(env) : _resourceRoot + "writable/";
}

// ---- paths ----

bool FileUtils::climbsUp(const std::string& path) {
    // Compares whole segments between slashes, so "a/../b" and ".." match while "a..b" and "..."
    // do not. At most one step past the end is taken, which lets the loop also see the empty
    // segment after a trailing slash.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool FileUtils::isPlainFileName(const std::string& name) {
    // A NUL must be refused because the C calls would stop at it and use a shorter name than the
    // one checked here.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string FileUtils::searchFolder(const std::string& path) const {
    if (path.empty()) return _resourceRoot;
    return withSlash(isAbsolutePath(path) ? path : _resourceRoot + path);
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    ++g_filesVersion;
    _resourceRoot = path.empty() ? currentFolder() : withSlash(isAbsolutePath(path) ? path : currentFolder() + path);
    // The folders are rebuilt from the paths as first given, so relative ones follow the new root.
    // The copy is essential: setSearchPaths() clears _searchPathsAsGiven, and a reference to it
    // would leave nothing to loop over.
    setSearchPaths(std::vector<std::string>(_searchPathsAsGiven));
}

// _searchPaths and _searchPathsAsGiven run in parallel, so each insert or erase must touch both at
// the same index. A folder is held once: adding a known one at the back leaves it where it is,
// while adding it at the front moves it, so A, B with B added in front becomes B, A.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    ++g_filesVersion;
    if (climbsUp(path)) {
        log("FileUtils: search path '%s' refused: it climbs out of its folder", path.c_str());
        return;
    }
    std::string folder = searchFolder(path);
    for (size_t i = 0; i < _searchPaths.size(); ++i) {
        if (_searchPaths[i] != folder) continue;
        if (!front) return;
        _searchPaths.erase(_searchPaths.begin() + static_cast<long>(i));
        _searchPathsAsGiven.erase(_searchPathsAsGiven.begin() + static_cast<long>(i));
        break;
    }
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), folder);
        _searchPathsAsGiven.insert(_searchPathsAsGiven.begin(), path);
    } else {
        _searchPaths.push_back(folder);
        _searchPathsAsGiven.push_back(path);
    }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    ++g_filesVersion;
    _searchPaths.clear();
    _searchPathsAsGiven.clear();
    for (const auto& p : paths) addSearchPath(p);
}

// The first regular file wins: search folders in order, then the resource root. An absolute name
// skips the folders, and an empty result means not found. Nothing is cached, so each call asks the
// filesystem anew.
std::string FileUtils::resolve(const std::string& name) const {
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    if (isAbsolutePath(name)) return isRegularFile(name) ? name : std::string();
    if (climbsUp(name)) return {};
    for (const auto& folder : _searchPaths) {
        std::string candidate = folder + name;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = _resourceRoot + name;
    if (isRegularFile(candidate)) return candidate;
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path = resolve(name);
    // The notice lives here and not in resolve(), so that isFileExist() and getFileSize() can
    // probe for absent files without filling the log.
    if (path.empty() && _missingFileNotice) log("FileUtils: file not found: '%s'", name.c_str());
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const { return !resolve(name).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns -1 when the file is missing, which keeps it distinct from 0 for an empty file.
long long FileUtils::getFileSize(const std::string& name) const {
    std::string path = resolve(name);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

// ---- reading ----

bool FileUtils::readFile(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        log("FileUtils: cannot open '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, because the path may have come to name something
    // else since resolve() looked at it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log("FileUtils: '%s' is not a readable file", path.c_str());
        ::close(fd);
        return false;
    }
    // Tested before the resize, so an oversized file costs no memory.
    if (static_cast<uint64_t>(st.st_size) > _maxReadSize) {
        log("FileUtils: '%s' is too large (%lld bytes, limit %llu)", path.c_str(),
            static_cast<long long>(st.st_size), static_cast<unsigned long long>(_maxReadSize));
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    bool ok = true;
    // Reads up to the size seen by fstat(); bytes appended afterwards are left out.
    while (got < out.size()) {
        ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            log("FileUtils: read error on '%s': %s", path.c_str(), std::strerror(errno));
            ok = false;
            break;
        }
        if (r == 0) break;  // the file shrank meanwhile: keep what was there
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    if (!ok) {
        out.clear();
        return false;
    }
    // Trims the unread tail: if 100 bytes were expected and reading ended after 60, out keeps 60
    // instead of 40 trailing zeros.
    out.resize(got);
    return true;
}

// A failed read and an empty file both give an empty vector; callers who must tell them apart use
// readFile().
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    readFile(name, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    if (!readFile(name, data)) return {};
    return std::string(data.begin(), data.end());
}

// ---- writing ----

void FileUtils::setWritablePath(const std::string& path) {
    ++g_filesVersion;
    if (path.empty()) {
        ENGINE_MISUSE("FileUtils::setWritablePath with an empty path");
        return;
    }
    _writablePath = withSlash(isAbsolutePath(path) ? path : currentFolder() + path);
}

std::string FileUtils::getWritableFilePath(const std::string& name) const {
    if (!isPlainFileName(name)) {
        log("FileUtils: '%s' is not a plain file name; refused", name.c_str());
        return {};
    }
    return _writablePath + name;
}

// Turns a caller's path into the one to act on, or an empty string if refused. A relative path
// must be a plain file name, so "a/b" is rejected. The writable folder is created on demand;
// should that fail, the caller's own system call reports it. The argument what only labels the log
// line.
std::string FileUtils::writeTarget(const std::string& path, const char* what) {
    if (path.find('\0') != std::string::npos) {
        log("FileUtils: %s: path with a NUL byte refused", what);
        return {};
    }
    if (isAbsolutePath(path)) return path;
    std::string target = getWritableFilePath(path);
    if (target.empty()) return {};
    if (!isDirectoryExist(_writablePath)) createDirectory(_writablePath);
    return target;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) {
    return writeDataToFile(data.data(), data.size(), path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    return writeDataToFile(text.data(), text.size(), path);
}

// Writes a temporary file beside the target and renames it over the target, so a reader sees the
// old content or the new, not a half-written file. Being in the same folder keeps both names on
// one filesystem, which rename() requires.
bool FileUtils::writeDataToFile(const void* data, size_t size, const std::string& path) {
    ++g_filesVersion;
    std::string target = writeTarget(path, "write");
    if (target.empty()) return false;
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates calls within one, so two
    // writers of the same target do not share a temporary file.
    std::string temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileUtils: cannot write '%s': %s", target.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete content.
    bool ok = writeAll(fd, static_cast<const uint8_t*>(data), size) && (!g_durableWrites || ::fsync(fd) == 0);
    // Saved at once because close() and unlink() may overwrite errno. A later step replaces err
    // only while ok still holds, so the first failure is the one logged.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        log("FileUtils: writing '%s' failed: %s", target.c_str(), std::strerror(err));
        ::unlink(temp.c_str());
        return false;
    }
    syncFolderOf(target);
    return true;
}

bool FileUtils::removeFile(const std::string& path) {
    ++g_filesVersion;
    std::string target = writeTarget(path, "remove");
    if (target.empty()) return false;
    if (::unlink(target.c_str()) != 0) {
        // A file that was already absent still returns false, but is not worth a log line.
        if (errno != ENOENT) log("FileUtils: cannot remove '%s': %s", target.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    ++g_filesVersion;
    std::string a = writeTarget(from, "rename");
    std::string b = writeTarget(to, "rename");
    if (a.empty() || b.empty()) return false;
    if (::rename(a.c_str(), b.c_str()) != 0) {
        log("FileUtils: cannot rename '%s' to '%s': %s", a.c_str(), b.c_str(), std::strerror(errno));
        return false;
    }
    syncFolderOf(b);
    return true;
}

// A relative path is taken from the current folder, not from the writable one.
bool FileUtils::createDirectory(const std::string& path) {
    ++g_filesVersion;
    if (path.empty() || climbsUp(path)) {
        log("FileUtils: cannot create folder '%s'", path.c_str());
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    // Success is judged by the folder being there, so one that already existed counts too.
    if (isDirectoryExist(path)) return true;
    log("FileUtils: cannot create folder '%s': %s", path.c_str(), ec.message().c_str());
    return false;
}

bool FileUtils::removeDirectory(const std::string& path) {
    ++g_filesVersion;
    if (path.empty() || climbsUp(path) || path == "/") {
        log("FileUtils: refusing to remove folder '%s'", path.c_str());
        return false;
    }
    std::error_code ec;
    // Deletes the whole tree. A missing folder is no error to remove_all(), so the result is then
    // true.
    fs::remove_all(path, ec);
    if (ec) {
        log("FileUtils: cannot remove folder '%s': %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return !isDirectoryExist(path);
}

// ---- plists ----

namespace {
// Shared by both plist getters; it logs malformed content itself, while a missing file is left to
// readFile().
bool readPlist(const FileUtils& files, const std::string& name, Value& out) {
    std::vector<uint8_t> data;
    if (!files.readFile(name, data)) return false;
    std::string error;
    if (!plist::parse(std::string(data.begin(), data.end()), out, &error)) {
        log("FileUtils: malformed plist '%s': %s", name.c_str(), error.c_str());
        return false;
    }
    return true;
}
}  // namespace

// A missing file, a malformed plist and a wrong top-level type all give an empty map, the same as
// an empty dict.
ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    Value v;
    if (!readPlist(*this, name, v)) return {};
    if (v.getType() != Value::Type::MAP) {
        log("FileUtils: plist '%s' does not hold a dict", name.c_str());
        return {};
    }
    // v is local and not read again, so its content can be moved out rather than copied.
    return std::move(v.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    Value v;
    if (!readPlist(*this, name, v)) return {};
    if (v.getType() != Value::Type::VECTOR) {
        log("FileUtils: plist '%s' does not hold an array", name.c_str());
        return {};
    }
    return std::move(v.asValueVector());
}

// Inherits the temporary-file replacement and the path rules of writeDataToFile() by way of
// writeStringToFile().
bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path) {
    return writeStringToFile(plist::toXml(Value(map)), path);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, const std::string& path) {
    return writeStringToFile(plist::toXml(Value(vector)), path);
}

}  // namespace engine
