/*
 * Keeps the coin and diamond counters directly in the user defaults store, with no cached copy, so
 * each operation reads the stored value, changes it and flushes it back. While listening is on, a
 * coins notification reaches UpdateCoinsObj, which turns its payload into a number and calls
 * addCoins on the service.
 */
#include "App/CoinService.h"

#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"

namespace {

// Sums are formed in 64 bits and cut to the int range here: 2147483000 coins plus 1000 gives
// 2147484000, which is stored as 2147483647 instead of wrapping to a negative balance.
int saturated(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

int read(const char* key) { return engine::UserDefault::getInstance()->getIntegerForKey(key, 0); }

void write(const char* key, int value) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(key, value);
    store->flush();
}

// Checks the balance before writing: with 50 stored, use(50) leaves 0 and answers true, while
// use(51) answers false and leaves the 50 alone.
bool use(const char* key, int n) {
    const int have = read(key);
    if (have < n) return false;
    write(key, saturated(int64_t{have} - n));
    return true;
}

}  // namespace

UpdateCoinsObj* UpdateCoinsObj::create() {
    return engine::createObject<UpdateCoinsObj>([&](UpdateCoinsObj& obj) { return obj.init(); });
}

void UpdateCoinsObj::refreshCoins(engine::Ref* object) {
    // dynamic_cast yields null for a null object as well as for another type, so both fall through
    // to the log line and leave the coins as they are.
    if (auto* i = dynamic_cast<engine::Integer*>(object)) {
        CoinService::getInstance()->addCoins(i->getValue());
    } else if (auto* s = dynamic_cast<engine::String*>(object)) {
        CoinService::getInstance()->addCoins(s->intValue());
    } else {
        engine::log("CoinService: a coins notification without a number is ignored");
    }
}

// The service keeps the object's first reference for its whole life.
CoinService::CoinService() : _updater(new UpdateCoinsObj()) {}

CoinService::~CoinService() {
    // The observer is taken off before the service gives up its reference, so its own registration
    // does not outlast that reference.
    if (_listening) engine::NotificationCenter::getInstance()->removeObserver(_updater, kGetCoinsNotificationKey);
    _updater->release();
}

int CoinService::getRemainCoins() const { return read(kCoinsKey); }
void CoinService::addCoins(int n) { write(kCoinsKey, saturated(int64_t{read(kCoinsKey)} + n)); }
bool CoinService::useCoins(int n) { return use(kCoinsKey, n); }
void CoinService::setCoins(int n) { write(kCoinsKey, n); }

int CoinService::getRemainDiamonds() const { return read(kDiamondsKey); }
void CoinService::addDiamonds(int n) { write(kDiamondsKey, saturated(int64_t{read(kDiamondsKey)} + n)); }
bool CoinService::useDiamonds(int n) { return use(kDiamondsKey, n); }
void CoinService::setDiamonds(int n) { write(kDiamondsKey, n); }

void CoinService::startCoinsUpdateListenser() {
    engine::NotificationCenter::getInstance()->addObserver(_updater, &UpdateCoinsObj::refreshCoins,
                                                           kGetCoinsNotificationKey);
    _listening = true;
}

void CoinService::stopCoinsUpdateListenser() {
    engine::NotificationCenter::getInstance()->removeObserver(_updater, kGetCoinsNotificationKey);
    _listening = false;
}
