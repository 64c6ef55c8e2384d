#pragma once
// The makeup catalogue: categories ("GameData/MakeupType.csv") and items ("GameData/MakeupItem.csv"), each
// item's "new" badge and the makeup the player last chose per category. Like the wardrobe, without scene
// keys: one saved makeup for the whole game.
//
//     auto* makeup = qp::Singleton<MakeupDataService>::getInstance();
//     girl->loadDefaultMakeupItems(makeup->getUserMakeupItems());
//     makeup->setUserMakeupItem(item);
//
// Stored: "MakeupItemUnlockStatus" + no (false), "MakeupItemNewStatus" + no (true), "UserMakeupItem" +
// category (-1: none chosen). Every setter flushes.
#include <map>
#include <string>
#include <vector>

#include "App/SceneFactory.h"
#include "Framework/Singleton.h"

/// A makeup category.
struct MakeupType {
    int no = 0;
    std::string type;  ///< "MakeupTypeLip", "MakeupTypeEyeShadow", ...
    std::string iconNormal;
    std::string iconSelected;
};

/// A makeup item; `no` is unique over the table and is what choices are stored by.
struct MakeupItem {
    int no = 0;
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

class MakeupDataService {
public:
    MakeupDataService();
    virtual ~MakeupDataService();
    MakeupDataService(const MakeupDataService&) = delete;
    MakeupDataService& operator=(const MakeupDataService&) = delete;

    /// All categories in table order (the table is read on first use, again while it gave nothing).
    const std::vector<MakeupType>& getAllMakeupTypesData();
    std::vector<MakeupType> getAllMakeupTypes();
    const std::vector<MakeupItem>& getAllMakeupItemsData();
    /// The items of a category, in table order, priced by the level rule.
    std::vector<MakeupItem> getAllMakeupItemsByType(const MakeupType& type);
    /// The first item with that number, priced by the level rule; an all-zero, all-empty record when there
    /// is none.
    MakeupItem getMakeupItemByNo(int no);

    bool getMakeupItemIsUnlock(const MakeupItem& item) const;
    void setMakeupItemIsUnlock(const MakeupItem& item, bool unlock);
    bool getMakeupItemIsNew(const MakeupItem& item) const;
    void setMakeupItemIsNew(const MakeupItem& item, bool isNew);
    bool getMakeupTypeHasNewItems(const MakeupType& type);

    /// The saved makeup, category to item, read from the store while nothing is cached: a category
    /// without a stored choice wears its first item (a category without items is left out).
    std::map<std::string, MakeupItem> getUserMakeupItems();
    /// Saves a choice: the saved makeup is read first when it has not been, so the other categories keep
    /// what the player chose.
    void setUserMakeupItem(const MakeupItem& item);

    int getCurrentLevel() const { return _currentLevel; }
    void setCurrentLevel(int level) { _currentLevel = level; }
    virtual sceneFactory getNextSceneCreator();
    virtual void setNextSceneCreator(sceneFactory creator);

    static std::string unlockStatusKey(int no);
    static std::string newStatusKey(int no);
    static std::string userItemKey(const std::string& type);

private:
    void loadTypes();
    void loadItems();
    MakeupItem priced(MakeupItem item) const;
    void fillMakeup();

    std::vector<MakeupType> _types;
    std::vector<MakeupItem> _items;
    std::map<std::string, MakeupItem> _makeup;
    int _currentLevel = 0;
    sceneFactory _nextScene;
};
