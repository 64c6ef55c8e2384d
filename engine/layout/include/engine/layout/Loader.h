#pragma once
// Loading scene layouts and their timelines.
//
// The format is chosen by the exact text after the last "." of the name: "csb" is the binary layout,
// "json" and "ExportJson" the same schema as JSON (see engine/layout/schema/layout.fbs). Any other
// extension, a missing file, a binary that fails verification, JSON that does not match the schema, a
// custom class without a reader, or nested files that include each other give nullptr and a log line.
//
// Building a tree, parent before children:
//   - a node naming a nested file becomes the root of that file's tree, with the including node's
//     properties put over it and the including node's children added to it;
//   - a node naming a custom class is made by that class's reader; other nodes by their kind;
//   - a named callback is resolved as CallbackProvider.h says;
//   - children are added in file order, each with its own z.
// The loader calls no hook on the loaded nodes: the caller walks the tree when it needs to
// (visitPostOrder in LayoutInfo.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace engine::layout {

class Timeline;

enum class Format { None, Binary, Json };

class Loader {
public:
    /// Binary for "csb", Json for "json" and "ExportJson", None otherwise.
    static Format formatForPath(const std::string& path);

    /// The tree of a layout file (autoreleased), or nullptr.
    static Node* createNode(const std::string& path);
    /// As above, then the root's content size is set to `size` and the layout pass runs
    /// (engine::ui::Helper::doLayout, which places every node the file placed); a zero size skips both.
    static Node* createNode(const std::string& path, const Size& size);
    /// From bytes already read; `name` is used for log lines and to find nested files relative to nothing
    /// (nested names go through the search paths as usual).
    static Node* createNodeFromData(const uint8_t* data, size_t length, Format format,
                                    const std::string& name = "<memory>");

    /// A new timeline of the layout file (each call makes a new one), or nullptr. A file without a
    /// timeline gives an empty one.
    static Timeline* createTimeline(const std::string& path);
    static Timeline* createTimelineFromData(const uint8_t* data, size_t length, Format format,
                                            const std::string& name = "<memory>");
};

/// JSON layout text to the binary (".csb") bytes; false with the parser's message in `error`.
bool compileJson(const std::string& json, std::vector<uint8_t>& out, std::string* error = nullptr);
/// Binary layout bytes back to JSON text (for tools and tests); false when the bytes fail verification.
bool binaryToJson(const uint8_t* data, size_t length, std::string& out, std::string* error = nullptr);
/// True when the bytes are a well-formed binary layout.
bool verifyBinary(const uint8_t* data, size_t length);

}  // namespace engine::layout
