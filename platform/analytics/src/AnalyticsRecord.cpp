/*
 * Keeps the reported calls in memory and, while a journal is open, writes each one to it as a JSON
 * line. One mutex guards the call list, the current account and the journal's handle and path, and
 * the readers return copies made under it. add is where both outputs meet: it formats the line
 * with toJson, writes and flushes it, then stores the call. toJson takes its field names from
 * keysOf, so a new operation needs an entry there to get its own keys.
 */
#include "platform/analytics/AnalyticsRecord.h"

#include <cerrno>
#include <cstring>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "platform/java/ModifiedUtf8.h"

namespace platform::analytics {

namespace {

void appendJsonString(std::string& out, const std::string& raw) {
    static const char* kHex = "0123456789abcdef";
    out += '"';
    // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up pass through unchanged; as
    // negative chars they would fall below 0x20 and index kHex out of range.
    for (unsigned char c : toValidUtf8(raw)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void appendField(std::string& out, const char* key, const std::string& value) {
    // Starts with a comma, so a field must already precede it in the object. The key is written
    // unescaped and has to be a plain literal.
    out += ",\"";
    out += key;
    out += "\":";
    appendJsonString(out, value);
}

// The JSON keys of `name`, `detail` and `number` for each operation (null: not written).
struct Keys {
    const char* name;
    const char* detail;
    const char* number;
};

Keys keysOf(const std::string& call) {
    if (call == "onStart") return {"appId", "channelId", nullptr};
    if (call == "setAccount") return {"accountId", nullptr, nullptr};
    if (call == "setLevel") return {nullptr, nullptr, "level"};
    if (call == "setGameServer") return {"gameServer", nullptr, nullptr};
    if (call == "onBegin" || call == "onCompleted") return {"mission", nullptr, nullptr};
    if (call == "onFailed") return {"mission", "cause", nullptr};
    if (call == "onUse") return {"item", nullptr, "count"};
    if (call == "onEvent") return {"event", nullptr, nullptr};
    // Other operations write all three fields under generic names. setJavaVM ends up here, giving
    // "name":"vm","detail":"","number":0 for a non-null VM.
    return {"name", "detail", "number"};
}

}  // namespace

AnalyticsRecord& AnalyticsRecord::instance() {
    static AnalyticsRecord record;
    return record;
}

AnalyticsRecord::~AnalyticsRecord() {
    if (_journal) std::fclose(_journal);
}

std::vector<AnalyticsCall> AnalyticsRecord::calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

std::vector<AnalyticsCall> AnalyticsRecord::callsOf(const std::string& call) const {
    std::lock_guard lock(_mutex);
    std::vector<AnalyticsCall> out;
    for (const auto& c : _calls)
        if (c.call == call) out.push_back(c);
    return out;
}

void AnalyticsRecord::clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
    _account.clear();
}

bool AnalyticsRecord::startJournal(const std::string& fileName) {
    const std::string path = engine::FileUtils::getInstance()->getWritableFilePath(fileName);
    if (path.empty()) {
        engine::log("analytics: cannot keep a journal in \"%s\"", fileName.c_str());
        return false;
    }
    // Opened before the old journal is closed, so a failure leaves the running journal in place.
    // Append mode keeps the lines already in the file.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        engine::log("analytics: cannot open the journal %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::lock_guard lock(_mutex);
    if (_journal) std::fclose(_journal);
    _journal = f;
    _journalPath = path;
    return true;
}

void AnalyticsRecord::stopJournal() {
    std::lock_guard lock(_mutex);
    if (_journal) std::fclose(_journal);
    // Cleared so that add stops writing and neither the destructor nor a later startJournal closes
    // the same handle twice.
    _journal = nullptr;
    _journalPath.clear();
}

std::string AnalyticsRecord::journalPath() const {
    std::lock_guard lock(_mutex);
    return _journalPath;
}

std::string AnalyticsRecord::toJson(const AnalyticsCall& call) {
    std::string out = "{\"call\":";
    appendJsonString(out, call.call);
    appendField(out, "account", call.account);
    const Keys keys = keysOf(call.call);
    if (keys.name) appendField(out, keys.name, call.name);
    if (keys.detail) appendField(out, keys.detail, call.detail);
    if (keys.number) {
        out += ",\"";
        out += keys.number;
        out += "\":" + std::to_string(call.number);
    }
    if (call.call == "onEvent") {
        // Written for every onEvent, as {} when there are no parameters; the map yields the keys
        // in sorted order.
        out += ",\"values\":{";
        bool first = true;
        for (const auto& [k, v] : call.values) {
            if (!first) out += ',';
            first = false;
            appendJsonString(out, k);
            out += ':';
            appendJsonString(out, v);
        }
        out += '}';
    }
    out += '}';
    return out;
}

void AnalyticsRecord::add(AnalyticsCall call) {
    // Held across the write and the push, so journal lines and the calls in memory keep the same
    // order. toJson takes no lock and can be called here.
    std::lock_guard lock(_mutex);
    if (_journal) {
        const std::string line = toJson(call) + "\n";
        if (std::fwrite(line.data(), 1, line.size(), _journal) != line.size() || std::fflush(_journal) != 0)
            engine::log("analytics: writing the journal %s failed", _journalPath.c_str());
    }
    // Comes last because the move empties the call that toJson reads. A failed journal write is
    // only logged; the call is still kept in memory.
    _calls.push_back(std::move(call));
}

void AnalyticsRecord::setAccount(const std::string& id) {
    std::lock_guard lock(_mutex);
    _account = id;
}

std::string AnalyticsRecord::account() const {
    std::lock_guard lock(_mutex);
    return _account;
}

}  // namespace platform::analytics
