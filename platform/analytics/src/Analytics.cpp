/*
 * Turns each SDK entry point into an AnalyticsCall in the process-wide AnalyticsRecord. The static
 * entry points go through record, which stamps the call with the current account, while the
 * Account methods add theirs directly under their own id. A null app id, event, mission or item
 * name leaves only a log line. Account objects live in a table inside setAccount, which also
 * switches the record's current account.
 */
#include "platform/analytics/Analytics.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace platform::analytics {

namespace {

// A missing name makes the call a clear error (logged, not recorded); other missing texts are "".
bool named(const char* text, const char* call) {
    if (text) return true;
    engine::log("analytics: %s without a name is ignored", call);
    return false;
}

std::string textOf(const char* text) { return text ? text : ""; }

void record(std::string call, std::string name, std::string detail = {}, int64_t number = 0,
            std::map<std::string, std::string> values = {}) {
    // account() releases the record's mutex before add takes it again; that mutex is not
    // recursive, so the two must not nest.
    AnalyticsRecord& r = AnalyticsRecord::instance();
    r.add(AnalyticsCall{std::move(call), r.account(), std::move(name), std::move(detail), number, std::move(values)});
}

}  // namespace

void GameAnalytics::setJavaVM(JavaVM* vm) { record("setJavaVM", vm ? "vm" : ""); }

void GameAnalytics::onStart(const char* appId, const char* channelId) {
    if (!named(appId, "onStart")) return;
    record("onStart", appId, textOf(channelId));
}

void GameAnalytics::onEvent(const char* eventName, const std::map<std::string, std::string>& values) {
    if (!named(eventName, "onEvent")) return;
    record("onEvent", eventName, {}, 0, values);
}

Account* Account::setAccount(const char* accountId) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::unique_ptr<Account>> accounts;  // kept: callers hold pointers
    const std::string id = textOf(accountId);
    if (!accountId) engine::log("analytics: setAccount without an id uses the empty account");
    Account* account;
    {
        std::lock_guard lock(mutex);
        auto& slot = accounts[id];
        // The map holds pointers, so a rehash never moves an Account, and a repeated id answers
        // the same object.
        if (!slot) slot.reset(new Account(id));
        account = slot.get();
    }
    // Must precede record, which reads the current account: the setAccount call is then filed
    // under the new id.
    AnalyticsRecord::instance().setAccount(id);
    record("setAccount", id);
    return account;
}

void Account::setLevel(int level) {
    // Uses its own id, so a pointer kept from an earlier setAccount still reports for that
    // account.
    AnalyticsRecord::instance().add(AnalyticsCall{"setLevel", _id, {}, {}, level, {}});
}

void Account::setGameServer(const char* gameServer) {
    AnalyticsRecord::instance().add(AnalyticsCall{"setGameServer", _id, textOf(gameServer), {}, 0, {}});
}

void Mission::onBegin(const char* mission) {
    if (named(mission, "onBegin")) record("onBegin", mission);
}

void Mission::onCompleted(const char* mission) {
    if (named(mission, "onCompleted")) record("onCompleted", mission);
}

void Mission::onFailed(const char* mission, const char* cause) {
    if (named(mission, "onFailed")) record("onFailed", mission, textOf(cause));
}

void Item::onUse(const char* item, int count) {
    if (named(item, "onUse")) record("onUse", item, {}, count);
}

}  // namespace platform::analytics
