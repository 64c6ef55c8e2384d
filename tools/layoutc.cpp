// layoutc: compiles a JSON scene layout to its binary (".csb"), or writes a binary back as JSON.
//   layoutc <in.json> <out.csb>
//   layoutc --to-json <in.csb> <out.json>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/layout/Loader.h"

namespace {

// An empty file counts as success and gives an empty string; false means the file could not be
// opened.
bool readAll(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Writes to a side file first, so a write error reported here leaves an existing target as it was.
// The inner block closes the stream before the rename.
bool writeAll(const std::string& path, const void* data, size_t size) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Testing argc first means argv[1] is read only when it exists. With four arguments and
    // another first word, the usage text follows.
    bool toJson = argc == 4 && std::string(argv[1]) == "--to-json";
    if (argc != 3 && !toJson) {
        std::fprintf(stderr, "usage: layoutc <in.json> <out.csb> | layoutc --to-json <in.csb> <out.json>\n");
        return 2;
    }
    const char* in = argv[toJson ? 2 : 1];
    const char* out = argv[toJson ? 3 : 2];
    // Holds either JSON or binary input. A std::string carries its own length, so zero bytes in a
    // binary layout survive.
    std::string text;
    if (!readAll(in, text)) {
        std::fprintf(stderr, "layoutc: cannot read %s\n", in);
        return 1;
    }
    std::string error;
    if (toJson) {
        std::string json;
        // A failed conversion returns before writeAll, so the output path is not touched; the same
        // holds for compileJson below.
        if (!engine::layout::binaryToJson(reinterpret_cast<const uint8_t*>(text.data()), text.size(), json, &error)) {
            std::fprintf(stderr, "%s: %s\n", in, error.c_str());
            return 1;
        }
        return writeAll(out, json.data(), json.size()) ? 0 : 1;
    }
    std::vector<uint8_t> bytes;
    if (!engine::layout::compileJson(text, bytes, &error)) {
        // the parser's message starts with "line: column:"
        std::fprintf(stderr, "%s:%s\n", in, error.c_str());
        return 1;
    }
    if (!writeAll(out, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "layoutc: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
