#pragma once
// Reference counting shared by every engine object.
//
// An object starts with one reference. `autorelease` hands that reference to the current pool,
// which releases it once per frame; `create()` functions return autoreleased objects, so an
// object that nobody retains by the end of the frame goes away.
//
// Most created objects are retained by an owner (a parent, a sequence, the dispatcher) in the frame that
// made them, so the drain would only take their count from two to one: a memory line for every object a
// frame made. Instead, the first retain of an object whose only pending reference is an undrained pool
// entry marks that entry, and the drain passes marked entries over without reading their objects; such
// an object takes the drained reference off its own count the next time it is retained, released or
// autoreleased (getReferenceCount counts it as gone at once). Should the owners let go again before the
// drain, the entry is unmarked and drained as usual: an object still lives to the end of its frame.
// The pool and the objects in it are the engine thread's; an object may be let go on another thread once
// no pool entry of this frame holds it (as before: the drain would touch its count too).
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    /// Drops one reference; deletes the object when none is left. A release that would take
    /// references the autorelease pool still holds (for example releasing a created object that was
    /// never retained) is reported as misuse and does nothing: the pool frees the object as usual.
    void release();
    Ref* autorelease();
    uint32_t getReferenceCount() const;

    // Engine objects of up to a few hundred bytes (nodes, actions, listeners: thousands of each in a
    // large scene) come from blocks kept per size, so making and dropping them costs no trip through the
    // general allocator. The lowest free place of a size is taken first, so objects made one after another
    // lie one after another however the ones before them went. Memory handed to these blocks stays with
    // them for reuse.
    // Under AddressSanitizer every object is its own allocation again, so the sanitizer sees each misuse.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPooledObjects = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool kPooledObjects = false;
#else
    static constexpr bool kPooledObjects = true;
#endif
#else
    static constexpr bool kPooledObjects = true;
#endif
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    /// Whether its marked pool entry was drained already (its count still holds that reference).
    bool holdsDrainedReference() const;
    /// Takes a drained marked entry's reference off the count.
    void settle();

    uint32_t _referenceCount = 1;
    uint32_t _pendingAutoreleases : 31 = 0;  // references the pool holds
    uint32_t _marked : 1 = 0;                // its one pool entry is marked (see above)
    uint64_t _poolEntry = 0;                 // the number of its latest pool entry
    friend class AutoreleasePool;
};

/// Holds the references handed over by `autorelease` until the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    /// Releases what is left when the process ends.
    ~AutoreleasePool();
    void addObject(Ref* object);
    /// Releases every object once (objects autoreleased while draining wait for the next drain).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _entries.size(); }

private:
    friend class Ref;
    static constexpr uintptr_t kMarked = 1;  // in an entry: the drain leaves its object alone
    /// Entries are numbered from the first one ever made; `_entries` holds the undrained ones, from the
    /// number the last drain left off at (kept beside the pool, where retain and release read it).
    uintptr_t& at(uint64_t entry);

    std::vector<uintptr_t> _entries;  // the objects, each with the kMarked bit
    std::vector<uintptr_t> _draining;  // the entries being drained (empty between drains)
    bool _clearing = false;
};

/// An owning smart pointer over a Ref: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(_p, o._p); return *this; }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const RefPtr& o) const { return _p == o._p; }
    bool operator==(const T* o) const { return _p == o; }
    void reset() { *this = RefPtr(); }

private:
    T* _p = nullptr;
};

/// How createObject builds, initialises and, when init fails, drops an object. A class whose constructor,
/// init or destructor is not public names it a friend: `friend struct engine::ObjectFactory;`.
struct ObjectFactory {
    template <class T>
    static T* make() { return new T(); }
    template <class T, class... Args>
    static bool init(T* obj, Args&&... args) { return obj->init(std::forward<Args>(args)...); }
    template <class T>
    static void drop(T* obj) { delete obj; }
};

/// Makes an autoreleased object: new T, then init(args...); nullptr when init fails.
template <class T, class... Args>
T* createObject(Args&&... args) {
    T* obj = ObjectFactory::make<T>();
    if (ObjectFactory::init(obj, std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    ObjectFactory::drop(obj);
    return nullptr;
}

/// The same with an init of its own: `createObject<Sprite>([&](Sprite& s) { return s.initWithFile(file); })`.
template <class T, class Init>
    requires std::is_invocable_r_v<bool, Init, T&>
T* createObject(Init&& init) {
    T* obj = ObjectFactory::make<T>();
    if (init(*obj)) {
        obj->autorelease();
        return obj;
    }
    ObjectFactory::drop(obj);
    return nullptr;
}

}  // namespace engine

/// Inside a class body: `static T* create()` = new T, init(), autorelease; nullptr when init fails. The class
/// may keep its constructor protected.
#define ENGINE_CREATE_FUNC(T)                   \
    friend struct ::engine::ObjectFactory;      \
    static T* create() { return ::engine::createObject<T>(); }
