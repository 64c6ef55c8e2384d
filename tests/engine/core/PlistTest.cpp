/*
 * Checks the property list reader and writer: Value trees go to XML and back, hand-made XML and
 * binary input is read into expected Values, and broken input must fail with a telling reason. The
 * helpers build the input: wrap puts a fragment into a plist document, sample gives a map of
 * awkward values, and bplist assembles a binary file byte by byte. A failed parse must leave its
 * output argument as it was. The last tests cover the brace notation for points, sizes and rects,
 * and the same reading and writing through FileUtils.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Plist.h"

using namespace engine;

namespace {

// The body is inserted unescaped, so callers can pass broken markup on purpose.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

ValueMap sample() {
    ValueMap inner{{"x", Value(-7)}, {"flag", Value(false)}, {"empty", Value(ValueMap{})}};
    // Mixes kinds in one array and nests an empty map and an empty vector, which must come back as
    // two different kinds.
    ValueVector list{Value(1), Value("two"), Value(3.5), Value(true), Value(inner), Value(ValueVector{})};
    // Each entry is a value that a careless writer would change: markup characters, outer spaces,
    // an empty string, non-ASCII text. The byte string needs its explicit length of 6 because it
    // contains a NUL, and the lowest int is written as a subtraction because 2147483648 does not
    // fit in an int.
    return ValueMap{
        {"name", Value("nurse & <friends> \"quoted\"")},
        {"spaces", Value("  padded  ")},
        {"empty", Value("")},
        {"unicode", Value("caf\xc3\xa9")},
        {"bytes", Value(std::string("a\r\nb\0\x01", 6))},  // not XML text: kept through <data>
        {"count", Value(42)},
        {"negative", Value(-2147483647 - 1)},
        {"ratio", Value(0.1)},
        {"tiny", Value(1e-300)},
        {"on", Value(true)},
        {"off", Value(false)},
        {"list", Value(list)},
        {"frame", Value("{{2, 4}, {30, 40.5}}")},
    };
}

}  // namespace

TEST(Plist, RoundTripsEveryKind) {
    ValueMap map = sample();
    std::string xml = plist::toXml(Value(map));
    Value back;
    std::string error;
    ASSERT_TRUE(plist::parse(xml, back, &error)) << error << "\n" << xml;
    ASSERT_EQ(back.getType(), Value::Type::MAP);
    EXPECT_EQ(back.asValueMap(), map) << xml;
    EXPECT_NE(xml.find("<!DOCTYPE plist"), std::string::npos);
}

TEST(Plist, FloatsWriteAsRealsThatReadBackToTheSameFloat) {
    ValueVector v{Value(0.1f), Value(1.0f / 3.0f), Value(-123456.78f)};
    Value back;
    ASSERT_TRUE(plist::parse(plist::toXml(Value(v)), back));
    ASSERT_EQ(back.asValueVector().size(), 3u);
    // The text is read as a double and then narrowed, so the written digits must be enough to land
    // on the same float.
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(back.asValueVector()[i].asFloat(), v[i].asFloat());
    // Widened to double, 0.1f is 0.10000000149..., yet the file should show the short form that
    // still identifies the float.
    EXPECT_NE(plist::toXml(Value(ValueVector{Value(0.1f)})).find("<real>0.1</real>"), std::string::npos);
}

// A plist has no element for null, so the whole entry is dropped, key included. Dictionary keys
// are always text there, so the int key 3 reads back as "3".
TEST(Plist, NullsAreLeftOutAndIntKeysBecomeText) {
    ValueMap map{{"gone", Value()}, {"kept", Value(1)}};
    Value back;
    ASSERT_TRUE(plist::parse(plist::toXml(Value(map)), back));
    EXPECT_EQ(back.asValueMap(), (ValueMap{{"kept", Value(1)}}));
    ASSERT_TRUE(plist::parse(plist::toXml(Value(ValueMapIntKey{{3, Value("c")}})), back));
    EXPECT_EQ(back.asValueMap(), (ValueMap{{"3", Value("c")}}));
}

TEST(Plist, ReadsWhatToolsWrite) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
  <!-- a sprite sheet -->
  <dict>
    <key>frames</key>
    <dict>
      <key>a.png</key>
      <dict>
        <key>frame</key><string>{{0,0},{10,20}}</string>
        <key>rotated</key><false/>
        <key>offset</key><string>{ -1.5 , 2 }</string>
      </dict>
    </dict>
    <key>metadata</key>
    <dict>
      <key>format</key><integer> 2 </integer>
      <key>big</key><integer>4294967296</integer>
      <key>scale</key><real>1E0</real>
      <key>date</key><date>2020-01-01T00:00:00Z</date>
      <key>dup</key><integer>1</integer>
      <key>dup</key><integer>2</integer>
      <key>cdata</key><string><![CDATA[<b>]]></string>
    </dict>
  </dict>
</plist>)";
    Value v;
    std::string error;
    ASSERT_TRUE(plist::parse(xml, v, &error)) << error;
    // These references point into v, which must stay alive and unchanged while they are used.
    const auto& frame = v.asValueMap().at("frames").asValueMap().at("a.png").asValueMap();
    Rect r;
    ASSERT_TRUE(plist::parseRect(frame.at("frame").asString(), r));
    EXPECT_EQ(r, Rect(0, 0, 10, 20));
    EXPECT_EQ(plist::pointFromString(frame.at("offset").asString()), Vec2(-1.5f, 2));
    EXPECT_EQ(frame.at("rotated"), Value(false));
    const auto& meta = v.asValueMap().at("metadata").asValueMap();
    EXPECT_EQ(meta.at("format"), Value(2));
    // 2^32 does not fit in a 32-bit int, so the value is kept as a double, which holds it exactly.
    EXPECT_EQ(meta.at("big"), Value(4294967296.0));
    EXPECT_EQ(meta.at("scale"), Value(1.0));
    EXPECT_EQ(meta.at("date"), Value("2020-01-01T00:00:00Z"));
    EXPECT_EQ(meta.at("dup"), Value(2));  // the last of repeated keys wins
    EXPECT_EQ(meta.at("cdata"), Value("<b>"));
}

// Each value kind as editors and exporters write it.
TEST(Plist, ReadsEveryValueKindAsWritersPutIt) {
    struct Case { const char* name; std::string body; Value expected; };
    // Base64 may be broken up by white space: the two pieces join to bnVyc2U=, which is "nurse".
    // Integers outside the int range become doubles, up to 2^53, below which every whole number
    // has an exact double. Comments inside a string vanish, and CDATA joins the text beside it.
    const Case cases[] = {
        {"data with line breaks and spaces", "<data>\n\tbnVy\n\tc2U=\n</data>", Value("nurse")},
        {"empty data", "<data></data>", Value("")},
        {"data of any bytes", "<data>AP8K</data>", Value(std::string("\0\xff\n", 3))},
        {"date as its text", "<date>2026-12-27T08:00:00Z</date>", Value("2026-12-27T08:00:00Z")},
        {"real with an exponent", "<real>-1.25E+2</real>", Value(-125.0)},
        {"real inf", "<real>inf</real>", Value(HUGE_VAL)},
        {"real -infinity", "<real>-infinity</real>", Value(-HUGE_VAL)},
        {"negative integer", "<integer>-42</integer>", Value(-42)},
        {"plus sign", "<integer>+7</integer>", Value(7)},
        {"64-bit integer", "<integer>-4294967296</integer>", Value(-4294967296.0)},
        {"2^53", "<integer>9007199254740992</integer>", Value(9007199254740992.0)},
        {"empty dict", "<dict/>", Value(ValueMap{})},
        {"empty array", "<array></array>", Value(ValueVector{})},
        {"empty string", "<string/>", Value("")},
        {"entities", "<string>&lt;a&gt; &amp; &#x263A; &#233;</string>", Value("<a> & \xe2\x98\xba \xc3\xa9")},
        {"comment inside a string", "<string>a<!-- note -->b</string>", Value("ab")},
        {"CDATA beside text", "<string>x<![CDATA[<y>]]></string>", Value("x<y>")},
        {"key with an entity", "<dict><key>a&amp;b</key><true/></dict>", Value(ValueMap{{"a&b", Value(true)}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case also carries a UTF-8 byte order mark, CRLF line ends, a DOCTYPE and a comment
        // before the value, none of which may affect the result.
        const std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
                                "<plist version=\"1.0\">\r\n<!-- made by hand -->\r\n" + c.body + "\r\n</plist>\r\n";
        Value v;
        std::string error;
        ASSERT_TRUE(plist::parse(xml, v, &error)) << error;
        EXPECT_EQ(v, c.expected) << v.getDescription();
    }
    // NaN is unequal even to itself, so it cannot sit in the table above and needs isnan.
    Value nan;
    ASSERT_TRUE(plist::parse(wrap("<real>nan</real>"), nan));
    EXPECT_TRUE(std::isnan(nan.asDouble()));
}

namespace {
// A binary plist ("bplist00") of the given objects (each its marker and bytes; references one byte,
// offsets two), the first object at the top.
std::string bplist(const std::vector<std::string>& objects, unsigned top = 0) {
    std::string b = "bplist00";
    std::vector<size_t> offsets;
    // The offset is taken before the object is appended. The first object therefore starts at 8,
    // right after the header.
    for (const std::string& o : objects) offsets.push_back(b.size()), b += o;
    const size_t table = b.size();
    // Offsets are big-endian and two bytes wide, which limits the objects to the first 64 KB.
    for (size_t o : offsets) b += char(o >> 8), b += char(o & 0xFF);
    std::string trailer(32, '\0');
    // The trailer is 32 bytes: byte 6 is the offset width, byte 7 the reference width, then three
    // big-endian 64-bit numbers for the object count, the top object and the table position. Only
    // the low bytes are filled in, so at most 255 objects work here.
    trailer[6] = 2, trailer[7] = 1, trailer[15] = char(objects.size()), trailer[23] = char(top);
    trailer[30] = char(table >> 8), trailer[31] = char(table & 0xFF);
    return b + trailer;
}
// The low four bits of the marker hold the length, so "name" starts with 0x54. This works up to 14
// characters; 15 in those bits would announce a separate length.
std::string ascii(const std::string& s) { return char(0x50 | s.size()) + s; }
}  // namespace

TEST(Plist, ReadsTheBinaryFormIntoTheSameValues) {
    // The low digit of an integer or real marker is a power of two: 0x13 is an integer of 2^3 = 8
    // bytes, 0x23 a real of 8 bytes. All are big-endian. The explicit lengths keep the NUL bytes
    // in the strings.
    const std::string big("\x13\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 9);                     // -4294967296
    const std::string half("\x23\x3F\xE0\x00\x00\x00\x00\x00\x00", 9);                   // 0.5
    // Dates count seconds from the start of 2001. 574,500,000 s is 6649 days and 26,400 s, which
    // gives 17 March 2019, 07:20.
    const std::string when("\x33\x41\xC1\x1F\x16\x50\x00\x00\x00", 9);  // 2001 + 574,500,000 s
    // 0x66 announces six UTF-16 units, not six characters: the last two form a surrogate pair that
    // must become a single four-byte UTF-8 sequence.
    const std::string text16("\x66\x00\x63\x00\x61\x00\x66\x00\xE9\xD8\x3D\xDE\x00", 13);  // "caf\u00e9" + U+1F600
    // The position in this list is the reference number. The array (object 16) refers to 10 and
    // 17, so the number 42 is shared between it and "count"; sharing is allowed as long as nothing
    // contains itself.
    const std::vector<std::string> objects = {
        // 0: the top dict, 8 keys (1..8) and their values (9..16)
        std::string("\xD8\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", 17),
        ascii("name"), ascii("count"), ascii("big"), ascii("ratio"), ascii("when"), ascii("blob"), ascii("on"), ascii("list"),
        ascii("nurse"), std::string("\x10\x2A", 2), big, half, when, std::string("\x42\x00\xFF", 3),
        std::string("\x09", 1), std::string("\xA2\x0A\x11", 3), text16};
    Value v;
    std::string error;
    ASSERT_TRUE(plist::parse(bplist(objects), v, &error)) << error;
    const ValueVector list{Value(42), Value("caf\xc3\xa9\xf0\x9f\x98\x80")};
    EXPECT_EQ(v, Value(ValueMap{{"name", Value("nurse")}, {"count", Value(42)}, {"big", Value(-4294967296.0)},
                                {"ratio", Value(0.5)}, {"when", Value("2019-03-17T07:20:00Z")},
                                {"blob", Value(std::string("\0\xff", 2))}, {"on", Value(true)}, {"list", Value(list)}}))
        << v.getDescription();
    // and through the files, as a sheet or a store file saved in the binary form is read
    std::ofstream(ndtest::testFolder() / "binary.plist", std::ios::binary) << bplist(objects);
    EXPECT_EQ(Value(FileUtils::getInstance()->getValueMapFromFile((ndtest::testFolder() / "binary.plist").string())), v);

    struct Case { const char* what; std::string bytes; const char* reason; };
    std::vector<std::string> chain;  // each array holds the next one twice: 2^40 values unfolded
    // Array i refers twice to object i + 1, and object 40 is a plain true. The file is only 243
    // bytes, so neither its size nor its object count reveals the blow-up; the reader has to limit
    // the values it produces.
    for (int i = 0; i < 40; ++i) chain.push_back(std::string("\xA2") + char(i + 1) + char(i + 1));
    chain.push_back(std::string("\x09", 1));
    // The array inside itself is object 0 with the single reference 0. In the key with a NUL, the
    // literal is split after \x53 because the following "a" would otherwise be read as another hex
    // digit.
    const Case cases[] = {
        {"another version", "bplist15" + std::string(40, '\0'), "version \"15\""},
        {"too short", "bplist00", "too short"},
        {"a broken trailer", "bplist00" + std::string(32, '\0'), "broken trailer"},
        {"an array inside itself", bplist({std::string("\xA1\x00", 2)}), "inside itself"},
        {"a UID", bplist({std::string("\x80\x01", 2)}), "UID"},
        {"a set", bplist({std::string("\xC0", 1)}), "set"},
        {"a 128-bit integer", bplist({std::string("\x14") + std::string(16, '\1')}), "128 bits"},
        {"a key that is no string", bplist({std::string("\xD1\x01\x01", 3), std::string("\x10\x01", 2)}), "no string"},
        {"a key with a NUL", bplist({std::string("\xD1\x01\x02", 3), std::string("\x53" "a\0b", 4), std::string("\x09", 1)}),
         "key with a control character"},
        {"shared over and over", bplist(chain), "too many values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Value untouched("untouched");
        EXPECT_FALSE(plist::parse(c.bytes, untouched, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The output may be assigned only once the whole tree has been read.
        EXPECT_EQ(untouched, Value("untouched"));
    }
}

TEST(Plist, MalformedTextIsAClearError) {
    struct Case { const char* name; std::string xml; const char* reason; };
    std::string deep;
    // The tags are balanced, so the nesting depth of 600 is the only thing wrong with this input.
    for (int i = 0; i < 600; ++i) deep += "<array>";
    for (int i = 0; i < 600; ++i) deep += "</array>";
    // Each reason is a fragment that the message must contain. 2^53 + 1 is refused because a
    // double would silently round it to 2^53. The carriage return is written as &#13; since XML
    // turns a literal one into a line feed before the reader sees it.
    const Case cases[] = {
        {"not xml", "this is not xml", "not XML"},
        {"truncated", wrap("<dict><key>a</key><string>x</string>"), "not XML"},
        {"wrong root", "<dict><key>a</key><true/></dict>", "not <plist>"},
        {"empty plist", wrap(""), "exactly one"},
        {"two values", wrap("<true/><false/>"), "exactly one"},
        {"key without value", wrap("<dict><key>a</key></dict>"), "without a value"},
        {"value without key", wrap("<dict><string>a</string></dict>"), "where a <key> belongs"},
        {"two keys", wrap("<dict><key>a</key><key>b</key><true/></dict>"), "two <key>s"},
        {"bad integer", wrap("<integer>12abc</integer>"), "bad <integer>"},
        {"empty integer", wrap("<integer/>"), "bad <integer>"},
        {"real integer", wrap("<integer>1.5</integer>"), "bad <integer>"},
        {"bad real", wrap("<real>one</real>"), "bad <real>"},
        {"unknown element", wrap("<uid>1</uid>"), "unsupported element <uid>"},
        {"data not base64", wrap("<data>AA*A</data>"), "bad <data>"},
        {"integer past 2^53", wrap("<integer>9007199254740993</integer>"), "too large to keep exactly"},
        {"integer past 64 bits", wrap("<integer>-99999999999999999999</integer>"), "too large"},
        {"old-style plist", "\xEF\xBB\xBF  { a = 1; }", "old-style"},
        {"old-style array", "(1, 2)", "old-style"},
        {"stray text", wrap("<array>loose<true/></array>"), "stray text"},
        {"element in string", wrap("<string>a<b/></string>"), "element inside"},
        {"text in true", wrap("<true>yes</true>"), "text inside"},
        {"a key with a carriage return", wrap("<dict><key>a&#13;b</key><true/></dict>"), "<key> with a control character"},
        {"too deep", wrap(deep), "too deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value v("untouched");
        std::string error;
        EXPECT_FALSE(plist::parse(c.xml, v, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(v, Value("untouched"));
    }
}

TEST(Plist, PointSizeAndRectStrings) {
    Vec2 p{9, 9};
    EXPECT_TRUE(plist::parsePoint("{1,2}", p));
    EXPECT_EQ(p, Vec2(1, 2));
    // White space is allowed around every part, and numbers may have an exponent: 4e1 is 40.
    EXPECT_TRUE(plist::parsePoint("  { -3.25 ,\t4e1 } ", p));
    EXPECT_EQ(p, Vec2(-3.25f, 40));
    for (const char* bad : {"", "{}", "{1}", "{1,}", "{1,2", "1,2", "{a,b}", "{1,2}x", "{{1,2}}"}) {
        SCOPED_TRACE(bad);
        // Nonzero start values show that a failed parse writes neither coordinate, even when the
        // first number was readable, as in "{1,2".
        Vec2 q{7, 7};
        EXPECT_FALSE(plist::parsePoint(bad, q));
        EXPECT_EQ(q, Vec2(7, 7));
    }
    Size s;
    EXPECT_TRUE(plist::parseSize("{30, 40}", s));
    EXPECT_EQ(s, Size(30, 40));
    Rect r;
    EXPECT_TRUE(plist::parseRect("{ {1, 2} , {3, 4} }", r));
    EXPECT_EQ(r, Rect(1, 2, 3, 4));
    EXPECT_FALSE(plist::parseRect("{{1,2},{3,4}", r));
    // Four numbers in a flat list are refused; a rect needs its origin and size in inner braces.
    EXPECT_FALSE(plist::parseRect("{1,2,3,4}", r));

    ndtest::LogCapture capture;
    // Unlike parsePoint, this form has no way to report failure, so it returns a default point and
    // logs the offending text.
    EXPECT_EQ(plist::pointFromString("junk"), Vec2());
    EXPECT_TRUE(capture.contains("junk"));

    EXPECT_EQ(plist::formatPoint(Vec2(1.5f, -2)), "{1.5, -2}");
    EXPECT_EQ(plist::formatRect(Rect(0.1f, 2, 3, 4)), "{{0.1, 2}, {3, 4}}");
    // One third has no short decimal form, so this fails if formatting writes too few digits to
    // restore the float.
    ASSERT_TRUE(plist::parseRect(plist::formatRect(Rect(0.1f, 1.0f / 3, 3, 4)), r));
    EXPECT_EQ(r, Rect(0.1f, 1.0f / 3, 3, 4));
}

TEST(Plist, FilesThroughFileUtils) {
    auto* files = FileUtils::getInstance();
    // Writing takes a name relative to this folder, while the reads below pass the full path.
    files->setWritablePath(ndtest::testFolder().string());
    ValueMap map = sample();
    ASSERT_TRUE(files->writeValueMapToFile(map, "save.plist"));
    EXPECT_EQ(files->getValueMapFromFile(files->getWritablePath() + "save.plist"), map);
    ValueVector vec{Value(1), Value("a")};
    ASSERT_TRUE(files->writeValueVectorToFile(vec, "list.plist"));
    EXPECT_EQ(files->getValueVectorFromFile(files->getWritablePath() + "list.plist"), vec);

    ndtest::LogCapture capture;
    // The wrong root kind, a malformed file and a missing one all give an empty result and a log line.
    EXPECT_TRUE(files->getValueVectorFromFile(files->getWritablePath() + "save.plist").empty());
    // save.plist is valid but has a dict at its root, so the complaint is about the kind of root,
    // not about the syntax.
    EXPECT_TRUE(capture.contains("does not hold an array"));
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before it is read. The missing </dict> makes it malformed.
    std::ofstream(ndtest::testFolder() / "bad.plist") << wrap("<dict><key>a</key>");
    EXPECT_TRUE(files->getValueMapFromFile(files->getWritablePath() + "bad.plist").empty());
    EXPECT_TRUE(capture.contains("malformed plist"));
    EXPECT_TRUE(files->getValueMapFromFile(files->getWritablePath() + "none.plist").empty());
    EXPECT_TRUE(capture.contains("none.plist"));
}
