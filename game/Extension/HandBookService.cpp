#include "Extension/HandBookService.h"

void HandBookService::pushSceneFun(const std::string& title, sceneFactory factory, bool push) {
    auto [it, added] = _registry.try_emplace(title);
    if (added) _order.push_back(title);
    it->second.push = push;
    it->second.factory = std::move(factory);
}

NextSceneData HandBookService::getNextSceneDataByTitle(const std::string& title) {
    auto [it, added] = _registry.try_emplace(title);
    if (added) _order.push_back(title);
    return it->second;
}
