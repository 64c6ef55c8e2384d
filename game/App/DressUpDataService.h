#pragma once
// The wardrobe: categories ("GameData/DressUpType.csv") and items ("GameData/DressUpItem.csv") grouped by a
// scene key (which wardrobe a scene uses: "Dressup", "WorkBegin", "WorkPlace", "Home", "SPA"), each item's
// "new" badge, and the outfit the player last chose per scene key and category.
//
//     auto* wardrobe = qp::Singleton<DressUpDataService>::getInstance();
//     for (const DressUpType& type : wardrobe->getAllDressUpTypesDataOfScene("Dressup"))
//         for (const DressUpItem& item : wardrobe->getAllDressUpItemsByType(type, "Dressup")) addButton(item);
//     wardrobe->setUserDressUpItem(item, "Dressup");
//     girl->loadDefaultDressUpItems(wardrobe->getUserDressUpItems("Dressup"));
//
// Items of unlock type 1 follow the level rule: below their level they cost (unlockLevel - level) x 10
// diamonds and carry no "new" badge. Every item is available to the player.
//
// Stored ("+" joins with nothing between): "DressUpItemUnlockStatus" + no (false), "DressUpItemNewStatus"
// + no (true), "UserDressUpItem" + scene key + category (-1: none chosen). Every setter flushes.
#include <map>
#include <string>
#include <vector>

#include "App/SceneFactory.h"
#include "Framework/Singleton.h"

/// A wardrobe category of a scene key.
struct DressUpType {
    int no = 0;
    std::string scene;
    std::string type;  ///< "DressUpTypeHair", "DressUpTypeShirt", ...
    std::string iconNormal;
    std::string iconSelected;
};

/// A wardrobe item; `no` is unique over the table and is what choices are stored by.
struct DressUpItem {
    int no = 0;
    std::string scene;
    std::string type;
    int unlockType = 0;  ///< 1: the level rule applies
    int unlockLevel = 0;
    int priceType = 0;
    int priceOfDiamond = 0;  ///< read from the table only when priceType is 0
    int priceOfGold = 0;     ///< read from the table only when priceType is 0
    int usedTimes = 0;
    std::string icon;
    std::string resource1;  ///< textures for the girl's slots of the category; "null" leaves a slot empty
    std::string resource2;
    std::string resource3;
};

class DressUpDataService {
public:
    DressUpDataService();
    virtual ~DressUpDataService();
    DressUpDataService(const DressUpDataService&) = delete;
    DressUpDataService& operator=(const DressUpDataService&) = delete;

    /// All categories in table order (the table is read on first use, again while it gave nothing).
    const std::vector<DressUpType>& getAllDressUpTypesData();
    /// The categories of a scene key, in table order; empty for a key without rows.
    const std::vector<DressUpType>& getAllDressUpTypesDataOfScene(const std::string& scene);
    std::vector<DressUpType> getAllDressUpTypes(const std::string& scene);
    const std::vector<DressUpItem>& getAllDressUpItemsData();
    const std::vector<DressUpItem>& getAllDressUpItemsDataOfScene(const std::string& scene);
    /// The scene's items of a category, in table order, priced by the level rule.
    std::vector<DressUpItem> getAllDressUpItemsByType(const DressUpType& type, const std::string& scene);
    /// The first item of the whole table with that number, priced by the level rule; an all-zero,
    /// all-empty record when there is none.
    DressUpItem getDressUpItemByNo(int no);

    bool getDressUpItemIsUnlock(const DressUpItem& item) const;
    void setDressUpItemIsUnlock(const DressUpItem& item, bool unlock);
    /// Only items of the level rule at or above their level can be new; then the stored badge (true).
    bool getDressUpItemIsNew(const DressUpItem& item) const;
    /// Stores the badge of an item of the level rule; does nothing for other items.
    void setDressUpItemIsNew(const DressUpItem& item, bool isNew);
    /// Whether one of the category's items up to the first still above the level is new.
    bool getDressUpTypeHasNewItems(const DressUpType& type, const std::string& scene);

    /// The saved outfit of a scene key, category to item. Read from the store once per scene key: a
    /// category without a stored choice wears its first item (a category without items is left out).
    std::map<std::string, DressUpItem> getUserDressUpItems(const std::string& scene);
    /// Saves a choice for a scene key: the saved outfit of that key is read first when it has not been, so
    /// the other categories keep what the player chose; cache and store are both keyed by `scene`.
    void setUserDressUpItem(const DressUpItem& item, const std::string& scene);

    int getCurrentLevel() const { return _currentLevel; }
    void setCurrentLevel(int level) { _currentLevel = level; }
    virtual sceneFactory getNextSceneCreator();
    virtual void setNextSceneCreator(sceneFactory creator);

    static std::string unlockStatusKey(int no);
    static std::string newStatusKey(int no);
    static std::string userItemKey(const std::string& scene, const std::string& type);

private:
    void loadTypes();
    void loadItems();
    DressUpItem priced(DressUpItem item) const;
    void fillOutfit(const std::string& scene);

    std::vector<DressUpType> _types;
    std::map<std::string, std::vector<DressUpType>> _typesOfScene;
    std::vector<DressUpItem> _items;
    std::map<std::string, std::vector<DressUpItem>> _itemsOfScene;
    std::map<std::string, std::map<std::string, DressUpItem>> _outfits;
    int _currentLevel = 0;
    sceneFactory _nextScene;
};
