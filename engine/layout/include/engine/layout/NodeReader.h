#pragma once
// Readers make the nodes of custom classes. A layout node that names a class X is made by the reader
// registered as "XReader"; a name with no reader makes the whole load fail (log line, no node).
//
// A custom class's reader derives from NodeReader, makes its node with the class's create() and calls
// applyCommonProperties (the step that sets the node properties stored in the layout). Readers register
// themselves when their library loads:
//
//     ENGINE_LAYOUT_REGISTER_READER(MySceneReader, MySceneReader::getInstance)
//
// The registry is built on first use (a function-local static), so it does not matter which static
// initialiser runs first.
#include <functional>
#include <map>
#include <string>

namespace engine {
class Node;
}

namespace engine::layout {

namespace fb {
struct NodeTree;  // the generated table of layout.fbs ("engine/layout/layout_generated.h")
}

class NodeReader {
public:
    virtual ~NodeReader() = default;

    /// Makes the node of a layout node (autoreleased), with its common properties applied; nullptr fails
    /// the load. The loader adds the children, resolves the callback and applies the options of the
    /// node's kind when the node is of that kind's class (a custom Sprite gets its picture).
    /// The default makes a plain Node.
    virtual Node* createNodeWithFlatBuffers(const fb::NodeTree* tree);

    /// Sets what the layout stores for every node: name, tag, action tag, position, anchor, size, scale,
    /// rotation, skew, visible, opacity, colour, z, cascading, ignore-anchor, percent placement, the
    /// callback's name and type, class name and custom property. Fields the file leaves out keep the
    /// node's own values.
    static void applyCommonProperties(Node* node, const fb::NodeTree* tree);
};

using ReaderFactory = std::function<NodeReader*()>;

class ReaderRegistry {
public:
    static ReaderRegistry& instance();

    /// Registers (or replaces) a reader by its name, class name + "Reader". The factory is asked each
    /// time a node of the class is made (usually it returns the reader's single instance).
    bool registerReader(const std::string& readerName, ReaderFactory factory);
    void unregisterReader(const std::string& readerName);
    /// The reader for a class name (looked up as className + "Reader"), or nullptr.
    NodeReader* readerForClass(const std::string& className) const;
    bool hasReader(const std::string& readerName) const { return _factories.count(readerName) != 0; }

private:
    std::map<std::string, ReaderFactory> _factories;
};

}  // namespace engine::layout

#define ENGINE_LAYOUT_CONCAT2(a, b) a##b
#define ENGINE_LAYOUT_CONCAT(a, b) ENGINE_LAYOUT_CONCAT2(a, b)
/// At namespace scope in the reader's source file: registers `factory` (a NodeReader* () callable) as
/// the reader named `ReaderName` when the library loads.
#define ENGINE_LAYOUT_REGISTER_READER(ReaderName, factory)                                              \
    static const bool ENGINE_LAYOUT_CONCAT(nd_layout_reader_registered_, __LINE__) =                   \
        ::engine::layout::ReaderRegistry::instance().registerReader(#ReaderName, [] {                  \
            return static_cast<::engine::layout::NodeReader*>((factory)());                             \
        })
