/*
 * Checks the particle emitter by stepping it at a fixed sixtieth of a second and comparing counts,
 * positions, pictures and drawn pixels with values worked out by hand. Each test starts from one
 * shared dictionary of settings, overrides the few keys it is about, and hands the result to the
 * system directly or through a plist written to a test folder. Embedded pictures are built here
 * too, as a PNG that is gzipped and then base64 encoded. Timing checks rely on the shared life of
 * 0.25 s being 15 frames, so changing that value shifts the loop counts in several tests.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>

#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A plain emitter: straight up at 100 units a second, no variance, life 0.25 s.
ValueMap basicEmitter() {
    ValueMap d;
    d["maxParticles"] = 20;
    d["duration"] = -1.0f;
    d["emitterType"] = 0;
    d["angle"] = 90.0f;
    d["speed"] = 100.0f;
    d["particleLifespan"] = 0.25f;
    d["startParticleSize"] = 10.0f;
    d["finishParticleSize"] = -1.0f;
    d["startColorRed"] = 1.0f;
    d["startColorAlpha"] = 1.0f;
    d["finishColorRed"] = 1.0f;
    d["finishColorAlpha"] = 1.0f;
    d["blendFuncSource"] = 770;
    d["blendFuncDestination"] = 771;
    return d;
}

// Every three bytes become four characters. In a short last group the missing bytes count as zero
// and their characters become '=': the single byte 0x4D gives v = 0x4D0000, whose top two six-bit
// groups are 19 and 16, so the result is "TQ==".
std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
        out += abc[v >> 18 & 63];
        out += abc[v >> 12 & 63];
        out += i + 1 < in.size() ? abc[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? abc[v & 63] : '=';
    }
    return out;
}

std::vector<uint8_t> gzipped(const std::vector<uint8_t>& in) {
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream to know the settings. A buffer this large lets the
    // single Z_FINISH call below take all the input, and the resize then trims it to the bytes
    // written.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// An opaque white square. Its side is what matters: the texture test uses a different width for
// each source, so the width tells which picture was loaded.
std::vector<uint8_t> dotPNG(int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    RefPtr<Image> img = Image::create();
    img->initWithRawData(px.data(), px.size(), size, size, PixelFormat::RGBA8888);
    return img->encodePNG();
}

using ndtest::DrainPool;

}  // namespace

TEST(ParticleSystem, AutoRemovedWithinAFrameOfDurationPlusLife) {
    DrainPool drain;
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(kFrame);
    ValueMap d = basicEmitter();
    d["duration"] = 0.5f;
    // This reference keeps the system alive after the scene drops it, so its state can still be
    // read at the end.
    RefPtr<ParticleSystem> ps = createObject<ParticleSystem>();
    ASSERT_TRUE(ps->initWithDictionary(d));
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps.get());
    float t = 0, removedAt = -1;
    int most = 0;
    // The limit of 120 frames is 2 s, well past the expected 0.75 s. If the removal never comes,
    // removedAt stays -1 and the assertion after the loop fails instead of the test hanging.
    for (int i = 0; i < 120 && removedAt < 0; ++i) {
        director->mainLoop(kFrame);
        t += kFrame;
        most = std::max(most, ps->getParticleCount());
        if (t < 0.5f - kFrame) {
            EXPECT_TRUE(ps->isActive());
        }
        if (scene->getChildrenCount() == 0) removedAt = t;
    }
    EXPECT_GT(most, 10) << "it emitted at its rate (80 a second, 20 alive at most)";
    EXPECT_LE(most, 20);
    ASSERT_GT(removedAt, 0) << "auto-removed";
    // 0.75 s is 45 frames; one frame either way is accepted, plus a little for the rounding of the
    // summed t.
    EXPECT_NEAR(removedAt, 0.5f + 0.25f, kFrame + 1e-4f);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);
}

TEST(ParticleSystem, StopResetAndDuration) {
    DrainPool drain;
    RefPtr<ParticleSystem> ps = createObject<ParticleSystem>();
    ASSERT_TRUE(ps->initWithDictionary(basicEmitter()));
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 80) << "maxParticles / particleLifespan";
    // 600 a second is 10 a frame, so six frames offer far more than the 20 places, while at 80 a
    // second they would give only about 8. Those 0.1 s are also shorter than a life, so no
    // particle has died yet.
    ps->setEmissionRate(600);
    for (int i = 0; i < 6; ++i) ps->update(kFrame);
    EXPECT_EQ(ps->getParticleCount(), 20) << "full: the emitter waits for particles to die";
    EXPECT_TRUE(ps->isFull());
    ps->stopSystem();
    // 16 frames are about 0.267 s, just over one life, so even the youngest particle is gone.
    for (int i = 0; i < 16; ++i) ps->update(kFrame);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_FALSE(ps->isActive());
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    ps->setDuration(0.1f);
    // 9 frames are 0.15 s: past the new duration, but short of a life, so emission has ended while
    // particles remain.
    for (int i = 0; i < 9; ++i) ps->update(kFrame);
    EXPECT_FALSE(ps->isActive()) << "the new duration ends the emission";
    EXPECT_GT(ps->getParticleCount(), 0);
}

TEST(ParticleSystem, GravityAndRadiusMotion) {
    DrainPool drain;
    Random::resetAll();
    RefPtr<ParticleSystem> ps = createObject<ParticleSystem>();
    ValueMap d = basicEmitter();
    d["maxParticles"] = 1;
    d["particleLifespan"] = 2.0f;
    d["gravityy"] = -100.0f;
    d["finishParticleSize"] = 30.0f;
    ASSERT_TRUE(ps->initWithDictionary(d));
    // The derived rate would be 1 / 2 = 0.5 a second, too slow to have a particle near its highest
    // point after 60 frames.
    ps->setEmissionRate(100);
    for (int i = 0; i < 60; ++i) ps->update(kFrame);
    ASSERT_EQ(ps->getParticleCount(), 1);
    const auto& p = ps->getParticles()[0];
    // Launched up at 100 against gravity 100: at its highest, about 50 up, after 1 s.
    EXPECT_NEAR(p.pos.x, 0, 1e-3);
    EXPECT_GT(p.pos.y, 40);
    EXPECT_LT(p.pos.y, 55);
    EXPECT_GT(p.size, 10);
    EXPECT_LT(p.size, 30);

    RefPtr<ParticleSystem> ring = createObject<ParticleSystem>();
    d = basicEmitter();
    d["maxParticles"] = 4;
    d["emitterType"] = 1;
    d["maxRadius"] = 50.0f;
    // A real end radius of -1 would pull the particles inwards; the check below shows that the
    // value keeps them at maxRadius.
    d["minRadius"] = -1.0f;
    d["rotatePerSecond"] = 90.0f;
    d["particleLifespan"] = 1.0f;
    ASSERT_TRUE(ring->initWithDictionary(d));
    EXPECT_EQ(ring->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    for (int i = 0; i < 40; ++i) ring->update(kFrame);
    // Without this, the loop below would pass on an empty list.
    ASSERT_GT(ring->getParticleCount(), 0);
    for (const auto& q : ring->getParticles()) EXPECT_NEAR(q.pos.length(), 50, 1e-2) << "a constant radius";
}

TEST(ParticleSystem, ReadsPlistsWithFileOrEmbeddedTextures) {
    DrainPool drain;
    auto dir = ndtest::testFolder();
    ValueMap d = basicEmitter();
    // No such file is written, so the picture has to come from the embedded data.
    d["textureFileName"] = "nowhere.png";
    d["textureImageData"] = base64(gzipped(dotPNG(8)));
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(d, (dir / "embedded.plist").string()));
    RefPtr<ParticleSystem> embedded = ParticleSystem::create((dir / "embedded.plist").string());
    ASSERT_TRUE(embedded);
    ASSERT_TRUE(embedded->getTexture());
    EXPECT_EQ(embedded->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(embedded->getTotalParticles(), 20);
    {
        // A second system of the same file shares the picture read once, and says nothing of it.
        ndtest::LogCapture logs;
        RefPtr<ParticleSystem> again = ParticleSystem::create((dir / "embedded.plist").string());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getTexture(), embedded->getTexture());
        EXPECT_FALSE(logs.contains("no texture")) << "the picture was found";
    }

    // A texture file beside the plist wins over embedded data.
    auto png = dotPNG(4);
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(png, (dir / "dot.png").string()));
    // The 8 pixel embedded picture is still in d, so a width of 4 proves that the file was chosen.
    d["textureFileName"] = "dot.png";
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(d, (dir / "file.plist").string()));
    RefPtr<ParticleSystem> fromFile = ParticleSystem::create((dir / "file.plist").string());
    ASSERT_TRUE(fromFile && fromFile->getTexture());
    EXPECT_EQ(fromFile->getTexture()->getPixelsWide(), 4);

    // The sample kept with the tests.
    RefPtr<ParticleSystem> confetti = ParticleSystem::create(std::string(ND_SOURCE_DIR) + "/tests/engine/render/fixtures/confetti.plist");
    ASSERT_TRUE(confetti && confetti->getTexture());
    // These values belong to the fixture file and must change along with it.
    EXPECT_EQ(confetti->getTexture()->getPixelsWide(), 16);
    EXPECT_FLOAT_EQ(confetti->getDuration(), 1.5f);
    EXPECT_EQ(confetti->getBlendFunc(), BlendFunc::ADDITIVE);
}

TEST(ParticleSystem, BadFilesAreClearErrors) {
    DrainPool drain;
    auto dir = ndtest::testFolder();
    ndtest::LogCapture logs;
    EXPECT_EQ(ParticleSystem::create((dir / "none.plist").string()), nullptr);
    EXPECT_TRUE(logs.contains("none.plist"));
    struct Case { const char* key; Value value; const char* message; };
    // 1e9 still fits an int, so it is refused for its size alone; 4e9 does not fit, and the
    // expected message shows it held at the largest int.
    const Case cases[] = {
        {"maxParticles", Value(1e9f), "out of range"},
        {"maxParticles", Value(-3), "out of range"},
        {"emitterType", Value(7), "unknown emitter type"},
        {"emitterType", Value(4e9f), "unknown emitter type 2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ValueMap d = basicEmitter();
        // Only one key differs from a working emitter, so the refusal comes from that key.
        d[c.key] = c.value;
        RefPtr<ParticleSystem> ps = createObject<ParticleSystem>();
        EXPECT_FALSE(ps->initWithDictionary(d));
        EXPECT_TRUE(logs.contains(c.message));
    }
    // A broken embedded picture leaves the system untextured, drawn as plain squares.
    ValueMap d = basicEmitter();
    d["textureImageData"] = "H4sI!!notbase64";
    RefPtr<ParticleSystem> ps = createObject<ParticleSystem>();
    // Unlike a bad number, a bad picture does not make initialisation fail.
    EXPECT_TRUE(ps->initWithDictionary(d));
    EXPECT_EQ(ps->getTexture(), nullptr);
    EXPECT_TRUE(logs.contains("embedded texture"));
}

TEST(ParticleSystem, DrawsItsParticles) {
    DrainPool drain;
    RefPtr<ParticleSystem> ps = createObject<ParticleSystem>();
    ValueMap d = basicEmitter();
    // Without speed the particles stay at the emitter, so their squares of side 10 cover 27 to 37
    // on both axes. Pixel (32, 32) lies inside and (32, 40) outside.
    d["speed"] = 0.0f;
    ASSERT_TRUE(ps->initWithDictionary(d));
    ps->setPosition(Vec2(32, 32));
    for (int i = 0; i < 10; ++i) ps->update(kFrame);
    Renderer renderer;
    RefPtr<Texture2D> target = Texture2D::create();
    target->initBlank(64, 64);
    renderer.beginTarget(target.get(), Renderer::orthographic(Rect(0, 0, 64, 64), 64, 64));
    renderer.clear(Color4B(0, 0, 0, 255));
    ps->visit(&renderer, Mat4::identity(), 0);
    renderer.endTarget();
    Color4B mid = target->pixelAt(32, 32), edge = target->pixelAt(32, 40);
    EXPECT_EQ(mid.r, 255);
    EXPECT_EQ(mid.g, 0);
    EXPECT_EQ(edge.r, 0) << "a particle is a square of its size";
}
