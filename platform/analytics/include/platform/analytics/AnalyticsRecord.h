#pragma once
// What the game reported to the analytics SDK: every call in memory, in order, and, when the host asks,
// appended as JSON lines to a file in the writable folder (one object per call, flushed at once).
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::analytics {

struct AnalyticsCall {
    /// The SDK operation: "setJavaVM", "onStart", "setAccount", "setLevel", "setGameServer", "onBegin",
    /// "onCompleted", "onFailed", "onUse" or "onEvent".
    std::string call;
    /// The account current when the call was made ("" before any setAccount).
    std::string account;
    /// App id (onStart), account id (setAccount), game server, mission, item or event name.
    std::string name;
    /// Channel id (onStart) or failure cause (onFailed).
    std::string detail;
    /// Level (setLevel) or count (onUse).
    int64_t number = 0;
    /// Event parameters (onEvent).
    std::map<std::string, std::string> values;
};

class AnalyticsRecord {
public:
    static AnalyticsRecord& instance();

    std::vector<AnalyticsCall> calls() const;
    /// The calls of one operation ("onEvent", ...), in order.
    std::vector<AnalyticsCall> callsOf(const std::string& call) const;
    /// Forgets the calls in memory and the current account (an open journal stays open).
    void clear();

    /// Starts appending every further call as a JSON line to `fileName` in the writable folder.
    /// Answers false (with a log line) when the name is not a plain file name or the file cannot be opened.
    bool startJournal(const std::string& fileName = "analytics.jsonl");
    void stopJournal();
    /// The journal's full path, "" when none is open.
    std::string journalPath() const;

    /// One call as its JSON line (without the newline); text is escaped, ill-formed UTF-8 becomes U+FFFD.
    static std::string toJson(const AnalyticsCall& call);

    // Used by the SDK surface.
    void add(AnalyticsCall call);
    void setAccount(const std::string& id);
    std::string account() const;

    ~AnalyticsRecord();

private:
    AnalyticsRecord() = default;
    mutable std::mutex _mutex;
    std::vector<AnalyticsCall> _calls;
    std::string _account;
    std::FILE* _journal = nullptr;
    std::string _journalPath;
};

}  // namespace platform::analytics
