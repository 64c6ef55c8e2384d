#pragma once
// The arcade's tagged value: what its table reader hands out and what its pages convert numbers and
// dates with. It is the arcade's own type, apart from the engine's Value.
//
// A value owns its string or container; copying copies deeply, moving takes the payload and leaves the
// source empty (kind NONE). Conversions never fail: text that is not a number reads as 0, and numbers too
// large for the target saturate instead of wrapping.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace MiniGame {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

class Value {
public:
    enum class Type : int {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        FLOAT = 3,
        DOUBLE = 4,
        BOOLEAN = 5,
        STRING = 6,
        VECTOR = 7,
        MAP = 8,
        INT_KEY_MAP = 9,
    };

    static const Value Null;

    Value();
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    /// A null pointer gives an empty string.
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(std::string&& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    /// A null pointer stores an empty string.
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(std::string&& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    Value& operator=(const ValueMapIntKey& v);
    Value& operator=(ValueMapIntKey&& v);

    /// Values of different kinds differ; floats and doubles are equal within 1.1920929e-7; maps are equal
    /// when every key of the left value is in the right one with an equal value.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    /// When the kind differs: clears the value and, for the string and container kinds, gives it an empty
    /// string or container. The same kind changes nothing.
    void reset(Type type);
    /// Frees the payload; the kind becomes NONE.
    void clear();

    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    /// The owned container; a value of another kind reads as the shared empty container.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;
    /// The owned container; a value of another kind becomes an empty container of that kind first.
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueMapIntKey& asIntKeyMap();

    /// A readable dump: a line end, then scalars as their text, vectors between "[" and "]" lines, maps
    /// between "{" and "}" lines ("key: value"), one tab of indent per nesting level.
    std::string getDescription() const;

    /// Reads a decimal text as a double, keeping at most seven digits behind the first "." (when that
    /// point lies within the first 248 characters; at most 256 characters are read). Null gives 0.
    static double atof(const char* text);

private:
    union Payload {
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    };

    /// Makes this a value of kind `type` holding `v` in the payload member `slot`.
    template <class T>
    Value& storeScalar(Type type, T Payload::*slot, T v);
    /// Makes this a value of kind `type` whose owned payload (member `slot`) takes `payload`; the
    /// caller copies or moves its source into `payload` first, as the source may live inside this value.
    template <class T>
    Value& storeOwned(Type type, T* Payload::*slot, T&& payload);

    Payload _field{};
    Type _type = Type::NONE;
};

}  // namespace MiniGame
