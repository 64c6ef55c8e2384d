#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

using namespace engine::skeleton;

namespace {

std::string fixture(const std::string& name) { return std::string(ND_SOURCE_DIR) + "/tests/engine/skeleton/fixtures/" + name; }

}  // namespace

TEST(SkeletonJson, ReadsBonesSlotsSkinsAndScale) {
    auto d = SkeletonData::readJsonFile(fixture("hero.json"), 0.5f);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->name, "hero");
    EXPECT_FLOAT_EQ(d->width, 60);
    EXPECT_FLOAT_EQ(d->height, 100);
    ASSERT_EQ(d->bones.size(), 4u);
    const BoneData& head = d->bones[static_cast<size_t>(d->findBone("head"))];
    EXPECT_EQ(head.parent, d->findBone("body"));
    EXPECT_FLOAT_EQ(head.x, 40);
    EXPECT_FLOAT_EQ(head.length, 20);
    EXPECT_FLOAT_EQ(head.rotation, -90);
    EXPECT_EQ(d->bones[0].parent, -1);

    ASSERT_EQ(d->slots.size(), 5u);
    const SlotData& hat = d->slots[2];
    EXPECT_EQ(hat.name, "hat");
    EXPECT_EQ(hat.bone, d->findBone("head"));
    EXPECT_TRUE(hat.attachment.empty());
    EXPECT_FLOAT_EQ(hat.color.g, 128 / 255.f);
    EXPECT_FLOAT_EQ(hat.color.a, 192 / 255.f);
    EXPECT_EQ(d->slots[4].blend, BlendMode::Additive);

    const Skin* skin = d->defaultSkin();
    ASSERT_TRUE(skin);
    const Attachment* body = skin->find(0, "body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->type, AttachmentType::Region);
    EXPECT_EQ(body->path, "body");
    EXPECT_FLOAT_EQ(body->x, 20);
    EXPECT_FLOAT_EQ(body->rotation, -90);
    EXPECT_FLOAT_EQ(body->width, 30);
    EXPECT_FLOAT_EQ(body->height, 40);
    const Attachment* sad = skin->find(1, "head-sad");
    ASSERT_TRUE(sad);
    EXPECT_EQ(sad->path, "head-sad");

    const Attachment* cape = skin->find(3, "cape");
    ASSERT_TRUE(cape);
    EXPECT_EQ(cape->type, AttachmentType::Mesh);
    EXPECT_FALSE(cape->weighted);
    EXPECT_EQ(cape->vertexCount, 4);
    EXPECT_EQ(cape->hullLength, 8);
    EXPECT_EQ(cape->triangles.size(), 6u);
    EXPECT_FLOAT_EQ(cape->vertices[3], 15);

    const Attachment* sleeve = skin->find(4, "sleeve");
    ASSERT_TRUE(sleeve);
    EXPECT_TRUE(sleeve->weighted);
    EXPECT_EQ(sleeve->vertexCount, 3);
    EXPECT_EQ(sleeve->vertices.size(), 19u);
    EXPECT_FLOAT_EQ(sleeve->vertices[7], 25);  // x of the second vertex, scaled
    EXPECT_FLOAT_EQ(sleeve->vertices[9], 1);   // weights are not scaled
    EXPECT_EQ(skin->find(4, "glove"), nullptr) << "attachment kinds the engine does not use are skipped";
}

TEST(SkeletonJson, ReadsAnimationsEventsAndCurves) {
    auto d = SkeletonData::readJsonFile(fixture("hero.json"));
    ASSERT_TRUE(d);
    ASSERT_EQ(d->events.size(), 1u);
    EXPECT_EQ(d->events[0].intValue, 3);
    const Animation* a = d->findAnimation("a");
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->duration, 1.0f);
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_FLOAT_EQ(a->events[0].time, 0.5f);
    EXPECT_EQ(a->events[0].intValue, 3) << "values not given on the key come from the event";
    EXPECT_EQ(a->events[0].stringValue, "right");
    EXPECT_EQ(a->boneTimelines.size(), 3u);
    ASSERT_EQ(a->attachmentTimelines.size(), 1u);
    EXPECT_EQ(a->attachmentTimelines[0].keys[1].name, "") << "a null name hides the attachment";
    ASSERT_EQ(a->colorTimelines.size(), 1u);
    EXPECT_FLOAT_EQ(a->colorTimelines[0].keys[1].color.a, 0);
    ASSERT_EQ(a->drawOrder.size(), 2u);
    EXPECT_EQ(a->drawOrder[0].order, (std::vector<int>{1, 2, 0, 3, 4}));
    EXPECT_TRUE(a->drawOrder[1].order.empty());

    for (const auto& tl : a->boneTimelines) {
        if (tl.property == BoneProperty::Rotate) {
            EXPECT_EQ(tl.keys[1].curve.type, Curve::Type::Stepped);
        } else {
            // Both the array form and the c2/c3/c4 form give the same bezier.
            EXPECT_EQ(tl.keys[0].curve.type, Curve::Type::Bezier);
            EXPECT_FLOAT_EQ(tl.keys[0].curve.cx1, 0.25f);
            EXPECT_FLOAT_EQ(tl.keys[0].curve.cx2, 0.75f);
        }
    }
    EXPECT_FLOAT_EQ(d->findAnimation("b")->duration, 0.5f);
    EXPECT_FLOAT_EQ(d->findAnimation("idle")->duration, 2.0f);
}

TEST(SkeletonJson, CurvesEase) {
    Curve linear, stepped, ease;
    stepped.type = Curve::Type::Stepped;
    ease.type = Curve::Type::Bezier;
    ease.cx1 = 0.42f; ease.cy1 = 0; ease.cx2 = 0.58f; ease.cy2 = 1;
    EXPECT_FLOAT_EQ(linear.apply(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(stepped.apply(0.99f), 0.0f);
    EXPECT_NEAR(ease.apply(0.5f), 0.5f, 1e-4);
    EXPECT_LT(ease.apply(0.2f), 0.2f);
    EXPECT_GT(ease.apply(0.8f), 0.8f);
    EXPECT_FLOAT_EQ(ease.apply(1.0f), 1.0f);
}

TEST(SkeletonJson, ReadsTheArrayFormOfSkins) {
    const char* json = R"({
      "bones": [ { "name": "root" } ],
      "slots": [ { "name": "s", "bone": "root", "attachment": "a" } ],
      "skins": [ { "name": "red", "attachments": { "s": { "a": { "width": 4, "height": 4 } } } },
                 { "name": "default", "attachments": { "s": { "a": { "width": 8, "height": 2 } } } } ],
      "future": { "anything": [1, 2, 3] }
    })";
    auto d = SkeletonData::readJson(std::string("\xEF\xBB\xBF") + json);  // after a byte-order mark
    ASSERT_TRUE(d);
    ASSERT_EQ(d->skins.size(), 2u);
    EXPECT_EQ(d->skins[0].name, "default");
    EXPECT_FLOAT_EQ(d->defaultSkin()->find(0, "a")->width, 8);
    EXPECT_FLOAT_EQ(d->findSkin("red")->find(0, "a")->width, 4);
}

TEST(SkeletonJson, MalformedFilesAreClearErrors) {
    struct Case { const char* json; const char* message; };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"bones\": [ {\"name\": \"a\"} ] ", "not valid JSON"},
        {"[1, 2]", "not an object"},
        {R"({"bones": [ {"name": "a", "parent": "b"} ]})", "unknown parent"},
        {R"({"bones": [ {"name": "a"}, {"name": "a"} ]})", "defined twice"},
        {R"({"bones": [ {"name": "a", "x": "far"} ]})", "\"x\" is not a number"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "z"} ]})", "unknown bone"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "a", "color": "red"} ]})", "colour"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "a"} ],
            "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0,0,1,1], "triangles": [0,1,5],
            "vertices": [0,0,1,1] } } } }})", "triangle index out of range"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "a"} ],
            "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0,0,1,1], "triangles": [0,1,1],
            "vertices": [1, 7, 0, 0, 1, 1, 0, 0, 0, 1] } } } }})", "weights an unknown bone"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "a"} ],
            "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0,0,1,1], "triangles": [0,1,1],
            "vertices": [1, 0, 0, 0, 1, 1, 0, 0] } } } }})", "truncated weighted vertex"},
        {R"({"bones": [ {"name": "a"} ], "animations": { "x": { "bones": { "q": { "rotate": [] } } } }})", "unknown bone"},
        {R"({"bones": [ {"name": "a"} ], "animations": { "x": { "events": [ {"time": 1, "name": "nope"} ] } }})", "unknown event"},
        {R"({"bones": [ {"name": "a"} ], "animations": { "x": { "bones": { "a": { "rotate": [ {"time": -1} ] } } } }})", "negative time"},
        {R"({"bones": [ {"name": "a"} ], "animations": { "x": { "bones": { "a": { "rotate": [ {"curve": "wobbly"} ] } } } }})", "unknown curve"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "a"} ],
            "animations": { "x": { "drawOrder": [ { "offsets": [ {"slot": "s", "offset": 3} ] } ] } }})", "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ndtest::LogCapture logs;
        EXPECT_EQ(SkeletonData::readJson(c.json, 1.0f, "bad.json"), nullptr);
        EXPECT_TRUE(logs.contains("bad.json")) << "the log names the file";
        EXPECT_TRUE(logs.contains(c.message));
    }
    ndtest::LogCapture logs;
    EXPECT_EQ(SkeletonData::readJsonFile(fixture("missing.json")), nullptr);
    EXPECT_TRUE(logs.contains("missing.json"));
}

TEST(Atlas, ReadsPagesAndRegions) {
    auto atlas = Atlas::readFile(fixture("hero.atlas"));
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 2u);
    const AtlasPage& p0 = atlas->pages()[0];
    EXPECT_EQ(p0.name, "hero.png");
    EXPECT_EQ(p0.width, 128);
    EXPECT_EQ(p0.height, 64);
    EXPECT_EQ(p0.minFilter, AtlasFilter::Linear);
    EXPECT_FALSE(p0.repeatX);
    const AtlasPage& p1 = atlas->pages()[1];
    EXPECT_EQ(p1.magFilter, AtlasFilter::Nearest);
    EXPECT_TRUE(p1.repeatX && p1.repeatY);
    EXPECT_EQ(atlas->pageFiles()[1], fixture("hero2.png"));

    const AtlasRegion* hat = atlas->findRegion("hat");
    ASSERT_TRUE(hat);
    EXPECT_TRUE(hat->rotate);
    EXPECT_EQ(hat->page, 0);
    EXPECT_EQ(hat->width, 40);
    EXPECT_EQ(hat->height, 20);
    EXPECT_FLOAT_EQ(hat->u, 104 / 128.f);
    EXPECT_FLOAT_EQ(hat->u2, 124 / 128.f) << "a rotated region covers height x width on its page";
    EXPECT_FLOAT_EQ(hat->v2, 40 / 64.f);

    const AtlasRegion* sad = atlas->findRegion("head-sad");
    ASSERT_TRUE(sad);
    EXPECT_EQ(sad->page, 1);
    EXPECT_EQ(sad->originalWidth, 40);
    EXPECT_EQ(sad->offsetX, 2);
    EXPECT_EQ(sad->offsetY, 4);
    const AtlasRegion* cape = atlas->findRegion("cape");
    ASSERT_TRUE(cape);
    EXPECT_EQ(cape->originalWidth, 32) << "a region without orig is untrimmed";
    const AtlasRegion* sleeve = atlas->findRegion("sleeve");
    ASSERT_TRUE(sleeve);
    EXPECT_EQ(sleeve->x, 40);
    EXPECT_EQ(sleeve->height, 8);
    EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

TEST(Atlas, MalformedAtlasesAreClearErrors) {
    const char* cases[] = {
        "size: 2, 2\n",
        "page.png\nsize: 2, x\n",
        "page.png\nsize: 16, 16\nr\n  xy: 10, 10\n  size: 8, 8\n",
        "page.png\nsize: 16, 16\nfilter: Fuzzy, Linear\n",
        "page.png\nsize: 16, 16\nr\n  rotate: 45\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ndtest::LogCapture logs;
        EXPECT_EQ(Atlas::parse(text, "", "bad.atlas"), nullptr);
        EXPECT_TRUE(logs.contains("bad.atlas"));
    }
}

namespace {
// A one-bone skeleton with a rotation from 0 to -90 degrees and a move from (0, 0) to (100, 10) over one
// second, each with the curve given (in the form of the header's version).
std::string curvedSkeleton(const std::string& header, const std::string& rotateCurve, const std::string& moveCurve) {
    return R"({"skeleton": {)" + header + R"(}, "bones": [{"name": "root"}], "animations": {"turn": {"bones": {"root": {
        "rotate": [{"time": 0, "value": 0, "curve": )" + rotateCurve + R"(}, {"time": 1, "value": -90}],
        "translate": [{"time": 0, "x": 0, "y": 0, "curve": )" + moveCurve + R"(}, {"time": 1, "x": 100, "y": 10}]
    }}}}})";
}

struct Pose {
    float rotation, x, y;
};

Pose poseAt(const std::shared_ptr<SkeletonData>& d, float time) {
    Skeleton s(d);
    AnimationState state(d);
    state.setAnimation(0, "turn", false);
    state.update(time);
    state.apply(s);
    const Bone* b = s.findBone("root");
    return {b->rotation, b->x, b->y};
}
}  // namespace

TEST(SkeletonJson, TheHeadersVersionChoosesTheCurveForm) {
    // Newer exports: absolute (time, value) control points, four numbers a value. Times 1/3 and 2/3
    // keep the curve's parameter equal to the time, so at 0.5 the value is the cubic's midpoint:
    // rotate 0, -90, -90, -90 -> 3/8 * -90 + 3/8 * -90 + 1/8 * -90 = -78.75;
    // x 0, 0, 100, 100 -> 50; y 0, 10, 10, 10 -> 3/8 * 10 + 3/8 * 10 + 1/8 * 10 = 8.75.
    const std::string newer = curvedSkeleton(R"("hash": "x1", "exporter": "4.1.17", "images": "./images/")",
                                             "[0.3333333, -90, 0.6666667, -90]",
                                             "[0.3333333, 0, 0.6666667, 100, 0.3333333, 10, 0.6666667, 10]");
    auto d = SkeletonData::readJson(newer);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->version, "4.1.17");
    Pose mid = poseAt(d, 0.5f);
    EXPECT_NEAR(mid.rotation, -78.75f, 0.05f);
    EXPECT_NEAR(mid.x, 50.0f, 0.05f);
    EXPECT_NEAR(mid.y, 8.75f, 0.05f);
    Pose end = poseAt(d, 1.0f);
    EXPECT_NEAR(end.rotation, -90.0f, 1e-3f);

    // The older form: normalised control points, one curve for both values of a key.
    auto old = SkeletonData::readJson(curvedSkeleton(R"("version": "3.8.99")", "[0.3333333, 1, 0.6666667, 1]",
                                                     "[0.3333333, 0, 0.6666667, 1]"));
    ASSERT_TRUE(old);
    mid = poseAt(old, 0.5f);
    EXPECT_NEAR(mid.rotation, -78.75f, 0.05f);
    EXPECT_NEAR(mid.x, 50.0f, 0.05f);
    EXPECT_NEAR(mid.y, 5.0f, 0.05f);

    // A version the reader does not know is refused by name; a newer curve of the wrong length too.
    ndtest::LogCapture logs;
    EXPECT_EQ(SkeletonData::readJson(curvedSkeleton(R"("version": "5.0.1")", "\"linear\"", "\"linear\"")), nullptr);
    EXPECT_TRUE(logs.contains("format version \"5.0.1\" is not read"));
    EXPECT_EQ(SkeletonData::readJson(curvedSkeleton(R"("version": "4.0.64")", "[0.25, 0, 0.75, -90]",
                                                    "[0.25, 0, 0.75, 100]")),
              nullptr);
    EXPECT_TRUE(logs.contains("needs 8 numbers, not 4"));
}

TEST(SkeletonJson, AnAnimationLastsToTheLastKeyOfAnyTimelineAlsoOfThoseNotApplied) {
    const char* json = R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "ik": [], "animations": {
        "tint": {"slots": {"s": {"twoColor": [{"time": 0, "light": "ffffffff", "dark": "000000"},
                                               {"time": 1.25, "light": "ff0000ff", "dark": "000000"}]}}},
        "bend": {"bones": {"root": {"translatex": [{"value": 3}, {"time": 0.75, "value": 9}]}},
                 "deform": {"default": {"s": {"mesh": [{"time": 0.5}, {"time": 2.5}]}}}}
    }})";
    ndtest::LogCapture logs;
    auto d = SkeletonData::readJson(json, 1.0f, "bend.json");
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->findAnimation("tint")->duration, 1.25f);
    EXPECT_FLOAT_EQ(d->findAnimation("bend")->duration, 2.5f);
    // what is not applied is said once for the file (an empty constraint list is nothing)
    EXPECT_TRUE(logs.contains("bend.json: poses and draws without its \"deform\" timelines"));
    logs.clear();
    std::string more = json;
    more.replace(more.find(R"("ik": [])"), 8, R"("ik": [{"name": "reach", "bones": ["root"], "target": "root"}],
        "skins": {"default": {"s": {"clip": {"type": "clipping", "end": "s", "vertices": [0, 0, 1, 0, 1, 1]}}}})");
    ASSERT_TRUE(SkeletonData::readJson(more, 1.0f, "reach.json"));
    EXPECT_TRUE(logs.contains("reach.json: poses and draws without its \"deform\" timelines, clipping attachments, ik constraints"));
}

// Timeline kinds of the newer exports (one axis at a time, colour without alpha, alpha alone, two-colour
// tints) and of the older ones, each halfway through a one-second animation of a posed bone and slot.
TEST(SkeletonJson, EveryBoneAndColourTimelineKindIsApplied) {
    struct Case {
        const char* what;
        const char* version;
        const char* bones;  // the timelines of bone "root"
        const char* slots;  // the timelines of slot "s"
        float time;
        float x, y, scaleX, scaleY, shearY;
        engine::Color4F color;
    };
    const float a80 = 128 / 255.0f;
    const Case cases[] = {
        {"x alone", "4.1.24", R"("translatex": [{"value": 3}, {"time": 1, "value": 9}])", "{}", 0.5f, 11, 7, 2, 3, 0,
         {1, 1, 1, a80}},
        {"y alone, on its own curve", "4.1.24",
         R"("translatey": [{"value": 0, "curve": [0.3333333, 10, 0.6666667, 10]}, {"time": 1, "value": 10}])", "{}",
         0.5f, 5, 7 + 8.75f, 2, 3, 0, {1, 1, 1, a80}},
        {"scale x alone", "4.0.64", R"("scalex": [{"value": 2}, {"time": 1, "value": 4}])", "{}", 0.5f, 5, 7, 6, 3, 0,
         {1, 1, 1, a80}},
        {"shear y alone", "4.2.10", R"("sheary": [{"value": 0}, {"time": 1, "value": 30}])", "{}", 0.5f, 5, 7, 2, 3, 15,
         {1, 1, 1, a80}},
        {"colour without alpha", "4.1.24", "{}", R"("rgb": [{"color": "ff0000"}, {"time": 1, "color": "0000ff"}])",
         0.5f, 5, 7, 2, 3, 0, {0.5f, 0, 0.5f, a80}},
        {"alpha alone", "4.1.24", "{}", R"("alpha": [{"value": 1}, {"time": 1, "value": 0}])", 0.5f, 5, 7, 2, 3, 0,
         {1, 1, 1, 0.5f}},
        {"two-colour tint, its light colour", "4.1.24", "{}",
         R"("rgba2": [{"light": "ff000080", "dark": "000000"}, {"time": 1, "light": "ff0000ff", "dark": "000000"}])",
         1.0f, 5, 7, 2, 3, 0, {1, 0, 0, 1}},
        {"two-colour tint without alpha", "4.1.24", "{}",
         R"("rgb2": [{"light": "00ff00", "dark": "000000"}])", 0.0f, 5, 7, 2, 3, 0, {0, 1, 0, a80}},
        {"older two-colour tint", "3.8.99", "{}", R"("twoColor": [{"light": "0000ffff", "dark": "000000"}])", 0.0f,
         5, 7, 2, 3, 0, {0, 0, 1, 1}},
        {"older both axes", "3.8.99", R"("translate": [{"x": 0, "y": 0}, {"time": 1, "x": 10, "y": 20}])", "{}", 0.5f,
         10, 17, 2, 3, 0, {1, 1, 1, a80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string json = std::string(R"({"skeleton": {"spine": ")") + c.version + R"("},
            "bones": [{"name": "root", "x": 5, "y": 7, "scaleX": 2, "scaleY": 3}],
            "slots": [{"name": "s", "bone": "root", "color": "ffffff80"}],
            "animations": {"a": {"bones": {"root": {)" + c.bones + R"(}}, "slots": {"s": {)" + c.slots + R"(}}}}})";
        auto d = SkeletonData::readJson(std::string(json).replace(json.find("{{}}"), 4, "{}"));
        ASSERT_TRUE(d);
        Skeleton s(d);
        AnimationState state(d);
        state.setAnimation(0, "a", false);
        state.update(c.time);
        state.apply(s);
        const Bone* b = s.findBone("root");
        EXPECT_NEAR(b->x, c.x, 0.05f);
        EXPECT_NEAR(b->y, c.y, 0.05f);
        EXPECT_NEAR(b->scaleX, c.scaleX, 1e-3f);
        EXPECT_NEAR(b->scaleY, c.scaleY, 1e-3f);
        EXPECT_NEAR(b->shearY, c.shearY, 1e-3f);
        const engine::Color4F& col = s.findSlot("s")->color;
        EXPECT_NEAR(col.r, c.color.r, 0.01f);
        EXPECT_NEAR(col.g, c.color.g, 0.01f);
        EXPECT_NEAR(col.b, c.color.b, 0.01f);
        EXPECT_NEAR(col.a, c.color.a, 0.01f);
    }
}

TEST(SkeletonJson, LinkedMeshesShareTheirParentsMeshAndTheNewestBoneInheritKey) {
    const std::string json = R"({"skeleton": {"spine": "4.2.10"},
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "inherit": "noScale"}],
      "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1],
                   "triangles": [0, 1, 2], "vertices": [0, 0, 10, 0, 10, 10], "hull": 3, "width": 10, "height": 10}}}},
                {"name": "red", "attachments": {"s": {"m": {"type": "linkedmesh", "path": "m-red", "parent": "m",
                   "skin": "default", "width": 20, "height": 20}}}}]})";
    auto d = SkeletonData::readJson(json);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->bones[1].transformMode, TransformMode::NoScale);
    // a sequence shows its setup frame's numbered region
    std::string seq = json;
    seq.replace(seq.find(R"("path": "m-red")"), 15, R"("path": "m-red", "sequence": {"count": 3, "start": 1, "digits": 2, "setup": 1})");
    auto withSequence = SkeletonData::readJson(seq);
    ASSERT_TRUE(withSequence);
    EXPECT_EQ(withSequence->findSkin("red")->find(0, "m")->path, "m-red02");
    const Attachment* parent = d->defaultSkin()->find(0, "m");
    const Attachment* linked = d->findSkin("red")->find(0, "m");
    ASSERT_TRUE(parent && linked);
    EXPECT_EQ(linked->type, AttachmentType::Mesh);
    EXPECT_EQ(linked->path, "m-red");
    EXPECT_EQ(linked->parent, "m");
    EXPECT_EQ(linked->vertices, parent->vertices);
    EXPECT_EQ(linked->regionUVs, parent->regionUVs);
    EXPECT_EQ(linked->triangles, parent->triangles);
    EXPECT_EQ(linked->hullLength, 6);
    EXPECT_FLOAT_EQ(linked->width, 20);

    ndtest::LogCapture logs;
    std::string orphan = json;
    orphan.replace(orphan.find(R"("parent": "m")"), 13, R"("parent": "x")");
    EXPECT_EQ(SkeletonData::readJson(orphan), nullptr);
    EXPECT_TRUE(logs.contains("linked mesh \"m\" names no mesh \"x\" in skin \"default\""));
}
