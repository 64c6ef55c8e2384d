#pragma once
// A member that holds one reference to an engine object: the setter retains the new object, releases
// the old one and does nothing when handed the object it already holds.
namespace VemiraDraw {

template <class T>
void assignRetained(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace VemiraDraw
