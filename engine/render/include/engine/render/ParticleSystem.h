#pragma once
// A particle system as the common particle plist format describes it.
//
// The emitter adds emissionRate particles a second (maxParticles / particleLifespan when read from a
// file) while it is active, up to the total; it stops by itself after `duration` seconds unless the
// duration is DURATION_INFINITY. A particle lives life +- lifeVar seconds and moves in one of two modes:
// - gravity: launched at angle +- angleVar degrees (counter-clockwise from +x) with speed +- speedVar,
//   accelerated by gravity, a radial acceleration (away from the emitter) and a tangential one;
// - radius: circles the emitter, its radius going from startRadius to endRadius over its life while
//   it turns rotatePerSecond degrees a second.
// Colour, size and spin go linearly from their start to their end values (each with a variance).
// Variances are symmetric: value + variance * r with r uniform in [-1, 1), from engine::Random.
//
// Particles tick in update(dt) (scheduled once the node runs). With auto-remove on, the system
// removes itself from its parent in the update where it has stopped and its last particle has died.
// Each particle is drawn as a textured square of its size, centred on it, turned by its spin; without
// a texture, as a plain square of its colour.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    /// FREE: particles stay where they were emitted in the world when the emitter moves; RELATIVE:
    /// they follow the emitter's parent; GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;
    /// Upper bound of the particle count a file or a caller may ask for.
    static constexpr int kMaxTotalParticles = 10000;

    /// From a particle plist (through the file search paths). Null with a log line when the file is
    /// missing or unusable.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int count);

    bool initWithFile(const std::string& plistFile);
    /// `folder` is where a texture file named by the dictionary is looked up first.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& folder = "");
    bool initWithTotalParticles(int count);

    // ---- running -----------------------------------------------------------------------------
    /// Starts emitting again from the beginning and removes the particles alive.
    void resetSystem();
    /// Stops emitting; the particles alive finish their lives.
    void stopSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return static_cast<int>(_particles.size()) >= _totalParticles; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    float getElapsed() const { return _elapsed; }
    void setAutoRemoveOnFinish(bool v) { _autoRemoveOnFinish = v; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // ---- emitter -----------------------------------------------------------------------------
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float r) { _emissionRate = r < 0 ? 0 : r; }
    int getTotalParticles() const { return _totalParticles; }
    void setTotalParticles(int n);
    Mode getEmitterMode() const { return _mode; }
    void setEmitterMode(Mode m) { _mode = m; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType t) { _positionType = t; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& v) { _posVar = v; }

    float getLife() const { return _life; }
    void setLife(float v) { _life = v; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float v) { _lifeVar = v; }
    float getAngle() const { return _angle; }
    void setAngle(float v) { _angle = v; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float v) { _angleVar = v; }

    // Gravity mode.
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& g) { _gravity = g; }
    float getSpeed() const { return _speed; }
    void setSpeed(float v) { _speed = v; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float v) { _speedVar = v; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccel(float v) { _radialAccel = v; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setRadialAccelVar(float v) { _radialAccelVar = v; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccel(float v) { _tangentialAccel = v; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setTangentialAccelVar(float v) { _tangentialAccelVar = v; }

    // Radius mode.
    float getStartRadius() const { return _startRadius; }
    void setStartRadius(float v) { _startRadius = v; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setStartRadiusVar(float v) { _startRadiusVar = v; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadius(float v) { _endRadius = v; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setEndRadiusVar(float v) { _endRadiusVar = v; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecond(float v) { _rotatePerSecond = v; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    void setRotatePerSecondVar(float v) { _rotatePerSecondVar = v; }

    // Looks.
    float getStartSize() const { return _startSize; }
    void setStartSize(float v) { _startSize = v; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float v) { _startSizeVar = v; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float v) { _endSize = v; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float v) { _endSizeVar = v; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float v) { _startSpin = v; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float v) { _startSpinVar = v; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float v) { _endSpin = v; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float v) { _endSpinVar = v; }

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);
    /// The blend pair as the file gives it (for straight-alpha colours); drawing adapts it to the
    /// premultiplied textures: a SRC_ALPHA source factor is applied as ONE.
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setBlendFunc(const BlendFunc& b) { _blend = b; }

    /// One live particle, in the emitter's space (FREE and RELATIVE particles also remember where
    /// the emitter was when they were born).
    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir;  ///< gravity mode: velocity
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  ///< radius mode
    };
    const std::vector<Particle>& getParticles() const { return _particles; }

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    ParticleSystem();
    ~ParticleSystem() override;

private:
    void addParticle();
    Vec2 emitterReference() const;

    std::vector<Particle> _particles;
    int _totalParticles = 0;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0, _emitCounter = 0;
    float _duration = DURATION_INFINITY, _emissionRate = 0;
    Mode _mode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    Vec2 _sourcePosition, _posVar;
    float _life = 0, _lifeVar = 0, _angle = 0, _angleVar = 0;
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0, _radialAccel = 0, _radialAccelVar = 0, _tangentialAccel = 0, _tangentialAccelVar = 0;
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0, _rotatePerSecond = 0,
          _rotatePerSecondVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    Color4F _startColor, _startColorVar{0, 0, 0, 0}, _endColor, _endColorVar{0, 0, 0, 0};
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    RefPtr<Texture2D> _texture;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
