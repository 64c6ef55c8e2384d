/*
 * Implements a value that can hold nothing, a number, a boolean, text, a list or one of two kinds
 * of map, plus a string-keyed dictionary of reference-counted objects. In Value, _type says which
 * member counts: _u for numbers and booleans, _str for text, and a heap pointer for each
 * container. Copies duplicate the whole tree, while moves take over the storage and leave the
 * source empty. Reading as another type converts or falls back to zero or empty and does not fail.
 */
#include "engine/core/Value.h"

#include "engine/core/Math.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

const Value Value::Null;

// The container constructors set the type and the matching pointer together; code that
// dereferences the pointer after checking just the type relies on this.
Value::Value(ValueVector v) : _type(Type::VECTOR), _vec(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueMapIntKey v) : _type(Type::INT_KEY_MAP), _imap(std::make_unique<ValueMapIntKey>(std::move(v))) {}

Value::Value(const Value& o) { *this = o; }
Value::Value(Value&& o) noexcept { *this = std::move(o); }

Value& Value::operator=(const Value& o) {
    // Without this check, reset would erase the contents that are about to be copied.
    if (this == &o) return *this;
    reset();
    _type = o._type;
    _u = o._u;
    _str = o._str;
    // Copying a container copies its elements through this same operator or constructor, so nested
    // containers are duplicated and not shared.
    if (o._vec) _vec = std::make_unique<ValueVector>(*o._vec);
    if (o._map) _map = std::make_unique<ValueMap>(*o._map);
    if (o._imap) _imap = std::make_unique<ValueMapIntKey>(*o._imap);
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this == &o) return *this;
    _type = o._type;
    _u = o._u;
    _str = std::move(o._str);
    _vec = std::move(o._vec);
    _map = std::move(o._map);
    _imap = std::move(o._imap);
    // The source's pointers are now null, so its type must stop naming a container; otherwise the
    // next container access on it would dereference null.
    o._type = Type::NONE;
    return *this;
}

Value::~Value() = default;

void Value::reset() {
    _type = Type::NONE;
    _str.clear();
    _vec.reset();
    _map.reset();
    _imap.reset();
}

int Value::asInt() const {
    switch (_type) {
        case Type::INTEGER: return _u.i;
        case Type::FLOAT: return saturatingCast<int>(_u.f);
        case Type::DOUBLE: return saturatingCast<int>(_u.d);
        case Type::BOOLEAN: return _u.b ? 1 : 0;
        case Type::STRING: {
            // Like atoi, but text past the int range clamps to its ends instead of being undefined.
            long long v = std::strtoll(_str.c_str(), nullptr, 10);
            if (v > INT_MAX) return INT_MAX;
            if (v < INT_MIN) return INT_MIN;
            return static_cast<int>(v);
        }
        default: return 0;
    }
}

float Value::asFloat() const {
    switch (_type) {
        case Type::INTEGER: return static_cast<float>(_u.i);
        case Type::FLOAT: return _u.f;
        case Type::DOUBLE: return static_cast<float>(_u.d);
        case Type::BOOLEAN: return _u.b ? 1.f : 0.f;
        case Type::STRING: return static_cast<float>(std::atof(_str.c_str()));
        default: return 0.f;
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::INTEGER: return _u.i;
        case Type::FLOAT: return _u.f;
        case Type::DOUBLE: return _u.d;
        case Type::BOOLEAN: return _u.b ? 1.0 : 0.0;
        case Type::STRING: return std::atof(_str.c_str());
        default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
        case Type::INTEGER: return _u.i != 0;
        case Type::FLOAT: return _u.f != 0;
        case Type::DOUBLE: return _u.d != 0;
        case Type::BOOLEAN: return _u.b;
        case Type::STRING:
            // The match is exact, so "False", "0.0" and "no" all count as true.
            if (_str == "0" || _str == "false" || _str.empty()) return false;
            return true;
        default: return false;
    }
}

// Seventeen significant digits are enough for any double to be read back unchanged, at the price
// of longer text: 0.1 becomes 0.10000000000000001.
static std::string numberText(double v) {
    std::ostringstream os;
    os.precision(17);
    os << v;
    return os.str();
}

std::string Value::asString() const {
    switch (_type) {
        case Type::INTEGER: return std::to_string(_u.i);
        case Type::FLOAT: {
            std::ostringstream os;
            // Seven digits hide the binary noise of a float: 0.1f prints as 0.1, while 12345678
            // prints as 1.234568e+07.
            os.precision(7);
            os << _u.f;
            return os.str();
        }
        case Type::DOUBLE: return numberText(_u.d);
        case Type::BOOLEAN: return _u.b ? "true" : "false";
        case Type::STRING: return _str;
        default: return "";
    }
}

namespace {
// Shared by all Values, so that the const accessors can return a reference even when the value
// holds no such container.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntMap;
}  // namespace

const ValueVector& Value::asValueVector() const { return _vec ? *_vec : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return _map ? *_map : kEmptyMap; }
const ValueMapIntKey& Value::asIntKeyMap() const { return _imap ? *_imap : kEmptyIntMap; }

// The non-const accessors change the value if its type differs: an integer 5 becomes an empty list
// and the 5 is lost. Read through a const reference to leave the value as it is.
ValueVector& Value::asValueVector() {
    if (_type != Type::VECTOR) *this = Value(ValueVector{});
    return *_vec;
}
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) *this = Value(ValueMap{});
    return *_map;
}
ValueMapIntKey& Value::asIntKeyMap() {
    if (_type != Type::INT_KEY_MAP) *this = Value(ValueMapIntKey{});
    return *_imap;
}

// No conversion takes place, so integer 1 and double 1.0 are unequal. Containers compare by
// content, element by element.
bool Value::operator==(const Value& o) const {
    if (_type != o._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::INTEGER: return _u.i == o._u.i;
        case Type::FLOAT: return _u.f == o._u.f;
        case Type::DOUBLE: return _u.d == o._u.d;
        case Type::BOOLEAN: return _u.b == o._u.b;
        case Type::STRING: return _str == o._str;
        case Type::VECTOR: return *_vec == *o._vec;
        case Type::MAP: return *_map == *o._map;
        case Type::INT_KEY_MAP: return *_imap == *o._imap;
    }
    return false;
}

// Builds readable text by calling itself on nested values, for example [1, "a"]. Quotes inside
// strings are not escaped, so the result is not meant to be parsed back.
std::string Value::getDescription() const {
    switch (_type) {
        case Type::NONE: return "null";
        case Type::STRING: return "\"" + _str + "\"";
        case Type::VECTOR: {
            std::string s = "[";
            for (size_t i = 0; i < _vec->size(); ++i) s += (i ? ", " : "") + (*_vec)[i].getDescription();
            return s + "]";
        }
        case Type::MAP: {
            std::string s = "{";
            bool first = true;
            for (auto& [k, v] : *_map) {
                s += (first ? "" : ", ") + k + ": " + v.getDescription();
                first = false;
            }
            return s + "}";
        }
        case Type::INT_KEY_MAP: {
            std::string s = "{";
            bool first = true;
            for (auto& [k, v] : *_imap) {
                s += (first ? "" : ", ") + std::to_string(k) + ": " + v.getDescription();
                first = false;
            }
            return s + "}";
        }
        // Numbers and booleans need no decoration and use their plain text form.
        default: return asString();
    }
}

// Gives back the one retain held for each entry.
Dictionary::~Dictionary() {
    for (auto& [k, v] : _items) v->release();
}

// Storing null removes the key. The new object is retained before the old one is released, so
// setting the same object again leaves its count unchanged and does not destroy it on the way.
void Dictionary::setObject(Ref* object, const std::string& key) {
    if (object) object->retain();
    auto it = _items.find(key);
    if (it != _items.end()) {
        it->second->release();
        if (object) it->second = object; else _items.erase(it);
    } else if (object) {
        _items.emplace(key, object);
    }
}

// The pointer is borrowed: a caller that needs the object after the entry is replaced or removed
// must retain it.
Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = _items.find(key);
    return it == _items.end() ? nullptr : it->second;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = _items.find(key);
    if (it == _items.end()) return;
    it->second->release();
    _items.erase(it);
}

// Returns copies of the keys, so the caller can remove entries while going through the list.
std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : _items) keys.push_back(k);
    return keys;
}

}  // namespace engine
