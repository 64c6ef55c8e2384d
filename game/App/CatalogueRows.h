#pragma once
// Row readers shared by the wardrobe and the makeup catalogues: a column that the header lacks leaves
// the field as it is (0 or empty); prices are read only for items with price type 0.
#include <climits>
#include <string>
#include <vector>

#include "Framework/HCSVFile.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"

namespace catalogue {

inline std::vector<engine::ValueMap> readTable(const char* path) {
    qp::HCSVFile csv(",");
    if (!csv.openFile(path)) return {};
    return csv.getData();
}

inline void readInt(const engine::ValueMap& row, const char* column, int& field) {
    auto it = row.find(column);
    if (it != row.end()) field = it->second.asInt();
}

inline void readText(const engine::ValueMap& row, const char* column, std::string& field) {
    auto it = row.find(column);
    if (it != row.end()) field = it->second.asString();
}

/// The columns a wardrobe item and a makeup item share.
template <class Item>
void readItemColumns(const engine::ValueMap& row, Item& item) {
    readInt(row, "no", item.no);
    readText(row, "type", item.type);
    readInt(row, "unlockType", item.unlockType);
    readInt(row, "unlockLevel", item.unlockLevel);
    readInt(row, "priceType", item.priceType);
    if (item.priceType == 0) {
        readInt(row, "priceOfDiamond", item.priceOfDiamond);
        readInt(row, "priceOfGold", item.priceOfGold);
    }
    readInt(row, "usedTimes", item.usedTimes);
    readText(row, "icon", item.icon);
    readText(row, "resource1", item.resource1);
    readText(row, "resource2", item.resource2);
    readText(row, "resource3", item.resource3);
}

/// Items of the level rule cost 10 diamonds per level still missing, nothing once the level is reached.
template <class Item>
void applyLevelPrice(Item& item, int currentLevel) {
    if (item.unlockType != 1) return;
    if (currentLevel >= item.unlockLevel) {
        item.priceOfDiamond = 0;
        return;
    }
    // Wide arithmetic: a level far out of range in the table must not overflow.
    const long long price = (static_cast<long long>(item.unlockLevel) - currentLevel) * 10;
    item.priceOfDiamond = price > INT_MAX ? INT_MAX : static_cast<int>(price);
}

/// Stores a flag of an item and flushes the store.
inline void storeFlag(const std::string& key, bool value) {
    engine::UserDefault::getInstance()->setBoolForKey(key, value);
    engine::UserDefault::getInstance()->flush();
}

/// The "new" badge: only an item of the level rule whose level is reached can be new; then its stored
/// flag (true while none is stored).
template <class Item>
bool isNewByLevel(const Item& item, int currentLevel, const std::string& key) {
    if (item.unlockType != 1 || currentLevel < item.unlockLevel) return false;
    return engine::UserDefault::getInstance()->getBoolForKey(key, true);
}

/// Stores the badge of an item of the level rule; other items have none to store.
template <class Item>
void setNewByLevel(const Item& item, const std::string& key, bool isNew) {
    if (item.unlockType == 1) storeFlag(key, isNew);
}

/// Whether one of the items, walked in order up to the first still above the level, is new.
template <class Item, class IsNew>
bool hasNewUpToLevel(const std::vector<Item>& items, int currentLevel, IsNew isNew) {
    for (const Item& item : items) {
        if (item.unlockLevel > currentLevel) break;
        if (isNew(item)) return true;
    }
    return false;
}

}  // namespace catalogue
