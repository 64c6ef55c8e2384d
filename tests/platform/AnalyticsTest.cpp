/*
 * Tests the analytics calls against an in-memory record and a journal file. Calls made through the
 * game, account, mission and item classes land in one shared record, in order, each with the
 * account set at that time. While a journal is open, the calls are also written to it as one JSON
 * object per line. Because the record is shared, tests clear it before counting calls and stop a
 * journal they started.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/AnalyticsRecord.h"

using namespace platform::analytics;

namespace {

// Splits at raw line breaks, so a line break inside a text that was not escaped would show up as
// an extra line and upset the count.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(Analytics, RecordsEveryCallInOrderWithTheCurrentAccount) {
    AnalyticsRecord& record = AnalyticsRecord::instance();
    record.clear();
    GameAnalytics::onStart("app-1", "channel-7");
    // Made before an account exists, so its entry must carry an empty account name, as checked at
    // calls[1].
    Mission::onBegin("before-account");
    Account* account = Account::setAccount("device-42");
    ASSERT_NE(account, nullptr);
    // Setting the same id again returns the same object, yet the call is recorded once more. That
    // puts setLevel at index 4 and brings the total to 11.
    EXPECT_EQ(Account::setAccount("device-42"), account);  // the same account object
    account->setLevel(3);
    account->setGameServer("1.2.0");
    Mission::onBegin("Clinic_Eye");
    Mission::onCompleted("Clinic_Eye");
    Mission::onFailed("Race_1", "quit");
    Item::onUse("bandage", 2);
    GameAnalytics::onEvent("AD_WillShowVideo", {{"ShowTime", "shop"}});

    const auto calls = record.calls();
    ASSERT_EQ(calls.size(), 11u);
    EXPECT_EQ(calls[0].call, "onStart");
    EXPECT_EQ(calls[0].name, "app-1");
    EXPECT_EQ(calls[0].detail, "channel-7");
    EXPECT_EQ(calls[1].account, "");
    EXPECT_EQ(calls[4].call, "setLevel");
    EXPECT_EQ(calls[4].number, 3);
    EXPECT_EQ(calls[4].account, "device-42");
    EXPECT_EQ(calls[5].name, "1.2.0");
    EXPECT_EQ(calls[8].call, "onFailed");
    EXPECT_EQ(calls[8].detail, "quit");
    EXPECT_EQ(calls[9].number, 2);
    // Picks out the entries of one kind, so this check does not depend on their position in the
    // full list.
    const auto events = record.callsOf("onEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values, (std::map<std::string, std::string>{{"ShowTime", "shop"}}));
    EXPECT_EQ(events[0].account, "device-42");
}

// Calls whose name is null are logged and dropped: here onBegin, onUse and onEvent. A null in a
// secondary text is recorded as empty, and a null account id still yields an account object, so
// the chained call works.
TEST(Analytics, NullTextsAreClearErrorsNotCrashes) {
    ndtest::LogCapture log;
    AnalyticsRecord& record = AnalyticsRecord::instance();
    record.clear();
    Mission::onBegin(nullptr);
    Mission::onFailed("m", nullptr);
    Item::onUse(nullptr, 1);
    GameAnalytics::onEvent(nullptr, {});
    GameAnalytics::onStart("app", nullptr);
    Account::setAccount(nullptr)->setGameServer(nullptr);
    const auto calls = record.calls();
    ASSERT_EQ(calls.size(), 4u);  // onFailed, onStart, setAccount, setGameServer
    EXPECT_EQ(calls[0].detail, "");
    EXPECT_TRUE(log.contains("onBegin without a name"));
    EXPECT_TRUE(log.contains("onEvent without a name"));
}

TEST(Analytics, JournalIsOneValidJsonObjectPerLineWithTextEscaped) {
    engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string());
    AnalyticsRecord& record = AnalyticsRecord::instance();
    record.clear();
    GameAnalytics::onStart("before the journal", "");
    ASSERT_TRUE(record.startJournal());
    // Mixes what JSON must escape (quote, backslash, line break, tab, a control byte) with valid
    // two-byte and four-byte UTF-8 and ends in a byte that is invalid in UTF-8.
    const std::string tricky = "q\"uo\\te\nline\ttab\x01 caf\xC3\xA9 \xF0\x9F\x98\x80 bad\xFF";
    Account::setAccount("dev")->setLevel(-5);
    Mission::onFailed(tricky.c_str(), "cause \"x\"");
    GameAnalytics::onEvent("Game_MiniGameMain", {{"ShowTime", tricky}, {"k\"ey", ""}});
    Item::onUse("stars", 12);
    record.stopJournal();
    Mission::onBegin("after the journal");

    const auto lines = readLines(ndtest::testFolder() / "analytics.jsonl");
    // Account, level, failed mission, event and item make five lines; the calls before the start
    // and after the stop are absent.
    ASSERT_EQ(lines.size(), 5u);
    std::vector<rapidjson::Document> docs(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        docs[i].Parse(lines[i].c_str());
        ASSERT_FALSE(docs[i].HasParseError()) << lines[i];
        ASSERT_TRUE(docs[i].IsObject());
    }
    // Reading back must restore the text exactly, except that the invalid last byte has become
    // U+FFFD, the replacement character, encoded as EF BF BD.
    const std::string cleaned = "q\"uo\\te\nline\ttab\x01 caf\xC3\xA9 \xF0\x9F\x98\x80 bad\xEF\xBF\xBD";
    EXPECT_STREQ(docs[0]["call"].GetString(), "setAccount");
    EXPECT_STREQ(docs[0]["accountId"].GetString(), "dev");
    EXPECT_EQ(docs[1]["level"].GetInt(), -5);
    EXPECT_STREQ(docs[1]["account"].GetString(), "dev");
    EXPECT_EQ(docs[2]["mission"].GetString(), cleaned);
    EXPECT_STREQ(docs[2]["cause"].GetString(), "cause \"x\"");
    EXPECT_STREQ(docs[3]["event"].GetString(), "Game_MiniGameMain");
    EXPECT_EQ(docs[3]["values"]["ShowTime"].GetString(), cleaned);
    EXPECT_STREQ(docs[3]["values"]["k\"ey"].GetString(), "");
    EXPECT_EQ(docs[4]["count"].GetInt(), 12);
    // Memory keeps everything, the journal only what came while it was open.
    EXPECT_EQ(record.calls().size(), 7u);
}

TEST(Analytics, JournalNeedsAPlainFileNameInTheWritableFolder) {
    ndtest::LogCapture log;
    engine::FileUtils::getInstance()->setWritablePath(ndtest::testFolder().string());
    AnalyticsRecord& record = AnalyticsRecord::instance();
    EXPECT_FALSE(record.startJournal("../outside.jsonl"));
    EXPECT_FALSE(record.startJournal(""));
    // A refused name must leave no journal open, which shows as an empty path. This also relies on
    // the previous test having stopped its own.
    EXPECT_EQ(record.journalPath(), "");
    EXPECT_TRUE(record.startJournal("a.jsonl"));
    EXPECT_EQ(record.journalPath(), (ndtest::testFolder() / "a.jsonl").string());
    record.stopJournal();
}
