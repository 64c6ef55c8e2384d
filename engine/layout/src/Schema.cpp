/*
 * Checks binary layouts and converts between JSON and binary, with one flatbuffers parser shared
 * by parseJson and binaryToJson. Binary bytes go through verifiedLayout before their tables are
 * read, since flatbuffers accessors follow offsets without bounds checks; alignedLayoutBytes comes
 * before that for bytes that may start at an odd address. The parser's builder and error are
 * shared state, so calls that use it must not overlap.
 */
#include "Schema.h"

#include <flatbuffers/idl.h>

#include <memory>

#include "engine/core/Codec.h"
#include "engine/layout/Loader.h"

namespace engine::layout::detail {
extern const char kLayoutSchemaText[];

namespace {

flatbuffers::IDLOptions parserOptions() {
    flatbuffers::IDLOptions opts;
    opts.strict_json = false;  // field names may be quoted or not (nesting is limited by the parser to 64)
    return opts;
}

// One parser with the schema loaded, reused for every JSON layout, also after a failed one (its buffer
// and error are cleared before each file), so a run of bad files does not parse the schema again each time.
std::unique_ptr<flatbuffers::Parser> g_parser;

flatbuffers::Parser* schemaParser(std::string& error) {
    if (!g_parser) {
        auto parser = std::make_unique<flatbuffers::Parser>(parserOptions());
        if (!parser->Parse(kLayoutSchemaText)) {
            error = "layout schema: " + parser->error_;
            return nullptr;
        }
        // Stored only after the schema has parsed, so a failed parser is not kept and the next
        // call tries again.
        g_parser = std::move(parser);
    }
    return g_parser.get();
}

}  // namespace

const fb::LayoutFile* verifiedLayout(const uint8_t* data, size_t length, std::string& error) {
    if (!data || length == 0) {
        error = "empty data";
        return nullptr;
    }
    if (length > kMaxFileSize) {
        error = "file too large";
        return nullptr;
    }
    // The length test must come first: the identifier sits in bytes 4 to 7, after the root offset.
    if (length < 8 || !fb::LayoutFileBufferHasIdentifier(data)) {
        error = "not a binary layout (no NDLY identifier)";
        return nullptr;
    }
    // Depth 128 at two per node level allows about 64 levels of nodes, which also bounds the
    // loader's recursion within one file. The last number caps the tables visited.
    flatbuffers::Verifier verifier(data, length, kMaxDepth, 1000000);
    if (!fb::VerifyLayoutFileBuffer(verifier)) {
        error = "binary layout fails verification (truncated or damaged)";
        return nullptr;
    }
    return fb::GetLayoutFile(data);
}

const uint8_t* alignedLayoutBytes(const uint8_t* data, size_t length, std::vector<uint8_t>& storage) {
    // Null or oversized data goes back untouched, because verifiedLayout refuses it without
    // reading it.
    if (!data || length > kMaxFileSize || reinterpret_cast<uintptr_t>(data) % alignof(std::max_align_t) == 0) return data;
    // Vector storage comes from operator new, which aligns for max_align_t.
    storage.assign(data, data + length);
    return storage.data();
}

bool parseJson(const char* text, size_t length, std::vector<uint8_t>& out, std::string& error) {
    if (length > kMaxFileSize) {
        error = "file too large";
        return false;
    }
    flatbuffers::Parser* parser = schemaParser(error);
    if (!parser) return false;
    const std::string_view json = codec::withoutUtf8Bom(std::string_view(text, length));
    std::string source(json);  // the parser wants a terminated string
    parser->builder_.Clear();
    parser->error_.clear();
    if (!parser->ParseJson(source.c_str())) {
        error = parser->error_;
        parser->builder_.Clear();
        return false;
    }
    const uint8_t* buf = parser->builder_.GetBufferPointer();
    // Copied out before Clear, because the builder owns these bytes.
    out.assign(buf, buf + parser->builder_.GetSize());
    parser->builder_.Clear();
    return true;
}

}  // namespace engine::layout::detail

namespace engine::layout {

// `out` is replaced only once parsing and verification both succeed; on failure it keeps its old
// content, and `err` holds the reason from the step that failed.
bool compileJson(const std::string& json, std::vector<uint8_t>& out, std::string* error) {
    std::string err;
    std::vector<uint8_t> bytes;
    if (!detail::parseJson(json.data(), json.size(), bytes, err) || !detail::verifiedLayout(bytes.data(), bytes.size(), err)) {
        if (error) *error = err;
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool verifyBinary(const uint8_t* data, size_t length) {
    std::string err;
    std::vector<uint8_t> storage;
    return detail::verifiedLayout(detail::alignedLayoutBytes(data, length, storage), length, err) != nullptr;
}

bool binaryToJson(const uint8_t* data, size_t length, std::string& out, std::string* error) {
    std::string err;
    std::vector<uint8_t> storage;
    // `data` may now point into `storage`, which lasts to the end of the function.
    data = detail::alignedLayoutBytes(data, length, storage);
    if (!detail::verifiedLayout(data, length, err)) {
        if (error) *error = err;
        return false;
    }
    flatbuffers::Parser* parser = detail::schemaParser(err);
    if (!parser) {
        if (error) *error = err;
        return false;
    }
    parser->opts.indent_step = 2;
    std::string text;
    if (!flatbuffers::GenerateText(*parser, data, &text)) {
        if (error) *error = "cannot write the layout as text";
        return false;
    }
    out = std::move(text);
    return true;
}

}  // namespace engine::layout
