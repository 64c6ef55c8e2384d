#include "engine/core/Ref.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // each object its own allocation, so the sanitizer sees every misuse
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kGrain = 16;  // sizes are rounded up to this (keeps every object 16-byte aligned)
constexpr size_t kLargestPooled = 512;
constexpr size_t kSizes = kLargestPooled / kGrain;
constexpr size_t kBlockBytes = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

// Per thread (an object made on one thread and dropped on another joins the second one's list; blocks
// are never given back, so that is safe). Zero-initialised and trivially destructible.
struct SizePools {
    FreeSlot* free[kSizes];
    char* next[kSizes];  // the unused rest of the size's newest block
    char* end[kSizes];
};
thread_local SizePools t_pools;

size_t sizeIndex(size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* Ref::operator new(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargestPooled) return ::operator new(size);
    const size_t i = sizeIndex(size);
    SizePools& pools = t_pools;
    if (FreeSlot* slot = pools.free[i]) {
        pools.free[i] = slot->next;
        return slot;
    }
    const size_t bytes = (i + 1) * kGrain;
    if (!pools.next[i] || static_cast<size_t>(pools.end[i] - pools.next[i]) < bytes) {
        char* block = static_cast<char*>(::operator new(kBlockBytes));
        pools.next[i] = block;
        pools.end[i] = block + kBlockBytes;
    }
    void* p = pools.next[i];
    pools.next[i] += bytes;
    return p;
}

void Ref::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size == 0 || size > kLargestPooled) {
        ::operator delete(p, size);
        return;
    }
    const size_t i = sizeIndex(size);
    auto* slot = static_cast<FreeSlot*>(p);
    slot->next = t_pools.free[i];
    t_pools.free[i] = slot;
}

Ref::~Ref() = default;

void Ref::retain() {
    if (_referenceCount == 0) {
        ENGINE_MISUSE("retain of an object that has no reference left");
        return;
    }
    ++_referenceCount;
}

void Ref::release() {
    if (_referenceCount == 0 || _referenceCount <= _pendingAutoreleases) {
        ENGINE_MISUSE("release below zero (the remaining references belong to the autorelease pool)");
        return;
    }
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    ++_pendingAutoreleases;
    AutoreleasePool::current().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

AutoreleasePool::~AutoreleasePool() {
    while (!_objects.empty()) clear();
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    if (_clearing) return;
    _clearing = true;
    std::vector<Ref*> objects;
    objects.swap(_objects);
    // The list is known ahead, so the objects a few places on are fetched while this one is let go:
    // a frame that made thousands of objects waits on memory once, not once per object.
    constexpr size_t kAhead = 8;
    const size_t count = objects.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(objects[i + kAhead], 1);
        Ref* o = objects[i];
        --o->_pendingAutoreleases;
        o->release();
    }
    _clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
