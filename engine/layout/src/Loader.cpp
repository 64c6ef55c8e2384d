/*
 * Turns layout files or bytes into node trees and timelines. The bytes go through decode, which
 * brings JSON and binary to one verified binary form; buildNode then walks it depth first, making
 * a node, applying its properties, binding its callback and adding its children. A nested file
 * sends buildNode back into loadFile with the same LoadContext, so the cycle and depth checks and
 * the stack of callback providers span a whole load. A failed child, class or nested file makes
 * the load return null, while a missing picture, skeleton or particle file is logged and leaves a
 * node in place.
 */
#include "engine/layout/Loader.h"

#include <algorithm>

#include "Pictures.h"
#include "Schema.h"
#include "Widgets.h"
#include "TimelineFromFile.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/layout/CallbackProvider.h"
#include "engine/layout/LayoutInfo.h"
#include "engine/layout/NodeReader.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonNode.h"

namespace engine::layout {

namespace {

std::string str(const flatbuffers::String* s) { return s ? s->str() : std::string(); }
Color4B color4(const fb::Color4* c, const Color4B& fallback) {
    return c ? Color4B(c->r(), c->g(), c->b(), c->a()) : fallback;
}

// One context lives for one top-level call. Both lists are used as stacks, pushed on the way down
// and popped on the way up; the raw node pointers are held alive by `keep` in buildNode.
struct LoadContext {
    std::vector<std::string> files;                                // nested files being loaded
    std::vector<std::pair<Node*, CallbackProvider*>> providers;    // enclosing custom-class nodes
};

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        log("layout: cannot find \"%s\"", path.c_str());
        return false;
    }
    bytes = files->getDataFromFile(path);
    if (bytes.empty()) {
        log("layout: \"%s\" is empty or unreadable", path.c_str());
        return false;
    }
    return true;
}

// Binary bytes of a layout in either format; `storage` keeps parsed JSON alive.
const fb::LayoutFile* decode(const uint8_t* data, size_t length, Format format, const std::string& name,
                             std::vector<uint8_t>& storage) {
    std::string error;
    if (format == Format::Json) {
        if (!detail::parseJson(reinterpret_cast<const char*>(data), length, storage, error)) {
            log("layout: \"%s\" is not a valid JSON layout: %s", name.c_str(), error.c_str());
            return nullptr;
        }
        // From here JSON is handled like a binary file, since parseJson left the compiled bytes in
        // `storage`. The returned table points into those bytes, so `storage` must outlive its
        // use; for binary input the same goes for `data`, unless alignedLayoutBytes had to copy
        // it.
        data = storage.data();
        length = storage.size();
    } else if (format != Format::Binary) {
        log("layout: \"%s\" has no layout extension (.csb, .json, .ExportJson)", name.c_str());
        return nullptr;
    } else {
        data = detail::alignedLayoutBytes(data, length, storage);
    }
    const fb::LayoutFile* file = detail::verifiedLayout(data, length, error);
    if (!file) log("layout: \"%s\": %s", name.c_str(), error.c_str());
    return file;
}

// ---- kinds --------------------------------------------------------------------------------------

void applySpriteOptions(Sprite* sprite, const fb::SpriteOptions* o, const std::string& name) {
    if (!o) return;
    if (auto* pic = o->picture()) detail::showPicture(sprite, str(pic->file()), str(pic->plist()), name);
    // Flags are switched on but not off: a false flag leaves what a custom reader set, since
    // applyKindOptions also calls this on a reader's finished sprite.
    if (o->flip_x()) sprite->setFlippedX(true);
    if (o->flip_y()) sprite->setFlippedY(true);
    if (o->greyscale()) sprite->setGreyscale(true);
}

// Needs a non-null `o`, which both callers check. Absent colours take defaults: white text, black
// outline, and a black shadow at alpha 128 of 255, about half opaque.
FontDefinition fontDefinition(const fb::TextOptions* o) {
    FontDefinition def;
    def.fontName = str(o->font());
    def.fontSize = o->font_size();
    def.color = color4(o->color(), Color4B::WHITE);
    // The casts copy numbers, so the schema's alignment values must match those of the engine
    // enums.
    def.alignment = static_cast<TextHAlignment>(o->h_align());
    def.vertAlignment = static_cast<TextVAlignment>(o->v_align());
    if (auto* b = o->box()) def.dimensions = Size(b->x(), b->y());
    if (o->outline_size() > 0) {
        def.outline = true;
        def.outlineSize = o->outline_size();
        def.outlineColor = color4(o->outline_color(), Color4B::BLACK);
    }
    if (o->shadow()) {
        def.shadow = true;
        if (auto* s = o->shadow_offset()) def.shadowOffset = Vec2(s->x(), s->y());
        def.shadowColor = color4(o->shadow_color(), Color4B(0, 0, 0, 128));
    }
    return def;
}

void applyTextOptions(Label* label, const fb::TextOptions* o) {
    if (o) label->initWithDefinition(str(o->text()), fontDefinition(o));
}

Node* createLabel(const fb::TextOptions* o) {
    return createObject<Label>([&](Label& label) {
        return label.initWithDefinition(o ? str(o->text()) : std::string(), o ? fontDefinition(o) : FontDefinition());
    });
}

Node* createSkeleton(const fb::SkeletonOptions* o, const std::string& name) {
    if (!o || !o->json() || !o->atlas()) {
        log("layout: %s: a skeleton node needs its json and atlas files", name.c_str());
        return nullptr;
    }
    auto* node = skeleton::SkeletonNode::createWithFiles(o->json()->str(), o->atlas()->str(), o->scale());
    if (!node) return nullptr;
    if (o->animation() && o->animation()->size()) node->setAnimation(0, o->animation()->str(), o->loop());
    return node;
}

const char* kindName(fb::NodeKind kind) { return fb::EnumNameNodeKind(kind); }

// The node of a built-in kind, before its common properties.
Node* createBuiltin(const fb::NodeTree* tree, const std::string& where) {
    switch (tree->kind()) {
    case fb::NodeKind::Node: return Node::create();
    case fb::NodeKind::Layer: return Layer::create();
    // White with no size is a starting point: applyCommonProperties sets the file's colour and
    // size afterwards.
    case fb::NodeKind::LayerColor: return LayerColor::create(Color4B::WHITE, 0, 0);
    case fb::NodeKind::Sprite: {
        Sprite* sprite = Sprite::create();
        applySpriteOptions(sprite, tree->options_as_SpriteOptions(), where);
        return sprite;
    }
    case fb::NodeKind::Label: return createLabel(tree->options_as_TextOptions());
    case fb::NodeKind::Skeleton: {
        Node* node = createSkeleton(tree->options_as_SkeletonOptions(), where);
        return node ? node : Node::create();  // a missing skeleton leaves an empty place, as a missing picture does
    }
    case fb::NodeKind::Particle: {
        auto* o = tree->options_as_ParticleOptions();
        Node* node = (o && o->file()) ? ParticleSystem::create(o->file()->str()) : nullptr;
        if (!node) log("layout: %s: particle file \"%s\" not loaded", where.c_str(), o ? str(o->file()).c_str() : "");
        return node ? node : Node::create();
    }
    default:
        break;
    }
    // Widget kinds come with the UI module; without it they are plain nodes.
    log("layout: %s: widget kind %s is made as a plain node (no UI module)", where.c_str(), kindName(tree->kind()));
    return Node::create();
}

// Options of the node's kind on a node a custom reader made, when the node is of that kind's class.
void applyKindOptions(Node* node, const fb::NodeTree* tree, const std::string& where) {
    switch (tree->kind()) {
    case fb::NodeKind::Sprite:
        // The cast covers a reader that made another class than the kind says; the options are
        // then skipped.
        if (auto* sprite = dynamic_cast<Sprite*>(node)) applySpriteOptions(sprite, tree->options_as_SpriteOptions(), where);
        break;
    case fb::NodeKind::Label:
        if (auto* label = dynamic_cast<Label*>(node)) applyTextOptions(label, tree->options_as_TextOptions());
        break;
    default:
        detail::applyWidgetOptions(node, tree, where);
        break;
    }
}

// Asks the nearest enclosing provider for the function by name and hands it to the node. Outer
// providers are not tried when that one has no such function, and then nothing is bound. Since
// buildNode calls this before pushing the node itself, a custom-class node's own callback is
// looked up in the provider around it.
void bindCallback(Node* node, const fb::NodeTree* tree, LoadContext& ctx, const std::string& where) {
    if (!tree->callback_name() || tree->callback_name()->size() == 0) return;
    if (tree->callback_type() == fb::CallbackType::None || ctx.providers.empty()) return;
    CallbackProvider* provider = ctx.providers.back().second;
    LayoutCallback cb;
    cb.type = static_cast<CallbackType>(tree->callback_type());
    cb.name = tree->callback_name()->str();
    cb.provider = provider;
    switch (cb.type) {
    case CallbackType::Click: cb.click = provider->onLocateClickCallback(cb.name); if (!cb.click) return; break;
    case CallbackType::Touch: cb.touch = provider->onLocateTouchCallback(cb.name); if (!cb.touch) return; break;
    case CallbackType::Event: cb.event = provider->onLocateCallback(cb.name); if (!cb.event) return; break;
    default: return;
    }
    // Widgets get the first chance; other nodes take the callback if they implement
    // CallbackReceiver.
    if (detail::bindWidgetCallback(node, cb, where)) return;
    if (auto* receiver = dynamic_cast<CallbackReceiver*>(node)) receiver->bindLayoutCallback(cb);
}

Node* loadFile(const std::string& path, LoadContext& ctx);

// Builds one node and everything below it, or returns null. The first source that applies is used:
// a nested file, then a custom class, then a widget kind, then a built-in kind. When a table has
// both a file and a class name, the file wins and no reader is called for that class name.
Node* buildNode(const fb::NodeTree* tree, LoadContext& ctx, const std::string& where) {
    Node* node = nullptr;
    bool nested = tree->file() && tree->file()->size();
    if (nested) {
        node = loadFile(tree->file()->str(), ctx);
        if (!node) {
            log("layout: %s: nested layout \"%s\" not loaded", where.c_str(), tree->file()->c_str());
            return nullptr;
        }
        NodeLayoutInfo& info = layoutInfoFor(node);
        info.fileRoot = true;
        info.file = tree->file()->str();
        // Keeps the nested file's own action tag before applyCommonProperties may replace it. If
        // the nested root has tag 7 and the including node 12, `fileActionTag` stays 7 and
        // `actionTag` becomes 12; an including tag of 0 leaves both at 7.
        info.fileActionTag = info.actionTag;
        // The including node's own fields go over the nested root.
        std::string className = info.className, custom = info.customProperty;
        NodeReader::applyCommonProperties(node, tree);
        // A class name from the nested root wins over the including node's, while a custom
        // property of the including node replaces the nested one.
        if (!className.empty()) info.className = className;
        if (!custom.empty() && (!tree->custom_property() || !tree->custom_property()->size())) info.customProperty = custom;
    } else if (tree->class_name() && tree->class_name()->size()) {
        std::string className = tree->class_name()->str();
        NodeReader* reader = ReaderRegistry::instance().readerForClass(className);
        if (!reader) {
            log("layout: %s: unknown class \"%s\" (no reader \"%sReader\")", where.c_str(), className.c_str(),
                className.c_str());
            return nullptr;
        }
        node = reader->createNodeWithFlatBuffers(tree);
        if (!node) {
            log("layout: %s: the reader of \"%s\" made no node", where.c_str(), className.c_str());
            return nullptr;
        }
        layoutInfoFor(node).className = className;
        // Kind options (a picture sets the size, a text resets the anchor), then the file's own values again.
        applyKindOptions(node, tree, where);
        NodeReader::applyCommonProperties(node, tree);
    } else if (detail::isWidgetKind(tree->kind()) && (node = detail::createWidget(tree, where))) {
        // made with its options and common properties
    } else {
        // Besides the plain kinds, this takes a widget kind for which createWidget returned null.
        node = createBuiltin(tree, where);
        if (!node) {
            log("layout: %s: cannot make a %s node", where.c_str(), kindName(tree->kind()));
            return nullptr;
        }
        NodeReader::applyCommonProperties(node, tree);
    }

    // Holds the node while provider lookups and child building run custom code that could drop it.
    RefPtr<Node> keep(node);
    bindCallback(node, tree, ctx, where);

    bool pushed = false;
    if (!nested && tree->class_name() && tree->class_name()->size()) {
        if (auto* provider = dynamic_cast<CallbackProvider*>(node)) {
            ctx.providers.emplace_back(node, provider);
            pushed = true;
        }
    }
    bool ok = true;
    if (auto* children = tree->children()) {
        for (const fb::NodeTree* childTree : *children) {
            if (!childTree) continue;
            Node* child = buildNode(childTree, ctx, where);
            if (!child) {
                ok = false;
                // Leaves the loop rather than the function, so a provider pushed above is still
                // popped. The null result then climbs through the callers: one unknown class deep
                // in a nested file fails the entire load.
                break;
            }
            detail::addLayoutChild(node, child);
        }
    }
    if (pushed) ctx.providers.pop_back();
    return ok ? node : nullptr;
}

Node* buildTree(const fb::LayoutFile* file, LoadContext& ctx, const std::string& name) {
    if (!file->root()) {
        log("layout: \"%s\" has no root node", name.c_str());
        return nullptr;
    }
    // The nodes of a file share this text as `where`, so log lines name the file, not the node.
    return buildNode(file->root(), ctx, "\"" + name + "\"");
}

// `storage` ends with this call, so the whole tree is built before it returns, and readers must
// not keep pointers to the tables they are given.
Node* loadData(const uint8_t* data, size_t length, Format format, const std::string& name, LoadContext& ctx) {
    std::vector<uint8_t> storage;
    const fb::LayoutFile* file = decode(data, length, format, name, storage);
    return file ? buildTree(file, ctx, name) : nullptr;
}

Node* loadFile(const std::string& path, LoadContext& ctx) {
    Format format = Loader::formatForPath(path);
    if (format == Format::None) {
        log("layout: \"%s\" has no layout extension (.csb, .json, .ExportJson)", path.c_str());
        return nullptr;
    }
    // Looks only at files still open above this one. A including B twice is fine, because B is
    // popped after the first time; A including B including A is refused.
    if (std::find(ctx.files.begin(), ctx.files.end(), path) != ctx.files.end()) {
        log("layout: \"%s\" includes itself", path.c_str());
        return nullptr;
    }
    // The outermost file counts too: with the limit of 16, a load started from a path may hold
    // that file and 15 below it. Bytes given to createNodeFromData are not counted, which leaves
    // room for 16 files.
    if (ctx.files.size() >= static_cast<size_t>(detail::kMaxFileDepth)) {
        log("layout: \"%s\": nested layouts deeper than %d", path.c_str(), detail::kMaxFileDepth);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) return nullptr;
    ctx.files.push_back(path);
    Node* node = loadData(bytes.data(), bytes.size(), format, path, ctx);
    ctx.files.pop_back();
    return node;
}

}  // namespace

// Only the text after the last dot counts, with exact case: "menu.v2.csb" is Binary, "menu.CSB" is
// None, and "ui.d/menu" gives "d/menu", also None.
Format Loader::formatForPath(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return Format::None;
    std::string ext = path.substr(dot + 1);
    if (ext == "csb") return Format::Binary;
    if (ext == "json" || ext == "ExportJson") return Format::Json;
    return Format::None;
}

Node* Loader::createNode(const std::string& path) {
    LoadContext ctx;
    return loadFile(path, ctx);
}

Node* Loader::createNode(const std::string& path, const Size& size) {
    Node* node = createNode(path);
    // A zero size means the file's own size is kept. Otherwise the layout pass must follow the
    // resize, so that placed children are worked out against the new size.
    if (node && !(size == Size::ZERO)) {
        node->setContentSize(size);
        ui::Helper::doLayout(node);
    }
    return node;
}

Node* Loader::createNodeFromData(const uint8_t* data, size_t length, Format format, const std::string& name) {
    LoadContext ctx;
    return loadData(data, length, format, name, ctx);
}

Timeline* Loader::createTimeline(const std::string& path) {
    Format format = formatForPath(path);
    if (format == Format::None) {
        log("layout: \"%s\" has no layout extension (.csb, .json, .ExportJson)", path.c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) return nullptr;
    return createTimelineFromData(bytes.data(), bytes.size(), format, path);
}

// Runs the same decode as node loading, so the whole file must verify, but builds no nodes.
Timeline* Loader::createTimelineFromData(const uint8_t* data, size_t length, Format format, const std::string& name) {
    std::vector<uint8_t> storage;
    const fb::LayoutFile* file = decode(data, length, format, name, storage);
    if (!file) return nullptr;
    return Timeline::create(detail::timelineData(file->timeline()));
}

}  // namespace engine::layout
