#include "App/DressUpDataService.h"

#include "App/CatalogueRows.h"
#include "engine/core/UserDefault.h"

namespace {

constexpr const char* kTypeTable = "GameData/DressUpType.csv";
constexpr const char* kItemTable = "GameData/DressUpItem.csv";

const std::vector<DressUpType> kNoTypes;
const std::vector<DressUpItem> kNoItems;

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

}  // namespace

DressUpDataService::DressUpDataService() = default;
DressUpDataService::~DressUpDataService() = default;

std::string DressUpDataService::unlockStatusKey(int no) { return "DressUpItemUnlockStatus" + std::to_string(no); }
std::string DressUpDataService::newStatusKey(int no) { return "DressUpItemNewStatus" + std::to_string(no); }
std::string DressUpDataService::userItemKey(const std::string& scene, const std::string& type) {
    return "UserDressUpItem" + scene + type;
}

void DressUpDataService::loadTypes() {
    if (!_types.empty()) return;
    for (const engine::ValueMap& row : catalogue::readTable(kTypeTable)) {
        DressUpType t;
        catalogue::readInt(row, "no", t.no);
        catalogue::readText(row, "scene", t.scene);
        catalogue::readText(row, "type", t.type);
        catalogue::readText(row, "iconNormal", t.iconNormal);
        catalogue::readText(row, "iconSelected", t.iconSelected);
        _types.push_back(t);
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

DressUpItem DressUpDataService::priced(DressUpItem item) const {
    catalogue::applyLevelPrice(item, _currentLevel);
    return item;
}

std::vector<DressUpItem> DressUpDataService::getAllDressUpItemsByType(const DressUpType& type,
                                                                      const std::string& scene) {
    std::vector<DressUpItem> out;
    for (const DressUpItem& item : getAllDressUpItemsDataOfScene(scene))
        if (item.type == type.type) out.push_back(priced(item));
    return out;
}

DressUpItem DressUpDataService::getDressUpItemByNo(int no) {
    for (const DressUpItem& item : getAllDressUpItemsData())
        if (item.no == no) return priced(item);
    return DressUpItem{};
}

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
    return catalogue::hasNewUpToLevel(getAllDressUpItemsByType(type, scene), _currentLevel,
                                      [this](const DressUpItem& item) { return getDressUpItemIsNew(item); });
}

void DressUpDataService::fillOutfit(const std::string& scene) {
    if (_outfits.count(scene)) return;
    const std::vector<DressUpType>& types = getAllDressUpTypesDataOfScene(scene);
    // A scene key without categories gets no entry, so a table that could not be read yet is read later.
    if (types.empty()) return;
    std::map<std::string, DressUpItem>& outfit = _outfits[scene];
    for (const DressUpType& type : types) {
        const int stored = store()->getIntegerForKey(userItemKey(scene, type.type), -1);
        if (stored != -1) {
            outfit[type.type] = getDressUpItemByNo(stored);
            continue;
        }
        std::vector<DressUpItem> items = getAllDressUpItemsByType(type, scene);
        if (!items.empty()) outfit[type.type] = items.front();
    }
}

std::map<std::string, DressUpItem> DressUpDataService::getUserDressUpItems(const std::string& scene) {
    fillOutfit(scene);
    auto it = _outfits.find(scene);
    return it == _outfits.end() ? std::map<std::string, DressUpItem>{} : it->second;
}

void DressUpDataService::setUserDressUpItem(const DressUpItem& item, const std::string& scene) {
    fillOutfit(scene);
    _outfits[scene][item.type] = item;
    store()->setIntegerForKey(userItemKey(scene, item.type), item.no);
    store()->flush();
}

sceneFactory DressUpDataService::getNextSceneCreator() { return _nextScene; }
void DressUpDataService::setNextSceneCreator(sceneFactory creator) { _nextScene = std::move(creator); }
