/*
 * Checks the audio engine without a sound device: the ids and states of effects, the single music
 * track, volumes, and the record of calls that other tests read. The fixture gives every test a
 * new engine and a folder of one-byte sound files, enough to pass the check that a file exists.
 * One test attaches an output that writes down what it hears, to compare it with what the engine
 * was told. The later tests build sound files byte by byte, play them, and run the director in
 * steps of 1/60 s to find the frame on which each effect ends. A file has to be written before it
 * is played, and an effect's time passes only while frames run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "TestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"

using namespace engine;

namespace {

// An output that turns each call into a line of text, so that a test can compare order and values
// in one go. The vector is borrowed from the test and must live as long as calls can arrive.
struct FakeOutput : AudioOutput {
    std::vector<std::string>* log;
    explicit FakeOutput(std::vector<std::string>* l) : log(l) {}
    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override {
        // Only the part after the last slash is logged, since the folder differs between tests; a
        // path without a slash is kept whole, because npos + 1 is 0. The numbers print with six
        // decimals, as in "p1.000000".
        log->push_back("play " + std::to_string(id) + " " + path.substr(path.rfind('/') + 1) + (loop ? " loop" : "") +
                       " p" + std::to_string(pitch) + " n" + std::to_string(pan) + " g" + std::to_string(gain));
    }
    void stopEffect(unsigned id) override { log->push_back("stop " + std::to_string(id)); }
    void pauseEffect(unsigned id) override { log->push_back("pause " + std::to_string(id)); }
    void resumeEffect(unsigned id) override { log->push_back("resume " + std::to_string(id)); }
    void setEffectsVolume(float v) override { log->push_back("fxvol " + std::to_string(v)); }
    void playMusic(const std::string& path, bool loop) override {
        log->push_back("music " + path.substr(path.rfind('/') + 1) + (loop ? " loop" : ""));
    }
    void stopMusic() override { log->push_back("music stop"); }
    void pauseMusic() override { log->push_back("music pause"); }
    void resumeMusic() override { log->push_back("music resume"); }
    void setMusicVolume(float v) override { log->push_back("musvol " + std::to_string(v)); }
};

struct AudioTest : ::testing::Test {
    void SetUp() override {
        auto dir = ndtest::testFolder();
        // The single byte makes the files exist without making them sounds, so their length cannot
        // be worked out.
        for (const char* name : {"click.ogg", "splash.ogg", "theme.mp3", "park.mp3"}) std::ofstream(dir / name) << "x";
        // With the test folder as resource root, the tests can name files as a game does, without
        // a path.
        FileUtils::getInstance()->setDefaultResourceRootPath(dir.string());
    }
    void TearDown() override {
        // Both are singletons that would otherwise carry over. A new engine starts its ids at 1
        // again, which the tests count on.
        AudioEngine::destroyInstance();
        FileUtils::destroyInstance();
    }
    // Set while the fixture is constructed, before SetUp, so each test picks up the engine made
    // after the last one was destroyed.
    AudioEngine* audio = AudioEngine::getInstance();
};

}  // namespace

TEST_F(AudioTest, EffectsGetFreshIdsAndKeepTheirState) {
    unsigned a = audio->playEffect("click.ogg");
    unsigned b = audio->playEffect("splash.ogg", true, 1.5f, -0.5f, 0.25f);
    unsigned c = audio->playEffect("click.ogg");
    // Ids start at 1, which leaves 0 free to mean that nothing was played.
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(c, 3u);
    EXPECT_EQ(audio->getActiveEffects(), (std::vector<unsigned>{1, 2, 3}));

    audio->pauseEffect(b);
    EXPECT_EQ(audio->getEffectState(b), AudioEngine::EffectState::Paused);
    audio->resumeEffect(a);  // not paused: nothing changes
    EXPECT_TRUE(audio->isEffectPlaying(a));
    audio->stopEffect(a);
    EXPECT_EQ(audio->getEffectState(a), AudioEngine::EffectState::None);
    audio->stopEffect(a);    // twice, or an id never given: harmless
    audio->stopEffect(999);
    audio->pauseAllEffects();
    // Pausing all reaches c, which was playing, and leaves b paused as it was.
    EXPECT_EQ(audio->getEffectState(c), AudioEngine::EffectState::Paused);
    // Resuming all makes no difference between effects paused one by one and those paused
    // together: b had been paused on its own and plays again too.
    audio->resumeAllEffects();
    EXPECT_TRUE(audio->isEffectPlaying(b));
    EXPECT_TRUE(audio->isEffectPlaying(c));
    // An effect reported as finished leaves the active list just as a stopped one does, so only
    // the looping b remains.
    audio->effectFinished(c);
    EXPECT_EQ(audio->getActiveEffects(), (std::vector<unsigned>{2}));
    audio->stopAllEffects();
    EXPECT_TRUE(audio->getActiveEffects().empty());
    EXPECT_EQ(audio->playEffect("click.ogg"), 4u);  // ids are never reused

    const auto& calls = audio->getCalls();
    ASSERT_GE(calls.size(), 2u);
    // Calls are recorded in order from 0, so index 1 is the second effect played, with each
    // argument as it was given.
    EXPECT_EQ(calls[1].function, "playEffect");
    EXPECT_EQ(calls[1].file, "splash.ogg");
    EXPECT_TRUE(calls[1].loop);
    EXPECT_FLOAT_EQ(calls[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(calls[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(calls[1].gain, 0.25f);
    EXPECT_EQ(calls[1].id, 2u);
    auto stops = audio->getCalls("stopEffect");
    // Two stops of a and one of 999: stops that had no effect are recorded as well, while
    // stopAllEffects does not add one for each effect it ends.
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[2].id, 999u);
    EXPECT_EQ(audio->getPlayedEffects(),
              (std::vector<std::string>{"click.ogg", "splash.ogg", "click.ogg", "click.ogg"}));
    audio->clearCalls();
    EXPECT_TRUE(audio->getCalls().empty());
}

TEST_F(AudioTest, MissingFilesPlayNothingButAreRecorded) {
    ndtest::LogCapture capture;
    // A file that is not found gives id 0, the same result as an empty name; the log tells the two
    // apart.
    EXPECT_EQ(audio->playEffect("nope.ogg"), 0u);
    EXPECT_EQ(audio->playEffect(""), 0u);
    audio->playMusic("nope.mp3");
    audio->preloadEffect("nope.ogg");
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_FALSE(audio->isEffectPreloaded("nope.ogg"));
    EXPECT_TRUE(audio->getActiveEffects().empty());
    EXPECT_TRUE(capture.contains("nope.ogg"));
    EXPECT_TRUE(capture.contains("without a file name"));
    // Two effects, one music track and one preload: refused calls still enter the record, and the
    // queries between them do not.
    EXPECT_EQ(audio->getCalls().size(), 4u);
    EXPECT_EQ(audio->getCalls()[0].id, 0u);

    audio->setCheckFiles(false);  // tests without sound files
    // The first id handed out is 1, so the two refused calls above used none up.
    EXPECT_EQ(audio->playEffect("nope.ogg"), 1u);
}

TEST_F(AudioTest, MusicPlaysOneTrackAtATime) {
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->pauseMusic();  // nothing plays: nothing happens
    EXPECT_FALSE(audio->isMusicPaused());
    audio->playMusic("theme.mp3");
    EXPECT_TRUE(audio->isMusicPlaying());
    // Music loops unless told otherwise, unlike effects, which play once by default.
    EXPECT_TRUE(audio->isMusicLooping());
    EXPECT_EQ(audio->getMusicFile(), "theme.mp3");
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_TRUE(audio->isMusicPaused());
    audio->playMusic("park.mp3", false);  // replaces the paused track and plays
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_FALSE(audio->isMusicLooping());
    EXPECT_EQ(audio->getMusicFile(), "park.mp3");
    audio->pauseMusic();
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    // Stopping forgets the track, so the resume that follows has nothing to start again; pausing
    // keeps it.
    EXPECT_EQ(audio->getMusicFile(), "");
    audio->resumeMusic();
    EXPECT_FALSE(audio->isMusicPlaying());

    auto plays = audio->getCalls("playMusic");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FALSE(plays[1].loop);
}

TEST_F(AudioTest, VolumesStayInRangeAndTheRecordKeepsWhatWasPassed) {
    struct Case { float given, kept; };
    // Values outside 0 to 1 are brought to the nearer end: 1.5 is kept as 1 and -1 as 0.
    const Case cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio->setEffectsVolume(c.given);
        audio->setMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept);
        EXPECT_FLOAT_EQ(audio->getMusicVolume(), c.kept);
    }
    audio->setMusicVolume(0.3f);
    audio->setMusicVolume(std::nanf(""));  // NaN keeps the volume it had
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.3f);
    auto sets = audio->getCalls("setEffectsVolume");
    ASSERT_EQ(sets.size(), 4u);
    // The record holds the 1.5 that was passed, although the engine's own volume became 1. A test
    // can thus see a caller's mistake that the range would hide.
    EXPECT_FLOAT_EQ(sets[1].volume, 1.5f);

    audio->preloadEffect("click.ogg");
    EXPECT_TRUE(audio->isEffectPreloaded("click.ogg"));
    audio->unloadEffect("click.ogg");
    EXPECT_FALSE(audio->isEffectPreloaded("click.ogg"));
}

TEST_F(AudioTest, AnOutputHearsTheSameCallsWithValuesInRange) {
    std::vector<std::string> out;
    // The engine takes ownership of the output; the test keeps only the vector it writes to.
    audio->setOutput(std::make_unique<FakeOutput>(&out));
    // All three values are out of range. The output hears pitch 0 as 1, pan 3 as 1 and gain 2 as
    // 1.
    unsigned id = audio->playEffect("click.ogg", false, 0.0f, 3.0f, 2.0f);
    audio->pauseEffect(id);
    audio->pauseEffect(id);  // already paused: the output hears it once
    audio->resumeEffect(id);
    // Stopping all effects reaches the output as one stop for each active id, here "stop 1".
    audio->stopAllEffects();
    audio->playMusic("theme.mp3");
    audio->pauseMusic();
    audio->resumeMusic();
    audio->stopMusic();
    // The second stop finds no music and is not passed on, so "music stop" appears once.
    audio->stopMusic();
    EXPECT_EQ(out, (std::vector<std::string>{"play 1 click.ogg p1.000000 n1.000000 g1.000000", "pause 1", "resume 1",
                                             "stop 1", "music theme.mp3 loop", "music pause", "music resume",
                                             "music stop"}));
}

TEST_F(AudioTest, TheRecordKeepsTheRecentCalls) {
    audio->setCheckFiles(false);
    // Five calls more than the limit, with ids counting up from 0. The last id is therefore the
    // limit plus 4, and finding it at the end shows that old calls are dropped and not new ones.
    for (size_t i = 0; i < AudioEngine::kMaxRecordedCalls + 5; ++i) audio->stopEffect(static_cast<unsigned>(i));
    // At most the limit, not exactly it, so the engine is free to drop old calls several at a
    // time.
    EXPECT_LE(audio->getCalls().size(), AudioEngine::kMaxRecordedCalls);
    EXPECT_EQ(audio->getCalls().back().id, AudioEngine::kMaxRecordedCalls + 4);
}

namespace {
// Runs whole frames of 1/60 s with no real waiting, so the lengths below can be checked to the
// frame.
void tickFrames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
}

// A WAV of `seconds` of 8 kHz 8-bit mono silence.
std::vector<char> wav(double seconds) {
    // One byte a sample and 8000 samples a second: a quarter of a second is 2000 bytes of data.
    const uint32_t rate = 8000, data = uint32_t(seconds * rate);
    std::vector<char> b;
    // Copies numbers as they lie in memory, so the result is a proper WAV only on a little-endian
    // machine. Bytes, below, splits its numbers itself and does not depend on that.
    auto put = [&](const void* p, size_t n) { b.insert(b.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    // The RIFF size counts all that follows it: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, and the data.
    put("RIFF", 4), u32(36 + data), put("WAVE", 4);
    put("fmt ", 4), u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
    put("data", 4), u32(data);
    // Samples of 8 bits are unsigned in a WAV, so silence is the middle value 0x80 and not 0.
    b.resize(b.size() + data, char(0x80));
    return b;
}
}  // namespace

// Bytes of a sound file, little-endian unless told otherwise.
struct Bytes {
    std::string b;
    // Every writer returns the object itself, so that a header can be written as one chain in the
    // order of its fields.
    Bytes& put(const std::string& s) { return b += s, *this; }
    Bytes& u8(unsigned v) { return b += char(v), *this; }
    // Low byte first; the wider writers are built from this one and so keep the same order.
    Bytes& u16(unsigned v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }
    Bytes& zeros(size_t n) { return b.append(n, '\0'), *this; }
};

// One Ogg page of stream `serial` holding one packet.
std::string oggPage(uint32_t serial, uint64_t granule, const std::string& packet) {
    // The page has a single length byte, so a packet must be shorter than 255 bytes; the longest
    // here has 40. Sequence number and checksum stay 0, so these pages play only as long as the
    // reader does not insist on them.
    return Bytes().put("OggS").u8(0).u8(0).u64(granule).u32(serial).u32(0).u32(0).u8(1).u8(unsigned(packet.size())).put(packet).b;
}

// Each kind of sound file as common tools write it, every one half a second long: 30 frames of 1/60 s.
std::vector<std::pair<std::string, std::string>> halfSecondSounds() {
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first one.
    const std::string guidPcm("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    Bytes ext;  // the extensible format, with a LIST chunk of odd size (and its pad byte) before its data
    // The odd chunk takes 5 bytes and one of padding. A reader that skips only 5 lands one byte
    // early and misses the format chunk.
    ext.put("RIFF").u32(0).put("WAVE").put("LIST").u32(5).put("INFOx").u8(0);
    ext.put("fmt ").u32(40).u16(0xFFFE).u16(2).u32(44100).u32(176400).u16(4).u16(16).u16(22).u16(16).u32(3).put(guidPcm);
    // 88200 bytes at 176400 bytes a second make half a second.
    ext.put("data").u32(88200).zeros(88200);
    Bytes adpcm;  // a compressed format: its "fact" chunk counts the samples
    adpcm.put("RIFF").u32(0).put("WAVE").put("fmt ").u32(20).u16(0x11).u16(1).u32(8000).u32(4055).u16(256).u16(4).u16(2).u16(505);
    // 4000 samples at 8000 a second are half a second. Dividing the 1000 data bytes by the byte
    // rate of 4055 would give about a quarter, so the count has to win.
    adpcm.put("fact").u32(4).u32(4000).put("data").u32(1000).zeros(1000);
    Bytes rf64;  // past 4 GiB in form: the data's size is in the ds64 chunk
    // The 32-bit sizes are all ones, and the real data size of 4000 is the second 64-bit number in
    // ds64. At 8000 bytes a second that is half a second.
    rf64.put("RF64").u32(0xFFFFFFFF).put("WAVE").put("ds64").u32(28).u64(0).u64(4000).u64(4000).u32(0);
    rf64.put("fmt ").u32(16).u16(1).u16(1).u32(8000).u32(8000).u16(1).u16(8).put("data").u32(0xFFFFFFFF).zeros(4000);
    Bytes zeroRate;  // a PCM WAV whose writer left the byte rate at 0: sample rate times block size
    // 8000 samples of 4 bytes are 32000 bytes a second, so 16000 bytes last half a second.
    // Dividing by the stored rate would mean dividing by 0.
    zeroRate.put("RIFF").u32(0).put("WAVE").put("fmt ").u32(16).u16(1).u16(2).u32(8000).u32(0).u16(4).u16(16);
    zeroRate.put("data").u32(16000).zeros(16000);
    Bytes vorbisHead;
    vorbisHead.put("\x01vorbis").u32(0).u8(1).u32(44100).zeros(12).u8(0xB8).u8(1);
    // The length comes from the last position in stream 7: 22050 / 44100 is half a second. The
    // page of stream 9 lies in between with a far larger position, which must not be counted.
    const std::string vorbis = oggPage(7, 0, vorbisHead.b) + oggPage(7, 0, "\x03vorbis") +
                               oggPage(9, 999999, "another stream") + oggPage(7, 11025, std::string(40, 'a')) +
                               oggPage(7, 22050, std::string(10, 'a'));
    Bytes opusHead;
    opusHead.put("OpusHead").u8(1).u8(2).u16(312).u32(48000).u16(0).u8(0);
    // Opus positions count 48000 a second and include the 312 samples to skip at the start: (24312
    // - 312) / 48000 is half a second.
    const std::string opus = oggPage(3, 0, opusHead.b) + oggPage(3, 0, "OpusTags") + oggPage(3, 24312, "x");
    Bytes flac;  // STREAMINFO: 44.1 kHz, stereo, 16 bits, 22050 samples
    flac.put("fLaC").u8(0x80).u8(0).u8(0).u8(34).u16(4096).u16(4096).zeros(6);
    // The fields are not aligned to bytes: the rate takes 20 bits, so the third byte holds the end
    // of it and the start of the channel count. The sample count ends in 0x5622, which is 22050.
    flac.u8(0x0A).u8(0xC4).u8(0x42).u8(0xF0).u8(0).u8(0).u8(0x56).u8(0x22).zeros(16);
    return {{"extensible.wav", ext.b}, {"adpcm.wav", adpcm.b}, {"big.wav", rf64.b}, {"zero-rate.wav", zeroRate.b},
            {"vorbis.ogg", vorbis}, {"opus.opus", opus}, {"lossless.flac", flac.b}};
}

TEST_F(AudioTest, EveryKindOfSoundFileEndsAfterItsLength) {
    auto dir = ndtest::testFolder();
    for (const auto& [name, bytes] : halfSecondSounds()) {
        SCOPED_TRACE(name);
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // disk before the effect is played.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        const unsigned id = audio->playEffect(name);
        // One frame short of half a second, then the last one: an effect that ends early fails the
        // first check and one that ends late fails the second.
        tickFrames(29);
        EXPECT_TRUE(audio->isEffectPlaying(id));
        tickFrames(1);
        EXPECT_FALSE(audio->isEffectPlaying(id));
    }
    // What is not read is named in the log, and the effect ends at once.
    ndtest::LogCapture logs;
    std::ofstream(dir / "speex.ogg", std::ios::binary) << oggPage(1, 0, "Speex   1.2");
    const unsigned id = audio->playEffect("speex.ogg");
    tickFrames(1);
    EXPECT_FALSE(audio->isEffectPlaying(id));
    EXPECT_TRUE(logs.contains("cannot tell how long 'speex.ogg' plays (an Ogg stream that is neither Vorbis nor Opus)"));
}

TEST_F(AudioTest, AHeadlessOneShotEffectEndsAfterItsLength) {
    auto dir = ndtest::testFolder();
    {
        auto bytes = wav(0.25);
        std::ofstream(dir / "ding.wav", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        // MPEG-1 layer III, 128 kbit/s, 44.1 kHz: four frames of 1152 samples, 0.1045 s
        std::string frame(417, '\0');
        frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x64);
        // The ten bytes in front are an ID3 tag header with size 0, which the reader has to step
        // over to reach the first frame.
        std::ofstream(dir / "drop.mp3", std::ios::binary) << "ID3\x03" << std::string(6, '\0') << frame << frame
                                                          << frame << frame;
    }
    struct Case { const char* file; int lastFramePlaying; };
    // A quarter of a second is 15 frames, so the WAV still plays after 14. The MP3's 0.1045 s are
    // 6.27 frames, so it plays after 6 and is over at 7. The one-byte click.ogg has no readable
    // length.
    for (Case c : {Case{"ding.wav", 14}, Case{"drop.mp3", 6}, Case{"click.ogg", 0}}) {
        SCOPED_TRACE(c.file);
        const unsigned id = audio->playEffect(c.file);
        // The same file played as a loop shows that the length ends only effects that play once.
        const unsigned looped = audio->playEffect(c.file, true);
        tickFrames(c.lastFramePlaying);
        EXPECT_TRUE(audio->isEffectPlaying(id));  // one of unknown length plays until the next frame
        tickFrames(1);
        EXPECT_FALSE(audio->isEffectPlaying(id));
        EXPECT_TRUE(audio->isEffectPlaying(looped));
        // A loop would run on for ever, and the last check of this test expects no active effects.
        audio->stopEffect(looped);
    }
    // A chunk whose size, padded, is 4 GiB less 8 bytes (a broken file) ends the reading: the effect's length
    // is unknown, and reading it does not go round the same chunk for ever.
    {
        std::vector<char> bytes = wav(0.25);
        // The size 0xFFFFFFF7 is odd and pads to 0xFFFFFFF8. With the 8 bytes of the chunk header
        // that makes 2 to the power of 32, which is 0 in 32 bits, so a 32-bit position would not
        // move.
        const char list[] = {'L', 'I', 'S', 'T', char(0xF7), char(0xFF), char(0xFF), char(0xFF)};
        // Offset 12 is just behind "RIFF", the size and "WAVE", so the broken chunk is the first
        // one met.
        bytes.insert(bytes.begin() + 12, std::begin(list), std::end(list));
        std::ofstream(dir / "broken.wav", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        const unsigned id = audio->playEffect("broken.wav");
        tickFrames(1);
        EXPECT_FALSE(audio->isEffectPlaying(id));
    }
    // A paused effect keeps what is left of it.
    const unsigned paused = audio->playEffect("ding.wav");
    audio->pauseEffect(paused);
    // Twice the length of the sound goes by while it is paused, and none of it counts.
    tickFrames(30);
    audio->resumeEffect(paused);
    // The full 15 frames are still left after resuming: it plays through 14 and ends on the next.
    tickFrames(14);
    EXPECT_TRUE(audio->isEffectPlaying(paused));
    tickFrames(1);
    EXPECT_TRUE(audio->getActiveEffects().empty());
}
