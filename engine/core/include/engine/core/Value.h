#pragma once
// A variant value as configuration files and plists carry it, with C-library-like conversions:
// text that is not a number converts to 0, numbers convert to text, anything to bool by the usual
// rules ("true"/"yes"/non-zero).
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;
using ValueMapIntKey = std::map<int, Value>;

class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    Value() = default;
    Value(int v) : _type(Type::INTEGER) { _u.i = v; }
    Value(unsigned v) : Value(static_cast<int>(v)) {}
    Value(float v) : _type(Type::FLOAT) { _u.f = v; }
    Value(double v) : _type(Type::DOUBLE) { _u.d = v; }
    Value(bool v) : _type(Type::BOOLEAN) { _u.b = v; }
    Value(const char* v) : _type(Type::STRING), _str(v ? v : "") {}
    Value(std::string v) : _type(Type::STRING), _str(std::move(v)) {}
    Value(ValueVector v);
    Value(ValueMap v);
    Value(ValueMapIntKey v);

    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }
    bool isNumber() const { return _type == Type::INTEGER || _type == Type::FLOAT || _type == Type::DOUBLE; }

    int asInt() const;
    unsigned asUnsignedInt() const { return static_cast<unsigned>(asInt()); }
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    /// Container access; on a value of another type these return a shared empty container.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;
    /// Mutable access turns a non-container value into an empty container of that kind first.
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueMapIntKey& asIntKeyMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    /// A readable dump for logs and test failures.
    std::string getDescription() const;

    static const Value Null;

private:
    void reset();
    Type _type = Type::NONE;
    union {
        int i;
        float f;
        double d;
        bool b;
    } _u{};
    std::string _str;
    std::unique_ptr<ValueVector> _vec;
    std::unique_ptr<ValueMap> _map;
    std::unique_ptr<ValueMapIntKey> _imap;
};

/// Boxed values for callbacks that take engine objects (notification posts, selector callbacks).
class Integer : public Ref {
public:
    static Integer* create(int v) { auto* o = new Integer(v); o->autorelease(); return o; }
    int getValue() const { return _v; }
private:
    explicit Integer(int v) : _v(v) {}
    int _v;
};

class String : public Ref {
public:
    static String* create(std::string v) { auto* o = new String(std::move(v)); o->autorelease(); return o; }
    const std::string& getString() const { return _v; }
    const char* getCString() const { return _v.c_str(); }
    int intValue() const { return Value(_v).asInt(); }
    float floatValue() const { return Value(_v).asFloat(); }
private:
    explicit String(std::string v) : _v(std::move(v)) {}
    std::string _v;
};

/// A dictionary of retained engine objects keyed by text.
class Dictionary : public Ref {
public:
    static Dictionary* create() { auto* o = new Dictionary(); o->autorelease(); return o; }
    ~Dictionary() override;
    void setObject(Ref* object, const std::string& key);
    Ref* objectForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    size_t count() const { return _items.size(); }
    std::vector<std::string> allKeys() const;
private:
    Dictionary() = default;
    std::map<std::string, Ref*> _items;
};

}  // namespace engine
