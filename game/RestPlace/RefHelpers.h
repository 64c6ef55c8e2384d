#pragma once
// Small helpers for the coloring book's and drawing pad's engine objects.
namespace VemiraDraw {

/// A member that holds one reference: the new object is retained, the old one released, and nothing
/// happens when the object is the one already held.
template <class T>
void assignRetained(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

/// new T, then the given initialiser; autoreleased, or null (and freed) when it fails.
template <class T, class... Params, class... Args>
T* createInitialised(bool (T::*init)(Params...), Args... args) {
    T* object = new T();
    if (!(object->*init)(args...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace VemiraDraw
