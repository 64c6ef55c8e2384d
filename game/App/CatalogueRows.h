#pragma once
// What the wardrobe, the makeup and the photo backgrounds' catalogues share: their row readers (a column
// that the header lacks leaves the field as it is, 0 or empty; prices are read only for items with price
// type 0), the look-ups by category and by number, the level rule's prices and "new" badges, and the
// choices saved per category.
#include <climits>
#include <map>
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

/// The columns every category row has.
template <class Type>
void readTypeColumns(const engine::ValueMap& row, Type& type) {
    readInt(row, "no", type.no);
    readText(row, "type", type.type);
    readText(row, "iconNormal", type.iconNormal);
    readText(row, "iconSelected", type.iconSelected);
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

/// An item as the table lists it (a catalogue without prices).
struct AsListed {
    template <class Item>
    const Item& operator()(const Item& item) const { return item; }
};

/// The items of a category, in table order, each as `price` gives it.
template <class Item, class Type, class Price = AsListed>
std::vector<Item> itemsOfType(const std::vector<Item>& items, const Type& type, Price price = {}) {
    std::vector<Item> out;
    for (const Item& item : items)
        if (item.type == type.type) out.push_back(price(item));
    return out;
}

/// The first item with that number, as `price` gives it; an all-zero, all-empty record when there is none.
template <class Item, class Price = AsListed>
Item itemByNo(const std::vector<Item>& items, int no, Price price = {}) {
    for (const Item& item : items)
        if (item.no == no) return price(item);
    return Item{};
}

/// The choices saved per category, filled in for each of `types`: the item whose number is stored under
/// `key(type)` (`byNo`), else the category's first item (`ofType`); a category with neither is left out.
template <class Type, class Item, class Key, class ByNo, class OfType>
void fillChoices(const std::vector<Type>& types, std::map<std::string, Item>& choices, Key key, ByNo byNo,
                 OfType ofType) {
    for (const Type& type : types) {
        const int stored = engine::UserDefault::getInstance()->getIntegerForKey(key(type), -1);
        if (stored != -1) {
            choices[type.type] = byNo(stored);
            continue;
        }
        std::vector<Item> items = ofType(type);
        if (!items.empty()) choices[type.type] = items.front();
    }
}

/// Stores a flag of an item and flushes the store.
inline void storeFlag(const std::string& key, bool value) {
    engine::UserDefault::getInstance()->setBoolForKey(key, value);
    engine::UserDefault::getInstance()->flush();
}

/// Stores the number of the item chosen under `key` and flushes the store.
inline void storeChoice(const std::string& key, int no) {
    engine::UserDefault::getInstance()->setIntegerForKey(key, no);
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
