/*
 * Reads the book's entries from the table on first need and keeps their unlocked and new flags,
 * with a running count of new ones, in the user defaults store. Look-ups by index, number or title
 * return copies of records from one in-memory list. The flag setters compare with the stored value
 * first, so a repeated call changes neither flag nor count, and unlocking goes through the
 * new-mark setter, which moves the count. The title registry is separate: a map holds the scene
 * entries and a list beside it holds the order of first registration.
 */
#include "Extension/HandBookService.h"

#include <cstdlib>

#include "Framework/HCSVFile.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

namespace {

// The number comes first: entry 3 is unlocked under "3HandBookNodeUnlock". Saved flags are found
// by this exact text, so changing its form loses them.
std::string flagKey(int no, const char* word) { return std::to_string(no) + word; }

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// A column the row lacks reads as empty text, which then replaces the "null" default of the
// record's field.
std::string cell(const engine::ValueMap& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second.asString();
}

}  // namespace

// ---- records ----------------------------------------------------------------------------------------

void HandBookService::loadData() {
    qp::HCSVFile csv(",");
    if (!csv.openFile(kTableFile)) return;  // the reader logs the missing table
    for (const engine::ValueMap& row : csv.getData()) {
        HandBookData data;
        data.no = std::atoi(cell(row, "no").c_str());
        data.title = cell(row, "title");
        data.icon = cell(row, "icon");
        data.introResources = cell(row, "introResources");
        data.description = cell(row, "description");
        _records.push_back(std::move(data));
    }
}

// loadData appends, so without the clear every entry would be listed twice.
void HandBookService::reloadData() {
    _records.clear();
    loadData();
}

// An empty list stands for "not loaded", so while the table is missing or has no rows, every
// look-up tries the file again.
void HandBookService::ensureLoaded() {
    if (_records.empty()) loadData();
}

int HandBookService::getHandBookDataCount() {
    ensureLoaded();
    return static_cast<int>(_records.size());
}

HandBookData HandBookService::getDataAtIndex(int index) {
    ensureLoaded();
    if (index < 0 || index >= static_cast<int>(_records.size())) {
        engine::log("HandBookService: no entry at index %d (%zu entries)", index, _records.size());
        return {};
    }
    return _records[static_cast<size_t>(index)];
}

HandBookData HandBookService::getDataByNo(int no) {
    ensureLoaded();
    for (const HandBookData& data : _records)
        if (data.no == no) return data;
    return {};
}

HandBookData HandBookService::getDataByTitle(const std::string& title) {
    ensureLoaded();
    for (const HandBookData& data : _records)
        if (data.title == title) return data;
    return {};
}

std::vector<HandBookData> HandBookService::getAllHandBookData() {
    ensureLoaded();
    return _records;
}

bool HandBookService::hasDataWithNo(int no) {
    ensureLoaded();
    for (const HandBookData& data : _records)
        if (data.no == no) return true;
    return false;
}

// ---- flags ------------------------------------------------------------------------------------------

bool HandBookService::isHandBookNodeUnlockAtNo(int no) { return store()->getBoolForKey(flagKey(no, kUnlockKey), false); }

void HandBookService::setHandBookNodeUnlockAtNo(int no, bool unlock) {
    if (isHandBookNodeUnlockAtNo(no) == unlock) return;
    // Only unlocking asks for a row; an entry whose row has left the table can still be locked.
    if (unlock && !hasDataWithNo(no)) {
        engine::log("HandBookService: no entry numbered %d to unlock", no);
        return;
    }
    // If the entry was locked again while still new, this call returns early: unlock, lock, unlock
    // counts the entry once.
    if (unlock) setHandBookNodeAtNoDirty(no, true);
    store()->setBoolForKey(flagKey(no, kUnlockKey), unlock);
    store()->flush();
}

bool HandBookService::isHandBookNodeAtNoDirty(int no) { return store()->getBoolForKey(flagKey(no, kDirtyKey), false); }

void HandBookService::setHandBookNodeAtNoDirty(int no, bool dirty) {
    if (isHandBookNodeAtNoDirty(no) == dirty) return;
    if (dirty && !hasDataWithNo(no)) {
        engine::log("HandBookService: no entry numbered %d to mark new", no);
        return;
    }
    // The early return above ensures that the flag really flips here, so the count moves by
    // exactly one. From 2, marking an entry new gives 3, and marking it again leaves 3.
    changeDirtyHandBookNodeCount(dirty ? 1 : -1);
    store()->setBoolForKey(flagKey(no, kDirtyKey), dirty);
    store()->flush();
}

int HandBookService::dirtyHandBookNodeCount() { return store()->getIntegerForKey(kDirtyCountKey, 0); }

void HandBookService::changeDirtyHandBookNodeCount(int delta) {
    store()->setIntegerForKey(kDirtyCountKey, dirtyHandBookNodeCount() + delta);
    store()->flush();
}

void HandBookService::cleanAllHandBookNode() {
    const int count = getHandBookDataCount();
    // Goes by number rather than by record, so it relies on the rows being numbered from 1 without
    // gaps. Entries already seen cost no write.
    for (int no = 1; no <= count; ++no) setHandBookNodeAtNoDirty(no, false);
}

// ---- registry ---------------------------------------------------------------------------------------

void HandBookService::pushSceneFun(const std::string& title, sceneFactory factory, bool push) {
    // An existing title keeps its place in the order list and is not listed twice; only its push
    // flag and factory are replaced.
    auto [it, added] = _registry.try_emplace(title);
    if (added) _order.push_back(title);
    it->second.push = push;
    it->second.factory = std::move(factory);
}

void HandBookService::clearSceneFuns() {
    _registry.clear();
    _order.clear();
}

NextSceneData HandBookService::getNextSceneDataByTitle(const std::string& title) {
    // Asking is enough to insert the title, so hasSceneFun answers true afterwards. Test with
    // hasSceneFun first when that matters, and check the returned factory before calling it.
    auto [it, added] = _registry.try_emplace(title);
    if (added) _order.push_back(title);
    return it->second;
}
