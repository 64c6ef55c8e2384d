/*
 * Poses an animated skeleton and draws it as textured triangles inside a scene node. Both creation
 * routes end in initWithData, which builds the skeleton and its animation state, stores one
 * texture per atlas page and schedules updates. Each update advances the animation, applies it to
 * the skeleton and recomputes world transforms; draw then walks the draw order and submits the
 * visible slots one by one. The posing, slot and drawing methods use _skeleton without a check, so
 * they need an init that succeeded.
 */
#include "engine/skeleton/SkeletonNode.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine::skeleton {

namespace {

// Colours arrive already multiplied by alpha, which is why Additive and Screen take the source
// with factor ONE. With Multiply, a fully transparent pixel (colour 0, alpha 0) leaves the
// background at full strength. Normal and any unlisted value fall through to premultiplied alpha
// blending.
BlendFunc blendFor(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive: return {BlendFactor::ONE, BlendFactor::ONE};
        case BlendMode::Multiply: return {BlendFactor::DST_COLOR, BlendFactor::ONE_MINUS_SRC_ALPHA};
        case BlendMode::Screen: return {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_COLOR};
        case BlendMode::Normal: break;
    }
    return BlendFunc::ALPHA_PREMULTIPLIED;
}

// Clamping first keeps the cast in range, and adding 0.5 rounds to nearest: 0.5 gives 128, while
// 1.0 gives 255.5 and truncates to 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(clampf(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Texture2D* loadPage(const std::string& path, const AtlasPage& page) {
    // Nodes of one skeleton share the decoded page until one of them swaps it; the page's sampling is
    // its own, so sprites of the same picture keep theirs.
    Texture2D::TexParams p;
    // Only Nearest maps to NEAREST; any other atlas filter value becomes LINEAR.
    p.minFilter = page.minFilter == AtlasFilter::Nearest ? Texture2D::Filter::NEAREST : Texture2D::Filter::LINEAR;
    p.magFilter = page.magFilter == AtlasFilter::Nearest ? Texture2D::Filter::NEAREST : Texture2D::Filter::LINEAR;
    p.wrapS = page.repeatX ? Texture2D::Wrap::REPEAT : Texture2D::Wrap::CLAMP_TO_EDGE;
    p.wrapT = page.repeatY ? Texture2D::Wrap::REPEAT : Texture2D::Wrap::CLAMP_TO_EDGE;
    Texture2D* tex = TextureCache::getInstance()->addImage(path, p);
    if (!tex) log("skeleton: cannot load atlas page \"%s\"", path.c_str());
    return tex;
}

}  // namespace

SkeletonNode::SkeletonNode() = default;
SkeletonNode::~SkeletonNode() = default;

SkeletonNode* SkeletonNode::createWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    return createObject<SkeletonNode>([&](SkeletonNode& o) { return o.initWithFiles(jsonFile, atlasFile, scale); });
}

SkeletonNode* SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data, std::shared_ptr<const Atlas> atlas,
                                           const std::vector<Texture2D*>& pageTextures) {
    // The lambda moves both pointers out of the parameters, so it can do its work only once; a
    // second run would pass null data.
    return createObject<SkeletonNode>([&](SkeletonNode& o) { return o.initWithData(std::move(data), std::move(atlas), pageTextures); });
}

bool SkeletonNode::initWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    FileUtils* fu = FileUtils::getInstance();
    std::string jsonPath = fu->fullPathForFilename(jsonFile);
    std::string atlasPath = fu->fullPathForFilename(atlasFile);
    if (jsonPath.empty() || !fu->isFileExist(jsonPath)) {
        log("skeleton: no skeleton file \"%s\"", jsonFile.c_str());
        return false;
    }
    if (atlasPath.empty() || !fu->isFileExist(atlasPath)) {
        log("skeleton: no atlas file \"%s\"", atlasFile.c_str());
        return false;
    }
    auto data = SkeletonData::readJson(fu->getStringFromFile(jsonPath), scale, jsonFile);
    if (!data) return false;
    auto slash = jsonPath.find_last_of('/');
    std::string base = slash == std::string::npos ? jsonPath : jsonPath.substr(slash + 1);
    // Only the last extension is dropped: "anim/hero.v2.json" gives base "hero.v2.json" and name
    // "hero.v2". The name is set here because initWithData takes the data as const.
    data->name = base.substr(0, base.find_last_of('.'));
    auto aslash = atlasPath.find_last_of('/');
    // The directory prefix keeps its trailing slash, so "ui/hero.atlas" passes "ui/"; a path
    // without a slash passes an empty prefix.
    auto atlas = Atlas::parse(fu->getStringFromFile(atlasPath),
                              aslash == std::string::npos ? std::string() : atlasPath.substr(0, aslash + 1), atlasFile);
    if (!atlas) return false;
    std::vector<Texture2D*> pages;
    std::vector<std::string> files = atlas->pageFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        Texture2D* page = loadPage(files[i], atlas->pages()[i]);
        // A failed page is pushed as null so that later textures keep the index of their atlas
        // page. Loading goes on, and draw skips regions on the null page.
        pages.push_back(page);
        // A page without a size line takes the size of its picture.
        if (page && atlas->pages()[i].width <= 0 &&
            !atlas->setPageSize(i, page->getPixelsWide(), page->getPixelsHigh(), atlasFile))
            return false;
    }
    return initWithData(std::move(data), std::move(atlas), pages);
}

bool SkeletonNode::initWithData(std::shared_ptr<const SkeletonData> data, std::shared_ptr<const Atlas> atlas,
                                const std::vector<Texture2D*>& pageTextures) {
    if (!data || !atlas) {
        ENGINE_MISUSE("SkeletonNode needs skeleton data and an atlas");
        return false;
    }
    if (!Node::init()) return false;
    _atlas = std::move(atlas);
    // The data pointer is copied rather than moved, since the animation state below needs the same
    // data.
    _skeleton = std::make_unique<Skeleton>(data);
    _skeleton->setAtlas(_atlas);
    _state = std::make_unique<AnimationState>(data);
    _pages.assign(_atlas->pages().size(), nullptr);
    // The page count comes from the atlas: surplus textures are ignored and missing ones stay
    // null. With three pages and two textures, page 2 is null.
    for (size_t i = 0; i < _pages.size() && i < pageTextures.size(); ++i) _pages[i] = pageTextures[i];
    scheduleUpdate();
    return true;
}

// The order matters: time advances before the pose is applied, and world transforms are computed
// last so that they reflect the new pose.
void SkeletonNode::update(float dt) {
    _state->update(dt);
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

// World transforms are refreshed at once, so queries made before the next update see the setup
// pose. The animation state is left alone, and the next update applies it again.
void SkeletonNode::setToSetupPose() {
    _skeleton->setToSetupPose();
    _skeleton->updateWorldTransform();
}

// The node's own transform is not applied to the result. An unknown bone is logged and yields a
// default Vec2.
Vec2 SkeletonNode::getBoneWorldPosition(const std::string& boneName) {
    Bone* b = _skeleton->findBone(boneName);
    if (!b) {
        log("skeleton: no bone \"%s\"", boneName.c_str());
        return {};
    }
    return b->getWorldPosition();
}

bool SkeletonNode::setSlotColor(const std::string& slotName, const Color4F& color) {
    Slot* s = _skeleton->findSlot(slotName);
    if (!s) {
        log("skeleton: no slot \"%s\"", slotName.c_str());
        return false;
    }
    // Stored without clamping; draw clamps only the final product, so a component of 2.0 can
    // offset a factor of 0.5 elsewhere.
    s->color = color;
    return true;
}

bool SkeletonNode::setSlotAlpha(const std::string& slotName, float alpha) {
    Slot* s = _skeleton->findSlot(slotName);
    if (!s) {
        log("skeleton: no slot \"%s\"", slotName.c_str());
        return false;
    }
    s->color.a = clampf(alpha, 0.0f, 1.0f);
    return true;
}

// Returns x, y pairs, or an empty vector without logging when the slot is unknown.
std::vector<float> SkeletonNode::getAttachmentVertices(const std::string& slotName) {
    std::vector<float> out;
    if (Slot* s = _skeleton->findSlot(slotName)) _skeleton->computeWorldVertices(*s, out);
    return out;
}

// The skeleton's box is mapped through the node's transform into the parent's space.
Rect SkeletonNode::getBoundingBox() const {
    return getNodeToParentTransform().transformRect(_skeleton->getBoundingBox());
}

Texture2D* SkeletonNode::getPageTexture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= _pages.size()) return nullptr;
    return _pages[static_cast<size_t>(page)].get();
}

bool SkeletonNode::setPageTexture(int page, Texture2D* texture) {
    if (page < 0 || static_cast<size_t>(page) >= _pages.size()) {
        log("skeleton: no atlas page %d", page);
        return false;
    }
    // Replaces the entry for this node only. A null texture is accepted and makes draw skip every
    // attachment on that page.
    _pages[static_cast<size_t>(page)] = texture;
    return true;
}

bool SkeletonNode::setPageTexture(const std::string& pageName, Texture2D* texture) {
    int page = _atlas->findPage(pageName);
    if (page < 0) {
        log("skeleton: no atlas page \"%s\"", pageName.c_str());
        return false;
    }
    return setPageTexture(page, texture);
}

void SkeletonNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    (void)flags;
    if (!renderer) return;
    const Color3B nodeColor = getDisplayedColor();
    const float nodeAlpha = getDisplayedOpacity() / 255.0f;
    const Color4F& skColor = _skeleton->color;
    const uint32_t renderFlags = _greyscale ? static_cast<uint32_t>(RENDER_GREYSCALE) : 0u;
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    // Refilled for each slot, so the renderer must have finished with the pointer when
    // drawTriangles returns.
    std::vector<Vertex> verts;
    auto& slots = _skeleton->getSlots();
    for (int index : _skeleton->getDrawOrder()) {
        const Slot& slot = slots[static_cast<size_t>(index)];
        const Attachment* att = slot.getAttachment();
        if (!att || att->type == AttachmentType::BoundingBox) continue;
        const AtlasRegion* region = _atlas->findRegion(att->path);
        if (!region) continue;
        Texture2D* tex = getPageTexture(region->page);
        if (!tex) continue;
        // Opacities multiply: node 0.5 and slot 0.5, with the others at 1, give 0.25. A white tint
        // then becomes 64 in all four channels.
        float a = nodeAlpha * skColor.a * slot.color.a * att->color.a;
        // With premultiplied colour, zero alpha also zeroes red, green and blue, so the slot would
        // add nothing.
        if (a <= 0) continue;
        float r = nodeColor.r / 255.0f * skColor.r * slot.color.r * att->color.r;
        float g = nodeColor.g / 255.0f * skColor.g * slot.color.g * att->color.g;
        float b = nodeColor.b / 255.0f * skColor.b * slot.color.b * att->color.b;
        // Page textures hold premultiplied pixels, so the vertex colour is premultiplied too.
        Color4B c(toByte(r * a), toByte(g * a), toByte(b * a), toByte(a));
        _skeleton->computeWorldVertices(slot, _scratchVertices);
        computeAttachmentUVs(*att, region, _scratchUVs);
        size_t n = _scratchVertices.size() / 2;
        // Both buffers hold two floats per vertex; too few UVs would make the loop below read past
        // the end.
        if (n == 0 || _scratchUVs.size() < n * 2) continue;
        verts.resize(n);
        for (size_t i = 0; i < n; ++i) {
            verts[i].x = _scratchVertices[i * 2];
            verts[i].y = _scratchVertices[i * 2 + 1];
            verts[i].z = 0;
            verts[i].u = _scratchUVs[i * 2];
            verts[i].v = _scratchUVs[i * 2 + 1];
            verts[i].color = c;
        }
        BlendFunc blend = blendFor(slot.getData().blend);
        if (att->type == AttachmentType::Region) {
            // A region is drawn as four corners whatever n is, with kQuad splitting it along the
            // diagonal from 0 to 2. Other attachment types bring their own index list.
            renderer->drawTriangles(transform, verts.data(), 4, kQuad, 6, tex, blend, renderFlags);
        } else {
            renderer->drawTriangles(transform, verts.data(), n, att->triangles.data(), att->triangles.size(), tex,
                                    blend, renderFlags);
        }
    }
}

}  // namespace engine::skeleton
