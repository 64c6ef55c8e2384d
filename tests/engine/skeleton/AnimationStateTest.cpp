/*
 * Plays the animations of a skeleton file in steps of 1/60 s and checks what fires, in which frame
 * and in what order. The fixture loads the data, builds a state from it and hooks up a recorder
 * that writes each callback as a line with its frame and track. Tests put entries on tracks, step
 * the state and compare the lines, or swap in listeners of their own. Poses take a further path:
 * the state is updated, applied to a skeleton, and the skeleton's world transform is then brought
 * up to date.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/skeleton/AnimationState.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

std::string fixture(const std::string& name) { return std::string(ND_SOURCE_DIR) + "/tests/engine/skeleton/fixtures/" + name; }

// 1/60 has no exact float value, yet a key at 0.5 s is expected in frame 30 exactly, so the state
// must not slip a frame through rounding.
constexpr float kFrame = 1.0f / 60.0f;

// Records every callback with the frame it came in: "12 complete 1 a x2".
struct Recorder {
    std::vector<std::string> lines;
    int frame = 0;
    // The listeners keep references to this recorder and to st, so both must outlive the playing.
    // A listener set later replaces the one set here, so a test that still wants the line has to
    // call add() itself.
    void listen(AnimationState& st) {
        st.setStartListener([this, &st](int t) { add(t, "start " + name(st, t)); });
        st.setEndListener([this](int t) { add(t, "end"); });
        st.setCompleteListener([this, &st](int t, int loops) { add(t, "complete " + name(st, t) + " x" + std::to_string(loops)); });
        st.setEventListener([this](int t, const Event& e) { add(t, "event " + e.name + " " + e.stringValue); });
    }
    static std::string name(AnimationState& st, int t) {
        TrackEntry* e = st.getCurrent(t);
        // An empty track has no entry to ask, so it is written as a dash.
        return e ? e->getAnimationName() : "-";
    }
    void add(int track, const std::string& what) { lines.push_back(std::to_string(frame) + " t" + std::to_string(track) + " " + what); }
    void run(AnimationState& st, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the update, so callbacks of the first step belong to frame 1.
            ++frame;
            st.update(kFrame);
        }
    }
};

struct States : ::testing::Test {
    // Declared before state, which is built from it: members are initialised in the order of their
    // declaration.
    std::shared_ptr<SkeletonData> data = SkeletonData::readJsonFile(fixture("hero.json"));
    AnimationState state{data};
    Recorder rec;
    void SetUp() override {
        ASSERT_TRUE(data);
        rec.listen(state);
    }
};

}  // namespace

TEST_F(States, OneShotThenQueuedLoopFiresOnWholeFrames) {
    TrackEntry* a = state.setAnimation(1, "a", false);
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->getAnimationEnd(), 1.0f);
    TrackEntry* b = state.addAnimation(1, "b", true, 0);
    ASSERT_TRUE(b);
    // A delay of 0 means "when the one before ends", and is turned into a's length of 1 s at once.
    EXPECT_FLOAT_EQ(b->getDelay(), 1.0f);
    rec.run(state, 181);
    // In frame 60 the order is complete, end, then the next start. The queued b loses no time in
    // the handover: it is 0.5 s long, so its loops complete at 90, 120, 150 and 180. The extra
    // frame 181 shows that nothing comes twice.
    const std::vector<std::string> want = {
        "1 t1 start a",
        "30 t1 event step right",
        "60 t1 complete a x1",
        "60 t1 end",
        "60 t1 start b",
        "90 t1 complete b x1",
        "120 t1 complete b x2",
        "150 t1 complete b x3",
        "180 t1 complete b x4",
    };
    EXPECT_EQ(rec.lines, want);
    EXPECT_EQ(state.getCurrent(1)->getAnimationName(), "b");
    EXPECT_EQ(state.getCurrent(0), nullptr);
}

TEST_F(States, EventsFireOncePerPlayAndLoop) {
    int events = 0;
    state.setEventListener([&](int, const Event& e) {
        ++events;
        EXPECT_EQ(e.intValue, 3);
        EXPECT_FLOAT_EQ(e.time, 0.5f);
    });
    state.setAnimation(0, "a", false);
    rec.frame = 0;
    // 240 frames are 4 s, four times the length of a.
    for (int i = 0; i < 240; ++i) state.update(kFrame);
    EXPECT_EQ(events, 1) << "a one-shot entry holds its end and fires nothing more";
    state.setAnimation(0, "a", true);
    for (int i = 0; i < 240; ++i) state.update(kFrame);
    // Four loops in 4 s add four events to the first one.
    EXPECT_EQ(events, 5);
    // One large step crossing several loops still fires every key and every completion.
    int completes = 0;
    state.setCompleteListener([&](int, int) { ++completes; });
    // 3 s in one step cross three loops of a. The completion listener was set after the earlier
    // loops, so it counts just these three.
    state.update(3.0f);
    EXPECT_EQ(events, 8);
    EXPECT_EQ(completes, 3);
}

TEST_F(States, ClearTracksEndsEntriesAndSilencesEverything) {
    state.setAnimation(0, "a", true);
    state.setAnimation(2, "b", true);
    state.addAnimation(2, "a", false, 0);
    // Ten frames start both first entries, but the queued one waits for the end of b's first loop
    // at frame 30.
    rec.run(state, 10);
    rec.lines.clear();
    state.clearTracks();
    // The ends are reported inside clearTracks(), in track order. The queued entry had not
    // started, so it gets no line.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"10 t0 end", "10 t2 end"}));
    rec.lines.clear();
    rec.run(state, 200);
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_EQ(state.getCurrent(0), nullptr);
    EXPECT_EQ(state.getCurrent(2), nullptr);
}

TEST_F(States, EntryListenersRunBeforeTheStatesAndReplacingEnds) {
    std::vector<std::string> order;
    state.setStartListener([&](int) { order.push_back("state start"); });
    state.setEndListener([&](int) { order.push_back("state end"); });
    TrackEntry* a = state.setAnimation(0, "a", false);
    // Listeners can be set after setAnimation() returns, because the start fires in the next
    // update and not in the call.
    a->setStartListener([&](int) { order.push_back("entry start"); });
    a->setEndListener([&](int) { order.push_back("entry end"); });
    a->setCompleteListener([&](int, int) { order.push_back("entry complete"); });
    state.update(kFrame);
    // Replacing a started entry ends it inside the call; an entry that never started stays silent.
    state.setAnimation(0, "b", false);
    EXPECT_EQ(order, (std::vector<std::string>{"entry start", "state start", "entry end", "state end"}));
    order.clear();
    state.setAnimation(0, "a", false);
    // The b replaced here had seen no update, so it has neither a start nor an end to report.
    EXPECT_TRUE(order.empty());
}

TEST_F(States, ListenersMayChangeTheTrack) {
    // Chaining from a completion: the new entry starts on the next update and plays from there.
    state.setCompleteListener([&](int track, int loops) {
        // The name is read before the track is changed, while the completed entry is still the
        // current one.
        rec.add(track, "complete " + Recorder::name(state, track) + " x" + std::to_string(loops));
        if (Recorder::name(state, track) == "a") state.setAnimation(track, "b", true);
        else state.clearTracks();
    });
    state.setAnimation(0, "a", false);
    rec.run(state, 200);
    // An entry set from the callback starts one frame later than a queued one, at 61 instead of
    // 60. Its time still runs from frame 60, so b completes at 90. Clearing the tracks inside that
    // second callback ends b in the same frame, and the remaining frames stay silent.
    const std::vector<std::string> want = {"1 t0 start a", "30 t0 event step right", "60 t0 complete a x1",
                                           "60 t0 end", "61 t0 start b", "90 t0 complete b x1", "90 t0 end"};
    EXPECT_EQ(rec.lines, want);
    EXPECT_EQ(state.getCurrent(0), nullptr);
}

TEST_F(States, DelaysMixesAndTimeScales) {
    struct Case {
        const char* what;
        float mix, delay, stateScale, entryScale;
        int startFrameOfB;
    };
    // With a delay of 0 or less, b starts at a's length minus the mix plus the delay: 1 - 0.25 -
    // 0.25 = 0.5 s, frame 30. A positive delay is taken as it is: 0.3 s is frame 18. Time scales
    // change how fast a gets there: twice the speed gives frame 30, half the speed frame 120.
    const Case cases[] = {
        {"after the end", 0, 0, 1, 1, 60},
        {"a mix starts it early", 0.25f, 0, 1, 1, 45},
        {"a negative delay starts it earlier still", 0.25f, -0.25f, 1, 1, 30},
        {"a positive delay counts from the start of a", 0, 0.3f, 1, 1, 18},
        {"the state's time scale", 0, 0, 2, 1, 30},
        {"the entry's time scale", 0, 0, 1, 0.5f, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new state for each case, so that no mix, time scale or track carries over. The
        // recorder does not listen to it and serves as the frame counter.
        AnimationState st(data);
        st.setMix("a", "b", c.mix);
        st.setTimeScale(c.stateScale);
        TrackEntry* a = st.setAnimation(0, "a", false);
        a->setTimeScale(c.entryScale);
        TrackEntry* b = st.addAnimation(0, "b", false, c.delay);
        EXPECT_FLOAT_EQ(b->getMixDuration(), c.mix);
        // Stays -1 if b does not start within the 200 frames, which no case expects.
        int started = -1;
        b->setStartListener([&](int) { started = rec.frame; });
        rec.frame = 0;
        rec.run(st, 200);
        EXPECT_EQ(started, c.startFrameOfB);
    }
    // A pair without a mix of its own takes the default, which is 0 until it is set.
    EXPECT_FLOAT_EQ(state.getMix("b", "a"), 0);
    state.setDefaultMix(0.1f);
    EXPECT_FLOAT_EQ(state.getMix("b", "a"), 0.1f);

    // A first entry's delay postpones it on an empty track.
    int started = -1;
    TrackEntry* late = state.addAnimation(3, "b", false, 0.5f);
    late->setStartListener([&](int) { started = rec.frame; });
    rec.frame = 0;
    rec.run(state, 40);
    EXPECT_EQ(started, 30);
}

TEST_F(States, BadRequestsAreRefused) {
    ndtest::LogCapture logs;
    EXPECT_EQ(state.setAnimation(0, "dance", true), nullptr);
    EXPECT_TRUE(logs.contains("no animation \"dance\""));
    EXPECT_EQ(state.addAnimation(0, "dance", true, 0), nullptr);
    // The refused requests left no entry on the track, and a negative track number is answered
    // with null.
    EXPECT_EQ(state.getCurrent(0), nullptr);
    EXPECT_EQ(state.getCurrent(-1), nullptr);
}

TEST_F(States, PosesTheSkeleton) {
    Skeleton sk(data);
    Slot* head = sk.findSlot("head");
    Slot* body = sk.findSlot("body");
    Bone* headBone = sk.findBone("head");
    state.setAnimation(0, "a", false);
    // Applying once after the last update is enough, because the pose follows from the entry's
    // time and not from the steps in between.
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) state.update(kFrame);
        state.apply(sk);
        sk.updateWorldTransform();
    };
    step(15);  // 0.25 s
    // Keyed rotations are added to the setup pose: -90 from the setup and 15 from the animation.
    EXPECT_NEAR(headBone->rotation, -90 + 15, 1e-3);
    EXPECT_EQ(head->getAttachmentName(), "head-sad");
    EXPECT_NEAR(body->color.a, 0.75f, 1e-4);
    EXPECT_EQ(sk.getDrawOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
    step(30);  // 0.75 s: the stepped key holds, the attachment is hidden, body drawn later
    EXPECT_NEAR(headBone->rotation, -90 + 30, 1e-3);
    EXPECT_EQ(head->getAttachment(), nullptr);
    EXPECT_EQ(sk.getDrawOrder(), (std::vector<int>{1, 2, 0, 3, 4}));
    // The eased translate and scale: the bezier is symmetric, so halfway in time is halfway in value.
    step(15);
    EXPECT_NEAR(headBone->x, 80 + 10, 1e-3);
    EXPECT_NEAR(sk.findBone("body")->scaleX, 2, 1e-3);
    // At the end of a, the draw order is back to that of the setup.
    EXPECT_EQ(sk.getDrawOrder(), (std::vector<int>{0, 1, 2, 3, 4}));

    // Handing over to "b" puts what "a" keyed back to the setup pose.
    state.setAnimation(0, "b", true);
    step(15);
    // No mix is set, so 15 frames into b nothing of a is blended in any more.
    EXPECT_NEAR(headBone->rotation, -90, 1e-3);
    EXPECT_NEAR(headBone->x, 80, 1e-3);
    EXPECT_EQ(head->getAttachmentName(), "head");
    EXPECT_NEAR(body->color.a, 1, 1e-4);
    // The arm is keyed by b: its setup angle of -45 plus 45 at 0.25 s, halfway through the loop.
    EXPECT_NEAR(sk.findBone("arm")->rotation, -45 + 45, 1e-3);
}
