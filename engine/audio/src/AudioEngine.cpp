/*
 * Turns the game's sound calls into a record, a small state and, if an output is set, real
 * playback. A call is recorded first, then checked, then applied to the state, and only a change
 * that took effect is passed on to the output. Without an output, one-shot effects get a countdown
 * that the director's scheduler drives through step. That update is scheduled while countdowns are
 * left, and both step and the destructor depend on this to know when to unschedule it.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "SoundLength.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {

// Holds the one owner of the engine, so getInstance and destroyInstance act on the same pointer.
std::unique_ptr<AudioEngine>& instanceRef() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

// NaN has to be caught first: its comparisons are false, so min and max would let it through.
// Infinities end at a bound.
float clampTo(float v, float lo, float hi, float fallback) {
    if (std::isnan(v)) return fallback;
    return std::min(std::max(v, lo), hi);
}

}  // namespace

// The pointer stays owned here and dangles after destroyInstance, so callers should ask again
// rather than keep it.
AudioEngine* AudioEngine::getInstance() {
    auto& inst = instanceRef();
    if (!inst) inst.reset(new AudioEngine());
    return inst.get();
}

void AudioEngine::destroyInstance() { instanceRef().reset(); }

// The scheduled callback holds a bare this, so leaving it in place would let a later frame call
// into a deleted engine.
AudioEngine::~AudioEngine() {
    if (!_remaining.empty()) Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void AudioEngine::step(float dt) {
    for (auto it = _remaining.begin(); it != _remaining.end();) {
        auto effect = _effects.find(it->first);
        // Only playing effects lose time, so a paused one keeps what it had left.
        if (effect != _effects.end() && effect->second == EffectState::Playing) it->second -= dt;
        // An entry also goes when its effect is no longer active, which is how countdowns of
        // stopped effects are cleared. The small tolerance ends an effect whose remainder is mere
        // rounding, such as 0.0000003 s, without another frame.
        if (effect == _effects.end() || it->second <= 1e-6) {
            if (effect != _effects.end()) _effects.erase(effect);
            it = _remaining.erase(it);
        } else {
            ++it;
        }
    }
    if (_remaining.empty()) Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

// The returned reference is good only until the next record call, which may move or erase
// elements; callers fill in the remaining fields at once.
AudioCall& AudioEngine::record(const char* function, const std::string& file, unsigned id) {
    AudioCall call;
    call.function = function;
    call.file = file;
    call.id = id;
    // Erasing from the front shifts everything behind it, so 10,000 calls go at a time instead of
    // one on every call.
    if (_calls.size() >= kMaxRecordedCalls)  // a long session keeps the recent calls only
        _calls.erase(_calls.begin(), _calls.begin() + static_cast<long>(kMaxRecordedCalls / 10));
    _calls.push_back(std::move(call));
    return _calls.back();
}

bool AudioEngine::fileUsable(const char* function, const std::string& file) {
    if (file.empty()) {
        log("audio: %s without a file name", function);
        return false;
    }
    if (_checkFiles && !FileUtils::getInstance()->isFileExist(file)) {
        log("audio: %s: no sound file '%s'", function, file.c_str());
        return false;
    }
    return true;
}

// ---- effects ----

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // Recorded before the file check, so a refused call stays on record with id 0. Nothing below
    // records again before call.id is set, which keeps this reference valid.
    AudioCall& call = record("playEffect", file);
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    if (!fileUsable("playEffect", file)) return 0;
    unsigned id = _nextId++;
    call.id = id;
    _effects[id] = EffectState::Playing;
    // Looping effects get no countdown and play until stopped. The length is cached under the name
    // as passed, and a failure is cached as 0, so a file is read and logged about only once.
    if (!_output && !loop) {
        auto known = _lengths.find(file);
        if (known == _lengths.end()) {
            FileUtils* files = FileUtils::getInstance();
            std::vector<uint8_t> bytes;
            double length = -1;
            // Existence is tested again because fileUsable skips that test when file checks are
            // off.
            if (files->isFileExist(file) && files->readFile(files->fullPathForFilename(file), bytes)) {
                std::string why;
                length = audio_detail::soundLength(bytes, &why);
                if (length < 0) log("audio: cannot tell how long '%s' plays (%s): it ends at once", file.c_str(), why.c_str());
            }
            known = _lengths.emplace(file, length > 0 ? length : 0).first;
        }
        _remaining[id] = known->second;
        Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { step(dt); });
    }
    if (_output) {
        // A pitch of NaN, 0 or less becomes 1, and 20 becomes 8; the record keeps the original.
        float p = std::isnan(pitch) || pitch <= 0 ? 1.0f : std::min(pitch, 8.0f);
        _output->playEffect(id, FileUtils::getInstance()->fullPathForFilename(file), loop, p,
                            clampTo(pan, -1, 1, 0), clampTo(gain, 0, 1, 1));
    }
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    record("stopEffect", {}, id);
    // An unknown or ended id is recorded but never reaches the output. Any countdown is left for
    // step to drop.
    if (_effects.erase(id) && _output) _output->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned id) {
    record("pauseEffect", {}, id);
    auto it = _effects.find(id);
    // Only a playing effect changes, so pausing twice reaches the output once.
    if (it == _effects.end() || it->second != EffectState::Playing) return;
    it->second = EffectState::Paused;
    if (_output) _output->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    record("resumeEffect", {}, id);
    auto it = _effects.find(id);
    if (it == _effects.end() || it->second != EffectState::Paused) return;
    it->second = EffectState::Playing;
    if (_output) _output->resumeEffect(id);
}

// Leaves one record, not one for each effect. The output must not call effectFinished from inside
// stopEffect here, as that would erase from the map being walked.
void AudioEngine::stopAllEffects() {
    record("stopAllEffects");
    if (_output)
        for (auto& [id, state] : _effects) _output->stopEffect(id);
    _effects.clear();
}

void AudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    for (auto& [id, state] : _effects) {
        if (state != EffectState::Playing) continue;
        state = EffectState::Paused;
        if (_output) _output->pauseEffect(id);
    }
}

// Nothing remembers who paused an effect, so this also resumes those paused singly by pauseEffect.
void AudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    for (auto& [id, state] : _effects) {
        if (state != EffectState::Paused) continue;
        state = EffectState::Playing;
        if (_output) _output->resumeEffect(id);
    }
}

void AudioEngine::preloadEffect(const std::string& file) {
    record("preloadEffect", file);
    // Only the name is noted; no sound data is loaded here.
    if (fileUsable("preloadEffect", file)) _preloaded.insert(file);
}

void AudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect", file);
    _preloaded.erase(file);
}

void AudioEngine::setEffectsVolume(float volume) {
    record("setEffectsVolume").volume = volume;
    // NaN keeps the current volume; 1.5 is recorded as 1.5 but stored as 1.
    _effectsVolume = clampTo(volume, 0, 1, _effectsVolume);
    if (_output) _output->setEffectsVolume(_effectsVolume);
}

AudioEngine::EffectState AudioEngine::getEffectState(unsigned id) const {
    auto it = _effects.find(id);
    return it == _effects.end() ? EffectState::None : it->second;
}

std::vector<unsigned> AudioEngine::getActiveEffects() const {
    std::vector<unsigned> ids;
    // Ids only grow and the map is sorted by id, which gives oldest first.
    for (const auto& [id, state] : _effects) ids.push_back(id);
    return ids;
}

// Not recorded, since the report comes from the output and not from the game.
void AudioEngine::effectFinished(unsigned id) { _effects.erase(id); }

// ---- music ----

void AudioEngine::playMusic(const std::string& file, bool loop) {
    record("playMusic", file).loop = loop;
    // A refused file leaves the current track and its pause state untouched.
    if (!fileUsable("playMusic", file)) return;
    _musicFile = file;
    _musicLoop = loop;
    _musicPaused = false;
    if (_output) _output->playMusic(FileUtils::getInstance()->fullPathForFilename(file), loop);
}

void AudioEngine::stopMusic() {
    record("stopMusic");
    if (_musicFile.empty()) return;
    _musicFile.clear();
    _musicPaused = false;
    if (_output) _output->stopMusic();
}

void AudioEngine::pauseMusic() {
    record("pauseMusic");
    if (_musicFile.empty() || _musicPaused) return;
    _musicPaused = true;
    if (_output) _output->pauseMusic();
}

void AudioEngine::resumeMusic() {
    record("resumeMusic");
    if (_musicFile.empty() || !_musicPaused) return;
    _musicPaused = false;
    if (_output) _output->resumeMusic();
}

void AudioEngine::preloadMusic(const std::string& file) {
    record("preloadMusic", file);
    // The result is dropped; the check is made for its log line.
    fileUsable("preloadMusic", file);
}

void AudioEngine::setMusicVolume(float volume) {
    record("setMusicVolume").volume = volume;
    _musicVolume = clampTo(volume, 0, 1, _musicVolume);
    if (_output) _output->setMusicVolume(_musicVolume);
}

// ---- the record ----

std::vector<AudioCall> AudioEngine::getCalls(const std::string& function) const {
    std::vector<AudioCall> out;
    for (const auto& c : _calls)
        if (c.function == function) out.push_back(c);
    return out;
}

std::vector<std::string> AudioEngine::getPlayedEffects() const {
    std::vector<std::string> out;
    // Refused plays are listed too, because they are recorded before the file check.
    for (const auto& c : _calls)
        if (c.function == "playEffect") out.push_back(c.file);
    return out;
}

// Takes ownership and destroys the previous output; null makes effects played from then on count
// down by themselves.
void AudioEngine::setOutput(std::unique_ptr<AudioOutput> output) { _output = std::move(output); }

}  // namespace engine
