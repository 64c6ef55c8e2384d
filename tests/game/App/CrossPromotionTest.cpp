// The cross-promotion list: parsing, the choice of the entry to show, the reshuffle, installed apps, and
// the pictures downloaded from the loopback server into their own folder.
#include <set>

#include "App/JavaNatives.h"
#include "ConfigServer.h"

namespace {

std::string entryJson(int id, const std::string& bundle, const std::string& image) {
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"App " + std::to_string(id) + "\",\"bundleId\":\"" + bundle +
           "\",\"imageURL\":\"" + image + "\",\"storeURL\":\"market://" + bundle + "\"}";
}

/// An entry whose picture is asked for (downloaded when missing).
CustomCBData askedForPicture(int id, const std::string& url) {
    CustomCBData entry;
    entry.id = id;
    entry.imageURL = url;
    // Called for its side effect: it starts the download when the picture is missing. The picture
    // may still be on its way when the entry is returned, so callers run settle() before they look
    // at the file.
    entry.getLocalImagePath();
    return entry;
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file. Comparing
    // with non-empty text therefore also proves that the file is there.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

class CrossPromotion : public ConfigServerFixture {
protected:
    /// A list of the pack with entries a, b and c (ids 1 to 3), their pictures among the pack's assets.
    void threeEntries() {
        // The first two entries name remote URLs, the third a bare file name. The pictures written
        // below carry the last part of each URL, so these tests need nothing from the server.
        packFile("Configs/JSON/ccbconfig.json", "[" + entryJson(1, "a", "https://cdn.example.org/i/a.png") + "," +
                                                    entryJson(2, "b", "https://cdn.example.org/i/b.png") + "," +
                                                    entryJson(3, "c", "c.png") + "]");
        for (const char* name : {"a.png", "b.png", "c.png"}) packFile(std::string("Configs/Images/") + name, "png");
    }
    // Asking marks nothing as shown; setCurrentCustomCBShowed() is the step that moves the choice
    // on.
    static std::string showing() { return aux()->getShowingCustomCBData().bundleId; }
    // A weight that no entry has gives "?", which is no bundle id of the test list, so a broken
    // shuffle fails a comparison.
    static std::string bundleOfWeight(int weight) {
        for (const CustomCBData& e : aux()->getLocalCustomCBDatas())
            if (e.weight == weight) return e.bundleId;
        return "?";
    }
    // The weights stand in list order, unsorted, so two results are equal only when both shuffles
    // gave the same order.
    static std::vector<int> weights() {
        std::vector<int> out;
        for (const CustomCBData& e : aux()->getLocalCustomCBDatas()) out.push_back(e.weight);
        return out;
    }
};

TEST_F(CrossPromotion, ParseTheList) {
    struct Case {
        const char* what;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"broken", "[{\"id\":1", false},
        {"an object", R"({"id":1,"bundleId":"x"})", false},
        {"null", "null", false},
        {"no entries", "[]", false},
        {"no objects", "[1,\"a\",null]", false},
        {"entries", R"([{"id":5,"name":"N","description":"D","weight":9,"bundleId":"b","imageURL":"u","storeURL":"s","x":1},
                        {"name":"no id"}, 3,
                        {"id":"6","weight":2.5,"name":7,"bundleId":["b"],"imageURL":{},"storeURL":false},
                        {"id":4000000000}])",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CustomCBData> list(1);
        // An entry with id 42 stands in the list beforehand: a refused text must leave it there,
        // an accepted one must replace it.
        list[0].id = 42;
        EXPECT_EQ(AppConfigAux::parseCustomCBConfig(c.text, list), c.ok);
        if (!c.ok) {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].id, 42);
            continue;
        }
        // The text holds five elements. The bare 3 is dropped, while the object without an id is
        // kept and gets id -1.
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(list[0].id, 5);
        EXPECT_EQ(list[0].name, "N");
        EXPECT_EQ(list[0].description, "D");
        EXPECT_EQ(list[0].weight, 9);
        EXPECT_EQ(list[0].bundleId, "b");
        EXPECT_EQ(list[0].imageURL, "u");
        EXPECT_EQ(list[0].storeURL, "s");
        EXPECT_EQ(list[1].id, -1);
        EXPECT_EQ(list[1].name, "no id");
        // Members of another type keep the defaults.
        EXPECT_EQ(list[2].id, -1);
        // Nothing is converted: the string "6" does not become an id and 2.5 is not cut down to 2.
        EXPECT_EQ(list[2].weight, 0);
        EXPECT_EQ(list[2].name, "");
        EXPECT_EQ(list[2].bundleId, "");
        EXPECT_EQ(list[2].imageURL, "");
        EXPECT_EQ(list[2].storeURL, "");
        // 4000000000 is above the int limit of 2147483647. It must give the default, not the
        // wrapped value -294967296.
        EXPECT_EQ(list[3].id, -1) << "an id past 32 bits";
    }
}

TEST_F(CrossPromotion, ChosenByWeightOncePerShuffle) {
    threeEntries();
    std::vector<int> w = weights();
    ASSERT_EQ(w.size(), 3u);
    // A set drops duplicates, so three weights that fill {0, 1, 2} are known to differ from one
    // another.
    EXPECT_EQ(std::set<int>(w.begin(), w.end()), (std::set<int>{0, 1, 2})) << "a shuffle of 0 .. n-1";

    // The bundle ids are taken down now because the later reshuffle gives the entries new weights.
    // The highest weight is shown first, here 2, then 1, then 0.
    const std::string first = bundleOfWeight(2), second = bundleOfWeight(1), third = bundleOfWeight(0);
    EXPECT_EQ(showing(), first);
    EXPECT_EQ(showing(), first) << "asking again does not move on";
    config()->setCurrentCustomCBShowed();
    EXPECT_EQ(showing(), second);
    config()->setCurrentCustomCBShowed();
    EXPECT_EQ(showing(), third);
    EXPECT_EQ(natives::AppConfig_getCustomCBDataBundleId(), third);
    config()->setCurrentCustomCBShowed();

    // All three shown: the next choice reshuffles, forgetting what was shown.
    engine::Clock::advance(1);
    // This call does the reshuffle, so it has to come before bundleOfWeight(2); the other way
    // round the old weights would be read.
    const std::string next = showing();
    EXPECT_EQ(next, bundleOfWeight(2));
    // This holds even if the new shuffle puts the same entry on top again, as asking for an entry
    // does not mark it shown.
    EXPECT_FALSE(CustomCBData::wasShown(first));
    w = weights();
    EXPECT_EQ(std::set<int>(w.begin(), w.end()), (std::set<int>{0, 1, 2}));
}

TEST_F(CrossPromotion, TheShuffleFollowsTheClock) {
    threeEntries();
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 20; ++i) {
        engine::Clock::setTime(kLaunchTime + i);
        aux()->randomCustomCBWeight();
        orders.insert(weights());
    }
    // Three entries have six possible orders, so twenty seconds must repeat some. The test asks
    // only that the order is not the same at each of them.
    EXPECT_GT(orders.size(), 1u);
    engine::Clock::setTime(kLaunchTime);
    aux()->randomCustomCBWeight();
    const std::vector<int> again = weights();
    engine::Clock::setTime(kLaunchTime);
    // This draw starts from the weights the previous one left, so equal results also show that the
    // earlier order has no influence.
    aux()->randomCustomCBWeight();
    EXPECT_EQ(weights(), again) << "the same second gives the same order";
}

TEST_F(CrossPromotion, AnInstalledAppIsNeverChosen) {
    threeEntries();
    int asked = 0;
    // The checker holds a reference to the local counter, so it must be replaced before the test
    // body ends. The checker set further down does that.
    CustomCBData::setInstalledChecker([&asked](const CustomCBData& e) {
        ++asked;
        return e.bundleId == "b";
    });
    std::set<std::string> seen;
    for (int i = 0; i < 9; ++i) {
        engine::Clock::advance(1);  // each reshuffle draws anew
        const std::string chosen = showing();
        seen.insert(chosen);
        EXPECT_NE(chosen, "b");
        config()->setCurrentCustomCBShowed();
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "c"}));
    // Shows that "b" stayed away because the checker was asked, not by the luck of the draw.
    EXPECT_GT(asked, 0);

    // With every app installed there is no candidate left. The answer is an entry with the default
    // id -1, which the native getters pass on as -1 and an empty name.
    CustomCBData::setInstalledChecker([](const CustomCBData&) { return true; });
    EXPECT_EQ(aux()->getShowingCustomCBData().id, -1);
    EXPECT_EQ(natives::AppConfig_getCustomCBDataTheId(), -1);
    EXPECT_EQ(natives::AppConfig_getCustomCBDataName(), "");
}

TEST_F(CrossPromotion, APictureIsDownloadedIntoItsFolder) {
    const std::string picture(3000, '\x89');
    serve("/img/promo9.png", picture);
    serve("/img/gone.png", "", 404);
    // The list has a version number of its own: it is served under 1.0.0 although the
    // configuration is asked for as 1.2.0.
    serve(listPath("1.0.0"), "[" + entryJson(9, "nine", base() + "/img/promo9.png") + "," +
                                 entryJson(10, "ten", base() + "/img/gone.png") + "]");
    config()->doGetConfig("1.2.0");  // the list's pictures are asked for before it is kept
    ASSERT_TRUE(settle());

    const std::filesystem::path saved = _root / "store" / "CustomCBImages" / "promo9.png";
    EXPECT_EQ(readFile(saved), picture);
    EXPECT_FALSE(std::filesystem::exists(_root / "store" / "promo9.png"));
    ASSERT_EQ(aux()->getLocalCustomCBDatas().size(), 2u);
    // Entry 9 must win whatever weights the shuffle gave, because an entry without its picture is
    // passed over.
    EXPECT_EQ(aux()->getShowingCustomCBData().id, 9) << "the other picture failed";
    EXPECT_EQ(natives::AppConfig_getCustomCBDataLocalImagePath(), saved.string());

    // Asked again: neither picture is fetched again, the failed one not during this run.
    for (int i = 0; i < 3; ++i) aux()->getShowingCustomCBData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(count("/img/promo9.png"), 1);
    EXPECT_EQ(count("/img/gone.png"), 1);
    EXPECT_TRUE(CustomCBImageDownload::getInstance()->hasFailed(base() + "/img/gone.png"));
    EXPECT_EQ(CustomCBImageDownload::getInstance()->pendingCount(), 0u);
}

TEST_F(CrossPromotion, APicturesNameLeavesOutTheQueryAndFragment) {
    // The query has to be cut off before the last slash is looked for: "x.png?next=/a/b.png" would
    // otherwise give "b.png". A URL whose path ends in a slash has no name.
    const std::vector<std::pair<std::string, std::string>> names{
        {"http://h/img/x.png?v=2", "x.png"},      {"http://h/img/x.png#top", "x.png"},
        {"http://h/img/x.png?v=2#t", "x.png"},    {"http://h/img/x.png?next=/a/b.png", "x.png"},
        {"http://h/img/?v=2", ""},                {"http://h/img/x.png", "x.png"},
    };
    for (const auto& [url, name] : names) EXPECT_EQ(CustomCBImageDownload::getImageNameOfUrl(url), name) << url;

    serve("/img/versioned.png", "picture");
    const CustomCBData entry = askedForPicture(13, base() + "/img/versioned.png?v=2#top");
    ASSERT_TRUE(settle());
    EXPECT_EQ(readFile(_root / "store" / "CustomCBImages" / "versioned.png"), "picture");
    // The entry was copied before the download ended. It still becomes available, since the answer
    // comes from the file on disk and not from a flag in the entry.
    EXPECT_TRUE(entry.isAvailable());
}

TEST_F(CrossPromotion, AMissingPictureBecomesAvailableOnceDownloaded) {
    serve("/img/late.png", "picture");
    CustomCBData entry;
    entry.id = 12;
    entry.bundleId = "late";
    entry.imageURL = base() + "/img/late.png";
    // Asking whether the entry is available also starts the download of its missing picture. The
    // second question below must not start another, which the count of 1 at the end confirms.
    EXPECT_FALSE(entry.isAvailable());
    EXPECT_TRUE(CustomCBImageDownload::getInstance()->isPending(entry.imageURL));
    EXPECT_FALSE(entry.isAvailable()) << "still on its way";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(entry.isAvailable());
    EXPECT_EQ(count("/img/late.png"), 1);
}

TEST_F(CrossPromotion, UnsafePictureNamesAreRefused) {
    // A leading dot, a space, percent escapes (%2e%2e%2f stands for ../), a backslash, bytes
    // outside ASCII, one character over the length limit, and a URL that ends in a slash.
    const std::string names[] = {
        ".hidden.png", "..", "a b.png", "x.png%3Fv=2", "%2e%2e%2fUserDefault.xml", "back\\slash.png",
        "caf\xc3\xa9.png", std::string(CustomCBImageDownload::kMaxImageNameLength + 1, 'n'), "",
    };
    ndtest::LogCapture log;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // An empty name would mean the folder itself, which cannot be written as a file, so
        // "index" is served instead.
        serve("/img/" + (name.empty() ? std::string("index") : name), "bad");
        CustomCBData entry;
        entry.id = 3;
        entry.imageURL = base() + "/img/" + name;
        EXPECT_EQ(entry.getLocalImagePath(), "");
        EXPECT_FALSE(entry.isAvailable());
    }
    ASSERT_TRUE(settle());
    // Refusal comes before any request: the server's log is still empty after everything has
    // settled.
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(log.contains("not a plain file name"));
    EXPECT_FALSE(std::filesystem::exists(_root / "store" / "CustomCBImages"));

    // A plain name that is also a file of the game lands in the pictures folder, not on that file.
    store()->setStringForKey("kept", "yes");
    // The file must be on disk before it is read. Otherwise both readings could be empty strings
    // and their comparison would prove nothing.
    store()->flush();
    const std::string before = readFile(_root / "store" / "UserDefault.xml");
    serve("/img/UserDefault.xml", "junk");
    askedForPicture(4, base() + "/img/UserDefault.xml");
    ASSERT_TRUE(settle());
    EXPECT_EQ(readFile(_root / "store" / "CustomCBImages" / "UserDefault.xml"), "junk");
    EXPECT_EQ(readFile(_root / "store" / "UserDefault.xml"), before);
}

TEST_F(CrossPromotion, APictureOverTheCapIsNotKept) {
    // One byte over the limit, the smallest body that has to be refused.
    serve("/img/huge.png", std::string(CustomCBImageDownload::kMaxImageBytes + 1, 'p'));
    CustomCBData entry;
    entry.id = 5;
    entry.imageURL = base() + "/img/huge.png";
    ndtest::LogCapture log;
    entry.getLocalImagePath();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(std::filesystem::exists(_root / "store" / "CustomCBImages" / "huge.png"));
    EXPECT_TRUE(CustomCBImageDownload::getInstance()->hasFailed(entry.imageURL));
    EXPECT_TRUE(log.contains("larger than"));
}

TEST_F(CrossPromotion, AListThatFailsLeavesTheListAndItsCache) {
    // The cache is filled before the list is first read, so the single entry found next comes from
    // the store.
    store()->setStringForKey("kCustomCBCache", "[" + entryJson(1, "a", "a.png") + "]");
    ASSERT_EQ(aux()->getLocalCustomCBDatas().size(), 1u);
    for (const char* bad : {R"({"id":2})", "[]", "[2,3]", "[{\"id\":2"}) {
        SCOPED_TRACE(bad);
        engine::Clock::advance(100);
        serve(listPath("1.0.0"), bad);
        config()->doGetConfig("1.2.0");
        ASSERT_TRUE(settle());
        ASSERT_EQ(aux()->getLocalCustomCBDatas().size(), 1u);
        EXPECT_EQ(aux()->getLocalCustomCBDatas()[0].id, 1);
        // The cached text is compared character for character, so even rewriting the same entry in
        // another form would fail.
        EXPECT_EQ(store()->getStringForKey("kCustomCBCache"), "[" + entryJson(1, "a", "a.png") + "]");
    }
}
