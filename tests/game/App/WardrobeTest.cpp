/*
 * Checks the dress-up and makeup catalogues, their prices and "new" badges, and the outfit a
 * player has saved. The fixture writes small CSV tables into a pack folder, and each test then
 * builds its own service, gives it a level where that matters and reads items back. Choices and
 * badges pass through the user store, where a flushed read or a second service plays the part of a
 * later run. Tables and stored values go in before a service first reads them, because a loaded
 * outfit is kept in memory. The last test drops the small tables and reads the shipped ones.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "App/DressUpDataService.h"
#include "App/MakeupDataService.h"
#include "AppFixture.h"

namespace {

// A small wardrobe: "Home" with hair and shirts, "Shop" with level-ruled hats, and a "Bare" scene key
// whose category has no items.
constexpr const char* kDressUpTypes =
    "no,scene,type,iconNormal,iconSelected\n"
    "1,Home,DressUpTypeHair,hair_n.png,hair_s.png\n"
    "2,Home,DressUpTypeShirt,shirt_n.png,shirt_s.png\n"
    "3,Shop,DressUpTypeHat,hat_n.png,hat_s.png\n"
    "4,Bare,DressUpTypeBag,bag_n.png,bag_s.png\n";

// Hair 10 and 11 carry the same prices and differ in price type, 0 against 1. The hats have unlock
// type 1, which puts them under the level rule, and their levels run 1, 5, 8, 3 out of order on
// purpose. Their price of 99 should never reach a caller who asks for a single item or a category.
// The header is split over two literals, so its line ends only after resource3.
constexpr const char* kDressUpItems =
    "no,scene,type,unlockType,unlockLevel,priceType,priceOfDiamond,priceOfGold,usedTimes,icon,resource1,resource2,"
    "resource3\n"
    "10,Home,DressUpTypeHair,0,0,0,3,30,0,h10.png,h10a.png,h10b.png,null\n"
    "11,Home,DressUpTypeHair,0,0,1,3,30,0,h11.png,h11a.png,h11b.png,null\n"
    "20,Home,DressUpTypeShirt,0,0,0,0,0,0,s20.png,s20a.png,s20l.png,s20r.png\n"
    "21,Home,DressUpTypeShirt,0,0,0,0,0,0,s21.png,s21a.png,s21l.png,s21r.png\n"
    "22,Home,DressUpTypeShirt,0,0,0,0,0,0,s22.png,s22a.png,s22l.png,s22r.png\n"
    "30,Shop,DressUpTypeHat,1,1,0,99,0,0,t30.png,t30a.png,null,null\n"
    "31,Shop,DressUpTypeHat,1,5,0,99,0,0,t31.png,t31a.png,null,null\n"
    "32,Shop,DressUpTypeHat,1,8,0,99,0,0,t32.png,t32a.png,null,null\n"
    "33,Shop,DressUpTypeHat,1,3,0,99,0,0,t33.png,t33a.png,null,null\n";

// Makeup has no scene column; a category is known by its type alone.
constexpr const char* kMakeupTypes =
    "no,type,iconNormal,iconSelected\n1,MakeupTypeLip,lip_n.png,lip_s.png\n2,MakeupTypeEyebrow,brow_n.png,brow_s.png\n";

// The lips are level-ruled at 1 and 5, while the eyebrows are not and keep their table price of 4.
constexpr const char* kMakeupItems =
    "no,type,unlockType,unlockLevel,priceType,priceOfDiamond,priceOfGold,usedTimes,icon,resource1,resource2,"
    "resource3\n"
    "1,MakeupTypeLip,1,1,0,0,0,0,l1.png,l1a.png,null,null\n"
    "2,MakeupTypeLip,1,5,0,0,0,0,l2.png,l2a.png,null,null\n"
    "3,MakeupTypeEyebrow,0,0,0,4,0,0,b3.png,b3a.png,null,null\n"
    "4,MakeupTypeEyebrow,0,0,0,4,0,0,b4.png,b4a.png,null,null\n";

class Wardrobe : public AppFixture {
protected:
    void SetUp() override {
        // The base has to run first, as the tables are written into the pack folder it prepares.
        AppFixture::SetUp();
        table("DressUpType.csv", kDressUpTypes);
        table("DressUpItem.csv", kDressUpItems);
        table("MakeupType.csv", kMakeupTypes);
        table("MakeupItem.csv", kMakeupItems);
    }

    // Fills in only the scene and the type, which is enough for the lookups by category; number
    // and icons stay at their defaults.
    static DressUpType typeOf(const char* scene, const char* type) {
        DressUpType t;
        t.scene = scene;
        t.type = type;
        return t;
    }

    // Cuts an outfit down to category and item number, so a whole outfit can be compared with a
    // literal map. An empty record shows up as 0.
    static std::map<std::string, int> numbers(const std::map<std::string, DressUpItem>& outfit) {
        std::map<std::string, int> out;
        for (const auto& [type, item] : outfit) out[type] = item.no;
        return out;
    }
    static std::map<std::string, int> numbers(const std::map<std::string, MakeupItem>& makeup) {
        std::map<std::string, int> out;
        for (const auto& [type, item] : makeup) out[type] = item.no;
        return out;
    }
};

}  // namespace

TEST_F(Wardrobe, TablesAreGroupedByTheirSceneKey) {
    DressUpDataService w;
    // The plain data getters return the rows of every scene key together.
    EXPECT_EQ(w.getAllDressUpTypesData().size(), 4u);
    ASSERT_EQ(w.getAllDressUpTypesDataOfScene("Home").size(), 2u);
    EXPECT_EQ(w.getAllDressUpTypes("Home")[1].type, "DressUpTypeShirt");
    EXPECT_EQ(w.getAllDressUpTypes("Home")[1].iconSelected, "shirt_s.png");
    // An unknown scene key gives an empty list, not an error.
    EXPECT_TRUE(w.getAllDressUpTypesDataOfScene("Nowhere").empty());
    EXPECT_EQ(w.getAllDressUpItemsData().size(), 9u);
    EXPECT_EQ(w.getAllDressUpItemsDataOfScene("Home").size(), 5u);
    // "Bare" has a category row but no item rows, so it is known to one table and missing from the
    // other.
    EXPECT_TRUE(w.getAllDressUpItemsDataOfScene("Bare").empty());

    const DressUpItem shirt = w.getDressUpItemByNo(21);
    EXPECT_EQ(shirt.scene, "Home");
    EXPECT_EQ(shirt.type, "DressUpTypeShirt");
    EXPECT_EQ(shirt.icon, "s21.png");
    EXPECT_EQ(shirt.resource1 + shirt.resource2 + shirt.resource3, "s21a.pngs21l.pngs21r.png");
    // Prices are read only for price type 0.
    EXPECT_EQ(w.getDressUpItemByNo(10).priceOfGold, 30);
    // The row of item 11 says 3 diamonds and 30 gold, but its price type is 1, so both stay 0.
    EXPECT_EQ(w.getDressUpItemByNo(11).priceOfGold, 0);
    EXPECT_EQ(w.getDressUpItemByNo(11).priceOfDiamond, 0);
    // No such item: an empty record.
    const DressUpItem none = w.getDressUpItemByNo(77);
    // Callers can tell a failed lookup by number 0, which no row of the table uses.
    EXPECT_EQ(none.no, 0);
    EXPECT_TRUE(none.type.empty() && none.icon.empty() && none.resource1.empty());
}

TEST_F(Wardrobe, LevelRuledItemsCostTenDiamondsPerMissingLevel) {
    struct Case {
        int level;
        int no;
        int price;
    };
    // The price is 10 times the levels still missing and never below 0. Hat 31 needs level 5: at
    // level 2 it costs (5 - 2) * 10 = 30, at 5 or 9 nothing. A negative level is not raised to 0,
    // so hat 33 at level -3 costs (3 + 3) * 10 = 60.
    const std::vector<Case> cases = {
        {2, 31, 30}, {5, 31, 0}, {9, 31, 0}, {0, 30, 10}, {-3, 33, 60},
        {2, 10, 3},  // not level-ruled: the table's price
    };
    DressUpDataService w;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " item " << c.no);
        // One service serves all the rows, so the price has to follow the level at each read and
        // not be fixed when the table loads.
        w.setCurrentLevel(c.level);
        EXPECT_EQ(w.getDressUpItemByNo(c.no).priceOfDiamond, c.price);
        // The category list must quote the same price as the lookup by number.
        for (const DressUpItem& hat : w.getAllDressUpItemsByType(typeOf("Shop", "DressUpTypeHat"), "Shop")) {
            if (hat.no == c.no) {
                EXPECT_EQ(hat.priceOfDiamond, c.price);
            }
        }
    }
    // The table's rows keep their own prices.
    EXPECT_EQ(w.getAllDressUpItemsDataOfScene("Shop")[1].priceOfDiamond, 99);
}

TEST_F(Wardrobe, NewBadgesShowOnlyOnItemsTheLevelHasReached) {
    DressUpDataService w;
    const DressUpItem hat5 = w.getDressUpItemByNo(31);
    const DressUpItem hair = w.getDressUpItemByNo(10);
    // Stores the badge as on, so that the first check below can fail only because of the level.
    store()->setBoolForKey(DressUpDataService::newStatusKey(31), true);

    w.setCurrentLevel(2);
    EXPECT_FALSE(w.getDressUpItemIsNew(hat5));  // below its level whatever is stored
    w.setCurrentLevel(5);
    EXPECT_TRUE(w.getDressUpItemIsNew(hat5));
    w.setDressUpItemIsNew(hat5, false);
    EXPECT_FALSE(w.getDressUpItemIsNew(hat5));
    // The default here is true, so false proves the cleared badge was really written out and is
    // not just absent.
    EXPECT_FALSE(flushed()->getBoolForKey(DressUpDataService::newStatusKey(31), true));

    // Items outside the level rule are never new and keep no badge.
    EXPECT_FALSE(w.getDressUpItemIsNew(hair));
    w.setDressUpItemIsNew(hair, true);
    // The call is dropped before it reaches the store, so no key appears.
    EXPECT_FALSE(store()->isKeyPresent(DressUpDataService::newStatusKey(10)));

    // Every item is available, whatever its stored unlock flag says.
    w.setDressUpItemIsUnlock(hair, false);
    // The flag is written and flushed, yet the getter does not go by it.
    EXPECT_TRUE(flushed()->isKeyPresent(DressUpDataService::unlockStatusKey(10)));
    for (const DressUpItem& item : w.getAllDressUpItemsData()) EXPECT_TRUE(w.getDressUpItemIsUnlock(item));
}

TEST_F(Wardrobe, ACategoryHasNewItemsUpToItsFirstItemAboveTheLevel) {
    // The hats in table order: level 1, 5, 8, 3. The walk stops at the first above the level, so the
    // level-3 hat behind the level-8 one never counts.
    struct Case {
        int level;
        // Hats whose badge is switched off beforehand. One without a stored badge counts as new.
        std::vector<int> cleared;
        bool hasNew;
    };
    // At level 4 with hat 30 cleared, the walk passes 30, meets hat 31 at level 5 and stops, so
    // the answer is false. At level 8 with 30 and 31 cleared it reaches hat 32, whose level equals
    // the player's and so still counts. At level 0 the first hat already ends the walk.
    const std::vector<Case> cases = {
        {1, {}, true},
        {1, {30}, false},
        {4, {30}, false},  // hat 33 (level 3) sits behind hat 31 (level 5)
        {5, {30}, true},
        {8, {30, 31}, true},  // hat 32, then hat 33
        {8, {30, 31, 32, 33}, false},
        {0, {}, false},
    };
    const DressUpType hats = typeOf("Shop", "DressUpTypeHat");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", cleared " << c.cleared.size());
        // Badges cleared for one row would otherwise carry over into the next.
        store()->clear();
        DressUpDataService w;
        for (int no : c.cleared) store()->setBoolForKey(DressUpDataService::newStatusKey(no), false);
        w.setCurrentLevel(c.level);
        EXPECT_EQ(w.getDressUpTypeHasNewItems(hats, "Shop"), c.hasNew);
    }
}

TEST_F(Wardrobe, TheSavedOutfitAndItsDefaults) {
    struct Case {
        const char* what;
        // Keys are "UserDressUpItem" followed by the scene key and the category, with no separator
        // between them.
        std::map<std::string, int> stored;
        const char* scene;
        std::map<std::string, int> outfit;
    };
    // A stored number without an item does not fall back to the first item: the category stays in
    // the outfit with number 0. Only a category with no items at all is missing from the map.
    const std::vector<Case> cases = {
        {"fresh install: the first item of each category",
         {},
         "Home",
         {{"DressUpTypeHair", 10}, {"DressUpTypeShirt", 20}}},
        {"a stored choice",
         {{"UserDressUpItemHomeDressUpTypeShirt", 22}},
         "Home",
         {{"DressUpTypeHair", 10}, {"DressUpTypeShirt", 22}}},
        {"a stored number that names no item: the empty record",
         {{"UserDressUpItemHomeDressUpTypeHair", 404}},
         "Home",
         {{"DressUpTypeHair", 0}, {"DressUpTypeShirt", 20}}},
        {"choices of another scene key do not count",
         {{"UserDressUpItemShopDressUpTypeShirt", 22}},
         "Home",
         {{"DressUpTypeHair", 10}, {"DressUpTypeShirt", 20}}},
        {"a category without items is left out", {}, "Bare", {}},
        {"a scene key without rows", {}, "Nowhere", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store()->clear();
        for (const auto& [key, no] : c.stored) store()->setIntegerForKey(key, no);
        // Each row needs a new service, because one that has read "Home" keeps that outfit and
        // would not see the next row's store.
        DressUpDataService w;
        EXPECT_EQ(numbers(w.getUserDressUpItems(c.scene)), c.outfit);
    }

    // Read from the store once per scene key.
    store()->clear();
    DressUpDataService w;
    EXPECT_EQ(w.getUserDressUpItems("Home").at("DressUpTypeShirt").no, 20);
    // Changes the store behind the service's back. The outfit already read still shows shirt 20.
    store()->setIntegerForKey("UserDressUpItemHomeDressUpTypeShirt", 21);
    EXPECT_EQ(w.getUserDressUpItems("Home").at("DressUpTypeShirt").no, 20);
}

TEST_F(Wardrobe, SavingOneChoiceFirstReadsTheOthers) {
    // The player chose shirt 22 and hair 11 for "Home" in an earlier run.
    store()->setIntegerForKey("UserDressUpItemHomeDressUpTypeShirt", 22);
    // Hair 11 is not the default, so it can only show up below if the stored choice was read.
    store()->setIntegerForKey("UserDressUpItemHomeDressUpTypeHair", 11);

    DressUpDataService w;
    // Saving is the first thing this service does with "Home". If it cached just the shirt, the
    // outfit would count as read and the stored hair 11 would be lost from view.
    w.setUserDressUpItem(w.getDressUpItemByNo(21), "Home");
    EXPECT_EQ(numbers(w.getUserDressUpItems("Home")),
              (std::map<std::string, int>{{"DressUpTypeHair", 11}, {"DressUpTypeShirt", 21}}));
    EXPECT_EQ(flushed()->getIntegerForKey("UserDressUpItemHomeDressUpTypeShirt"), 21);
    // What a later run reads is what this run shows.
    DressUpDataService next;
    // The second service has nothing in memory and must build the same outfit from the store
    // alone.
    EXPECT_EQ(numbers(next.getUserDressUpItems("Home")), numbers(w.getUserDressUpItems("Home")));

    // An item saved for another scene key than its own: cache and store both under the key given.
    w.setUserDressUpItem(w.getDressUpItemByNo(30), "Home");
    // Hat 30 belongs to "Shop" in the table, but the scene key passed in decides where it is
    // saved.
    EXPECT_EQ(w.getUserDressUpItems("Home").at("DressUpTypeHat").no, 30);
    EXPECT_EQ(flushed()->getIntegerForKey("UserDressUpItemHomeDressUpTypeHat"), 30);
    EXPECT_EQ(w.getUserDressUpItems("Shop").at("DressUpTypeHat").no, 30);  // "Shop" still wears its first hat
    // Showing a default does not save it, so the key stays absent until the player chooses.
    EXPECT_FALSE(store()->isKeyPresent("UserDressUpItemShopDressUpTypeHat"));
}

TEST_F(Wardrobe, MakeupWorksLikeTheWardrobeWithoutSceneKeys) {
    MakeupDataService m;
    ASSERT_EQ(m.getAllMakeupTypes().size(), 2u);
    EXPECT_EQ(m.getAllMakeupItemsData().size(), 4u);
    const MakeupType lips = m.getAllMakeupTypes()[0];

    m.setCurrentLevel(2);
    const std::vector<MakeupItem> lipItems = m.getAllMakeupItemsByType(lips);
    ASSERT_EQ(lipItems.size(), 2u);
    // Lip 2 needs level 5, so at level 2 it costs (5 - 2) * 10 = 30.
    EXPECT_EQ(lipItems[1].priceOfDiamond, 30);
    EXPECT_EQ(m.getMakeupItemByNo(3).priceOfDiamond, 4);
    EXPECT_EQ(m.getMakeupItemByNo(9).no, 0);
    EXPECT_TRUE(m.getMakeupItemIsUnlock(lipItems[1]));

    // Lip 2 is above the level and shows no badge; lip 1 is within it and counts as new with
    // nothing stored.
    EXPECT_FALSE(m.getMakeupItemIsNew(lipItems[1]));
    EXPECT_TRUE(m.getMakeupItemIsNew(lipItems[0]));
    EXPECT_TRUE(m.getMakeupTypeHasNewItems(lips));
    m.setMakeupItemIsNew(lipItems[0], false);
    // With lip 1 cleared, the walk stops at lip 2, which is above the level, so the category has
    // nothing new.
    EXPECT_FALSE(m.getMakeupTypeHasNewItems(lips));
    m.setMakeupItemIsNew(m.getMakeupItemByNo(3), false);  // not level-ruled: nothing stored
    EXPECT_FALSE(store()->isKeyPresent(MakeupDataService::newStatusKey(3)));

    // Nothing is stored, so each category wears its first item in table order.
    EXPECT_EQ(numbers(m.getUserMakeupItems()),
              (std::map<std::string, int>{{"MakeupTypeEyebrow", 3}, {"MakeupTypeLip", 1}}));
}

TEST_F(Wardrobe, SavingOneMakeupChoiceFirstReadsTheOthers) {
    store()->setIntegerForKey("UserMakeupItemMakeupTypeEyebrow", 4);
    MakeupDataService m;
    // The saved eyebrow 4 must be read before lip 2 is cached. The default would be 3, so a
    // skipped read shows in the next check.
    m.setUserMakeupItem(m.getMakeupItemByNo(2));
    EXPECT_EQ(numbers(m.getUserMakeupItems()),
              (std::map<std::string, int>{{"MakeupTypeEyebrow", 4}, {"MakeupTypeLip", 2}}));
    EXPECT_EQ(flushed()->getIntegerForKey("UserMakeupItemMakeupTypeLip"), 2);
}

TEST_F(Wardrobe, AMissingColumnLeavesItsFieldEmptyAndAMissingTableIsTriedAgain) {
    // The header lacks the number and icon columns. Fields are found by column name, so scene and
    // type still load although they now stand first.
    table("DressUpType.csv", "scene,type\nHome,DressUpTypeHair\n");
    table("DressUpItem.csv", "no,scene,type\n5,Home,DressUpTypeHair\n");
    std::filesystem::remove(_root / "pack" / "GameData" / "MakeupType.csv");
    usePack(false);

    DressUpDataService w;
    ASSERT_EQ(w.getAllDressUpTypesData().size(), 1u);
    EXPECT_EQ(w.getAllDressUpTypesData()[0].no, 0);
    EXPECT_TRUE(w.getAllDressUpTypesData()[0].iconNormal.empty());
    const DressUpItem item = w.getDressUpItemByNo(5);
    // Missing numbers read as 0, and unlock type 0 also keeps the item out of the level rule.
    EXPECT_EQ(item.unlockType + item.unlockLevel + item.priceOfDiamond + item.usedTimes, 0);
    EXPECT_TRUE(item.icon.empty() && item.resource3.empty());

    MakeupDataService m;
    EXPECT_TRUE(m.getAllMakeupTypesData().empty());
    // The makeup items are still there, but an outfit is built from the categories, and there are
    // none.
    EXPECT_TRUE(m.getUserMakeupItems().empty());
    table("MakeupType.csv", kMakeupTypes);
    // The same service picks up the table once it exists, so an empty result is not remembered.
    // The same goes for the outfit read while the table was missing.
    EXPECT_EQ(m.getAllMakeupTypesData().size(), 2u);
    EXPECT_EQ(m.getUserMakeupItems().size(), 2u);
}

// The shipped catalogues.
TEST_F(Wardrobe, TheAssetPackDressesEveryScene) {
    usePack(true);
    // Removes the small tables the fixture wrote, so that they do not stand in for the shipped
    // ones.
    std::filesystem::remove_all(_root / "pack" / "GameData");
    DressUpDataService w;
    const std::set<std::string> girlCategories = {"DressUpTypeHair", "DressUpTypeShirt", "DressUpTypeAccessory",
                                                  "DressUpTypeGlasses", "DressUpTypeBag", "DressUpTypeHat",
                                                  "DressUpTypeShoes"};
    std::set<int> numbersSeen;
    for (const DressUpItem& item : w.getAllDressUpItemsData()) {
        // Numbers must be unique across all scenes, since lookups and badge keys go by number
        // alone.
        EXPECT_TRUE(numbersSeen.insert(item.no).second) << "item " << item.no << " twice";
        EXPECT_TRUE(girlCategories.count(item.type)) << item.type;
        EXPECT_FALSE(item.resource1.empty() || item.icon.empty()) << item.no;
    }
    for (const char* scene : {"Dressup", "WorkPlace", "Home", "SPA", "WorkBegin"}) {
        SCOPED_TRACE(scene);
        const std::vector<DressUpType> types = w.getAllDressUpTypes(scene);
        ASSERT_FALSE(types.empty());
        // A fresh install wears one item of every category.
        EXPECT_EQ(w.getUserDressUpItems(scene).size(), types.size());
    }
    std::vector<std::string> workPlace;
    for (const DressUpType& t : w.getAllDressUpTypes("WorkPlace")) workPlace.push_back(t.type);
    // A list is compared, not a set, so the order of the categories in the table is fixed too.
    EXPECT_EQ(workPlace, (std::vector<std::string>{"DressUpTypeShirt", "DressUpTypeHat", "DressUpTypeHair"}));
    EXPECT_GE(w.getAllDressUpTypes("SPA").size(), 2u);

    MakeupDataService m;
    const std::set<std::string> makeupCategories = {"MakeupTypeEyebrow", "MakeupTypeEyeShadow", "MakeupTypeEyeball",
                                                    "MakeupTypeLip", "MakeupTypeFoundation"};
    std::set<std::string> shipped;
    for (const MakeupType& t : m.getAllMakeupTypes()) {
        shipped.insert(t.type);
        EXPECT_FALSE(m.getAllMakeupItemsByType(t).empty()) << t.type;
    }
    // Comparing whole sets catches a missing category as well as an unexpected one.
    EXPECT_EQ(shipped, makeupCategories);
    EXPECT_EQ(m.getUserMakeupItems().size(), makeupCategories.size());
}
