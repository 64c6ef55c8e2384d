/*
 * Pins down how a MiniGame::Value reads as other kinds, copies, moves, resets, compares and prints
 * itself. The conversion test sends one table of values through the int, byte, double, bool and
 * string accessors, so a row states the whole reading of one value. The ownership tests check that
 * containers are copied deeply, that a moved-from value becomes NONE, and that a value can be
 * assigned an element it holds itself. Equality and the printed form come last, with nested
 * containers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "MiniGames/MiniGameValue.h"

using MiniGame::Value;

TEST(MiniGameValue, Conversions) {
    struct Case {
        const char* what;
        Value value;
        int asInt;
        unsigned char asByte;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    // A byte is not the clamped value for integers: 300 keeps its low eight bits, 300 - 256 = 44,
    // and -1 becomes 255. The float -2.9f gives byte 0 instead. As ints, 1e300 and the text
    // 99999999999 both stop at 2147483647 rather than wrapping.
    const Case cases[] = {
        {"none", Value(), 0, 0, 0.0, false, ""},
        {"byte", Value(static_cast<unsigned char>(200)), 200, 200, 200.0, true, std::string(1, char(200))},
        {"integer", Value(300), 300, 44, 300.0, true, "300"},
        {"negative integer", Value(-1), -1, 255, -1.0, true, "-1"},
        {"float", Value(2.9f), 2, 2, double(2.9f), true, "2.9"},
        {"negative float", Value(-2.9f), -2, 0, double(-2.9f), true, "-2.9"},
        {"huge double saturates", Value(1e300), 2147483647, 255, 1e300, true, "1e+300"},
        {"double", Value(0.1), 0, 0, 0.1, true, "0.1"},
        {"zero double", Value(0.0), 0, 0, 0.0, false, "0"},
        {"boolean", Value(true), 1, 1, 1.0, true, "true"},
        {"text number", Value("42abc"), 42, 42, 42.0, true, "42abc"},
        {"text zero", Value("0"), 0, 0, 0.0, false, "0"},
        {"text false", Value("false"), 0, 0, 0.0, false, "false"},
        {"text true", Value("true"), 0, 0, 0.0, true, "true"},
        {"text one", Value("1"), 1, 1, 1.0, true, "1"},
        {"empty text", Value(""), 0, 0, 0.0, true, ""},
        {"null text", Value(static_cast<const char*>(nullptr)), 0, 0, 0.0, true, ""},
        {"text past the int range", Value("99999999999"), 2147483647, 255, 99999999999.0, true, "99999999999"},
        {"seven digits after the point", Value("12.345678912"), 12, 12, 12.3456789, true, "12.345678912"},
        {"vector", Value(MiniGame::ValueVector{Value(1)}), 0, 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, since the expectations below are shared by the
        // whole table.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asByte(), c.asByte);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // The text is cut seven digits after the point, not rounded: -0.123456789e3 in the next line
    // becomes -0.1234567, where rounding would end in 8.
    EXPECT_DOUBLE_EQ(Value::atof("12.345678912"), 12.3456789);
    EXPECT_DOUBLE_EQ(Value::atof("-0.123456789e3"), -0.1234567);  // the exponent lies past the cut
    EXPECT_EQ(Value::atof(nullptr), 0.0);
    // Of a very long number only the first 256 characters count, so a thousand sevens with a
    // fraction read the same as 256 sevens.
    EXPECT_EQ(Value(std::string(1000, '7') + ".5").asDouble(), Value(std::string(256, '7')).asDouble());
    EXPECT_FLOAT_EQ(Value("1.5").asFloat(), 1.5f);
    EXPECT_EQ(Value(1e300).asFloat(), INFINITY);
}

TEST(MiniGameValue, CopiesDeeplyAndMovesOut) {
    Value text("abc");
    Value copy(text);
    copy = "xyz";
    EXPECT_EQ(text.asString(), "abc");

    Value moved(std::move(text));
    EXPECT_EQ(moved.asString(), "abc");
    // A moved-from value has a defined state here: kind NONE, which reads as an empty string.
    EXPECT_EQ(text.getType(), Value::Type::NONE);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(text.asString(), "");

    Value target(5);
    target = std::move(moved);
    EXPECT_EQ(target.asString(), "abc");
    EXPECT_TRUE(moved.isNull());  // NOLINT(bugprone-use-after-move)

    MiniGame::ValueMap map{{"k", Value(MiniGame::ValueVector{Value(1), Value("two")})}};
    Value outer(map);
    Value inner = outer;
    // The write goes through two levels of the copy, the map and the vector in it. If either level
    // were shared with outer, outer would count 3 elements as well.
    inner.asValueMap()["k"].asValueVector().push_back(Value(3));
    EXPECT_EQ(outer.asValueMap().at("k").asValueVector().size(), 2u);
    EXPECT_EQ(inner.asValueMap().at("k").asValueVector().size(), 3u);

    inner = inner;  // self-assignment changes nothing
    EXPECT_EQ(inner.asValueMap().at("k").asValueVector().size(), 3u);
    Value self("s");
    self = self.asString();
    EXPECT_EQ(self.asString(), "s");
}

TEST(MiniGameValue, TakesAnElementOfItsOwnContainer) {
    using MiniGame::ValueMap;
    using MiniGame::ValueVector;
    Value copied(ValueVector{Value(42), Value("b")});
    // The source is an element of the vector that this assignment replaces. It has to be taken out
    // before the vector is destroyed, or the assignment would read freed memory.
    copied = copied.asValueVector()[0];
    EXPECT_EQ(copied.getType(), Value::Type::INTEGER);
    EXPECT_EQ(copied.asInt(), 42);

    Value moved(ValueVector{Value(2.5), Value(1)});
    // The move assignment has the same overlap: the owner of the source goes away during the call,
    // so 2.5 must leave its element first.
    moved = std::move(moved.asValueVector()[0]);
    EXPECT_EQ(moved.getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(moved.asDouble(), 2.5);

    Value nested(ValueMap{{"k", Value(ValueVector{Value("deep"), Value(7)})}});
    // The element moved up is itself a container, so the target turns from MAP into VECTOR while
    // receiving what it held.
    nested = std::move(nested.asValueMap()["k"]);
    ASSERT_EQ(nested.getType(), Value::Type::VECTOR);
    EXPECT_EQ(nested.asValueVector()[0].asString(), "deep");

    Value text(ValueVector{Value("first")});
    text = text.asValueVector()[0];
    EXPECT_EQ(text.asString(), "first");
}

TEST(MiniGameValue, ResetAndContainerAccess) {
    Value v(7);
    v.reset(Value::Type::INTEGER);
    EXPECT_EQ(v.asInt(), 7);  // the same kind changes nothing
    v.reset(Value::Type::STRING);
    EXPECT_EQ(v.getType(), Value::Type::STRING);
    EXPECT_EQ(v.asString(), "");
    // The cast picks the const overload, which leaves the STRING kind alone; without it this call
    // would already turn v into a map.
    EXPECT_TRUE(static_cast<const Value&>(v).asValueMap().empty());  // another kind reads as empty
    v.asValueMap()["a"] = 1;                                            // and becomes a map for writing
    EXPECT_EQ(v.getType(), Value::Type::MAP);
    EXPECT_EQ(v.asValueMap().at("a").asInt(), 1);
    v.clear();
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(v, Value::Null);
}

TEST(MiniGameValue, Equality) {
    EXPECT_EQ(Value(), Value());
    // The kind is part of equality: integer 1, float 1.0 and boolean true are unequal although
    // each reads as 1.
    EXPECT_NE(Value(1), Value(1.0f));
    EXPECT_NE(Value(1), Value(true));
    // 1.0f + 1e-7f lands on the next float above 1, about 1.19e-7 away, and still counts as equal,
    // while 1e-6f away does not. The tolerance lies between the two.
    EXPECT_EQ(Value(1.0f), Value(1.0f + 1e-7f));
    EXPECT_NE(Value(1.0f), Value(1.0f + 1e-6f));
    EXPECT_EQ(Value(0.1), Value(0.1 + 1e-8));
    EXPECT_NE(Value(0.1), Value(0.1 + 1e-6));
    EXPECT_EQ(Value("ab"), Value(std::string("ab")));
    EXPECT_NE(Value("ab"), Value("abc"));
    EXPECT_EQ(Value(MiniGame::ValueVector{Value(1), Value("x")}), Value(MiniGame::ValueVector{Value(1), Value("x")}));
    EXPECT_NE(Value(MiniGame::ValueVector{Value(1)}), Value(MiniGame::ValueVector{Value(1), Value(2)}));
    // Maps: every key of the left one must be in the right one with an equal value.
    const Value small(MiniGame::ValueMap{{"a", Value(1)}});
    const Value large(MiniGame::ValueMap{{"a", Value(1)}, {"b", Value(2)}});
    // The order of the operands matters: with small on the left only key a is looked up, with
    // large on the left key b finds no partner.
    EXPECT_EQ(small, large);
    EXPECT_NE(large, small);
    EXPECT_NE(small, Value(MiniGame::ValueMap{{"a", Value(2)}}));
    EXPECT_EQ(Value(MiniGame::ValueMapIntKey{{1, Value("x")}}), Value(MiniGame::ValueMapIntKey{{1, Value("x")}}));
}

TEST(MiniGameValue, Description) {
    EXPECT_EQ(Value(5).getDescription(), "\n5\n");
    EXPECT_EQ(Value(MiniGame::ValueVector{Value(1), Value("x")}).getDescription(), "\n[\n\t1\n\tx\n]\n");
    // A key is followed by a colon and a space, then the nested vector starts on a new line, its
    // brackets at one tab and its element at two.
    EXPECT_EQ(Value(MiniGame::ValueMap{{"k", Value(MiniGame::ValueVector{Value(true)})}}).getDescription(),
              "\n{\n\tk: \n\t[\n\t\ttrue\n\t]\n}\n");
}
