// Two game days played from a fresh store by game-host, as the script in tests/play/data/ gives them:
// the store at each place's end (day, main level, sub-levels, user level, the collection book's unlocked
// entries, the wallet), and the same script run twice gives the same frames and the same stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "HostRun.h"
#include "TestSupport.h"
#include "engine/core/Plist.h"
#include "engine/core/Value.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScript = ND_SOURCE_DIR "/tests/play/data/two-days.txt";

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// What the store says of the day at a mark.
struct DayState {
    int day = 1;
    int mainLevel = 0;
    std::map<int, int> subLevels;  // place -> sub-level, the places not listed at 0
    int userLevel = 0;
    std::set<int> unlockedEntries;  // the collection book's entries by number
    int diamonds = 20;
};

DayState readState(const fs::path& storeFile) {
    engine::Value root;
    std::string error;
    DayState s;
    if (!engine::plist::parse(readFile(storeFile), root, &error) || root.getType() != engine::Value::Type::MAP) {
        ADD_FAILURE() << storeFile << ": " << error;
        return s;
    }
    const engine::ValueMap& store = root.asValueMap();
    auto integer = [&](const std::string& key, int fallback) {
        auto it = store.find(key);
        return it == store.end() ? fallback : it->second.asInt();
    };
    s.day = integer("CurrentDay", 1);
    s.mainLevel = integer("CurrentMainLevel", 0);
    for (int place = 0; place < 6; ++place)
        if (int sub = integer(std::to_string(place) + "SubLevel", 0)) s.subLevels[place] = sub;
    s.userLevel = integer("UserLevel", 0);
    s.diamonds = integer("PROJECT_GAME_DIAMOND", 20);
    const std::string unlock = "HandBookNodeUnlock";
    for (const auto& [key, value] : store)
        if (key.size() > unlock.size() && key.compare(key.size() - unlock.size(), unlock.size(), unlock) == 0 &&
            value.asBool())
            s.unlockedEntries.insert(std::stoi(key.substr(0, key.size() - unlock.size())));
    return s;
}

std::string describe(const DayState& s) {
    std::string out = "day " + std::to_string(s.day) + ", main level " + std::to_string(s.mainLevel) + ", sub-levels {";
    for (const auto& [place, sub] : s.subLevels) out += " " + std::to_string(place) + ":" + std::to_string(sub);
    out += " }, user level " + std::to_string(s.userLevel) + ", entries {";
    for (int e : s.unlockedEntries) out += " " + std::to_string(e);
    return out + " }, " + std::to_string(s.diamonds) + " diamonds";
}

/// Runs of the script, each in a fresh writable folder of its own with the marks kept in <folder>/marks,
/// all at once (they share nothing).
std::vector<HostRun> playTheDays(const std::vector<fs::path>& folders) {
    std::vector<std::pair<std::string, std::string>> runs;
    for (const fs::path& folder : folders) {
        fs::remove_all(folder);
        fs::create_directories(folder / "store");
        runs.emplace_back("--script '" + std::string(kScript) + "' --marks '" + (folder / "marks").string() + "'",
                          "ND_WRITABLE_PATH='" + (folder / "store").string() + "' ");
    }
    return runTogether(runs);
}

}  // namespace

TEST(TwoDays, PlayedFromAFreshStoreEachPlaceEndsWhereTheGameSaysAndASecondRunIsTheSameFrameForFrame) {
    const fs::path first = ndtest::testFolder() / "first", second = ndtest::testFolder() / "second";
    const std::vector<HostRun> both = playTheDays({first, second});
    const HostRun& a = both[0];
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_EQ(a.output.find("script line"), std::string::npos) << "every step found its node\n" << a.output;
    // The run's peak memory, for the record (not a measure of anything here).
    const size_t peak = a.output.find("peak memory");
    std::printf("two days: %s\n", peak == std::string::npos ? "no peak memory reported"
                                                            : a.output.substr(peak, a.output.find('\n', peak) - peak).c_str());

    // The store at each place's end.
    struct Mark { const char* name; DayState state; };
    const Mark marks[] = {
        {"day1-map", {1, 1, {}, 0, {}, 20}},
        {"day1-clinic-floor", {1, 1, {}, 0, {}, 20}},
        {"day1-dressing-room", {1, 1, {{1, 1}}, 1, {2}, 20}},
        {"day1-woman", {1, 1, {{1, 2}}, 2, {2, 3}, 20}},
        {"day1-task-before-man", {1, 1, {{1, 2}}, 3, {2, 3}, 20}},
        {"day1-man", {1, 1, {{1, 3}}, 4, {2, 3, 4}, 20}},
        {"day1-task-before-old-woman", {1, 1, {{1, 3}}, 5, {2, 3, 4}, 20}},
        {"day1-old-woman", {1, 1, {{1, 4}}, 6, {2, 3, 4, 5}, 20}},
        {"day1-task-before-old-man", {1, 1, {{1, 4}}, 7, {2, 3, 4, 5}, 20}},
        {"day1-old-man", {1, 1, {{1, 5}}, 8, {2, 3, 4, 5, 6}, 20}},
        {"day1-task-before-pharmacy", {1, 1, {{1, 5}}, 9, {2, 3, 4, 5, 6}, 20}},
        {"day1-hospital", {1, 2, {{1, 6}}, 10, {2, 3, 4, 5, 6, 7}, 20}},
        {"day1-shop-makeup", {1, 2, {{1, 6}, {2, 1}}, 11, {2, 3, 4, 5, 6, 7, 8}, 20}},
        {"day1-shop-arcade", {1, 2, {{1, 6}, {2, 1}}, 12, {2, 3, 4, 5, 6, 7, 8}, 20}},
        {"day1-shop", {1, 3, {{1, 6}, {2, 2}}, 13, {2, 3, 4, 5, 6, 7, 8, 9}, 20}},
        {"day1-park-race", {1, 3, {{1, 6}, {2, 2}, {3, 1}}, 14, {2, 3, 4, 5, 6, 7, 8, 9, 10}, 20}},
        {"day1-park-fishing", {1, 3, {{1, 6}, {2, 2}, {3, 1}}, 15, {2, 3, 4, 5, 6, 7, 8, 9, 10}, 20}},
        {"day1-park-coloring", {1, 3, {{1, 6}, {2, 2}, {3, 2}}, 16, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 20}},
        {"day1-park-breakout", {1, 3, {{1, 6}, {2, 2}, {3, 2}}, 17, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 20}},
        {"day1-park", {1, 4, {{1, 6}, {2, 2}, {3, 3}}, 18, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 20}},
        {"day1-studio", {1, 5, {{1, 6}, {2, 2}, {3, 3}}, 18, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 20}},
        {"day1-home", {1, 5, {{1, 6}, {2, 2}, {3, 3}}, 18, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 20}},
        {"day1-spa", {1, 5, {{1, 6}, {2, 2}, {3, 3}, {5, 1}}, 19, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 20}},
        // Sleep passes the day: day 2 at its first place, every sub-level back to 0.
        {"day1-sleep", {2, 0, {}, 19, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 20}},
        {"day1-night-map", {2, 0, {}, 19, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 20}},
        {"day2-wake-up", {2, 1, {}, 19, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 20}},
        // The jump in free play from the map: its payout in the wallet, the day where it was.
        {"day2-arcade", {2, 1, {}, 19, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-clinic-floor", {2, 1, {}, 19, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-dressing-room", {2, 1, {{1, 1}}, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-woman", {2, 1, {{1, 2}}, 21, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-task-before-man", {2, 1, {{1, 2}}, 22, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-man", {2, 1, {{1, 3}}, 23, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-task-before-old-woman", {2, 1, {{1, 3}}, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-old-woman", {2, 1, {{1, 4}}, 25, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-task-before-old-man", {2, 1, {{1, 4}}, 26, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-old-man", {2, 1, {{1, 5}}, 27, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-task-before-pharmacy", {2, 1, {{1, 5}}, 28, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-hospital", {2, 2, {{1, 6}}, 29, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-shop-makeup", {2, 2, {{1, 6}, {2, 1}}, 30, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-shop-arcade", {2, 2, {{1, 6}, {2, 1}}, 31, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-shop", {2, 3, {{1, 6}, {2, 2}}, 32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-park-race", {2, 3, {{1, 6}, {2, 2}, {3, 1}}, 33, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-park-birds", {2, 3, {{1, 6}, {2, 2}, {3, 1}}, 34, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-park-coloring", {2, 3, {{1, 6}, {2, 2}, {3, 2}}, 35, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-park-fishing", {2, 3, {{1, 6}, {2, 2}, {3, 2}}, 36, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-park", {2, 4, {{1, 6}, {2, 2}, {3, 3}}, 37, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-studio", {2, 5, {{1, 6}, {2, 2}, {3, 3}}, 37, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-home", {2, 5, {{1, 6}, {2, 2}, {3, 3}}, 37, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-spa", {2, 5, {{1, 6}, {2, 2}, {3, 3}, {5, 1}}, 38, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-sleep", {3, 0, {}, 38, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
        {"day2-night-map", {3, 0, {}, 38, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 32}},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.name);
        const fs::path store = first / "marks" / (std::string(m.name) + ".xml");
        ASSERT_TRUE(fs::exists(store));
        EXPECT_EQ(describe(readState(store)), describe(m.state));
    }

    // The free game's score is the jump's best.
    {
        engine::Value root;
        ASSERT_TRUE(engine::plist::parse(readFile(first / "marks" / "day2-arcade.xml"), root, nullptr));
        EXPECT_EQ(root.asValueMap().at("GAME_FIVE_HIGHSCORE").asInt(), 1625);
    }

    // The album holds the studio's photo of each day: the list names them in order, dated by the script's
    // clock (the two game days pass within one morning of it), and each picture is a JPEG in the writable
    // folder.
    engine::Value album;
    ASSERT_TRUE(engine::plist::parse(readFile(first / "store" / "photoData"), album, nullptr));
    ASSERT_EQ(album.getType(), engine::Value::Type::VECTOR);
    ASSERT_EQ(album.asValueVector().size(), 2u);
    for (int no = 0; no < 2; ++no) {
        SCOPED_TRACE(no);
        const engine::ValueMap& photo = album.asValueVector()[no].asValueMap();
        const std::string name = "ImageNo" + std::to_string(no) + ".jpg";
        EXPECT_EQ(photo.at("no").asInt(), no);
        EXPECT_EQ(photo.at("name").asString(), name);
        EXPECT_EQ(photo.at("formatDate").asString(), "2024-06-15");
        EXPECT_EQ(readFile(first / "store" / name).substr(0, 3), "\xFF\xD8\xFF") << "a JPEG";
    }

    // The same script again (run beside the first), in another fresh folder: byte for byte the same
    // pictures and stores.
    const HostRun& b = both[1];
    ASSERT_EQ(b.status, 0) << b.output;
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(first / "marks")) {
        SCOPED_TRACE(entry.path().filename().string());
        const fs::path twin = second / "marks" / entry.path().filename();
        ASSERT_TRUE(fs::exists(twin));
        EXPECT_TRUE(readFile(entry.path()) == readFile(twin)) << "the second run differs";
        ++compared;
    }
    EXPECT_EQ(compared, 2 * std::size(marks)) << "a picture and a store at each mark";
    for (const char* file : {"UserDefault.xml", "photoData", "ImageNo0.jpg", "ImageNo1.jpg"})
        EXPECT_TRUE(readFile(first / "store" / file) == readFile(second / "store" / file)) << file;
}
