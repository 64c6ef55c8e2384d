/*
 * Poses a skeleton and turns it into drawable geometry: local bone values become world matrices,
 * and the attachments in the slots become world vertices and texture coordinates. Bones and slots
 * point into the shared skeleton data and into the skeleton's own vectors, which the constructor
 * sizes before it links them. After a bone's values or the skeleton's position or scale change,
 * updateWorldTransform has to run before vertices, bounds or world queries are read, because those
 * use the stored matrices. Attachments are looked up in the current skin first, then in the
 * default one.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine::skeleton {

namespace {
float cosDeg(float d) { return std::cos(degreesToRadians(d)); }
float sinDeg(float d) { return std::sin(degreesToRadians(d)); }
}  // namespace

// ---- Bone ----

void Bone::setToSetupPose() {
    x = _data->x;
    y = _data->y;
    rotation = _data->rotation;
    scaleX = _data->scaleX;
    scaleY = _data->scaleY;
    shearX = _data->shearX;
    shearY = _data->shearY;
}

// Reads the parent's world matrix as it stands, so the parent must have been updated earlier in
// the same pass. The skeleton's scale and position enter at a root bone and reach the children
// through their parents.
void Bone::updateWorldTransform(const Skeleton& sk) {
    // The local matrix: x axis turned by rotation + shearX and scaled by scaleX, y axis turned by
    // rotation + 90 + shearY and scaled by scaleY.
    float la = cosDeg(rotation + shearX) * scaleX, lc = sinDeg(rotation + shearX) * scaleX;
    float lb = cosDeg(rotation + 90 + shearY) * scaleY, ld = sinDeg(rotation + 90 + shearY) * scaleY;
    if (!_parent) {
        // A root bone returns before the switch, so its transform mode has no effect. A negative
        // skeleton scale flips the whole figure here.
        _a = la * sk.scaleX;
        _b = lb * sk.scaleX;
        _c = lc * sk.scaleY;
        _d = ld * sk.scaleY;
        _worldX = x * sk.scaleX + sk.x;
        _worldY = y * sk.scaleY + sk.y;
        return;
    }
    float pa = _parent->_a, pb = _parent->_b, pc = _parent->_c, pd = _parent->_d;
    // The position uses the parent's full matrix, before the switch alters pa to pd. A transform
    // mode thus changes a bone's axes but never where it sits.
    _worldX = pa * x + pb * y + _parent->_worldX;
    _worldY = pc * x + pd * y + _parent->_worldY;

    switch (_data->transformMode) {
        case TransformMode::Normal:
            break;
        case TransformMode::OnlyTranslation:
            // Only the skeleton's own scale (and flip) applies.
            pa = sk.scaleX; pb = 0; pc = 0; pd = sk.scaleY;
            break;
        case TransformMode::NoRotationOrReflection: {
            // The parent's axis lengths without its rotation (nor a reflection).
            float sx = std::sqrt(pa * pa + pc * pc), sy = std::sqrt(pb * pb + pd * pd);
            // Square roots lose the sign, so the skeleton's flip is put back by hand. A parent
            // turned by 90 degrees with scales 2 and 3 has pa 0, pc 2, pb -3, pd 0, and becomes pa
            // 2, pd 3.
            pa = sx * (sk.scaleX < 0 ? -1.f : 1.f); pb = 0; pc = 0; pd = sy * (sk.scaleY < 0 ? -1.f : 1.f);
            break;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            // The parent's rotation with unit axes; NoScale keeps a reflection.
            float len = std::sqrt(pa * pa + pc * pc);
            // A parent whose x axis has collapsed to nothing has no direction; it counts as
            // unrotated, which also avoids a division by zero.
            float ca = len > 1e-6f ? pa / len : 1, sa = len > 1e-6f ? pc / len : 0;
            float reflect = 1;
            // A negative determinant means the parent mirrors. With parent scales 2 and -3 it is
            // -6, so NoScale gives pd -1 and NoScaleOrReflection gives 1.
            if (_data->transformMode == TransformMode::NoScale && pa * pd - pb * pc < 0) reflect = -1;
            pa = ca; pc = sa; pb = -sa * reflect; pd = ca * reflect;
            break;
        }
    }
    _a = pa * la + pb * lc;
    _b = pa * lb + pb * ld;
    _c = pc * la + pd * lc;
    _d = pc * lb + pd * ld;
}

float Bone::getWorldRotationX() const { return radiansToDegrees(std::atan2(_c, _a)); }
// An axis length carries no sign, so a mirrored bone still reports a positive scale.
float Bone::getWorldScaleX() const { return std::sqrt(_a * _a + _c * _c); }
float Bone::getWorldScaleY() const { return std::sqrt(_b * _b + _d * _d); }

// Applies the inverse of the bone's matrix. With a 2, d 4, b and c 0 and the bone at (10, 10), the
// point (14, 18) gives (2, 2). A bone squashed flat has no inverse and yields a default Vec2.
Vec2 Bone::worldToLocal(const Vec2& p) const {
    float det = _a * _d - _b * _c;
    if (std::fabs(det) < 1e-12f) return {};
    float dx = p.x - _worldX, dy = p.y - _worldY;
    return {(dx * _d - dy * _b) / det, (dy * _a - dx * _c) / det};
}

// ---- Skeleton ----

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    // Sized before any pointer into it is taken; resizing the vector later would leave the parent
    // and slot links dangling.
    _bones.resize(_data->bones.size());
    for (size_t i = 0; i < _bones.size(); ++i) {
        Bone& b = _bones[i];
        b._data = &_data->bones[i];
        b._parent = b._data->parent >= 0 ? &_bones[static_cast<size_t>(b._data->parent)] : nullptr;
    }
    _slots.resize(_data->slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) {
        _slots[i]._data = &_data->slots[i];
        _slots[i]._bone = &_bones[static_cast<size_t>(_data->slots[i].bone)];
    }
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (auto& b : _bones) b.setToSetupPose();
}

// Also restores the data's slot order as draw order. Attachments are resolved through the current
// skin, so a skin chosen beforehand takes effect here.
void Skeleton::setSlotsToSetupPose() {
    _drawOrder.resize(_slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) {
        _drawOrder[i] = static_cast<int>(i);
        Slot& s = _slots[i];
        s.color = s._data->color;
        setSlotAttachment(s, s._data->attachment);
    }
}

// One pass is enough because the JSON reader accepts a parent only if it was listed before its
// child.
void Skeleton::updateWorldTransform() {
    for (auto& b : _bones) b.updateWorldTransform(*this);
}

Bone* Skeleton::findBone(const std::string& name) {
    int i = _data->findBone(name);
    return i < 0 ? nullptr : &_bones[static_cast<size_t>(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int i = _data->findSlot(name);
    return i < 0 ? nullptr : &_slots[static_cast<size_t>(i)];
}

// An empty order restores the setup order, and one of the wrong length is ignored. Only the length
// is checked, so the entries must be a permutation of the slot indices.
void Skeleton::setDrawOrder(const std::vector<int>& order) {
    if (order.empty()) {
        for (size_t i = 0; i < _drawOrder.size(); ++i) _drawOrder[i] = static_cast<int>(i);
        return;
    }
    if (order.size() != _slots.size()) return;
    _drawOrder = order;
}

// An empty name drops the skin but leaves the slots showing what they show. An unknown name
// changes nothing.
bool Skeleton::setSkin(const std::string& name) {
    if (name.empty()) {
        _skin = nullptr;
        return true;
    }
    const Skin* skin = _data->findSkin(name);
    if (!skin) {
        log("skeleton: no skin \"%s\"", name.c_str());
        return false;
    }
    _skin = skin;
    // Slots keep their attachment names; they now show that name from the new skin when it has one.
    for (auto& s : _slots)
        if (!s._attachmentName.empty()) {
            // A name found in neither skin keeps its old picture. Slots without a name are passed
            // over, so setSlotsToSetupPose is what fills those.
            if (const Attachment* a = getAttachment(s._data->index, s._attachmentName)) s._attachment = a;
        }
    return true;
}

const Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (name.empty()) return nullptr;
    if (_skin)
        if (const Attachment* a = _skin->find(slotIndex, name)) return a;
    if (const Skin* d = _data->defaultSkin()) return d->find(slotIndex, name);
    return nullptr;
}

// A failed lookup clears both the pointer and the name, so the two agree.
void Skeleton::setSlotAttachment(Slot& slot, const std::string& name) {
    slot._attachment = getAttachment(slot._data->index, name);
    slot._attachmentName = slot._attachment ? name : std::string();
}

// Checks both names before touching the slot, so a failure leaves it as it was; an empty
// attachment name hides the slot.
bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) {
        log("skeleton: no slot \"%s\"", slotName.c_str());
        return false;
    }
    if (!attachmentName.empty() && !getAttachment(slot->_data->index, attachmentName)) {
        log("skeleton: slot \"%s\" has no attachment \"%s\"", slotName.c_str(), attachmentName.c_str());
        return false;
    }
    setSlotAttachment(*slot, attachmentName);
    return true;
}

const AtlasRegion* Skeleton::findRegion(const Attachment& attachment) const {
    return _atlas ? _atlas->findRegion(attachment.path) : nullptr;
}

// Leaves x, y pairs in out: four corners for a region, vertexCount pairs for other types, and
// nothing for an empty slot.
void Skeleton::computeWorldVertices(const Slot& slot, std::vector<float>& out) const {
    out.clear();
    const Attachment* att = slot._attachment;
    if (!att) return;
    const Bone& bone = *slot._bone;
    if (att->type == AttachmentType::Region) {
        // The trimmed picture sits inside the attachment's box where the atlas says.
        float origW = 1, origH = 1, offX = 0, offY = 0, regW = 1, regH = 1;
        if (const AtlasRegion* r = findRegion(*att); r && r->originalWidth > 0 && r->originalHeight > 0) {
            origW = static_cast<float>(r->originalWidth);
            origH = static_cast<float>(r->originalHeight);
            offX = static_cast<float>(r->offsetX);
            offY = static_cast<float>(r->offsetY);
            regW = static_cast<float>(r->width);
            regH = static_cast<float>(r->height);
        }
        // Units per atlas pixel. Width 100 from an original 50 pixels gives 2; offset 5 and packed
        // width 40 then span x from -40 to 40. Without an atlas region the defaults of 1 span the
        // full box.
        float rsx = att->width * att->scaleX / origW, rsy = att->height * att->scaleY / origH;
        float x0 = -att->width * 0.5f * att->scaleX + offX * rsx;
        float y0 = -att->height * 0.5f * att->scaleY + offY * rsy;
        float x1 = x0 + regW * rsx, y1 = y0 + regH * rsy;
        float cs = cosDeg(att->rotation), sn = sinDeg(att->rotation);
        // The corner order must match the one in computeAttachmentUVs.
        const float corners[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
        out.resize(8);
        for (int i = 0; i < 4; ++i) {
            float lx = corners[i * 2], ly = corners[i * 2 + 1];
            Vec2 p{cs * lx - sn * ly + att->x, sn * lx + cs * ly + att->y};
            Vec2 w = bone.localToWorld(p);
            out[static_cast<size_t>(i) * 2] = w.x;
            out[static_cast<size_t>(i) * 2 + 1] = w.y;
        }
        return;
    }
    out.resize(static_cast<size_t>(att->vertexCount) * 2);
    if (!att->weighted) {
        for (int i = 0; i < att->vertexCount; ++i) {
            Vec2 w = bone.localToWorld({att->vertices[static_cast<size_t>(i) * 2], att->vertices[static_cast<size_t>(i) * 2 + 1]});
            out[static_cast<size_t>(i) * 2] = w.x;
            out[static_cast<size_t>(i) * 2 + 1] = w.y;
        }
        return;
    }
    // Weighted data is a run of records: a bone count, then bone index, x, y and weight for each
    // bone. The vertex is the weighted sum of its place under each bone.
    size_t k = 0;
    for (int i = 0; i < att->vertexCount; ++i) {
        int n = static_cast<int>(att->vertices[k++]);
        float wx = 0, wy = 0;
        for (int j = 0; j < n; ++j, k += 4) {
            const Bone& b = _bones[static_cast<size_t>(att->vertices[k])];
            Vec2 p = b.localToWorld({att->vertices[k + 1], att->vertices[k + 2]});
            wx += p.x * att->vertices[k + 3];
            wy += p.y * att->vertices[k + 3];
        }
        out[static_cast<size_t>(i) * 2] = wx;
        out[static_cast<size_t>(i) * 2 + 1] = wy;
    }
}

Rect Skeleton::getBoundingBox() const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    std::vector<float> v;
    for (const Slot& s : _slots) {
        if (!s._attachment || s._attachment->type == AttachmentType::BoundingBox) continue;
        computeWorldVertices(s, v);
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            minX = std::min(minX, v[i]);
            maxX = std::max(maxX, v[i]);
            minY = std::min(minY, v[i + 1]);
            maxY = std::max(maxY, v[i + 1]);
        }
    }
    // Still inverted when no vertex was seen, so there is nothing to bound.
    if (minX > maxX) return Rect::ZERO;
    return {minX, minY, maxX - minX, maxY - minY};
}

void computeAttachmentUVs(const Attachment& att, const AtlasRegion* r, std::vector<float>& out) {
    float u = 0, v = 0, u2 = 1, v2 = 1;
    bool rotate = false;
    if (r) {
        u = r->u; v = r->v; u2 = r->u2; v2 = r->v2;
        rotate = r->rotate;
    }
    out.clear();
    if (att.type == AttachmentType::Region) {
        // Rotated regions are stored a quarter turn counter-clockwise: the picture's top edge runs up
        // the packed rectangle's left side.
        if (rotate) out = {u2, v2, u, v2, u, v, u2, v};
        else out = {u, v2, u, v, u2, v, u2, v2};
        return;
    }
    if (att.type != AttachmentType::Mesh) return;
    out.resize(att.regionUVs.size());
    float w = u2 - u, h = v2 - v;
    for (size_t i = 0; i + 1 < att.regionUVs.size(); i += 2) {
        float su = att.regionUVs[i], sv = att.regionUVs[i + 1];
        if (rotate) {
            // With u 0 to 0.5 and v 0 to 1, the picture's top left (0, 0) maps to (0, 1) and its
            // top right (1, 0) to (0, 0).
            out[i] = u + sv * w;
            out[i + 1] = v + h - su * h;
        } else {
            out[i] = u + su * w;
            out[i + 1] = v + sv * h;
        }
    }
}

}  // namespace engine::skeleton
