// Feeds arbitrary bytes to the plist reader and to what reads plists: the user-default store's file
// (read, written and read again, the text must settle at once), sprite sheets, particle systems and
// physics body shapes. Each must refuse or read, never crash. Seeds: fuzz/corpus/plist.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Plist.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsBodyDef.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Texture2D* sheetTexture = [] {
        engine::setLogSink([](const std::string&) {});
        engine::Image::setMaxPixelCount(1024ull * 1024ull);
        std::string pixels(64 * 64 * 4, '\x7f');
        engine::RefPtr<engine::Image> image(engine::Image::create());
        image->initWithRawData(reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size(), 64, 64,
                               engine::PixelFormat::RGBA8888);
        engine::Texture2D* texture = engine::Texture2D::create();
        texture->initWithImage(image.get());
        texture->retain();  // kept for the whole run
        return texture;
    }();

    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Value root;
    if (!engine::plist::parse(text, root)) return 0;

    // The store writes what it read; reading that back gives the same text again.
    const std::string written = engine::plist::toXml(root);
    engine::Value again;
    if (!engine::plist::parse(written, again)) std::abort();
    if (engine::plist::toXml(again) != written) std::abort();

    if (root.getType() == engine::Value::Type::MAP) {
        const engine::ValueMap& map = root.asValueMap();
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithDictionary(map, sheetTexture);
        frames->removeSpriteFrames();

        engine::RefPtr<engine::ParticleSystem> particles(engine::ParticleSystem::createWithTotalParticles(1));
        if (particles && particles->initWithDictionary(map)) particles->update(0.1f);

        std::map<std::string, engine::PhysicsBodyDef> bodies;
        if (engine::readPhysicsBodyDefs(map, bodies)) {
            for (const auto& [name, def] : bodies) engine::RefPtr<engine::PhysicsBody> body(engine::createPhysicsBody(def));
        }
    }
    engine::AutoreleasePool::current().clear();
    return 0;
}
