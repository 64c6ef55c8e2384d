/*
 * Emits, moves and draws sprite particles from settings read from a property list. Loading fills
 * the emitter's base values and variances. update() then turns elapsed time into births, ages and
 * moves the live particles and drops the dead ones, and draw() turns the survivors into textured
 * quads. The particle vector, the active flag, the elapsed time and the emission counter tie these
 * steps together. Loading has to come before updating, because the emission rate is derived from
 * the particle limit and the lifespan read there.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Codec.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

/// Uniform in [-1, 1).
float rnd() { return Random::random0To1() * 2.0f - 1.0f; }

// A missing key and a NaN or infinite value both give the fallback, so the emitter's settings
// start out finite.
float num(const ValueMap& d, const char* key, float fallback = 0) {
    auto it = d.find(key);
    if (it == d.end()) return fallback;
    float v = it->second.asFloat();
    return std::isfinite(v) ? v : fallback;
}

std::string text(const ValueMap& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second.asString();
}

// Joins the prefix with each channel's name, so "startColor" reads "startColorRed" and so on. An
// absent channel is 0, alpha included.
Color4F colorOf(const ValueMap& d, const char* prefix) {
    std::string p(prefix);
    return {num(d, (p + "Red").c_str()), num(d, (p + "Green").c_str()), num(d, (p + "Blue").c_str()),
            num(d, (p + "Alpha").c_str())};
}

// Base plus variance can leave the unit range: 0.9 with a variance of 0.3 may reach almost 1.2,
// which becomes 1 here.
Color4F clampColor(const Color4F& c) {
    return {clampf(c.r, 0, 1), clampf(c.g, 0, 1), clampf(c.b, 0, 1), clampf(c.a, 0, 1)};
}

// Maps OpenGL's blend enumerants to the engine's factors. An unknown value returns false and
// leaves `out` untouched, so the caller must test the result before using it.
bool blendFactorFromGL(int gl, BlendFactor& out) {
    switch (gl) {
        case 0: out = BlendFactor::ZERO; return true;
        case 1: out = BlendFactor::ONE; return true;
        case 0x300: out = BlendFactor::SRC_COLOR; return true;
        case 0x301: out = BlendFactor::ONE_MINUS_SRC_COLOR; return true;
        case 0x302: out = BlendFactor::SRC_ALPHA; return true;
        case 0x303: out = BlendFactor::ONE_MINUS_SRC_ALPHA; return true;
        case 0x304: out = BlendFactor::DST_ALPHA; return true;
        case 0x305: out = BlendFactor::ONE_MINUS_DST_ALPHA; return true;
        case 0x306: out = BlendFactor::DST_COLOR; return true;
        case 0x307: out = BlendFactor::ONE_MINUS_DST_COLOR; return true;
        default: return false;
    }
}

// 16 MiB, handed to codec::inflate as the limit for an embedded picture's unpacked bytes.
constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createObject<ParticleSystem>([&](ParticleSystem& o) { return o.initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    return createObject<ParticleSystem>([&](ParticleSystem& o) { return o.initWithTotalParticles(count); });
}

void ParticleSystem::setTexture(Texture2D* texture) { _texture = texture; }

// Clamps where initWithTotalParticles() refuses. Lowering the limit below the live count drops
// particles from the vector's end at once; the emission rate is not recomputed.
void ParticleSystem::setTotalParticles(int n) {
    _totalParticles = std::clamp(n, 0, kMaxTotalParticles);
    if (static_cast<int>(_particles.size()) > _totalParticles) _particles.resize(static_cast<size_t>(_totalParticles));
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (count < 0 || count > kMaxTotalParticles) {
        log("particles: %d particles is out of range", count);
        return false;
    }
    if (!Node::init()) return false;
    _totalParticles = count;
    // Room for the whole count up front, so that births up to that limit do not reallocate the
    // vector.
    _particles.reserve(static_cast<size_t>(count));
    _active = true;
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(plistFile);
    if (path.empty() || !fu->isFileExist(path)) {
        log("particles: no particle file \"%s\"", plistFile.c_str());
        return false;
    }
    ValueMap dict = fu->getValueMapFromFile(path);
    if (dict.empty()) {
        log("particles: \"%s\" is not a particle plist", plistFile.c_str());
        return false;
    }
    // The folder keeps its trailing slash so a texture name can be appended directly:
    // "fx/fire.plist" gives "fx/", and a path without a slash gives an empty folder.
    auto slash = path.find_last_of('/');
    return initWithDictionary(dict, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& folder) {
    float maxParticles = num(d, "maxParticles");
    // Tested while still a float, because converting an out-of-range float to int is undefined. A
    // missing key reads as 0 and passes, giving an emitter with no places.
    if (!(maxParticles >= 0) || maxParticles > kMaxTotalParticles) {
        log("particles: maxParticles %g is out of range", static_cast<double>(maxParticles));
        return false;
    }
    if (!initWithTotalParticles(static_cast<int>(maxParticles))) return false;

    _angle = num(d, "angle");
    _angleVar = num(d, "angleVariance");
    _duration = num(d, "duration", DURATION_INFINITY);
    BlendFactor src, dst;
    // The pair is accepted or replaced as a whole: one unknown factor discards the other too.
    // Absent keys default to source alpha and one minus source alpha.
    if (blendFactorFromGL(saturatingCast<int>(num(d, "blendFuncSource", 0x302)), src) &&
        blendFactorFromGL(saturatingCast<int>(num(d, "blendFuncDestination", 0x303)), dst))
        _blend = {src, dst};
    else
        _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _startColor = colorOf(d, "startColor");
    _startColorVar = colorOf(d, "startColorVariance");
    _endColor = colorOf(d, "finishColor");
    _endColorVar = colorOf(d, "finishColorVariance");
    _startSize = num(d, "startParticleSize");
    _startSizeVar = num(d, "startParticleSizeVariance");
    _endSize = num(d, "finishParticleSize");
    _endSizeVar = num(d, "finishParticleSizeVariance");
    _sourcePosition = {num(d, "sourcePositionx"), num(d, "sourcePositiony")};
    _posVar = {num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey")};
    _startSpin = num(d, "rotationStart");
    _startSpinVar = num(d, "rotationStartVariance");
    _endSpin = num(d, "rotationEnd");
    _endSpinVar = num(d, "rotationEndVariance");
    // An absent type reads as 0, gravity mode. A rejected type returns with the fields above
    // already assigned.
    int mode = saturatingCast<int>(num(d, "emitterType"));
    if (mode != 0 && mode != 1) {
        log("particles: unknown emitter type %d", mode);
        return false;
    }
    _mode = mode == 0 ? Mode::GRAVITY : Mode::RADIUS;
    _gravity = {num(d, "gravityx"), num(d, "gravityy")};
    _speed = num(d, "speed");
    _speedVar = num(d, "speedVariance");
    _radialAccel = num(d, "radialAcceleration");
    _radialAccelVar = num(d, "radialAccelVariance");
    _tangentialAccel = num(d, "tangentialAcceleration");
    _tangentialAccelVar = num(d, "tangentialAccelVariance");
    // The larger radius is the start and the smaller the end, so with such values radius-mode
    // particles travel inwards.
    _startRadius = num(d, "maxRadius");
    _startRadiusVar = num(d, "maxRadiusVariance");
    _endRadius = num(d, "minRadius");
    _endRadiusVar = num(d, "minRadiusVariance");
    _rotatePerSecond = num(d, "rotatePerSecond");
    _rotatePerSecondVar = num(d, "rotatePerSecondVariance");
    _life = num(d, "particleLifespan");
    _lifeVar = num(d, "particleLifespanVariance");
    // One full set is born per lifespan: 100 particles living 2 seconds give 50 a second. A
    // lifespan of zero or less gives rate 0, with which update() emits nothing.
    _emissionRate = _life > 0 ? static_cast<float>(_totalParticles) / _life : 0.0f;

    // The texture: a file (beside the plist first), else the picture embedded as base64 (gzip).
    std::string textureName = text(d, "textureFileName");
    FileUtils* fu = FileUtils::getInstance();
    if (!textureName.empty()) {
        std::string candidate = folder + textureName;
        // An absolute name skips the lookup beside the plist, since joining it to the folder would
        // not give its path.
        if (textureName[0] != '/' && fu->isFileExist(candidate)) _texture = TextureCache::getInstance()->addImage(candidate);
        else if (fu->isFileExist(textureName)) _texture = TextureCache::getInstance()->addImage(textureName);
    }
    // Also reached when a named file exists but yielded no texture, so the embedded picture serves
    // as a fallback for both cases.
    if (!_texture) {
        std::string data = text(d, "textureImageData");
        // Embedded pictures are shared by their content: two files may embed different pictures
        // under one texture name.
        std::string key = "particle-embedded:" + textureName + ":" + std::to_string(std::hash<std::string>()(data));
        // The cache is asked before any decoding, so a second system with the same data skips the
        // base64, inflate and image work.
        if (!data.empty()) _texture = TextureCache::getInstance()->getTextureForKey(key);
        if (_texture) {
            // The same picture, already read for another system.
        } else if (!data.empty()) {
            std::vector<uint8_t> packed, bytes;
            std::string why;
            bool readable = codec::decodeBase64(data, packed);
            // Data that does not look compressed is taken as the picture's own bytes. After a
            // failed base64 decode the else branch still runs, but `readable` stays false and the
            // bytes are not used.
            if (readable && codec::looksCompressed(packed))
                readable = codec::inflate(packed, codec::Stream::Either, kMaxEmbeddedImageBytes, bytes, why);
            else
                bytes = std::move(packed);
            RefPtr<Image> image = Image::create();
            if (!readable || !image->initWithImageData(bytes)) {
                log("particles: the embedded texture is not a readable picture");
            } else {
                _texture = TextureCache::getInstance()->addImage(image.get(), key);
            }
        } else if (!textureName.empty()) {
            log("particles: no texture \"%s\"", textureName.c_str());
        }
    }
    // A missing or unreadable picture is only logged. Loading still succeeds, and draw() then
    // passes a null texture.
    return true;
}

// Starts over at once: live particles vanish, and both the duration and the emission counter begin
// again from zero.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Stops births only. Particles already alive keep moving in update() until their own time runs
// out.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

// The emitter's place in the space particles should stay behind in. Each particle stores it at
// birth, and draw() adds the stored value minus the current one: born with the emitter at x = 10
// and drawn with it at 30, a RELATIVE particle shifts by -20 and so stays put in the parent.
// GROUPED particles need no shift and follow the node.
Vec2 ParticleSystem::emitterReference() const {
    if (_positionType == PositionType::FREE) return convertToWorldSpace(Vec2::ZERO);
    if (_positionType == PositionType::RELATIVE) return _position;
    return Vec2::ZERO;
}

// Rolls each property as base plus variance times a number in [-1, 1), and stores changes as rates
// per second so update() only multiplies by dt.
void ParticleSystem::addParticle() {
    if (isFull()) return;
    Particle p;
    p.timeToLive = std::max(0.0f, _life + _lifeVar * rnd());
    p.pos = {_sourcePosition.x + _posVar.x * rnd(), _sourcePosition.y + _posVar.y * rnd()};
    // Avoids dividing by zero for a particle with no lifetime; update() removes such a particle
    // before the rates are applied.
    const float ttl = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    Color4F start = clampColor({_startColor.r + _startColorVar.r * rnd(), _startColor.g + _startColorVar.g * rnd(),
                                _startColor.b + _startColorVar.b * rnd(), _startColor.a + _startColorVar.a * rnd()});
    Color4F end = clampColor({_endColor.r + _endColorVar.r * rnd(), _endColor.g + _endColorVar.g * rnd(),
                              _endColor.b + _endColorVar.b * rnd(), _endColor.a + _endColorVar.a * rnd()});
    p.color = start;
    // Red going from 1 to 0 over 2 seconds gives -0.5 a second.
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl};
    p.size = std::max(0.0f, _startSize + _startSizeVar * rnd());
    if (_endSize != START_SIZE_EQUAL_TO_END_SIZE) {
        float endSize = std::max(0.0f, _endSize + _endSizeVar * rnd());
        p.deltaSize = (endSize - p.size) / ttl;
    }
    p.rotation = _startSpin + _startSpinVar * rnd();
    // Measured from the rotation just rolled, so the particle reaches its own end angle exactly
    // when its life ends.
    p.deltaRotation = (_endSpin + _endSpinVar * rnd() - p.rotation) / ttl;
    p.startPos = emitterReference();
    float a = degreesToRadians(_angle + _angleVar * rnd());
    if (_mode == Mode::GRAVITY) {
        float speed = _speed + _speedVar * rnd();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * rnd();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * rnd();
    } else {
        p.radius = _startRadius + _startRadiusVar * rnd();
        if (_endRadius != START_RADIUS_EQUAL_TO_END_RADIUS)
            p.deltaRadius = (_endRadius + _endRadiusVar * rnd() - p.radius) / ttl;
        p.angle = a;
        // Holds radians per second in spite of its name, matching p.angle, which is in radians
        // too.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * rnd());
    }
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written as !(dt > 0) so that NaN is caught along with negative steps. An infinite step would
    // otherwise keep the emission loop running until the system is full.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
    if (_active && _emissionRate > 0) {
        const float interval = 1.0f / _emissionRate;
        // Time is not banked while the system is full, so a long full spell does not build up a
        // burst for when places free up.
        if (!isFull()) _emitCounter += dt;
        // The remainder carries over to the next frame: at 50 a second the interval is 0.02, so a
        // step of 0.05 emits two and keeps about 0.01. Particles born here are also aged and moved
        // by this same step below.
        while (!isFull() && _emitCounter > interval) {
            addParticle();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    } else if (_active) {
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but changes their
            // drawing order. The index stays where it is, because the particle moved in has not
            // been updated yet.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            // At the exact origin there is no outward direction, so radial and tangential pull are
            // zero and gravity alone acts.
            Vec2 radial = p.pos.lengthSquared() > 0 ? p.pos.normalized() : Vec2();
            // The radial direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            Vec2 accel = radial * p.radialAccel + tangential + _gravity;
            // Velocity changes before position, so this step's acceleration already counts in this
            // step's movement.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Position is rebuilt from angle and radius, replacing the one set at birth. Both
            // signs are negative, so angle 0 with radius 10 lies at (-10, 0).
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                   p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Kept until after the loop, since removal may release this object. Requires that emission has
    // stopped and the last particle has died.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        RefPtr<ParticleSystem> keep(this);  // the parent may hold the last reference
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    (void)flags;
    if (!renderer || _particles.empty()) return;
    const float nodeAlpha = getDisplayedOpacity() / 255.0f;
    const Color3B tint = getDisplayedColor();
    // Pictures and vertex colours are premultiplied: a SRC_ALPHA source factor is already applied.
    BlendFunc blend = _blend;
    // Keeping the factor would apply alpha twice: a half-transparent particle would contribute a
    // quarter instead of a half. Only the local copy changes.
    if (blend.src == BlendFactor::SRC_ALPHA) blend.src = BlendFactor::ONE;
    const Vec2 reference = emitterReference();
    std::vector<Vertex> verts;
    std::vector<uint16_t> indices;
    auto flush = [&] {
        if (!indices.empty())
            renderer->drawTriangles(transform, verts.data(), verts.size(), indices.data(), indices.size(),
                                    _texture.get(), blend);
        verts.clear();
        indices.clear();
    };
    for (const Particle& p : _particles) {
        // Indices are 16-bit, so a batch is sent before it would outgrow them: 16383 quads make
        // 65532 vertices, and the next quad starts a new batch with base 0.
        if (verts.size() + 4 > 65535) flush();
        Vec2 at = p.pos;
        if (_positionType != PositionType::GROUPED) at += p.startPos - reference;
        float half = p.size * 0.5f;
        float a = clampf(p.color.a, 0, 1) * nodeAlpha;
        auto byte = [](float v) { return static_cast<uint8_t>(clampf(v, 0, 1) * 255.0f + 0.5f); };
        // Colour is multiplied by the final alpha, node opacity included: full red under a white
        // tint at alpha 0.5 gives 127.5, stored as 128.
        Color4B c(byte(p.color.r * tint.r / 255.0f * a), byte(p.color.g * tint.g / 255.0f * a),
                  byte(p.color.b * tint.b / 255.0f * a), byte(a));
        // Spin is clockwise, as node rotation is.
        float r = -degreesToRadians(p.rotation), cs = std::cos(r), sn = std::sin(r);
        // Each row is x, y, u, v around the centre. The lower corners take v = 1, so the texture's
        // v = 0 edge is uppermost.
        const float corners[4][4] = {{-half, -half, 0, 1}, {half, -half, 1, 1}, {-half, half, 0, 0}, {half, half, 1, 0}};
        uint16_t base = static_cast<uint16_t>(verts.size());
        for (const auto& k : corners) {
            Vertex v;
            v.x = at.x + k[0] * cs - k[1] * sn;
            v.y = at.y + k[0] * sn + k[1] * cs;
            v.u = k[2];
            v.v = k[3];
            v.color = c;
            verts.push_back(v);
        }
        // Two triangles sharing the diagonal between corners 1 and 2, both wound the same way.
        const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
        for (uint16_t q : quad) indices.push_back(static_cast<uint16_t>(base + q));
    }
    // Sends the last, partly filled batch.
    flush();
}

}  // namespace engine
