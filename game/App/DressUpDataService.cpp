/*
 * Serves the rows of two tables, whole or grouped by scene key, and the outfit chosen for each
 * key. A getter first runs the loader it needs, which fills a flat list and a map with the same
 * rows, so callers need no set-up call. The list getters hand out rows as read, while items
 * fetched by type or number are copies priced for the level last given to setCurrentLevel. An
 * outfit is filled from the store once per key and then answered from _outfits; a new choice goes
 * to both.
 */
#include "App/DressUpDataService.h"

#include "App/CatalogueRows.h"
#include "engine/core/UserDefault.h"

namespace {

constexpr const char* kTypeTable = "GameData/DressUpType.csv";
constexpr const char* kItemTable = "GameData/DressUpItem.csv";

// Returned by reference for a scene key without rows; at namespace scope they outlive the call,
// which a local empty list would not.
const std::vector<DressUpType> kNoTypes;
const std::vector<DressUpItem> kNoItems;

}  // namespace

DressUpDataService::DressUpDataService() = default;
DressUpDataService::~DressUpDataService() = default;

std::string DressUpDataService::unlockStatusKey(int no) { return "DressUpItemUnlockStatus" + std::to_string(no); }
std::string DressUpDataService::newStatusKey(int no) { return "DressUpItemNewStatus" + std::to_string(no); }
// For example, "Dressup" and "DressUpTypeHair" give "UserDressUpItemDressupDressUpTypeHair".
std::string DressUpDataService::userItemKey(const std::string& scene, const std::string& type) {
    return "UserDressUpItem" + scene + type;
}

void DressUpDataService::loadTypes() {
    // The filled list doubles as the loaded flag; without this test a second call would append the
    // rows again.
    if (!_types.empty()) return;
    for (const engine::ValueMap& row : catalogue::readTable(kTypeTable)) {
        DressUpType t;
        catalogue::readTypeColumns(row, t);
        catalogue::readText(row, "scene", t.scene);
        _types.push_back(t);
        // The list and the map hold separate copies of the row, so a change made in one would not
        // show in the other.
        _typesOfScene[t.scene].push_back(t);
    }
}

void DressUpDataService::loadItems() {
    if (!_items.empty()) return;
    for (const engine::ValueMap& row : catalogue::readTable(kItemTable)) {
        DressUpItem item;
        catalogue::readItemColumns(row, item);
        catalogue::readText(row, "scene", item.scene);
        _items.push_back(item);
        _itemsOfScene[item.scene].push_back(item);
    }
}

const std::vector<DressUpType>& DressUpDataService::getAllDressUpTypesData() {
    loadTypes();
    return _types;
}

const std::vector<DressUpType>& DressUpDataService::getAllDressUpTypesDataOfScene(const std::string& scene) {
    loadTypes();
    auto it = _typesOfScene.find(scene);
    return it == _typesOfScene.end() ? kNoTypes : it->second;
}

std::vector<DressUpType> DressUpDataService::getAllDressUpTypes(const std::string& scene) {
    return getAllDressUpTypesDataOfScene(scene);
}

const std::vector<DressUpItem>& DressUpDataService::getAllDressUpItemsData() {
    loadItems();
    return _items;
}

const std::vector<DressUpItem>& DressUpDataService::getAllDressUpItemsDataOfScene(const std::string& scene) {
    loadItems();
    auto it = _itemsOfScene.find(scene);
    return it == _itemsOfScene.end() ? kNoItems : it->second;
}

// Takes the item by value, so the loaded row keeps its table values and can be priced afresh after
// a level change. By the level rule an item with unlockLevel 5 costs 20 diamonds at level 3.
DressUpItem DressUpDataService::priced(DressUpItem item) const {
    catalogue::applyLevelPrice(item, _currentLevel);
    return item;
}

std::vector<DressUpItem> DressUpDataService::getAllDressUpItemsByType(const DressUpType& type,
                                                                      const std::string& scene) {
    return catalogue::itemsOfType(getAllDressUpItemsDataOfScene(scene), type, [this](const DressUpItem& item) { return priced(item); });
}

DressUpItem DressUpDataService::getDressUpItemByNo(int no) {
    return catalogue::itemByNo(getAllDressUpItemsData(), no, [this](const DressUpItem& item) { return priced(item); });
}

// The answer depends neither on the item nor on the flag stored by setDressUpItemIsUnlock.
bool DressUpDataService::getDressUpItemIsUnlock(const DressUpItem&) const { return true; }

void DressUpDataService::setDressUpItemIsUnlock(const DressUpItem& item, bool unlock) {
    catalogue::storeFlag(unlockStatusKey(item.no), unlock);
}

bool DressUpDataService::getDressUpItemIsNew(const DressUpItem& item) const {
    return catalogue::isNewByLevel(item, _currentLevel, newStatusKey(item.no));
}

void DressUpDataService::setDressUpItemIsNew(const DressUpItem& item, bool isNew) {
    catalogue::setNewByLevel(item, newStatusKey(item.no), isNew);
}

bool DressUpDataService::getDressUpTypeHasNewItems(const DressUpType& type, const std::string& scene) {
    // The scan follows table order and ends at the first item above the level, so a new item
    // listed after that one is not noticed.
    return catalogue::hasNewUpToLevel(getAllDressUpItemsByType(type, scene), _currentLevel,
                                      [this](const DressUpItem& item) { return getDressUpItemIsNew(item); });
}

void DressUpDataService::fillOutfit(const std::string& scene) {
    // An existing entry is final for this run: the store is not read again, and the cached items
    // keep the price they had when the entry was made.
    if (_outfits.count(scene)) return;
    const std::vector<DressUpType>& types = getAllDressUpTypesDataOfScene(scene);
    // A scene key without categories gets no entry, so a table that could not be read yet is read later.
    if (types.empty()) return;
    catalogue::fillChoices(
        types, _outfits[scene], [&scene](const DressUpType& type) { return userItemKey(scene, type.type); },
        [this](int no) { return getDressUpItemByNo(no); },
        [this, &scene](const DressUpType& type) { return getAllDressUpItemsByType(type, scene); });
}

std::map<std::string, DressUpItem> DressUpDataService::getUserDressUpItems(const std::string& scene) {
    fillOutfit(scene);
    auto it = _outfits.find(scene);
    return it == _outfits.end() ? std::map<std::string, DressUpItem>{} : it->second;
}

void DressUpDataService::setUserDressUpItem(const DressUpItem& item, const std::string& scene) {
    // Must come before the assignment: _outfits[scene] creates the entry, and fillOutfit would
    // then take the key as filled and skip the other categories' stored choices.
    fillOutfit(scene);
    _outfits[scene][item.type] = item;
    catalogue::storeChoice(userItemKey(scene, item.type), item.no);
}

sceneFactory DressUpDataService::getNextSceneCreator() { return _nextScene; }
void DressUpDataService::setNextSceneCreator(sceneFactory creator) { _nextScene = std::move(creator); }
