#pragma once
// Every layout-backed class has a reader named after it plus "Reader", made known to the engine's
// layout loader when libgame.so loads. When a layout file names the custom class X for a node, the
// loader asks the reader registered as "XReader" to make that node.
//
// One line at namespace scope in the class's source file does both, for a class with a static create():
//
//     // HomeScene.cpp
//     QP_CCS_READER(HomeScene);
//
// That declares HomeSceneReader (qp::QPCcsReader<HomeScene>) and registers HomeSceneReader::getInstance
// as the reader "HomeSceneReader". The class is named as written in the current namespace (the game's
// layout-backed classes live in the global one), so the macro goes in the namespace of the class.
// A header that needs the reader type names it the same way: `using HomeSceneReader =
// qp::QPCcsReader<HomeScene>;`.
//
// A class whose node needs more than create() and the common properties writes its own reader on
// QPReaderInstance and engine::layout::NodeReader, and registers it with QP_REGISTER_CCS_READER.
#include <type_traits>

#include "engine/core/Node.h"
#include "engine/layout/NodeReader.h"

namespace qp {

/// The one instance of a reader class: created on the first getInstance(), deleted by purge() (the next
/// getInstance() makes a new one). Nothing in the game purges its readers.
template <class Self>
class QPReaderInstance {
public:
    static Self* getInstance() {
        Self*& reader = slot();
        if (!reader) reader = new Self();
        return reader;
    }
    static void purge() {
        Self*& reader = slot();
        delete reader;
        reader = nullptr;
    }

private:
    static Self*& slot() {
        static Self* reader = nullptr;
        return reader;
    }
};

/// The reader of a layout-backed class T: makes the node with T::create() and applies the properties the
/// layout stores for every node (name, position, size, scale, ...). The loader adds the node's children
/// and binds its named callbacks.
template <class T>
class QPCcsReader : public engine::layout::NodeReader, public QPReaderInstance<QPCcsReader<T>> {
public:
    engine::Node* createNodeWithFlatBuffers(const engine::layout::fb::NodeTree* tree) override {
        static_assert(std::is_base_of_v<engine::Node, T>, "a layout-backed class is an engine node");
        T* node = T::create();
        if (!node) return nullptr;  // the loader logs the failed node and gives up the load
        engine::layout::NodeReader::applyCommonProperties(node, tree);
        return node;
    }
};

}  // namespace qp

/// At namespace scope: registers ReaderClass (which has a static getInstance()) under its own name.
#define QP_REGISTER_CCS_READER(ReaderClass) ENGINE_LAYOUT_REGISTER_READER(ReaderClass, ReaderClass::getInstance)

/// At namespace scope in the source file of the layout-backed class `Class`: declares ClassReader and
/// registers it as "ClassReader".
#define QP_CCS_READER(Class)                              \
    using Class##Reader = ::qp::QPCcsReader<Class>;       \
    QP_REGISTER_CCS_READER(Class##Reader)
