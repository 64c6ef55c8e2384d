#include "engine/core/Ref.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr bool kPooled = Ref::kPooledObjects;

constexpr size_t kGrain = 16;  // sizes are rounded up to this (keeps every object 16-byte aligned)
constexpr size_t kLargestPooled = 512;
constexpr size_t kSizes = kLargestPooled / kGrain;
// Blocks lie at multiples of their size, so an object finds its block by masking its address. They are
// carved from chunks of several blocks (one trip to the system allocator for many blocks).
constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kBlocksPerChunk = 16;
constexpr size_t kWords = kBlockBytes / kGrain / 64;  // enough free bits for the smallest size

struct SizePools;

// A block of one size's slots. A slot is taken lowest address first (the lowest free slot of the lowest
// block with one), whatever order the slots were given back in: the objects a scene makes one after
// another lie one after another, scene after scene, so a walk of a large scene reads memory in order
// instead of jumping about the blocks (which a LIFO free list does after a few scenes have gone in
// their own order: children sorted by z, actions at cleanup, listeners at their sweep).
struct Block {
    SizePools* owner;       // the thread whose lists the block belongs to
    char* first;            // the first slot
    uint32_t slotBytes;
    uint32_t reciprocal;    // 2^32 / slotBytes rounded up: a slot's number without a division
    uint32_t freeSlots;
    uint32_t lowWord;       // no free bit below this word
    uint32_t rank;          // its place among the size's blocks, lowest address first
    uint64_t freeBits[kWords];
};
constexpr size_t kHeaderBytes = (sizeof(Block) + 63) / 64 * 64;

struct FreeSlot {
    FreeSlot* next;
};

// One size's blocks in address order, with a bit per block that has a free slot: the lowest block with
// one is found a word of 64 blocks at a time, however many full blocks lie below it.
struct SizeBlocks {
    Block** byAddress;
    uint64_t* withFree;
    uint32_t count;
    uint32_t capacity;   // of byAddress, a multiple of 64
    uint32_t lowWord;    // no bit of withFree below this word
};

// Per thread. Zero-initialised and trivially destructible (objects may go after the thread's own
// destructors ran). Blocks are never given back to the system, so an object made on one thread and
// dropped on another is safe: its slot joins the second thread's `foreign` list of its size, and the
// first thread's block keeps it counted as taken.
struct SizePools {
    SizeBlocks sizes[kSizes];
    FreeSlot* foreign[kSizes];
    char* chunkNext;         // the unused rest of the newest chunk
    char* chunkEnd;
};
thread_local SizePools t_pools;

size_t sizeIndex(size_t size) { return (size + kGrain - 1) / kGrain - 1; }

// Takes a new block for size `i` into its place by address. Rare (once per 64 KiB of objects), so the
// blocks above it simply move up one place and the bits are counted again.
Block* newBlock(SizePools& pools, size_t i) {
    if (pools.chunkNext == pools.chunkEnd) {
        constexpr size_t bytes = kBlockBytes * kBlocksPerChunk;
        pools.chunkNext = static_cast<char*>(::operator new(bytes, std::align_val_t(kBlockBytes)));
        pools.chunkEnd = pools.chunkNext + bytes;
    }
    auto* b = reinterpret_cast<Block*>(pools.chunkNext);
    pools.chunkNext += kBlockBytes;
    const uint32_t slotBytes = static_cast<uint32_t>((i + 1) * kGrain);
    const uint32_t slots = static_cast<uint32_t>((kBlockBytes - kHeaderBytes) / slotBytes);
    b->owner = &pools;
    b->first = reinterpret_cast<char*>(b) + kHeaderBytes;
    b->slotBytes = slotBytes;
    b->reciprocal = static_cast<uint32_t>(((uint64_t{1} << 32) + slotBytes - 1) / slotBytes);
    b->freeSlots = slots;
    b->lowWord = 0;
    for (size_t w = 0; w < kWords; ++w) {
        const size_t from = w * 64;
        b->freeBits[w] = from + 64 <= slots ? ~uint64_t{0}
                         : from < slots     ? (uint64_t{1} << (slots - from)) - 1
                                            : 0;
    }
    SizeBlocks& s = pools.sizes[i];
    if (s.count == s.capacity) {
        // Never given back (see SizePools): the old arrays stay small beside the blocks they index.
        const uint32_t capacity = s.capacity ? s.capacity * 2 : 64;
        auto** byAddress = static_cast<Block**>(::operator new(sizeof(Block*) * capacity));
        auto* withFree = static_cast<uint64_t*>(::operator new(sizeof(uint64_t) * (capacity / 64)));
        std::copy(s.byAddress, s.byAddress + s.count, byAddress);
        ::operator delete(s.byAddress);
        ::operator delete(s.withFree);
        s.byAddress = byAddress;
        s.withFree = withFree;
        s.capacity = capacity;
    }
    uint32_t at = s.count;
    while (at > 0 && reinterpret_cast<uintptr_t>(s.byAddress[at - 1]) > reinterpret_cast<uintptr_t>(b)) {
        s.byAddress[at] = s.byAddress[at - 1];
        s.byAddress[at]->rank = at;
        --at;
    }
    s.byAddress[at] = b;
    b->rank = at;
    ++s.count;
    std::fill(s.withFree, s.withFree + s.capacity / 64, uint64_t{0});
    for (uint32_t k = 0; k < s.count; ++k)
        if (s.byAddress[k]->freeSlots) s.withFree[k / 64] |= uint64_t{1} << (k % 64);
    s.lowWord = 0;
    return b;
}

}  // namespace

void* Ref::operator new(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargestPooled) return ::operator new(size);
    const size_t i = sizeIndex(size);
    SizePools& pools = t_pools;
    if (FreeSlot* slot = pools.foreign[i]) {
        pools.foreign[i] = slot->next;
        return slot;
    }
    SizeBlocks& s = pools.sizes[i];
    const uint32_t words = (s.count + 63) / 64;
    uint32_t word = s.lowWord;
    while (word < words && s.withFree[word] == 0) ++word;
    s.lowWord = word;
    Block* b = word < words ? s.byAddress[size_t{word} * 64 + static_cast<unsigned>(__builtin_ctzll(s.withFree[word]))]
                            : newBlock(pools, i);  // every block of the size is full
    uint32_t w = b->lowWord;
    while (b->freeBits[w] == 0) ++w;
    const uint64_t bits = b->freeBits[w];
    b->freeBits[w] = bits & (bits - 1);
    b->lowWord = w;
    if (--b->freeSlots == 0) s.withFree[b->rank / 64] &= ~(uint64_t{1} << (b->rank % 64));
    return b->first + (size_t{w} * 64 + static_cast<unsigned>(__builtin_ctzll(bits))) * b->slotBytes;
}

void Ref::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size == 0 || size > kLargestPooled) {
        ::operator delete(p, size);
        return;
    }
    const size_t i = sizeIndex(size);
    SizePools& pools = t_pools;
    auto* b = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kBlockBytes} - 1));
    if (b->owner != &pools) {
        auto* slot = static_cast<FreeSlot*>(p);
        slot->next = pools.foreign[i];
        pools.foreign[i] = slot;
        return;
    }
    const auto index = static_cast<uint32_t>(
        (static_cast<uint64_t>(static_cast<char*>(p) - b->first) * b->reciprocal) >> 32);
    const uint32_t w = index / 64;
    b->freeBits[w] |= uint64_t{1} << (index % 64);
    if (w < b->lowWord) b->lowWord = w;
    if (b->freeSlots++ == 0) {
        SizeBlocks& s = pools.sizes[i];
        s.withFree[b->rank / 64] |= uint64_t{1} << (b->rank % 64);
        if (b->rank / 64 < s.lowWord) s.lowWord = b->rank / 64;
    }
}

Ref::~Ref() = default;

namespace {
// The pool's first undrained entry, where every retain and release reads it without asking for the pool
// (atomic: an object may be let go on another thread while the engine's thread drains).
std::atomic<uint64_t> g_firstUndrainedEntry{0};
uint64_t firstUndrained() { return g_firstUndrainedEntry.load(std::memory_order_relaxed); }
}  // namespace

bool Ref::holdsDrainedReference() const { return _marked && _poolEntry < firstUndrained(); }

void Ref::settle() {
    _marked = false;
    --_pendingAutoreleases;
    --_referenceCount;
}

uint32_t Ref::getReferenceCount() const { return _referenceCount - (holdsDrainedReference() ? 1 : 0); }

void Ref::retain() {
    if (_referenceCount == 0) {
        ENGINE_MISUSE("retain of an object that has no reference left");
        return;
    }
    if (_marked) {
        if (holdsDrainedReference()) settle();
    } else if (_pendingAutoreleases == 1) {
        // Its one pending reference is the entry `_poolEntry` (an entry is numbered when made, and the
        // drain takes each unmarked one off the count as it goes): a new owner, so the drain need not
        // come by.
        if (_poolEntry >= firstUndrained()) {
            AutoreleasePool::current().at(_poolEntry) |= AutoreleasePool::kMarked;
            _marked = true;
        }
    }
    ++_referenceCount;
}

void Ref::release() {
    if (_marked && holdsDrainedReference()) settle();
    if (_referenceCount == 0 || _referenceCount <= _pendingAutoreleases) {
        ENGINE_MISUSE("release below zero (the remaining references belong to the autorelease pool)");
        return;
    }
    if (--_referenceCount == 0) {
        delete this;
        return;
    }
    if (_marked && _referenceCount == _pendingAutoreleases) {
        // Only the pool holds it again: the drain lets it go.
        AutoreleasePool::current().at(_poolEntry) &= ~AutoreleasePool::kMarked;
        _marked = false;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool& pool = AutoreleasePool::current();
    if (_marked) {
        if (holdsDrainedReference()) {
            settle();
        } else {
            // Two entries: both are drained as usual.
            pool.at(_poolEntry) &= ~AutoreleasePool::kMarked;
            _marked = false;
        }
    }
    ++_pendingAutoreleases;
    _poolEntry = firstUndrained() + pool._entries.size();
    pool.addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

AutoreleasePool::~AutoreleasePool() {
    while (!_entries.empty()) clear();
}

uintptr_t& AutoreleasePool::at(uint64_t entry) { return _entries[static_cast<size_t>(entry - firstUndrained())]; }

void AutoreleasePool::addObject(Ref* object) { _entries.push_back(reinterpret_cast<uintptr_t>(object)); }

void AutoreleasePool::clear() {
    if (_clearing) return;
    _clearing = true;
    // The two lists take turns and keep their room, so a frame that makes thousands of objects does not
    // grow a fresh list (and fault its pages in) while it makes them, nor give it back at its drain.
    std::vector<uintptr_t>& entries = _draining;
    entries.swap(_entries);
    // From here on these count as drained, marked or not.
    g_firstUndrainedEntry.store(firstUndrained() + entries.size(), std::memory_order_relaxed);
    // The list is known ahead, so the objects far enough on to cover a trip to memory are fetched while
    // this one is let go: a frame that made thousands of objects waits on memory once, not once per object.
    constexpr size_t kAhead = 64;
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && !(entries[i + kAhead] & kMarked))
            __builtin_prefetch(reinterpret_cast<const void*>(entries[i + kAhead]), 1);
        if (entries[i] & kMarked) continue;  // an owner holds it; it settles its count when next touched
        auto* o = reinterpret_cast<Ref*>(entries[i]);
        --o->_pendingAutoreleases;
        o->release();
    }
    entries.clear();
    _clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [object](uintptr_t e) { return reinterpret_cast<const Ref*>(e & ~kMarked) == object; });
}

}  // namespace engine
