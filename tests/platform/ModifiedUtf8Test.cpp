#include <gtest/gtest.h>

#include "platform/java/ModifiedUtf8.h"

using namespace platform;

namespace {
const std::string kFFFD = "\xEF\xBF\xBD";
}

TEST(ModifiedUtf8, WritesZeroAndSupplementaryCharactersTheJvmWay) {
    struct Case { std::string utf8, modified; };
    const Case cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},                 // é €: unchanged
        {std::string("a\0b", 3), "a\xC0\x80" "b"},                               // U+0000
        {"\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},                        // U+1F600 as surrogates
        {"\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},                        // U+10FFFF
        {"\xF0\x90\x80\x80", "\xED\xA0\x80\xED\xB0\x80"},                        // U+10000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToModifiedUtf8(c.utf8), c.modified);
        EXPECT_EQ(modifiedUtf8ToUtf8(c.modified), c.utf8);
    }
}

TEST(ModifiedUtf8, IllFormedUtf8BecomesReplacementCharacters) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"\xFF", kFFFD},
        {"a\x80z", "a" + kFFFD + "z"},                         // stray continuation
        {"\xC0\xAF", kFFFD + kFFFD},                           // overlong '/'
        {"\xE0\x80\xAF", kFFFD + kFFFD + kFFFD},               // overlong, three bytes
        {"\xE2\x82", kFFFD},                                   // truncated: one maximal subpart
        {"\xE2\x82z", kFFFD + "z"},
        {"\xED\xA0\x80", kFFFD + kFFFD + kFFFD},               // a surrogate is not UTF-8
        {"\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},   // past U+10FFFF
        {"\xF0\x9F\x98", kFFFD},                               // truncated four-byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_FALSE(isValidUtf8(c.in));
        EXPECT_EQ(utf8ToModifiedUtf8(c.in), c.out);
    }
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
}

TEST(ModifiedUtf8, IllFormedModifiedUtf8BecomesWellFormedUtf8) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"\xED\xA0\xBD", kFFFD},                                    // lone high surrogate at the end
        {"\xED\xA0\xBDx", kFFFD + "x"},                             // lone high surrogate, then text
        {"\xED\xB8\x80", kFFFD},                                    // lone low surrogate
        {"\xED\xB8\x80\xED\xA0\xBD", kFFFD + kFFFD},                // pair in the wrong order
        {"\xED\xA0\xBD\xED\xA0\xBD\xED\xB8\x80", kFFFD + "\xF0\x9F\x98\x80"},  // high, then a good pair
        {std::string("a\0b", 3), "a" + kFFFD + "b"},                // raw zero byte
        {"\xC0", kFFFD},                                            // C0 without 80
        {"\xC0\x81", kFFFD + kFFFD},
        {"\xFE\xFF", kFFFD + kFFFD},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                   // plain UTF-8 four-byte form is read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        const std::string out = modifiedUtf8ToUtf8(c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(isValidUtf8(out));
    }
}

TEST(ModifiedUtf8, EveryByteSequenceOfLengthTwoConvertsToWellFormedText) {
    // Exhaustive over two bytes: whatever comes in, what goes out is well formed both ways.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string in{static_cast<char>(a), static_cast<char>(b)};
            const std::string utf8 = modifiedUtf8ToUtf8(in);
            ASSERT_TRUE(isValidUtf8(utf8)) << a << " " << b;
            ASSERT_EQ(modifiedUtf8ToUtf8(utf8ToModifiedUtf8(utf8)), utf8) << a << " " << b;
        }
    }
}
