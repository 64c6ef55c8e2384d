#pragma once
// The collection book's service: the book's entries (the table "GameData/SubGameInfo.csv", columns "no",
// "title", "icon", "introResources", "description"; rows numbered 1, 2, 3 ... in table order), their
// unlock and new flags in the user defaults store, and the title registry of the activities' scenes.
//
// Flags (the entry number in decimal in front of the word; every write is flushed):
//   n"HandBookNodeUnlock" (false)   the entry is unlocked
//   n"HandBookNodeDirty"  (false)   the entry is new: unlocked and not yet seen in the book
//   "dirtyHandBookNodeCount" (0)    how many entries are new; the town map shows it
// An activity unlocks its entry when the player finishes it:
//
//     HandBookService* book = qp::Singleton<HandBookService>::getInstance();
//     book->setHandBookNodeUnlockAtNo(book->getDataByTitle("Deep Night Job").no, true);
//
// Only numbers that a row carries take flags: unlocking (or marking new) any other number, such as the
// 0 of the default record that a look-up by an unknown title returns, is logged and changes nothing, so
// the new-entry count always matches the rows marked new.
//
// The registry: for each activity title, the factory of the activity's scene and whether the
// instruction card pushes it (over the book) or puts it in the running scene's place. The start scene
// fills it once (StartScene::pushSceneFuns). The book's close button returns to the scene registered
// under kReturnSceneTitle, or to a new town map when none is.
#include <map>
#include <string>
#include <vector>

#include "App/SceneFactory.h"
#include "Framework/Singleton.h"

/// One entry of the book (copied by value). The default record: number 0, every text "null".
struct HandBookData {
    int no = 0;
    std::string title = "null";
    std::string icon = "null";
    std::string introResources = "null";
    std::string description = "null";
};

/// A registry entry: push the scene (true) or take the running scene's place (false), and the factory.
struct NextSceneData {
    bool push = false;
    sceneFactory factory;
};

class HandBookService : public qp::Singleton<HandBookService> {
public:
    static constexpr const char* kTableFile = "GameData/SubGameInfo.csv";
    static constexpr const char* kUnlockKey = "HandBookNodeUnlock";
    static constexpr const char* kDirtyKey = "HandBookNodeDirty";
    static constexpr const char* kDirtyCountKey = "dirtyHandBookNodeCount";
    /// The registry title of the scene the book's close button returns to.
    static constexpr const char* kReturnSceneTitle = "willReplaceScene";

    // ---- records (every look-up loads the table first when no record is loaded) ----
    /// Appends one record per data row of the table; a missing table leaves the list empty (logged).
    void loadData();
    /// Forgets the records and reads the table again (for a changed table).
    void reloadData();
    int getHandBookDataCount();
    /// The record at `index` (0-based); the default record, logged, outside the list.
    HandBookData getDataAtIndex(int index);
    /// The first record with that number, else the default record.
    HandBookData getDataByNo(int no);
    /// The first record whose title is exactly `title` (case and length count), else the default record.
    HandBookData getDataByTitle(const std::string& title);
    std::vector<HandBookData> getAllHandBookData();
    /// Whether some record carries the number.
    bool hasDataWithNo(int no);

    // ---- flags ----
    bool isHandBookNodeUnlockAtNo(int no);
    /// Unlocking a locked entry marks it new first; locking again leaves the new mark and the count.
    /// Nothing when the flag already has that value, or (logged) when no row carries the number.
    void setHandBookNodeUnlockAtNo(int no, bool unlock);
    bool isHandBookNodeAtNoDirty(int no);
    /// Raises (new) or lowers (seen) the count with the flag; nothing when the flag already has that value.
    /// Marking new a number that no row carries is logged and refused.
    void setHandBookNodeAtNoDirty(int no, bool dirty);
    int dirtyHandBookNodeCount();
    void changeDirtyHandBookNodeCount(int delta);
    /// Every entry numbered 1 to the record count loses its new mark.
    void cleanAllHandBookNode();

    // ---- registry ----
    /// Sets the entry of `title` (creating or overwriting it).
    void pushSceneFun(const std::string& title, sceneFactory factory, bool push);
    /// The entry of `title`; a title not registered yet gets a default entry (no factory, no push)
    /// inserted and returned.
    NextSceneData getNextSceneDataByTitle(const std::string& title);
    /// Empties the registry; the next start scene fills it again.
    void clearSceneFuns();
    /// Whether `title` has an entry, without inserting one.
    bool hasSceneFun(const std::string& title) const { return _registry.count(title) != 0; }
    /// Entries in the registry (titles in title order).
    size_t getSceneFunCount() const { return _registry.size(); }
    const std::map<std::string, NextSceneData>& getSceneFuns() const { return _registry; }
    /// Titles in the order they were first registered.
    const std::vector<std::string>& getSceneFunTitles() const { return _order; }

protected:
    HandBookService() = default;
    friend class qp::Singleton<HandBookService>;

private:
    void ensureLoaded();

    std::vector<HandBookData> _records;
    std::map<std::string, NextSceneData> _registry;
    std::vector<std::string> _order;
};
