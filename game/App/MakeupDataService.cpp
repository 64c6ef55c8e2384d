#include "App/MakeupDataService.h"

#include "App/CatalogueRows.h"
#include "engine/core/UserDefault.h"

namespace {

constexpr const char* kTypeTable = "GameData/MakeupType.csv";
constexpr const char* kItemTable = "GameData/MakeupItem.csv";

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

}  // namespace

MakeupDataService::MakeupDataService() = default;
MakeupDataService::~MakeupDataService() = default;

std::string MakeupDataService::unlockStatusKey(int no) { return "MakeupItemUnlockStatus" + std::to_string(no); }
std::string MakeupDataService::newStatusKey(int no) { return "MakeupItemNewStatus" + std::to_string(no); }
std::string MakeupDataService::userItemKey(const std::string& type) { return "UserMakeupItem" + type; }

void MakeupDataService::loadTypes() {
    if (!_types.empty()) return;
    for (const engine::ValueMap& row : catalogue::readTable(kTypeTable)) {
        MakeupType t;
        catalogue::readInt(row, "no", t.no);
        catalogue::readText(row, "type", t.type);
        catalogue::readText(row, "iconNormal", t.iconNormal);
        catalogue::readText(row, "iconSelected", t.iconSelected);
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

MakeupItem MakeupDataService::priced(MakeupItem item) const {
    catalogue::applyLevelPrice(item, _currentLevel);
    return item;
}

std::vector<MakeupItem> MakeupDataService::getAllMakeupItemsByType(const MakeupType& type) {
    std::vector<MakeupItem> out;
    for (const MakeupItem& item : getAllMakeupItemsData())
        if (item.type == type.type) out.push_back(priced(item));
    return out;
}

MakeupItem MakeupDataService::getMakeupItemByNo(int no) {
    for (const MakeupItem& item : getAllMakeupItemsData())
        if (item.no == no) return priced(item);
    return MakeupItem{};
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
    if (!_makeup.empty()) return;
    for (const MakeupType& type : getAllMakeupTypesData()) {
        const int stored = store()->getIntegerForKey(userItemKey(type.type), -1);
        if (stored != -1) {
            _makeup[type.type] = getMakeupItemByNo(stored);
            continue;
        }
        std::vector<MakeupItem> items = getAllMakeupItemsByType(type);
        if (!items.empty()) _makeup[type.type] = items.front();
    }
}

std::map<std::string, MakeupItem> MakeupDataService::getUserMakeupItems() {
    fillMakeup();
    return _makeup;
}

void MakeupDataService::setUserMakeupItem(const MakeupItem& item) {
    fillMakeup();
    _makeup[item.type] = item;
    store()->setIntegerForKey(userItemKey(item.type), item.no);
    store()->flush();
}

sceneFactory MakeupDataService::getNextSceneCreator() { return _nextScene; }
void MakeupDataService::setNextSceneCreator(sceneFactory creator) { _nextScene = std::move(creator); }
