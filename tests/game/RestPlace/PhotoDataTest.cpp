// The photo studio's data: the backgrounds with their badges and the chosen one, the layer behind the girl,
// and the photo list with its pictures (numbering, order, dates, and that no photo is ever lost).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RestPlace/PhotoBgDataService.h"
#include "RestPlace/PhotoDataService.h"
#include "SceneSupport.h"
#include "TestSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Plist.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

namespace fs = std::filesystem;

namespace {

// The third category has no rows in kItems, which gives the tests an empty group.
constexpr const char* kTypes =
    "no,type,iconNormal,iconSelected\n"
    "1,BgTypeColor,colour_n.png,colour_s.png\n"
    "2,BgTypeImage,image_n.png,image_s.png\n"
    "3,BgTypeNone,none_n.png,none_s.png\n";

// Items 5 and 9 are not tied to a level; 6, 7 and 8 need levels 12, 5 and 10. Item 9 has a type
// that kTypes does not list, and the picture rows carry the colour 0,0,0 so that a wrongly applied
// tint would show.
constexpr const char* kItems =
    "no,type,unlockType,unlockLevel,icon,resource,r,g,b,extra\n"
    "5,BgTypeColor,0,0,c5.png,white.png,255,0,0,x\n"
    "6,BgTypeColor,1,12,c6.png,white.png,0,255,0,x\n"
    "7,BgTypeImage,1,5,i7.png,white.png,0,0,0,x\n"
    "8,BgTypeImage,1,10,i8.png,white.png,0,0,0,x\n"
    "9,BgTypeOther,0,0,o9.png,white.png,9,9,9,x\n";

// Gives each test its own folders: pack for the game's tables and pictures, store for what the
// services write. The file paths and the user defaults are shared by the whole process, so they
// are redirected in SetUp and put back in TearDown.
class PhotoData : public ndtest::SceneTest {
protected:
    void SetUp() override {
        ndtest::SceneTest::SetUp();
        root = ndtest::testFolder();
        fs::create_directories(root / "pack" / "GameData");
        fs::create_directories(root / "store");
        files()->setSearchPaths({(root / "pack").string() + "/"});
        files()->setWritablePath((root / "store").string());
        // An instance left from before would still hold another folder's values. The next
        // getInstance starts afresh with the store folder.
        engine::UserDefault::destroyInstance();
        engine::Image white;
        // 4 by 4 pixels of 4 bytes each, all 255: an opaque white picture that shows a tint
        // unchanged.
        std::vector<uint8_t> px(4 * 4 * 4, 255);
        ASSERT_TRUE(white.initWithRawData(px.data(), px.size(), 4, 4, engine::PixelFormat::RGBA8888));
        ASSERT_TRUE(white.saveToFile((root / "pack" / "white.png").string()));
    }
    void TearDown() override {
        // Dropped before the paths go back, so no values from this test's store carry over into
        // the next test.
        engine::UserDefault::destroyInstance();
        files()->setSearchPaths(savedPaths);
        files()->setWritablePath(savedWritable);
        ndtest::SceneTest::TearDown();
    }

    void table(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the table is fully
        // on disk before a service reads it.
        std::ofstream(root / "pack" / "GameData" / name, std::ios::binary) << text;
    }
    fs::path store() const { return root / "store"; }
    // Leaves out the user defaults file, so a test can compare the whole photo folder with an
    // exact set of names.
    std::set<std::string> storeFiles() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(store())) out.insert(e.path().filename().string());
        out.erase(engine::UserDefault::kFileName);
        return out;
    }
    /// A small picture to save.
    engine::RenderTexture* picture() {
        auto* rt = engine::RenderTexture::create(8, 6);
        // The clear alone fills the picture with one colour; nothing needs to be drawn between
        // begin and end.
        rt->beginWithClear(0.2f, 0.4f, 0.6f, 1.0f);
        rt->end();
        return rt;
    }
    /// The list file as an array of dictionaries.
    void writeList(const engine::ValueVector& list) {
        // ASSERT needs a function that returns void, and a failure here leaves this helper but not
        // the test that called it.
        ASSERT_TRUE(files()->writeValueVectorToFile(list, (store() / "photoData").string()));
    }
    engine::ValueVector readList() const {
        return files()->getValueVectorFromFile((store() / "photoData").string());
    }
    static engine::ValueMap entry(int no, const std::string& name, const std::string& date = "2020-01-01") {
        return {{"no", no}, {"name", name}, {"formatDate", date}};
    }
    static std::vector<int> numbers(const std::vector<Photo>& photos) {
        std::vector<int> out;
        for (const Photo& p : photos) out.push_back(p.no);
        return out;
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    fs::path root;
    // These initialisers run when the fixture is constructed, before SetUp redirects the paths, so
    // they hold the values to restore.
    std::vector<std::string> savedPaths = files()->getSearchPaths();
    std::string savedWritable = files()->getWritablePath();
};

}  // namespace

// ---- backgrounds ----

TEST_F(PhotoData, BackgroundTablesAreReadByColumnAndGroupedByCategory) {
    table("PhotoBgType.csv", kTypes);
    table("PhotoBgItem.csv", kItems);
    PhotoBgDataService bg;
    ASSERT_EQ(bg.getAllPhotoBgTypes().size(), 3u);
    EXPECT_EQ(bg.getAllPhotoBgTypes()[1].iconSelected, "image_s.png");
    // Grouping goes by the type text: rows 5 and 6 carry BgTypeColor and come back in table order.
    const std::vector<PhotoBgItem> colours = bg.getAllPhotoBgItemsByType(bg.getAllPhotoBgTypes()[0]);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].no, 5);
    EXPECT_EQ(colours[0].r, 255);
    EXPECT_EQ(colours[1].unlockLevel, 12);
    EXPECT_TRUE(bg.getAllPhotoBgItemsByType(bg.getAllPhotoBgTypes()[2]).empty());
    EXPECT_EQ(bg.getPhotoBgItemByNo(7).icon, "i7.png");
    // An unknown number gives a cleared record with number 0 and empty texts, not an error.
    const PhotoBgItem none = bg.getPhotoBgItemByNo(42);
    EXPECT_EQ(none.no, 0);
    EXPECT_TRUE(none.type.empty() && none.resource.empty());
}

TEST_F(PhotoData, TheChosenBackgroundIsTheFirstUntilOneIsStored) {
    table("PhotoBgType.csv", kTypes);
    table("PhotoBgItem.csv", kItems);
    {
        PhotoBgDataService bg;
        EXPECT_EQ(bg.getUserPhotoBgItems().no, 5);
        // The file is opened separately with -7 as the default. Getting -7 back shows that asking
        // for the choice did not store the fallback.
        EXPECT_EQ(engine::UserDefault::openInFolder(store().string() + "/")->getIntegerForKey("UserPhotoBgItem", -7), -7);
        bg.setUserPhotoBgItem(bg.getPhotoBgItemByNo(8));
        EXPECT_EQ(bg.getUserPhotoBgItems().no, 8);
    }
    // Read from disk while the shared instance is still alive, so the choice must have been saved
    // at once and not at shutdown.
    EXPECT_EQ(engine::UserDefault::openInFolder(store().string() + "/")->getIntegerForKey("UserPhotoBgItem"), 8);
    engine::UserDefault::destroyInstance();
    PhotoBgDataService next;  // the next run reads the stored choice
    EXPECT_EQ(next.getUserPhotoBgItems().no, 8);
    // A stored number the table no longer has gives the cleared record.
    engine::UserDefault::getInstance()->setIntegerForKey("UserPhotoBgItem", 99);
    // The fallback to the first background applies when nothing is stored. A stored 99 does not
    // fall back to item 5.
    PhotoBgDataService gone;
    EXPECT_EQ(gone.getUserPhotoBgItems().resource, "");
}

// The default choice is the first item of the first category, so it is missing if there are no
// tables, no categories, or no items in that first category.
TEST_F(PhotoData, WithoutCategoriesOrBackgroundsTheChoiceIsTheClearedRecord) {
    struct Case {
        const char* name;
        const char* types;
        const char* items;
    } cases[] = {
        {"no tables", nullptr, nullptr},
        {"no category", "no,type,iconNormal,iconSelected\n", kItems},
        {"empty first category", "no,type,iconNormal,iconSelected\n1,BgTypeNothing,a.png,b.png\n", kItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the tables of the case before; otherwise the case without tables would find old
        // ones.
        fs::remove_all(root / "pack" / "GameData");
        fs::create_directories(root / "pack" / "GameData");
        if (c.types) table("PhotoBgType.csv", c.types);
        if (c.items) table("PhotoBgItem.csv", c.items);
        PhotoBgDataService bg;
        const PhotoBgItem chosen = bg.getUserPhotoBgItems();
        EXPECT_EQ(chosen.no, 0);
        EXPECT_TRUE(chosen.type.empty() && chosen.resource.empty());
    }
}

TEST_F(PhotoData, NewBadgesFollowTheLevelRule) {
    table("PhotoBgType.csv", kTypes);
    table("PhotoBgItem.csv", kItems);
    PhotoBgDataService bg;
    // Level 10 lies between the levels that items 7 and 6 need, 5 and 12, so one is reached and
    // the other is not.
    bg.setCurrentLevel(10);
    const PhotoBgItem plain = bg.getPhotoBgItemByNo(5), high = bg.getPhotoBgItemByNo(6), low = bg.getPhotoBgItemByNo(7);
    engine::UserDefault::getInstance()->setBoolForKey("PhotoBgItemNewStatus6", true);
    EXPECT_FALSE(bg.getPhotoBgItemIsNew(high));  // level 12 is not reached, whatever is stored
    // Nothing is stored for item 7: an item whose level is reached counts as new until it is
    // marked otherwise.
    EXPECT_TRUE(bg.getPhotoBgItemIsNew(low));
    // One new item is enough to give its category the badge.
    EXPECT_TRUE(bg.getPhotoBgTypeHasNewItems(bg.getAllPhotoBgTypes()[1]));
    bg.setPhotoBgItemIsNew(low, false);
    EXPECT_FALSE(bg.getPhotoBgItemIsNew(low));
    // The default passed is true, so the false can come from nowhere but the stored value.
    EXPECT_FALSE(engine::UserDefault::openInFolder(store().string() + "/")->getBoolForKey("PhotoBgItemNewStatus7", true));
    bg.setPhotoBgItemIsNew(plain, true);  // not tied to a level: nothing stored
    // Each read gives back its own default, true and then false, which shows that the key does not
    // exist.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("PhotoBgItemNewStatus5", true));
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("PhotoBgItemNewStatus5", false));
    EXPECT_FALSE(bg.getPhotoBgItemIsNew(plain));
    // Unlocking does not follow the badge's level rule: item 6 counts as unlocked at level 10 with
    // no unlock status stored.
    EXPECT_TRUE(bg.getPhotoBgItemIsUnlock(high));
    bg.setPhotoBgItemIsUnlock(high, true);
    EXPECT_TRUE(engine::UserDefault::openInFolder(store().string() + "/")->getBoolForKey("PhotoBgItemUnlockStatus6"));
}

TEST_F(PhotoData, TheLayerTintsColoursAndShowsPicturesUntinted) {
    table("PhotoBgType.csv", kTypes);
    table("PhotoBgItem.csv", kItems);
    PhotoBgDataService bg;
    PhotoBgInterface* layer = PhotoBgInterface::createPhotoBg();
    ASSERT_NE(layer, nullptr);
    // The factory hands out the interface, which is not enough for adding to a scene, so the test
    // casts to the node class behind it.
    auto* node = static_cast<PhotoBgSetting*>(layer);
    scene->addChild(node);
    auto* sprite = static_cast<engine::Sprite*>(node->getChildByTag(PhotoBgSetting::kSpriteTag));
    ASSERT_NE(sprite, nullptr);
    // The sprite fills the window even before a background is set.
    EXPECT_EQ(sprite->getContentSize(), director->getWinSize());
    layer->initPhotoBg(bg.getPhotoBgItemByNo(5));
    EXPECT_EQ(sprite->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_NE(sprite->getTexture(), nullptr);
    // Row 9 has the colour 9,9,9, so the sprite would turn almost black if an unknown type were
    // treated as a colour.
    layer->changePhotoBgItem(bg.getPhotoBgItemByNo(9));  // neither kind: the tint stays
    EXPECT_EQ(sprite->getColor(), engine::Color3B(255, 0, 0));
    // The earlier red must be reset to white, as a tint left on the sprite would colour the
    // picture. Taking the row's 0,0,0 would turn it black.
    layer->changePhotoBgItem(bg.getPhotoBgItemByNo(7));
    EXPECT_EQ(sprite->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(sprite->getContentSize(), director->getWinSize());
}

// ---- the photo list ----

TEST_F(PhotoData, TheListNumbersOrdersAndDatesThePhotos) {
    // The next number is the last element's number plus one, not the highest plus one: after 9 and
    // 2 comes 3. An empty list starts at 0.
    struct Case {
        const char* name;
        engine::ValueVector list;  // the list file before; empty: no file
        std::vector<int> before;   // the photos read from it
        int next;                  // the number the next photo gets
    } cases[] = {
        {"no list file", {}, {}, 0},
        {"last element 7", {engine::Value(entry(3, "a.jpg")), engine::Value(entry(7, "b.jpg"))}, {3, 7}, 8},
        {"last not highest", {engine::Value(entry(9, "c.jpg")), engine::Value(entry(2, "d.jpg"))}, {9, 2}, 3},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(store());
        fs::create_directories(store());
        // An empty list is not written at all, so the first case really runs without a file.
        if (!c.list.empty()) writeList(c.list);
        PhotoDataService photos;
        EXPECT_EQ(numbers(photos.getAllPhotos()), c.before);
        const Photo saved = photos.saveNewPhoto(picture());
        EXPECT_EQ(saved.no, c.next);
        EXPECT_EQ(saved.name, "ImageNo" + std::to_string(c.next) + ".jpg");
        // The writable path comes back ending in a separator, although SetUp sets it without one,
        // so the name can be appended directly.
        EXPECT_EQ(saved.path, files()->getWritablePath() + saved.name);
        EXPECT_EQ(saved.formatDate, PhotoDataService::formatDate(engine::Clock::time()));
        EXPECT_TRUE(fs::exists(store() / saved.name));
        // Reads the file back instead of asking the service, to show that the new entry was
        // appended on disk and the older ones are still there.
        const engine::ValueVector list = readList();
        ASSERT_EQ(list.size(), c.list.size() + 1);
        const engine::ValueMap& last = list.back().asValueMap();
        EXPECT_EQ(last.at("no").asInt(), c.next);
        EXPECT_EQ(last.at("name").asString(), saved.name);
        EXPECT_EQ(last.at("formatDate").asString(), saved.formatDate);
        EXPECT_EQ(photos.getPhotosCount(), static_cast<int>(c.before.size()) + 1);
    }
}

TEST_F(PhotoData, NewestFirstDatesAndAnElementWithoutName) {
    {
        PhotoDataService empty;
        EXPECT_TRUE(empty.getAllPhotosOrderByNoDest().empty());
    }
    // The middle element has a number and nothing else. It must stay in the list with empty texts,
    // and its path is then the bare folder.
    writeList({engine::Value(entry(0, "ImageNo0.jpg")), engine::Value(engine::ValueMap{{"no", 1}}),
               engine::Value(entry(2, "ImageNo2.jpg"))});
    PhotoDataService photos;
    EXPECT_EQ(numbers(photos.getAllPhotosOrderByNoDest()), (std::vector<int>{2, 1, 0}));
    // Sorting newest first works on a copy: the service's own list is still in file order
    // afterwards.
    EXPECT_EQ(numbers(photos.getAllPhotos()), (std::vector<int>{0, 1, 2}));
    const Photo nameless = photos.getAllPhotos()[1];
    EXPECT_EQ(nameless.name, "");
    EXPECT_EQ(nameless.path, files()->getWritablePath());
    EXPECT_EQ(nameless.formatDate, "");

    // tm counts years from 1900 and months from 0, so month 1 is February. An isdst of -1 lets
    // mktime work out daylight saving, and noon keeps the time well away from a change of day.
    std::tm day{};
    day.tm_year = 2016 - 1900;
    day.tm_mon = 1;
    day.tm_mday = 3;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    EXPECT_EQ(PhotoDataService::formatDate(std::mktime(&day)), "2016-02-03");
}

TEST_F(PhotoData, APhotoIsDatedByTheGamesClockInItsTimeZone) {
    // A fixed clock (as a replayed run has) dates the photo alike on any machine and any day.
    struct SystemClockAfter {
        // The clock and the zone are shared by the whole process. A destructor puts them back even
        // if the test is left early.
        ~SystemClockAfter() {
            engine::Clock::useSystemClock();
            engine::Clock::useSystemTimeZone();
        }
    } restore;
    engine::Clock::setTime(1718445600);  // 2024-06-15 10:00 UTC
    // From 10:00 UTC, 15 hours more is 01:00 on the next day and 11 hours less is 23:00 on the day
    // before, so the offset alone moves the date both ways.
    struct Case { int offset; const char* date; } cases[] = {{0, "2024-06-15"}, {15 * 3600, "2024-06-16"}, {-11 * 3600, "2024-06-14"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        engine::Clock::setTimeZoneOffset(c.offset);
        fs::remove_all(store());
        fs::create_directories(store());
        PhotoDataService photos;
        EXPECT_EQ(photos.saveNewPhoto(picture()).formatDate, c.date);
        EXPECT_EQ(readList().back().asValueMap().at("formatDate").asString(), c.date);
    }
}

TEST_F(PhotoData, AStoredNameThatLeadsOutOfTheFolderNamesNoPicture) {
    // Each name is paired with whether it may lead to a picture. Separators of either kind and the
    // two dot names are turned down, even where the file would still lie below the folder.
    const std::vector<std::pair<std::string, bool>> names = {
        {"ImageNo3.jpg", true},  {"../ImageNo3.jpg", false}, {"/etc/hosts", false}, {"sub/ImageNo3.jpg", false},
        {"..", false},           {".", false},               {"a\\b.jpg", false},
    };
    engine::ValueVector list;
    for (size_t k = 0; k < names.size(); ++k) list.push_back(engine::Value(entry(static_cast<int>(k), names[k].first)));
    writeList(list);
    PhotoDataService photos;
    // No entry is dropped: a refused name stays readable in the list, and just its path is empty.
    // Dropping it would lose the entry at the next save.
    ASSERT_EQ(photos.getPhotosCount(), static_cast<int>(names.size()));
    for (size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k].first);
        const Photo& photo = photos.getAllPhotos()[k];
        EXPECT_EQ(photo.name, names[k].first);
        EXPECT_EQ(photo.path, names[k].second ? files()->getWritablePath() + names[k].first : "");
    }
    // The next photo is numbered after them all the same.
    EXPECT_EQ(photos.saveNewPhoto(picture()).no, static_cast<int>(names.size()));
}

// One service object is used throughout. It has to notice the changed folder by itself, or it
// would show one folder's photos and write them into another's list.
TEST_F(PhotoData, TheListFollowsTheWritableFolder) {
    writeList({engine::Value(entry(4, "ImageNo4.jpg"))});
    PhotoDataService photos;
    EXPECT_EQ(numbers(photos.getAllPhotos()), std::vector<int>{4});
    const fs::path other = root / "other";
    fs::create_directories(other);
    files()->setWritablePath(other.string());
    EXPECT_TRUE(photos.getAllPhotos().empty());
    // Numbering starts again at 0, as the new folder has neither a list nor pictures.
    EXPECT_EQ(photos.saveNewPhoto(picture()).no, 0);
    files()->setWritablePath(store().string());
    EXPECT_EQ(numbers(photos.getAllPhotos()), std::vector<int>{4});
}

TEST_F(PhotoData, AnUnreadableListIsKeptAsideAndNoPictureIsOverwritten) {
    // The text breaks off after the first key, so the file exists but cannot be parsed as a list.
    const std::string corrupt = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>no</key>";
    // The gap at 2 and 3 is deliberate: numbering must go past the highest picture, to 5, and not
    // fill the first free number.
    for (int k : {0, 1, 4}) std::ofstream(store() / PhotoDataService::pictureName(k)) << "picture " << k;
    std::ofstream(store() / "photoData") << corrupt;
    // The first name for the kept copy is already taken, so the new copy must get a number and
    // leave the older one alone.
    std::ofstream(store() / "photoData.unreadable") << "an older one";
    {
        ndtest::LogCapture log;
        PhotoDataService photos;
        EXPECT_TRUE(photos.getAllPhotos().empty());
        EXPECT_TRUE(log.contains("could not be read"));
        const Photo saved = photos.saveNewPhoto(picture());
        EXPECT_EQ(saved.no, 5);  // after the highest picture present
    }
    // The pictures were written as plain text, so any overwriting would show in their content.
    for (int k : {0, 1, 4}) {
        std::ifstream in(store() / PhotoDataService::pictureName(k));
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "picture " + std::to_string(k));
    }
    std::ifstream kept(store() / "photoData.unreadable1");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), corrupt);
    // An exact match of the folder: both unreadable lists are kept, one picture is added and no
    // temporary file remains.
    EXPECT_EQ(storeFiles(), (std::set<std::string>{"ImageNo0.jpg", "ImageNo1.jpg", "ImageNo4.jpg", "ImageNo5.jpg",
                                                   "photoData", "photoData.unreadable", "photoData.unreadable1"}));
    // The new list starts with photo 5. The older pictures stay on disk but are not put back into
    // the list.
    PhotoDataService next;  // the new list holds the new photo
    EXPECT_EQ(numbers(next.getAllPhotos()), std::vector<int>{5});
}

TEST_F(PhotoData, AFailedSaveRecordsNothing) {
    PhotoDataService photos;
    ASSERT_EQ(photos.saveNewPhoto(picture()).no, 0);
    // The list cannot be replaced (a folder stands in its way): the picture is there, the entry is not.
    fs::remove(store() / "photoData");
    // A folder with the list's name makes replacing the file fail after the picture has been
    // written, which leaves ImageNo1.jpg without an entry.
    fs::create_directories(store() / "photoData");
    ndtest::LogCapture log;
    const Photo failed = photos.saveNewPhoto(picture());
    // A failed save is reported by the number -1 and empty texts, and the photos in memory stay as
    // they were.
    EXPECT_EQ(failed.no, -1);
    EXPECT_TRUE(failed.name.empty() && failed.path.empty() && failed.formatDate.empty());
    EXPECT_EQ(photos.getPhotosCount(), 1);
    fs::remove_all(store() / "photoData");
    // The next save does not reuse the number of the picture that reached the disk.
    EXPECT_EQ(photos.saveNewPhoto(picture()).no, 2);
    // Photo 0 is on disk again although the test removed the list file: a save writes the whole
    // list from memory, not just the new entry.
    EXPECT_EQ(numbers(PhotoDataService().getAllPhotos()), (std::vector<int>{0, 2}));
    // A missing picture is refused in the same way, with the number -1.
    EXPECT_EQ(photos.saveNewPhoto(nullptr).no, -1);
}

// A child process saves photos in a loop and is killed at a random moment, again and again. The list must
// always read back and hold every photo the child reported as saved, each with its picture on disk.
TEST_F(PhotoData, AKillDuringASaveLosesNoEarlierPhoto) {
    // The fixed seed repeats the same waiting times in each run, though the exact moment of the
    // kill still depends on the system.
    std::mt19937 rng(4242);
    // Grows over the rounds, so a photo saved in round 0 must still be listed after the last kill.
    std::set<int> reported;
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The child writes saved numbers and the parent reads them. Each side closes the end it
        // does not use; with a write end still open in the parent, the last read loop would never
        // see the end of the pipe.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child never leaves this block except through _exit, which keeps it from running the
        // rest of the test and the parent's cleanup.
        if (pid == 0) {
            ::close(fds[0]);
            PhotoDataService photos;
            for (;;) {
                const Photo p = photos.saveNewPhoto(picture());
                if (p.no < 0) ::_exit(3);
                // The number is sent after saveNewPhoto has returned, so whatever the parent reads
                // was reported as saved.
                if (::write(fds[1], &p.no, sizeof p.no) != sizeof p.no) ::_exit(4);
            }
        }
        ::close(fds[1]);
        int value = 0;
        // Waits for the first saved photo, so the child is already in its loop when killed and
        // each round adds at least one photo.
        ASSERT_EQ(::read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
        reported.insert(value);
        // Between 0 and 3999 microseconds, so that the kill can fall at different steps of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // An exit with 3 or 4 means that a save or a pipe write failed in the child, and the round
        // would then say nothing about kills.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
        while (::read(fds[0], &value, sizeof value) == sizeof value) reported.insert(value);
        ::close(fds[0]);

        ndtest::LogCapture log;
        // A new service in the parent reads what the killed child left on disk, as the next run of
        // the game would.
        PhotoDataService photos;
        const std::vector<Photo>& all = photos.getAllPhotos();
        EXPECT_FALSE(log.contains("could not be read"));
        ASSERT_FALSE(all.empty());
        const std::vector<int> listed = numbers(all);
        // The set drops duplicates, so a smaller size than the list's means that a number was
        // given out twice.
        const std::set<int> inList(listed.begin(), listed.end());
        EXPECT_EQ(inList.size(), listed.size()) << "a number twice";
        EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
        for (int no : reported) EXPECT_TRUE(inList.count(no)) << "photo " << no << " was lost";
        // At most the save under way when killed is in the list beyond what the child reported.
        EXPECT_LE(listed.size(), reported.size() + 1);
        // An entry may not come before its picture: each listed photo must have its file, even the
        // one being saved when the kill came.
        for (const Photo& p : all) EXPECT_TRUE(fs::exists(p.path)) << p.name;
        reported.insert(inList.begin(), inList.end());  // on disk now: later rounds must keep it too
        // Later rounds build on the same folder, so after a failure they would just repeat it.
        if (HasFailure()) break;
    }
    // A kill can leave a temporary file behind, so names with .tmp are allowed here. Anything else
    // must be the list or a picture.
    for (const std::string& name : storeFiles())
        EXPECT_TRUE(name == "photoData" || name.rfind("ImageNo", 0) == 0 || name.find(".tmp") != std::string::npos) << name;
}
