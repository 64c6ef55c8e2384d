/*
 * Implements a tagged value: a kind tag says which member of a union is valid, and the string and
 * container kinds own one heap object behind a pointer. Typed assignments go through two store
 * helpers, which call reset() to switch the kind, and reset() calls clear() to free what was held
 * before. Conversions switch on the tag and pass numbers through helpers that clamp out-of-range
 * input before a cast. Equality and the text dump recurse through nested containers. The tag and
 * the payload must change together, since clear() trusts the tag to know what to delete.
 */
#include "MiniGames/MiniGameValue.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace MiniGame {

// The const container getters return references to these objects when the kind does not match, so
// such a reference does not depend on the value it was asked of.
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;
const Value Value::Null;

namespace {

// The tolerance is absolute, not relative. Neighbouring floats from 2 upward lie about 2.4e-7
// apart, so there it matches identical floats only, while near 0 it also joins small numbers that
// differ, such as 1e-8 and 5e-8.
constexpr float kFloatEqualEpsilon = 1.1920929e-7f;
constexpr double kDoubleEqualEpsilon = 1.1920928955078125e-7;

// Truncation toward zero that saturates at the ends of the range (and reads NaN as 0), as the phones'
// processors convert, instead of leaving out-of-range numbers undefined.
int truncToInt(double v) {
    // NaN must be caught first: it fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    // Both limits are exact as doubles, so what passes the two tests fits an int: 3e9 gives
    // 2147483647, and -2.9 reaches the cast and gives -2.
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

unsigned truncToUnsigned(double v) {
    // Negative numbers stop at 0 here instead of wrapping, so -5.0 gives 0.
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 4294967295.0) return UINT_MAX;
    return static_cast<unsigned>(v);
}

float narrow(double v) {
    // Casting a double beyond the float range is undefined, so it becomes an infinity explicitly:
    // 1e40 gives +infinity. NaN fails both tests and stays NaN through the cast.
    if (v > static_cast<double>(FLT_MAX)) return INFINITY;
    if (v < -static_cast<double>(FLT_MAX)) return -INFINITY;
    return static_cast<float>(v);
}

int textToInt(const std::string& text) {
    // strtoll skips leading blanks and stops at the first character that is no digit: "12abc"
    // gives 12, "3.9" gives 3, and text without a number gives 0. It saturates at the ends of long
    // long, so the clamps below still hold for very long digit strings.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::string formatNumber(const char* format, double v) {
    // The formats used here, %.7g and %.16g, need fewer than 30 characters with sign and exponent,
    // so 64 is enough; a wider format would be cut by snprintf.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// `depth` must not be negative: the cast would turn it into a huge length.
std::string tabs(int depth) { return std::string(static_cast<size_t>(depth), '\t'); }

// Declared ahead because the container dumps and this function call each other.
std::string describe(const Value& v, int depth);

std::string describeVector(const ValueVector& vector, int depth) {
    std::string out = tabs(depth) + "[\n";
    for (const Value& element : vector) {
        const bool nested = element.getType() == Value::Type::VECTOR || element.getType() == Value::Type::MAP ||
                            element.getType() == Value::Type::INT_KEY_MAP;
        // A nested container indents its own brackets, so tabs are added here for scalars alone. A
        // vector of 1 and 2 at depth 0 gives "[", a tab and "1", a tab and "2", then "]", each on
        // its own line.
        out += nested ? describe(element, depth + 1) : tabs(depth + 1) + describe(element, depth + 1);
    }
    out += tabs(depth) + "]\n";
    return out;
}

template <class Map, class KeyText>
std::string describeMap(const Map& map, int depth, KeyText keyText) {
    std::string out = tabs(depth) + "{\n";
    // The maps are unordered, so the order of the entries is unspecified and two equal maps may
    // dump differently.
    for (const auto& [key, element] : map) {
        out += tabs(depth + 1) + keyText(key) + ": ";
        const bool nested = element.getType() == Value::Type::VECTOR || element.getType() == Value::Type::MAP ||
                            element.getType() == Value::Type::INT_KEY_MAP;
        // A nested container starts on the line below its key, because its dump begins with its
        // own indent; a scalar follows the key on the same line.
        out += nested ? "\n" + describe(element, depth + 1) : describe(element, depth + 1);
    }
    out += tabs(depth) + "}\n";
    return out;
}

std::string describe(const Value& v, int depth) {
    switch (v.getType()) {
        case Value::Type::VECTOR:
            return describeVector(v.asValueVector(), depth);
        case Value::Type::MAP:
            return describeMap(v.asValueMap(), depth, [](const std::string& k) { return k; });
        case Value::Type::INT_KEY_MAP:
            return describeMap(v.asIntKeyMap(), depth, [](int k) { return std::to_string(k); });
        default:
            // A NONE value has empty text and so dumps as a bare line end.
            return v.asString() + "\n";
    }
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------------

Value::Value() = default;
Value::Value(unsigned char v) : _type(Type::BYTE) { _field.byteVal = v; }
Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
// The pointer overload matters: without it a C string would convert to bool in preference to
// std::string and give a BOOLEAN.
Value::Value(const char* v) : _type(Type::STRING) { _field.strVal = new std::string(v ? v : ""); }
Value::Value(const std::string& v) : _type(Type::STRING) { _field.strVal = new std::string(v); }
Value::Value(std::string&& v) : _type(Type::STRING) { _field.strVal = new std::string(std::move(v)); }
Value::Value(const ValueVector& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(v); }
Value::Value(ValueVector&& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(std::move(v)); }
Value::Value(const ValueMap& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(v); }
Value::Value(ValueMap&& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(std::move(v)); }
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = new ValueMapIntKey(v); }
Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP) {
    _field.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

// Relies on the default member initialisers: the assignment finds kind NONE and so has nothing to
// free before it copies.
Value::Value(const Value& other) { *this = other; }

// Takes over the pointer without allocating and leaves the source as NONE, so its destructor does
// not free the payload a second time. Being noexcept lets a growing std::vector move its elements
// instead of deep-copying them.
Value::Value(Value&& other) noexcept : _field(other._field), _type(other._type) {
    other._field = Payload{};
    other._type = Type::NONE;
}

Value::~Value() { clear(); }

// ---- assignment ---------------------------------------------------------------------------------------

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    // The owning kinds go to the typed assignments, which copy the string or container itself;
    // copying just the pointer would leave two owners and a double delete.
    switch (other._type) {
        case Type::STRING:
            *this = *other._field.strVal;
            break;
        case Type::VECTOR:
            *this = *other._field.vectorVal;
            break;
        case Type::MAP:
            *this = *other._field.mapVal;
            break;
        case Type::INT_KEY_MAP:
            *this = *other._field.intKeyMapVal;
            break;
        default: {
            // The source may live inside this value's own container: read it before clearing frees it.
            const Payload field = other._field;
            const Type type = other._type;
            clear();
            _field = field;
            _type = type;
            break;
        }
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    // Take the source's payload before clearing: the source may be an element of this value's container.
    const Payload field = other._field;
    const Type type = other._type;
    // The source is detached before clear() runs. If it is an element of this value's container,
    // clear() destroys it, and its destructor must then find nothing to free; after that call
    // `other` may no longer exist and is not touched.
    other._field = Payload{};
    other._type = Type::NONE;
    clear();
    _field = field;
    _type = type;
    return *this;
}

template <class T>
Value& Value::storeScalar(Type type, T Payload::*slot, T v) {
    // `v` arrives by value, so freeing the old payload cannot affect it.
    reset(type);
    _field.*slot = v;
    return *this;
}

template <class T>
Value& Value::storeOwned(Type type, T* Payload::*slot, T&& payload) {
    // After the reset the slot points at a live object: the existing one when the kind is
    // unchanged, else a new empty one. The payload is then moved into it. T is deduced from the
    // slot as well, so passing an lvalue as `payload` does not compile, which makes callers build
    // a temporary.
    reset(type);
    *(_field.*slot) = std::move(payload);
    return *this;
}

Value& Value::operator=(unsigned char v) { return storeScalar(Type::BYTE, &Payload::byteVal, v); }
Value& Value::operator=(int v) { return storeScalar(Type::INTEGER, &Payload::intVal, v); }
Value& Value::operator=(float v) { return storeScalar(Type::FLOAT, &Payload::floatVal, v); }
Value& Value::operator=(double v) { return storeScalar(Type::DOUBLE, &Payload::doubleVal, v); }
Value& Value::operator=(bool v) { return storeScalar(Type::BOOLEAN, &Payload::boolVal, v); }
// The temporary string is complete before anything is freed, so `v` may point into this value's
// own text.
Value& Value::operator=(const char* v) { return *this = std::string(v ? v : ""); }
// The copies and moves below are made before the kind changes: `v` may live inside this value (its own
// string, or an element of its own container).
Value& Value::operator=(const std::string& v) { return storeOwned(Type::STRING, &Payload::strVal, std::string(v)); }
Value& Value::operator=(std::string&& v) {
    return storeOwned(Type::STRING, &Payload::strVal, std::string(std::move(v)));
}
Value& Value::operator=(const ValueVector& v) {
    return storeOwned(Type::VECTOR, &Payload::vectorVal, ValueVector(v));
}
Value& Value::operator=(ValueVector&& v) {
    return storeOwned(Type::VECTOR, &Payload::vectorVal, ValueVector(std::move(v)));
}
Value& Value::operator=(const ValueMap& v) { return storeOwned(Type::MAP, &Payload::mapVal, ValueMap(v)); }
Value& Value::operator=(ValueMap&& v) { return storeOwned(Type::MAP, &Payload::mapVal, ValueMap(std::move(v))); }
Value& Value::operator=(const ValueMapIntKey& v) {
    return storeOwned(Type::INT_KEY_MAP, &Payload::intKeyMapVal, ValueMapIntKey(v));
}
Value& Value::operator=(ValueMapIntKey&& v) {
    return storeOwned(Type::INT_KEY_MAP, &Payload::intKeyMapVal, ValueMapIntKey(std::move(v)));
}

// ---- kind ---------------------------------------------------------------------------------------------

void Value::reset(Type type) {
    // The early return keeps the present content, which the non-const container getters depend on:
    // without it each call would empty the container.
    if (_type == type) return;
    clear();
    switch (type) {
        case Type::STRING:
            _field.strVal = new std::string();
            break;
        case Type::VECTOR:
            _field.vectorVal = new ValueVector();
            break;
        case Type::MAP:
            _field.mapVal = new ValueMap();
            break;
        case Type::INT_KEY_MAP:
            _field.intKeyMapVal = new ValueMapIntKey();
            break;
        default:
            break;
    }
    // The tag is set last. If an allocation above throws, the value is still NONE from clear(),
    // and the destructor does not delete a pointer that was never stored.
    _type = type;
}

void Value::clear() {
    // Deleting a container destroys its elements, whose own destructors come back here, so a
    // nested tree is freed to its leaves.
    switch (_type) {
        case Type::STRING:
            delete _field.strVal;
            break;
        case Type::VECTOR:
            delete _field.vectorVal;
            break;
        case Type::MAP:
            delete _field.mapVal;
            break;
        case Type::INT_KEY_MAP:
            delete _field.intKeyMapVal;
            break;
        default:
            break;
    }
    _field = Payload{};
    // With the tag at NONE a further clear() deletes nothing, so calling it by hand before the
    // destructor runs is fine.
    _type = Type::NONE;
}

// ---- comparison ---------------------------------------------------------------------------------------

namespace {
template <class Map>
bool leftKeysMatch(const Map& left, const Map& right) {
    for (const auto& [key, value] : left) {
        // Lookup by key makes the result independent of the iteration order of the hash maps;
        // nested values recurse through Value's ==.
        auto it = right.find(key);
        if (it == right.end() || !(it->second == value)) return false;
    }
    return true;
}
}  // namespace

bool Value::operator==(const Value& other) const {
    if (this == &other) return true;
    // No conversion takes place: INTEGER 1 and DOUBLE 1.0 differ. Past this line the same payload
    // member is valid on both sides.
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE:
            return true;
        case Type::BYTE:
            return _field.byteVal == other._field.byteVal;
        case Type::BOOLEAN:
            return _field.boolVal == other._field.boolVal;
        case Type::INTEGER:
            return _field.intVal == other._field.intVal;
        case Type::FLOAT:
            return std::fabs(_field.floatVal - other._field.floatVal) <= kFloatEqualEpsilon;
        case Type::DOUBLE:
            return std::fabs(_field.doubleVal - other._field.doubleVal) <= kDoubleEqualEpsilon;
        case Type::STRING:
            return *_field.strVal == *other._field.strVal;
        case Type::VECTOR: {
            const ValueVector& a = *_field.vectorVal;
            const ValueVector& b = *other._field.vectorVal;
            // The sizes must match before the loop, which indexes `b` by the length of `a`.
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i]) return false;
            return true;
        }
        case Type::MAP:
            return leftKeysMatch(*_field.mapVal, *other._field.mapVal);
        case Type::INT_KEY_MAP:
            return leftKeysMatch(*_field.intKeyMapVal, *other._field.intKeyMapVal);
    }
    return false;
}

// ---- conversions --------------------------------------------------------------------------------------

unsigned char Value::asByte() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            // Keeps the low eight bits: 300 gives 44 and -1 gives 255.
            return static_cast<unsigned char>(static_cast<unsigned>(_field.intVal));
        case Type::FLOAT:
            // Clamped to the unsigned range first, then cut to the low eight bits: 300.7 gives 44,
            // but -1.0 gives 0, unlike the integer -1.
            return static_cast<unsigned char>(truncToUnsigned(_field.floatVal));
        case Type::DOUBLE:
            return static_cast<unsigned char>(truncToUnsigned(_field.doubleVal));
        case Type::BOOLEAN:
            return _field.boolVal ? 1 : 0;
        case Type::STRING:
            return static_cast<unsigned char>(static_cast<unsigned>(textToInt(*_field.strVal)));
        default:
            return 0;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return truncToInt(_field.floatVal);
        case Type::DOUBLE:
            return truncToInt(_field.doubleVal);
        case Type::BOOLEAN:
            return _field.boolVal ? 1 : 0;
        case Type::STRING:
            return textToInt(*_field.strVal);
        default:
            return 0;
    }
}

float Value::asFloat() const {
    switch (_type) {
        case Type::BYTE:
            return static_cast<float>(_field.byteVal);
        case Type::INTEGER:
            return static_cast<float>(_field.intVal);
        case Type::FLOAT:
            return _field.floatVal;
        case Type::DOUBLE:
            return narrow(_field.doubleVal);
        case Type::BOOLEAN:
            return _field.boolVal ? 1.0f : 0.0f;
        case Type::STRING:
            // Text is read by the class's own atof below, not the C library's, so the limit on
            // decimals applies here and in asDouble().
            return narrow(atof(_field.strVal->c_str()));
        default:
            return 0.0f;
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return _field.floatVal;
        case Type::DOUBLE:
            return _field.doubleVal;
        case Type::BOOLEAN:
            return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING:
            return atof(_field.strVal->c_str());
        default:
            return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal != 0;
        case Type::INTEGER:
            return _field.intVal != 0;
        case Type::FLOAT:
            return _field.floatVal != 0.0f;
        case Type::DOUBLE:
            return _field.doubleVal != 0.0;
        case Type::BOOLEAN:
            return _field.boolVal;
        case Type::STRING:
            // The comparison is exact: "0" and "false" are false, while other text, such as "0.0"
            // or "False", is true.
            return !(*_field.strVal == "0" || *_field.strVal == "false");
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::BYTE:
            // A byte becomes the character with that code, not its decimal digits: 65 gives "A",
            // not "65".
            return std::string(1, static_cast<char>(_field.byteVal));
        case Type::INTEGER:
            return std::to_string(_field.intVal);
        case Type::FLOAT:
            // Seven significant digits hide the float's binary rounding, so 0.1f prints as "0.1";
            // larger numbers switch to an exponent, so 12345678 prints as "1.234568e+07".
            return formatNumber("%.7g", _field.floatVal);
        case Type::DOUBLE:
            return formatNumber("%.16g", _field.doubleVal);
        case Type::BOOLEAN:
            return _field.boolVal ? "true" : "false";
        case Type::STRING:
            return *_field.strVal;
        default:
            // Containers give empty text as well as NONE; getDescription() is the call that shows
            // their content.
            return std::string();
    }
}

const ValueVector& Value::asValueVector() const {
    // No copy is made: the reference points into this value and ends when the value is cleared,
    // changes kind or is destroyed.
    return _type == Type::VECTOR ? *_field.vectorVal : ValueVectorNull;
}
const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? *_field.mapVal : ValueMapNull; }
const ValueMapIntKey& Value::asIntKeyMap() const {
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : ValueMapIntKeyNull;
}
ValueVector& Value::asValueVector() {
    // On a non-const value this overload is chosen even for reading, and a mismatch discards the
    // content: calling it on INTEGER 5 leaves an empty vector. Read through a const reference to
    // keep the value.
    reset(Type::VECTOR);
    return *_field.vectorVal;
}
ValueMap& Value::asValueMap() {
    reset(Type::MAP);
    return *_field.mapVal;
}
ValueMapIntKey& Value::asIntKeyMap() {
    reset(Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}

std::string Value::getDescription() const { return "\n" + describe(*this, 0); }

double Value::atof(const char* text) {
    if (!text) return 0.0;
    char buf[257];
    std::strncpy(buf, text, 256);
    // strncpy writes no terminator when the text has 256 characters or more.
    buf[256] = '\0';
    if (const char* dot = std::strchr(buf, '.')) {
        const size_t pos = static_cast<size_t>(dot - buf);
        // The point is at `pos`, the seven kept characters at pos + 1 to pos + 7, so the cut falls
        // on pos + 8: "3.14159265" is read as 3.1415926. Characters are counted, not digits, so an
        // exponent survives only inside that span: "1.5e3" is 1500. For shorter text the write
        // lands in the zeros strncpy padded with.
        if (pos < 248 && pos + 8 < sizeof buf) buf[pos + 8] = '\0';
    }
    return std::strtod(buf, nullptr);
}

}  // namespace MiniGame
