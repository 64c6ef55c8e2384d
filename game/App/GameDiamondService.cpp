/*
 * Keeps the diamond balance in the store alone: adding and spending both read it, compute in 64
 * bits and write through setDiamondCount().
 */
#include "App/GameDiamondService.h"

#include <climits>
#include <cstdint>

#include "engine/core/UserDefault.h"

namespace {
// A balance of 2147483647 plus 5 stays at 2147483647 instead of overflowing int.
int saturated(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }
}  // namespace

// The default counts only until a first balance is stored.
int GameDiamondService::getDiamondCount() const {
    return engine::UserDefault::getInstance()->getIntegerForKey(kDiamondKey, _defaultDiamonds);
}

void GameDiamondService::setDiamondCount(int count) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kDiamondKey, count);
    store->flush();
}

bool GameDiamondService::addDiamond(int n) {
    setDiamondCount(saturated(int64_t{getDiamondCount()} + n));
    return true;
}

bool GameDiamondService::costDiamond(int n) {
    const int balance = getDiamondCount();
    if (balance < n) return false;
    setDiamondCount(saturated(int64_t{balance} - n));
    return true;
}
