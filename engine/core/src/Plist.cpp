#include "engine/core/Plist.h"

#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "engine/core/Codec.h"
#include "engine/core/Log.h"

namespace engine::plist {

namespace {

constexpr int kMaxDepth = 512;

bool isBlank(const char* s) {
    for (; *s; ++s)
        if (!std::strchr(" \t\r\n", *s)) return false;
    return true;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

struct Reader {
    std::string error;

    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    // The element children of a container; text other than whitespace is an error.
    bool children(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
        for (auto child : node.children()) {
            switch (child.type()) {
                case pugi::node_element: out.push_back(child); break;
                case pugi::node_pcdata:
                case pugi::node_cdata:
                    if (!isBlank(child.value()))
                        return fail(std::string("stray text in <") + node.name() + ">");
                    break;
                default: break;  // comments, processing instructions
            }
        }
        return true;
    }

    bool text(const pugi::xml_node& node, std::string& out) {
        out.clear();
        for (auto child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                out += child.value();
            else if (child.type() == pugi::node_element)
                return fail(std::string("element inside <") + node.name() + ">");
        }
        return true;
    }

    bool value(const pugi::xml_node& node, Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        const std::string name = node.name();
        if (name == "dict") {
            std::vector<pugi::xml_node> items;
            if (!children(node, items)) return false;
            ValueMap map;
            for (size_t i = 0; i < items.size(); i += 2) {
                if (std::strcmp(items[i].name(), "key") != 0)
                    return fail(std::string("<") + items[i].name() + "> in a dict where a <key> belongs");
                if (i + 1 >= items.size()) return fail("a <key> without a value at the end of a dict");
                std::string key;
                if (!text(items[i], key)) return false;
                if (std::strcmp(items[i + 1].name(), "key") == 0)
                    return fail("two <key>s in a row in a dict (key '" + key + "')");
                Value v;
                if (!value(items[i + 1], v, depth + 1)) return false;
                map[key] = std::move(v);
            }
            out = Value(std::move(map));
            return true;
        }
        if (name == "array") {
            std::vector<pugi::xml_node> items;
            if (!children(node, items)) return false;
            ValueVector vec;
            vec.reserve(items.size());
            for (auto& item : items) {
                Value v;
                if (!value(item, v, depth + 1)) return false;
                vec.push_back(std::move(v));
            }
            out = Value(std::move(vec));
            return true;
        }
        if (name == "string" || name == "date") {
            std::string s;
            if (!text(node, s)) return false;
            out = Value(std::move(s));
            return true;
        }
        if (name == "integer") {
            std::string s;
            if (!text(node, s)) return false;
            s = trim(s);
            const char* begin = s.c_str();
            if (*begin == '+') ++begin;
            long long v = 0;
            auto [end, ec] = std::from_chars(begin, s.c_str() + s.size(), v);
            if (s.empty() || end != s.c_str() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
                return fail("bad <integer> '" + s + "'");
            if (ec == std::errc::result_out_of_range || v < INT_MIN || v > INT_MAX) {
                // Kept as a double, which holds every whole number up to 2^53 exactly; a larger one
                // (a 64-bit id, say) would silently become another number.
                constexpr long long kExact = 1LL << 53;
                if (ec == std::errc::result_out_of_range || v > kExact || v < -kExact)
                    return fail("<integer> " + s + " is too large to keep exactly (beyond 2^53)");
                out = Value(static_cast<double>(v));
            } else {
                out = Value(static_cast<int>(v));
            }
            return true;
        }
        if (name == "real") {
            std::string s;
            if (!text(node, s)) return false;
            s = trim(s);
            char* end = nullptr;
            errno = 0;
            double d = s.empty() ? 0.0 : std::strtod(s.c_str(), &end);
            if (s.empty() || end != s.c_str() + s.size()) return fail("bad <real> '" + s + "'");
            out = Value(d);
            return true;
        }
        if (name == "data") {
            // Base64 (line breaks and spaces allowed), kept as the decoded bytes in a string.
            std::string s;
            if (!text(node, s)) return false;
            std::vector<uint8_t> bytes;
            if (!codec::decodeBase64(s, bytes)) return fail("bad <data>: not base64");
            out = Value(std::string(bytes.begin(), bytes.end()));
            return true;
        }
        if (name == "true" || name == "false") {
            std::string s;
            if (!text(node, s)) return false;
            if (!isBlank(s.c_str())) return fail("text inside <" + name + "/>");
            out = Value(name == "true");
            return true;
        }
        return fail("unsupported element <" + name + ">");
    }
};

std::string shortest(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(d);
}

std::string shortest(float f) {
    if (std::isnan(f) || std::isinf(f)) return shortest(static_cast<double>(f));
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
}

void write(pugi::xml_node parent, const Value& v);

// False for text with a NUL, a carriage return (XML reads it back as a line feed) or another control
// character that XML 1.0 leaves out.
bool xmlTextHolds(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t' && c != '\n') return false;
    return true;
}

void writeMapEntry(pugi::xml_node dict, const std::string& key, const Value& v) {
    if (v.isNull()) return;
    dict.append_child("key").text().set(key.c_str());
    write(dict, v);
}

void write(pugi::xml_node parent, const Value& v) {
    switch (v.getType()) {
        case Value::Type::NONE: break;
        case Value::Type::INTEGER:
            parent.append_child("integer").text().set(std::to_string(v.asInt()).c_str());
            break;
        case Value::Type::FLOAT:
            parent.append_child("real").text().set(shortest(v.asFloat()).c_str());
            break;
        case Value::Type::DOUBLE:
            parent.append_child("real").text().set(shortest(v.asDouble()).c_str());
            break;
        case Value::Type::BOOLEAN: parent.append_child(v.asBool() ? "true" : "false"); break;
        case Value::Type::STRING: {
            std::string s = v.asString();
            if (!xmlTextHolds(s)) {
                // bytes that XML text cannot carry as they are: as <data>, which reads back to them
                parent.append_child("data").text().set(codec::encodeBase64(s.data(), s.size()).c_str());
                break;
            }
            auto node = parent.append_child("string");
            if (!s.empty()) node.append_child(pugi::node_pcdata).set_value(s.c_str());
            break;
        }
        case Value::Type::VECTOR: {
            auto node = parent.append_child("array");
            for (const auto& item : v.asValueVector()) write(node, item);
            break;
        }
        case Value::Type::MAP: {
            auto node = parent.append_child("dict");
            for (const auto& [key, item] : v.asValueMap()) writeMapEntry(node, key, item);
            break;
        }
        case Value::Type::INT_KEY_MAP: {
            auto node = parent.append_child("dict");
            for (const auto& [key, item] : v.asIntKeyMap()) writeMapEntry(node, std::to_string(key), item);
            break;
        }
    }
}

// Reads "{a, b}" from text at `pos`; pos moves past the closing brace.
bool readPair(const std::string& s, size_t& pos, float& a, float& b) {
    auto skip = [&] {
        while (pos < s.size() && std::strchr(" \t\r\n", s[pos])) ++pos;
    };
    auto number = [&](float& out) {
        skip();
        const char* start = s.c_str() + pos;
        char* end = nullptr;
        double d = std::strtod(start, &end);
        if (end == start) return false;
        pos += static_cast<size_t>(end - start);
        out = static_cast<float>(d);
        return true;
    };
    skip();
    if (pos >= s.size() || s[pos] != '{') return false;
    ++pos;
    if (!number(a)) return false;
    skip();
    if (pos >= s.size() || s[pos] != ',') return false;
    ++pos;
    if (!number(b)) return false;
    skip();
    if (pos >= s.size() || s[pos] != '}') return false;
    ++pos;
    return true;
}

bool atEnd(const std::string& s, size_t pos) {
    while (pos < s.size() && std::strchr(" \t\r\n", s[pos])) ++pos;
    return pos == s.size();
}

}  // namespace

bool parse(const std::string& xml, Value& out, std::string* error) {
    auto report = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The other two kinds of property list are named rather than reported as broken XML.
    if (xml.compare(0, 6, "bplist") == 0)
        return report("a binary plist (\"bplist\") is not read; save it as an XML plist");
    size_t first = xml.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    first = xml.find_first_not_of(" \t\r\n", first);
    if (first != std::string::npos && (xml[first] == '{' || xml[first] == '('))
        return report("an old-style (text) plist is not read; save it as an XML plist");
    pugi::xml_document doc;
    auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result)
        return report(std::string("not XML: ") + result.description() + " at offset " +
                      std::to_string(result.offset));
    pugi::xml_node root = doc.document_element();
    if (!root || std::strcmp(root.name(), "plist") != 0)
        return report(std::string("the root element is <") + (root ? root.name() : "") + ">, not <plist>");
    Reader reader;
    std::vector<pugi::xml_node> items;
    if (!reader.children(root, items)) return report(reader.error);
    if (items.size() != 1) return report("<plist> must hold exactly one value, it holds " + std::to_string(items.size()));
    Value v;
    if (!reader.value(items[0], v, 1)) return report(reader.error);
    out = std::move(v);
    return true;
}

std::string toXml(const Value& root) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype)
        .set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    auto plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    write(plist, root);
    std::ostringstream os;
    doc.save(os, "\t", pugi::format_indent, pugi::encoding_utf8);
    return os.str();
}

bool parsePoint(const std::string& text, Vec2& out) {
    size_t pos = 0;
    float a = 0, b = 0;
    if (!readPair(text, pos, a, b) || !atEnd(text, pos)) return false;
    out = {a, b};
    return true;
}

bool parseSize(const std::string& text, Size& out) {
    Vec2 p;
    if (!parsePoint(text, p)) return false;
    out = {p.x, p.y};
    return true;
}

bool parseRect(const std::string& text, Rect& out) {
    size_t pos = 0;
    auto skip = [&] {
        while (pos < text.size() && std::strchr(" \t\r\n", text[pos])) ++pos;
    };
    float x, y, w, h;
    skip();
    if (pos >= text.size() || text[pos] != '{') return false;
    ++pos;
    if (!readPair(text, pos, x, y)) return false;
    skip();
    if (pos >= text.size() || text[pos] != ',') return false;
    ++pos;
    if (!readPair(text, pos, w, h)) return false;
    skip();
    if (pos >= text.size() || text[pos] != '}') return false;
    ++pos;
    if (!atEnd(text, pos)) return false;
    out = Rect(x, y, w, h);
    return true;
}

Vec2 pointFromString(const std::string& text) {
    Vec2 p;
    if (!parsePoint(text, p)) log("plist: malformed point '%s'", text.c_str());
    return p;
}

Size sizeFromString(const std::string& text) {
    Size s;
    if (!parseSize(text, s)) log("plist: malformed size '%s'", text.c_str());
    return s;
}

Rect rectFromString(const std::string& text) {
    Rect r;
    if (!parseRect(text, r)) log("plist: malformed rect '%s'", text.c_str());
    return r;
}

std::string formatPoint(const Vec2& p) { return "{" + shortest(p.x) + ", " + shortest(p.y) + "}"; }
std::string formatSize(const Size& s) { return "{" + shortest(s.width) + ", " + shortest(s.height) + "}"; }
std::string formatRect(const Rect& r) {
    return "{" + formatPoint(r.origin) + ", " + formatSize(r.size) + "}";
}

}  // namespace engine::plist
