#pragma once
// Sound effects and background music.
//
// Headless, nothing is heard: every call is recorded with its arguments and the id it returned, and
// the engine keeps the state the game can observe (which effects play or are paused, which music
// plays, the volumes). A window host can add an output that really plays the sounds.
//
// Effect ids start at 1 and are never reused; 0 means "no effect" (a missing file or an empty name:
// the call is recorded, a log line says why, and nothing plays). Without an output, an effect that
// does not loop ends by itself after its length, read from the file (WAV and MPEG audio; another
// format, or a file that cannot be read, ends on the next frame): the director's frames count, and
// paused time does not. With an output, an effect ends when the output reports it, or is stopped.
// Volumes, gains and pans are kept in range (volume and gain 0..1, pan -1..1, pitch above 0); the
// record holds the values as the game passed them.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// One call into the audio engine, as the game made it.
struct AudioCall {
    std::string function;  ///< "playEffect", "stopEffect", "setMusicVolume", ...
    std::string file;      ///< the sound file, for calls that take one
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 0.0f;   ///< for the volume setters
    unsigned id = 0;       ///< the effect id the call returned or acted on
};

/// Real sound output (a window host's); the engine calls it after recording each call.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
};

class AudioEngine {
public:
    static AudioEngine* getInstance();
    /// Drops the instance (state, record and output); the next getInstance() starts afresh.
    static void destroyInstance();

    // ---- effects ----
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }

    enum class EffectState { None, Playing, Paused };
    /// None for ids that never played or were stopped.
    EffectState getEffectState(unsigned id) const;
    bool isEffectPlaying(unsigned id) const { return getEffectState(id) == EffectState::Playing; }
    /// Ids of the effects that play or are paused, oldest first.
    std::vector<unsigned> getActiveEffects() const;
    bool isEffectPreloaded(const std::string& file) const { return _preloaded.count(file) != 0; }
    /// The output reports that an effect finished by itself.
    void effectFinished(unsigned id);

    // ---- music ----
    /// Starts a track (looping by default), replacing the one that plays.
    void playMusic(const std::string& file, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void preloadMusic(const std::string& file);
    void setMusicVolume(float volume);
    float getMusicVolume() const { return _musicVolume; }
    /// True while a track plays and is not paused.
    bool isMusicPlaying() const { return !_musicFile.empty() && !_musicPaused; }
    bool isMusicPaused() const { return !_musicFile.empty() && _musicPaused; }
    /// The track that plays or is paused; "" when none.
    const std::string& getMusicFile() const { return _musicFile; }
    bool isMusicLooping() const { return _musicLoop; }

    // ---- the record ----
    /// The record keeps the most recent calls: past this many, the oldest tenth is dropped.
    static constexpr size_t kMaxRecordedCalls = 100000;
    const std::vector<AudioCall>& getCalls() const { return _calls; }
    /// The calls of one function, in order.
    std::vector<AudioCall> getCalls(const std::string& function) const;
    /// The files of every playEffect call, in order (handy in play tests).
    std::vector<std::string> getPlayedEffects() const;
    void clearCalls() { _calls.clear(); }

    /// Whether play and preload check that the file exists through FileUtils (default on).
    void setCheckFiles(bool check) { _checkFiles = check; }
    void setOutput(std::unique_ptr<AudioOutput> output);

    ~AudioEngine();

private:
    AudioEngine() = default;
    /// Counts down the one-shot effects of a headless engine (a per-frame update while any is left).
    void step(float dt);
    AudioCall& record(const char* function, const std::string& file = {}, unsigned id = 0);
    bool fileUsable(const char* function, const std::string& file);

    std::vector<AudioCall> _calls;
    std::map<unsigned, EffectState> _effects;  // active effects only
    std::map<unsigned, double> _remaining;     // seconds left of headless one-shot effects
    std::map<std::string, double> _lengths;    // by file, as played
    std::set<std::string> _preloaded;
    unsigned _nextId = 1;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    std::string _musicFile;
    bool _musicLoop = false;
    bool _musicPaused = false;
    bool _checkFiles = true;
    std::unique_ptr<AudioOutput> _output;
};

}  // namespace engine
