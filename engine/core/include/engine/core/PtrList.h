#pragma once
// A short list of pointers whose first N entries sit in the list itself: what a node or an action
// entry keeps per object (its listeners, its actions) is one or two pointers nearly always, and a scene
// of thousands of nodes should not pay an allocation and a trip to memory for each of those lists.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {

template <class T, size_t N>
class PtrList {
    static_assert(N > 0, "at least one entry in place");

public:
    PtrList() = default;
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;
    ~PtrList() { dropStorage(); }

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T*& operator[](size_t i) { return _data[i]; }
    T* operator[](size_t i) const { return _data[i]; }
    T** begin() { return _data; }
    T** end() { return _data + _size; }
    T* const* begin() const { return _data; }
    T* const* end() const { return _data + _size; }

    void push_back(T* p) {
        if (_size == _capacity) grow();
        _data[_size++] = p;
    }
    void eraseAt(size_t i) {
        std::memmove(_data + i, _data + i + 1, (_size - i - 1) * sizeof(T*));
        --_size;
    }
    /// Removes every entry equal to `p` (keeping the order of the rest).
    void erase(const T* p) { _size = static_cast<uint32_t>(std::remove(_data, _data + _size, p) - _data); }
    /// Empties the list and gives back any storage beyond the entries in place.
    void clear() {
        dropStorage();
        _size = 0;
    }

private:
    void grow() {
        const uint32_t grown = _capacity * 2;
        T** bigger = new T*[grown];
        std::memcpy(bigger, _data, _size * sizeof(T*));
        dropStorage();
        _data = bigger;
        _capacity = grown;
    }
    void dropStorage() {
        if (_data != _inline) delete[] _data;
        _data = _inline;
        _capacity = N;
    }

    T** _data = _inline;
    uint32_t _size = 0;
    uint32_t _capacity = N;
    T* _inline[N] = {};
};

}  // namespace engine
