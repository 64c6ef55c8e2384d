/*
 * Poses a skeleton loaded from a JSON file and an atlas, and checks the numbers that come out. The
 * tests start from the setup pose and follow the data through bone world transforms, attachment
 * vertices, texture coordinates and the bounding box. Slots choose which attachment is shown, so
 * swapping one changes both the vertices and the box. Bone fields edited by hand reach the world
 * values through updateWorldTransform().
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

std::string fixture(const std::string& name) { return std::string(ND_SOURCE_DIR) + "/tests/engine/skeleton/fixtures/" + name; }

// Compares flat x, y lists. The size check comes first because it returns from this helper on a
// mismatch, which keeps the loop from indexing past the shorter list; the calling test still goes
// on.
void expectPoints(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << "coordinate " << i;
}

// GoogleTest builds a new Hero for each test, so pose changes don't leak between them. Members
// initialise in declaration order: data must stay above skeleton, which is built from it.
struct Hero : ::testing::Test {
    std::shared_ptr<SkeletonData> data = SkeletonData::readJsonFile(fixture("hero.json"));
    std::shared_ptr<Atlas> atlas = Atlas::readFile(fixture("hero.atlas"));
    Skeleton skeleton{data};
    void SetUp() override {
        ASSERT_TRUE(data && atlas);
        skeleton.setAtlas(atlas);
    }
};

}  // namespace

TEST_F(Hero, BonesChainTheirWorldTransforms) {
    Bone* body = skeleton.findBone("body");
    Bone* head = skeleton.findBone("head");
    Bone* arm = skeleton.findBone("arm");
    ASSERT_TRUE(body && head && arm);
    EXPECT_EQ(skeleton.findBone("tail"), nullptr);
    EXPECT_TRUE(head->getWorldPosition().fuzzyEquals({0, 120}, 1e-3f));
    EXPECT_NEAR(head->getWorldRotationX(), 0, 1e-3);
    EXPECT_TRUE(arm->getWorldPosition().fuzzyEquals({20, 100}, 1e-3f));
    EXPECT_NEAR(arm->getWorldRotationX(), 45, 1e-3);
    EXPECT_TRUE(arm->worldToLocal(arm->localToWorld({3, -7})).fuzzyEquals({3, -7}, 1e-3f));

    // The root's placement and a flip carry through every bone.
    skeleton.x = 100;
    skeleton.scaleX = -1;
    // Unrotated, the body holds the head 80 along x instead of 80 up; the flip mirrors that,
    // giving x = 100 - 80 = 20, and y stays at 40.
    body->rotation = 0;
    skeleton.updateWorldTransform();
    EXPECT_TRUE(head->getWorldPosition().fuzzyEquals({20, 40}, 1e-3f));

    // A bone that takes only its parent's translation keeps its own rotation.
    const char* json = R"({"bones": [ {"name": "root", "rotation": 90, "scaleX": 2, "scaleY": 2},
        {"name": "free", "parent": "root", "x": 10, "rotation": 30, "transform": "onlyTranslation"},
        {"name": "tied", "parent": "root", "x": 10, "rotation": 30} ]})";
    auto d = SkeletonData::readJson(json);
    ASSERT_TRUE(d);
    Skeleton s(d);
    // The root doubles the offset of 10 and turns it by 90 degrees, giving (0, 20) for the free
    // bone. The tied one also inherits the rotation, 90 + 30 = 120, and the scale of 2.
    EXPECT_TRUE(s.findBone("free")->getWorldPosition().fuzzyEquals({0, 20}, 1e-3f));
    EXPECT_NEAR(s.findBone("free")->getWorldRotationX(), 30, 1e-3);
    EXPECT_NEAR(s.findBone("free")->getWorldScaleX(), 1, 1e-3);
    EXPECT_NEAR(s.findBone("tied")->getWorldRotationX(), 120, 1e-3);
    EXPECT_NEAR(s.findBone("tied")->getWorldScaleX(), 2, 1e-3);
}

TEST_F(Hero, RegionAndMeshWorldVertices) {
    std::vector<float> v;
    Slot* head = skeleton.findSlot("head");
    ASSERT_TRUE(head);
    skeleton.computeWorldVertices(*head, v);
    // Region corners run bottom-left, top-left, top-right, bottom-right.
    expectPoints(v, {-20, 120, -20, 160, 20, 160, 20, 120});

    // A trimmed region covers only its kept pixels inside the attachment's box.
    ASSERT_TRUE(skeleton.setAttachment("head", "head-sad"));
    EXPECT_EQ(head->getAttachmentName(), "head-sad");
    skeleton.computeWorldVertices(*head, v);
    expectPoints(v, {-18, 124, -18, 154, 18, 154, 18, 124});

    skeleton.computeWorldVertices(*skeleton.findSlot("cape"), v);
    expectPoints(v, {30, 40, -30, 40, -30, 100, 30, 100});

    // Weighted vertices blend the positions their bones give them.
    skeleton.computeWorldVertices(*skeleton.findSlot("sleeve"), v);
    // The second vertex lies 50 along the arm, which starts at (20, 100) and points 45 degrees up:
    // 20 + 35.3553 and 100 + 35.3553.
    expectPoints(v, {0, 40, 55.3553f, 135.3553f, 1.4645f, 73.5355f});

    // v still holds the sleeve's numbers here, so this also shows that old output is cleared.
    skeleton.computeWorldVertices(*skeleton.findSlot("hat"), v);
    EXPECT_TRUE(v.empty()) << "an empty slot has no vertices";
}

TEST_F(Hero, TextureCoordinatesFollowTheAtlas) {
    std::vector<float> uv;
    // Looked up by slot index and name, which works although the hat slot shows nothing in the
    // setup pose.
    const Attachment* hat = skeleton.getAttachment(2, "hat");
    ASSERT_TRUE(hat);
    const AtlasRegion* r = skeleton.findRegion(*hat);
    ASSERT_TRUE(r && r->rotate);
    computeAttachmentUVs(*hat, r, uv);
    // Bottom-left of the picture is the bottom-right of its rotated rectangle on the page.
    expectPoints(uv, {r->u2, r->v2, r->u, r->v2, r->u, r->v, r->u2, r->v});

    const Attachment* cape = skeleton.getAttachment(3, "cape");
    ASSERT_TRUE(cape);
    const AtlasRegion* cr = skeleton.findRegion(*cape);
    ASSERT_TRUE(cr);
    computeAttachmentUVs(*cape, cr, uv);
    expectPoints(uv, {0, 1, 0.5f, 1, 0.5f, 0.5f, 0, 0.5f});
}

TEST_F(Hero, AttachmentsSlotsAndBoundingBox) {
    Rect box = skeleton.getBoundingBox();
    // The box encloses all shown attachments: the cape gives the left edge, the sleeve the right
    // and the head the top.
    EXPECT_NEAR(box.getMinX(), -30, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 55.3553, 1e-3);
    EXPECT_NEAR(box.getMinY(), 40, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 160, 1e-3);

    ndtest::LogCapture logs;
    EXPECT_FALSE(skeleton.setAttachment("tail", "x"));
    EXPECT_TRUE(logs.contains("no slot \"tail\""));
    EXPECT_FALSE(skeleton.setAttachment("head", "hat"));
    EXPECT_TRUE(logs.contains("has no attachment \"hat\""));
    EXPECT_EQ(skeleton.findSlot("head")->getAttachmentName(), "head") << "a failed swap leaves the slot as it was";

    EXPECT_TRUE(skeleton.setAttachment("hat", "hat"));
    EXPECT_NEAR(skeleton.getBoundingBox().getMaxY(), 180, 1e-3);
    for (const char* s : {"body", "head", "hat", "cape", "sleeve"}) EXPECT_TRUE(skeleton.setAttachment(s, ""));
    EXPECT_EQ(skeleton.getBoundingBox(), Rect::ZERO);

    // Changed first so that the reset has a colour to restore as well as the attachments.
    skeleton.findSlot("hat")->color.a = 0.25f;
    skeleton.setToSetupPose();
    EXPECT_EQ(skeleton.findSlot("head")->getAttachmentName(), "head");
    EXPECT_FLOAT_EQ(skeleton.findSlot("hat")->color.a, 192 / 255.f);
}
