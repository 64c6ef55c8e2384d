#pragma once
// The collection book's service. For now it holds the title registry: for each activity title, the
// factory of the activity's scene and whether the instruction card pushes it (over the book) or
// replaces the running scene with it. The start scene fills it once (StartScene::pushSceneFuns).
#include <map>
#include <string>
#include <vector>

#include "App/SceneFactory.h"
#include "Framework/Singleton.h"

/// A registry entry: push the scene (true) or take the running scene's place (false), and the factory.
struct NextSceneData {
    bool push = false;
    sceneFactory factory;
};

class HandBookService : public qp::Singleton<HandBookService> {
public:
    /// Sets the entry of `title` (creating or overwriting it).
    void pushSceneFun(const std::string& title, sceneFactory factory, bool push);
    /// The entry of `title`; a title not registered yet gets a default entry (no factory, no push)
    /// inserted and returned.
    NextSceneData getNextSceneDataByTitle(const std::string& title);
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
    std::map<std::string, NextSceneData> _registry;
    std::vector<std::string> _order;
};
