/*
 * Serves the makeup tables and the player's saved choices from memory, reading tables and store on
 * demand. Table rows are cached as read; queries by type or number hand out copies that passed
 * through priced() with the current level. The saved makeup is a third cache, built from both
 * tables by fillMakeup and kept in step with the store by setUserMakeupItem. The shared rules for
 * rows, prices, badges and stored choices live in the catalogue helpers.
 */
#include "App/MakeupDataService.h"

#include "App/CatalogueRows.h"
#include "engine/core/UserDefault.h"

namespace {

constexpr const char* kTypeTable = "GameData/MakeupType.csv";
constexpr const char* kItemTable = "GameData/MakeupItem.csv";

}  // namespace

MakeupDataService::MakeupDataService() = default;
MakeupDataService::~MakeupDataService() = default;

// Item 12 gives "MakeupItemUnlockStatus12". These texts name data already on players' devices, so
// changing one loses what was saved under it.
std::string MakeupDataService::unlockStatusKey(int no) { return "MakeupItemUnlockStatus" + std::to_string(no); }
std::string MakeupDataService::newStatusKey(int no) { return "MakeupItemNewStatus" + std::to_string(no); }
std::string MakeupDataService::userItemKey(const std::string& type) { return "UserMakeupItem" + type; }

void MakeupDataService::loadTypes() {
    // Without this guard a second call would append the rows again. It also keeps references
    // returned by the getter valid, since a filled vector is not touched any more.
    if (!_types.empty()) return;
    for (const engine::ValueMap& row : catalogue::readTable(kTypeTable)) {
        MakeupType t;
        catalogue::readTypeColumns(row, t);
        _types.push_back(t);
    }
}

void MakeupDataService::loadItems() {
    if (!_items.empty()) return;
    for (const engine::ValueMap& row : catalogue::readTable(kItemTable)) {
        MakeupItem item;
        catalogue::readItemColumns(row, item);
        _items.push_back(item);
    }
}

const std::vector<MakeupType>& MakeupDataService::getAllMakeupTypesData() {
    loadTypes();
    return _types;
}

std::vector<MakeupType> MakeupDataService::getAllMakeupTypes() { return getAllMakeupTypesData(); }

const std::vector<MakeupItem>& MakeupDataService::getAllMakeupItemsData() {
    loadItems();
    return _items;
}

// Takes the item by value so that the level price lands on a copy. The cached row keeps its table
// values, and the next query after setCurrentLevel is priced afresh.
MakeupItem MakeupDataService::priced(MakeupItem item) const {
    catalogue::applyLevelPrice(item, _currentLevel);
    return item;
}

std::vector<MakeupItem> MakeupDataService::getAllMakeupItemsByType(const MakeupType& type) {
    return catalogue::itemsOfType(getAllMakeupItemsData(), type, [this](const MakeupItem& item) { return priced(item); });
}

MakeupItem MakeupDataService::getMakeupItemByNo(int no) {
    return catalogue::itemByNo(getAllMakeupItemsData(), no, [this](const MakeupItem& item) { return priced(item); });
}

bool MakeupDataService::getMakeupItemIsUnlock(const MakeupItem&) const { return true; }

void MakeupDataService::setMakeupItemIsUnlock(const MakeupItem& item, bool unlock) {
    catalogue::storeFlag(unlockStatusKey(item.no), unlock);
}

bool MakeupDataService::getMakeupItemIsNew(const MakeupItem& item) const {
    return catalogue::isNewByLevel(item, _currentLevel, newStatusKey(item.no));
}

void MakeupDataService::setMakeupItemIsNew(const MakeupItem& item, bool isNew) {
    catalogue::setNewByLevel(item, newStatusKey(item.no), isNew);
}

bool MakeupDataService::getMakeupTypeHasNewItems(const MakeupType& type) {
    return catalogue::hasNewUpToLevel(getAllMakeupItemsByType(type), _currentLevel,
                                      [this](const MakeupItem& item) { return getMakeupItemIsNew(item); });
}

void MakeupDataService::fillMakeup() {
    // Once filled, the map is not rebuilt, so its items keep the pricing of the level at that
    // moment: filled at level 3, they stay so at level 5.
    if (!_makeup.empty()) return;
    catalogue::fillChoices(
        getAllMakeupTypesData(), _makeup, [](const MakeupType& type) { return userItemKey(type.type); },
        [this](int no) { return getMakeupItemByNo(no); },
        [this](const MakeupType& type) { return getAllMakeupItemsByType(type); });
}

std::map<std::string, MakeupItem> MakeupDataService::getUserMakeupItems() {
    fillMakeup();
    return _makeup;
}

void MakeupDataService::setUserMakeupItem(const MakeupItem& item) {
    // Must precede the assignment: a lone entry would make the map non-empty, and fillMakeup would
    // then skip loading the other categories.
    fillMakeup();
    _makeup[item.type] = item;
    catalogue::storeChoice(userItemKey(item.type), item.no);
}

sceneFactory MakeupDataService::getNextSceneCreator() { return _nextScene; }
void MakeupDataService::setNextSceneCreator(sceneFactory creator) { _nextScene = std::move(creator); }
