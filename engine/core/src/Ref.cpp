#include "engine/core/Ref.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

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
    for (Ref* o : objects) {
        --o->_pendingAutoreleases;
        o->release();
    }
    _clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
