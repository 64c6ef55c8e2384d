/*
 * Tests the host runner's command line, its input scripts, and the playing and recording of those
 * scripts. Text is parsed into settings and steps; a player is then advanced once per frame and
 * sends touches, marks and back presses to callbacks, which the tests log with the frame number. A
 * recorder goes the other way, turning live input into script text that must replay on the same
 * frames. Timing runs at 60 frames a second, and the expected frame numbers follow from that.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "host/runner/HostOptions.h"
#include "host/runner/HostScript.h"

using namespace host;

namespace {
// Takes the list by value so the program name can be put in front: as with a real argv, slot 0 is
// not an option. Tests therefore list just the options.
HostOptions parseArgs(std::vector<const char*> args) {
    args.insert(args.begin(), "game-host");
    return HostOptions::parse(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(HostOptions, ReadsTheFlagsAndRejectsWhatItCannotRead) {
    HostOptions o = parseArgs({"--seconds", "2.5", "--screenshot", "out.png", "--script", "s.txt", "--window"});
    EXPECT_EQ(o.error, "");
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    // 2.5 seconds at 60 frames a second makes 150 frames.
    EXPECT_EQ(o.frameCount(), 150);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_TRUE(o.window);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.unpaced);
    EXPECT_FALSE(o.noSync);
    EXPECT_FALSE(o.keepPictures);
    o = parseArgs({"--window", "--unpaced", "--no-sync", "--keep-pictures"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.unpaced);
    EXPECT_TRUE(o.noSync);
    EXPECT_TRUE(o.keepPictures);
    EXPECT_TRUE(parseArgs({"--help"}).help);
    // Without --seconds the run lasts 300 frames, five seconds at the same rate. Zero seconds
    // still gives one frame, so a run is never empty.
    EXPECT_EQ(parseArgs({}).frameCount(), 300);
    EXPECT_EQ(parseArgs({"--seconds", "0"}).frameCount(), 1);

    // The expected error is a fragment that must occur somewhere in the message, so the wording
    // around it may change freely. The bad numbers cover plain text, a negative, a huge value and
    // nan, which number parsers commonly accept.
    struct Case { std::vector<const char*> args; const char* error; };
    const Case bad[] = {
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "abc"}, "--seconds wants a number"},
        {{"--seconds", "-1"}, "--seconds wants a number"},
        {{"--seconds", "1e9"}, "--seconds wants a number"},
        {{"--seconds", "nan"}, "--seconds wants a number"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--dump-maps", ""}, "--dump-maps needs a file name"},
        {{"--fast"}, "unknown argument \"--fast\""},
    };
    for (const auto& c : bad) {
        const std::string error = parseArgs(c.args).error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_NE(HostOptions::usage("game-host").find("--screenshot FILE"), std::string::npos);
}

TEST(HostScript, ParsesStepsAndNamesTheBadLine) {
    HostScript s = HostScript::parse("# warm up\nwait 1.5\n\ntap PlayButton   # go\ndrag Sponge Patient 0.5\ndrag A B\n");
    EXPECT_EQ(s.error, "");
    ASSERT_EQ(s.steps.size(), 4u);
    EXPECT_EQ(s.steps[0].kind, ScriptStep::Kind::Wait);
    EXPECT_DOUBLE_EQ(s.steps[0].seconds, 1.5);
    EXPECT_EQ(s.steps[1].node, "PlayButton");
    EXPECT_EQ(s.steps[1].line, 4);
    EXPECT_EQ(s.steps[2].target, "Patient");
    EXPECT_DOUBLE_EQ(s.steps[2].seconds, 0.5);
    EXPECT_DOUBLE_EQ(s.steps[3].seconds, 0.25);

    // Each pair holds a script and the start of its error, with the line number counted from 1.
    // The drag cases cover malformed offsets: a dangling ">", an offset with one number, an offset
    // without a node name and one that is not numeric.
    for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
             {"wait\n", "script line 1: wait wants"},
             {"tap A\nwait x\n", "script line 2: wait wants"},
             {"wait -2", "script line 1: wait wants"},
             {"tap\n", "script line 1: tap wants"},
             {"tap A B\n", "script line 1: tap wants"},
             {"drag A\n", "script line 1: drag wants"},
             {"drag A B soon\n", "script line 1: drag wants"},
             {"drag A B>\n", "script line 1: drag wants"},
             {"drag A B@1\n", "script line 1: drag wants"},
             {"drag A @1,2\n", "script line 1: drag wants"},
             {"drag A B@x,2\n", "script line 1: drag wants"},
             {"\n\njump A\n", "script line 3: unknown step \"jump\""},
         }) {
        HostScript bad = HostScript::parse(text);
        EXPECT_NE(bad.error.find(error), std::string::npos) << text << " -> " << bad.error;
        // One bad line throws the whole script away: in "tap A" followed by "wait x" the valid tap
        // is dropped too, so half a script can't be played.
        EXPECT_TRUE(bad.steps.empty());
    }
}

TEST(ScriptPlayer, TurnsStepsIntoTouchesOnNodeCentres) {
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    auto* panel = engine::Node::create();
    panel->setPosition(100, 50);
    scene->addChild(panel);
    auto* button = engine::Node::create();
    button->setName("PlayButton");
    button->setContentSize(engine::Size(20, 10));
    button->setPosition(10, 10);  // anchor (0, 0): centre at (10 + 10, 10 + 5) in the panel
    panel->addChild(button);
    auto* target = engine::Node::create();
    target->setName("Target");
    // With no size the node's centre is its position, so the drag should end at exactly (200,
    // 300).
    target->setContentSize(engine::Size(0, 0));
    target->setPosition(200, 300);
    scene->addChild(target);
    auto* hidden = engine::Node::create();
    hidden->setName("Hidden");
    hidden->setVisible(false);
    scene->addChild(hidden);

    struct Touch { TouchPhase phase; engine::Vec2 at; int frame; };
    std::vector<Touch> touches;
    int frame = 0;
    ScriptPlayer player(HostScript::parse("wait 0.05\ntap Hidden\ntap PlayButton\ndrag PlayButton Target 0.05\n"),
                        [&](TouchPhase p, const engine::Vec2& at) { touches.push_back({p, at, frame}); });
    // The loop counts with the outer variable because the callback captures it by reference and
    // stamps each touch with it. The limit of 20 ends the test if the player never finishes.
    for (frame = 0; frame < 20 && !player.finished(); ++frame) player.advance(1.f / 60, scene.get());

    EXPECT_TRUE(player.finished());
    ASSERT_EQ(player.problems().size(), 1u);
    EXPECT_EQ(player.problems()[0], "script line 2: no visible node named \"Hidden\"");
    // wait: frames 0-2; tap: began on 3 (the missing node's step is skipped in the same frame), ended on 4;
    // drag: began on 5, moved on 6, 7, 8 and ended on 8.
    ASSERT_EQ(touches.size(), 7u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].frame, 3);
    // Panel position plus button position plus half the button's size: 100 + 10 + 10 = 120 across
    // and 50 + 10 + 5 = 65 up. Touches are given in scene coordinates, not in those of the panel.
    EXPECT_FLOAT_EQ(touches[0].at.x, 120);
    EXPECT_FLOAT_EQ(touches[0].at.y, 65);
    EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[1].frame, 4);
    EXPECT_EQ(touches[2].phase, TouchPhase::Began);
    EXPECT_EQ(touches[3].phase, TouchPhase::Moved);
    // 0.05 seconds is three frames, so the first move covers a third of the way: 120 + 80 / 3,
    // about 146.67.
    EXPECT_FLOAT_EQ(touches[3].at.x, 120 + (200 - 120) / 3.f);
    EXPECT_EQ(touches[6].phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(touches[6].at.x, 200);
    EXPECT_FLOAT_EQ(touches[6].at.y, 300);
}

// Nodes A, B and C stand at x = 0, 60 and 120 with no size set. The drag goes from A through a
// point 30 above B to a point 30 below C, with its 0.1 seconds, or six frames, split evenly over
// the two legs.
TEST(ScriptPlayer, ADragFollowsItsWayWithOffsetsEachLegAnEqualShare) {
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    for (auto [name, x] : {std::pair<const char*, float>{"A", 0}, {"B", 60}, {"C", 120}}) {
        auto* node = engine::Node::create();
        node->setName(name);
        node->setPosition(x, 0);
        scene->addChild(node);
    }
    HostScript script = HostScript::parse("drag A B@0,30>C@0,-30 0.1\n");
    ASSERT_EQ(script.error, "");
    // Stops between start and end are kept as written, offset included. The last stop, C, is the
    // target and so is not in this list.
    ASSERT_EQ(script.steps[0].via, std::vector<std::string>{"B@0,30"});
    std::vector<engine::Vec2> points;
    ScriptPlayer player(script, [&](TouchPhase, const engine::Vec2& at) { points.push_back(at); });
    for (int frame = 0; frame < 20 && !player.finished(); ++frame) player.advance(1.f / 60, scene.get());
    EXPECT_TRUE(player.problems().empty());
    // Began at A, six moves (three a leg), ended at C moved down.
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0], engine::Vec2(0, 0));
    // Point 0 is the start and points 1 to 3 are the first leg, so point 3 must lie at B plus its
    // offset: (60, 0) + (0, 30). The tolerance absorbs rounding from adding up frame times.
    EXPECT_NEAR(points[3].x, 60, 1e-3);
    EXPECT_NEAR(points[3].y, 30, 1e-3);
    // The end is compared exactly: the touch must lift on the target itself, not on a value that
    // rounding has moved.
    EXPECT_EQ(points.back(), engine::Vec2(120, -30));
}

TEST(HostScript, ReadsSettingsAndStepsByPositionAndRefusesWhatItCannotRead) {
    HostScript s = HostScript::parse(
        "clock 1718445600\nseed 7\nwaitfor Button_next 5\nwaitfor Panel\nmark day-1.clinic\nframes 3\ndown 270 480.5\n"
        "move -2 1e2\nup 270 400\nback\n");
    ASSERT_EQ(s.error, "");
    // Both settings are optional values, so they must be known to be present before they are
    // dereferenced.
    ASSERT_TRUE(s.settings.clock && s.settings.seed);
    EXPECT_EQ(*s.settings.clock, 1718445600);
    EXPECT_EQ(*s.settings.seed, 7u);
    // Ten lines give eight steps, since clock and seed go into the settings instead.
    ASSERT_EQ(s.steps.size(), 8u);
    EXPECT_EQ(s.steps[0].kind, ScriptStep::Kind::WaitFor);
    EXPECT_EQ(s.steps[0].node, "Button_next");
    EXPECT_DOUBLE_EQ(s.steps[0].seconds, 5);
    // A waitfor without a time limit waits up to 30 seconds.
    EXPECT_DOUBLE_EQ(s.steps[1].seconds, 30);
    EXPECT_EQ(s.steps[2].kind, ScriptStep::Kind::Mark);
    EXPECT_EQ(s.steps[2].node, "day-1.clinic");
    EXPECT_EQ(s.steps[3].frames, 3);
    EXPECT_EQ(s.steps[4].kind, ScriptStep::Kind::Down);
    EXPECT_EQ(s.steps[4].point, engine::Vec2(270, 480.5f));
    // Positions may be negative and may use exponents: 1e2 reads as 100.
    EXPECT_EQ(s.steps[5].point, engine::Vec2(-2, 100));
    EXPECT_EQ(s.steps[6].kind, ScriptStep::Kind::Up);
    EXPECT_EQ(s.steps[7].kind, ScriptStep::Kind::Back);
    // A script without a clock line leaves the setting empty, which differs from a clock set to 0.
    EXPECT_FALSE(HostScript::parse("tap A\n").settings.clock);

    // Settings must come before the first step, so a seed after a tap is refused. Other cases
    // check that seeds and frame counts are whole numbers within range, that positions are two
    // finite numbers, and that a mark's name holds no slash, although dots and dashes, as in
    // day-1.clinic, are fine.
    for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
             {"tap A\nseed 3\n", "script line 2: seed is a setting"},
             {"clock soon\n", "script line 1: clock wants"},
             {"clock -5\n", "script line 1: clock wants"},
             {"seed 1.5\n", "script line 1: seed wants"},
             {"seed 99999999999\n", "script line 1: seed wants"},
             {"frames -1\n", "script line 1: frames wants"},
             {"frames 2.5\n", "script line 1: frames wants"},
             {"down 3\n", "script line 1: down wants"},
             {"move x 3\n", "script line 1: move wants"},
             {"up 1 inf\n", "script line 1: up wants"},
             {"back now\n", "script line 1: back stands alone"},
             {"waitfor\n", "script line 1: waitfor wants"},
             {"waitfor A soon\n", "script line 1: waitfor wants"},
             {"mark ../store\n", "script line 1: mark wants"},
             {"mark a/b\n", "script line 1: mark wants"},
             {"mark\n", "script line 1: mark wants"},
         }) {
        HostScript bad = HostScript::parse(text);
        EXPECT_NE(bad.error.find(error), std::string::npos) << text << " -> " << bad.error;
        EXPECT_TRUE(bad.steps.empty());
    }
}

TEST(ScriptPlayer, WaitsForANodeMarksAndPlaysTouchesByPositionFrameByFrame) {
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    struct Input { std::string what; int frame; };
    std::vector<Input> inputs;
    int frame = 0;
    ScriptPlayer::Sinks sinks;
    // Steps that name a node arrive through this callback and steps that give a position through
    // viewTouch. Keeping them apart lets the test see which way each input took.
    sinks.touch = [&](TouchPhase, const engine::Vec2&) { inputs.push_back({"tap", frame}); };
    sinks.viewTouch = [&](TouchPhase p, const engine::Vec2& at) {
        inputs.push_back({std::string(p == TouchPhase::Began ? "down" : p == TouchPhase::Moved ? "move" : "up") + " " +
                              std::to_string(int(at.x)) + "," + std::to_string(int(at.y)),
                          frame});
    };
    sinks.back = [&] { inputs.push_back({"back", frame}); };
    sinks.mark = [&](const std::string& name) { inputs.push_back({"mark " + name, frame}); };
    // "Nobody|Late" lists alternatives, and either name will do. "frames 2" counts the frame it
    // starts on: begun on 7 it uses up 7 and 8, so the move falls on 9. "frames 0" uses none, so
    // back follows on 9 as well.
    ScriptPlayer player(HostScript::parse("waitfor Nobody|Late 1\ntap Nobody|Late\nmark here\ndown 10 20\nframes 2\nmove 11 21\nup 11 21\n"
                                          "frames 0\nback\nwaitfor Never 0.05\nframes 1\n"),
                        sinks);
    for (frame = 0; frame < 40 && !player.finished(); ++frame) {
        if (frame == 5) {  // the node comes on frame 5: the tap begins at once
            auto* late = engine::Node::create();
            late->setName("Late");
            scene->addChild(late);
        }
        // Advancing after the node was added lets the wait end and the tap begin within this same
        // frame 5.
        player.advance(1.f / 60, scene.get());
    }
    EXPECT_TRUE(player.finished());
    // A wait that runs out is reported as a problem but doesn't end the script; the step after it
    // still plays.
    ASSERT_EQ(player.problems().size(), 1u);
    EXPECT_EQ(player.problems()[0], "script line 10: no visible node named \"Never\" within 0.05 s");
    const std::vector<std::pair<std::string, int>> expected{{"tap", 5},      {"tap", 6},       {"mark here", 7},
                                                            {"down 10,20", 7}, {"move 11,21", 9}, {"up 11,21", 9},
                                                            {"back", 9}};
    ASSERT_EQ(inputs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(inputs[i].what, expected[i].first) << i;
        EXPECT_EQ(inputs[i].frame, expected[i].second) << i;
    }
    // "waitfor Never" spends frames 9..11 (0.05 s), then "frames 1" frame 12.
    EXPECT_EQ(frame, 13);
}

// Feeds a timed list of events to the recorder, checks the text it writes, then plays that text
// and compares frame, kind and position of each event with the original.
TEST(ScriptRecorder, WritesASessionAsAScriptThatPlaysTheSameInputOnTheSameFrames) {
    ScriptSettings settings;
    settings.clock = 1718445600;
    settings.seed = 11;
    ScriptRecorder recorder(settings);
    // Frame 0 and 1 pass; a touch goes down before frame 2, moves twice before frame 4 and comes up
    // before frame 5; the back key before frame 9; then three frames to the end.
    struct Event { int frame; std::string what; engine::Vec2 at; };
    // One third and two thirds have no exact decimal form, so they show whether the text carries
    // enough digits to give back the identical float.
    const std::vector<Event> events{{2, "down", {270.25f, 480.f}}, {4, "move", {1.f / 3, 2.f / 3}},
                                    {4, "move", {100, 200}},      {5, "up", {100, 200}},
                                    {9, "back", {}}};
    size_t e = 0;
    for (int f = 0; f < 12; ++f) {
        // Events due on frame f go in before frame() closes it. Calling frame() first would shift
        // each event one frame later.
        for (; e < events.size() && events[e].frame == f; ++e) {
            if (events[e].what == "back")
                recorder.back();
            else
                recorder.touch(events[e].what == "down" ? TouchPhase::Began : events[e].what == "move" ? TouchPhase::Moved
                                                                                                      : TouchPhase::Ended,
                               events[e].at);
        }
        recorder.frame();
    }
    EXPECT_EQ(recorder.frames(), 12u);
    const std::string text = recorder.text();
    EXPECT_EQ(text.substr(0, text.find('\n')), "# recorded by game-host: 12 frames");
    // The recorder writes the frames passed between inputs as counts: 2 before the down, 2 before
    // the moves, 1 before the up, 4 before back and 3 at the end, 12 together.
    EXPECT_NE(text.find("clock 1718445600\nseed 11\nframes 2\ndown 270.25 480\nframes 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("back\nframes 3\n"), std::string::npos) << text;

    // The recorded text goes in unchanged; its first line starts with "#" and is skipped as a
    // comment.
    HostScript replay = HostScript::parse(text);
    ASSERT_EQ(replay.error, "");
    EXPECT_EQ(*replay.settings.clock, 1718445600);
    EXPECT_EQ(*replay.settings.seed, 11u);
    std::vector<Event> played;
    int frame = 0;
    ScriptPlayer::Sinks sinks;
    sinks.viewTouch = [&](TouchPhase p, const engine::Vec2& at) {
        played.push_back({frame, p == TouchPhase::Began ? "down" : p == TouchPhase::Moved ? "move" : "up", at});
    };
    sinks.back = [&] { played.push_back({frame, "back", {}}); };
    ScriptPlayer player(replay, sinks);
    // No scene is needed: the recorded steps go by position or are back presses, so there is no
    // node to look up.
    for (frame = 0; !player.finished() && frame < 100; ++frame) player.advance(1.f / 60, static_cast<engine::Node*>(nullptr));
    EXPECT_EQ(frame, 12) << "the same number of frames";
    ASSERT_EQ(played.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(played[i].frame, events[i].frame) << i;
        EXPECT_EQ(played[i].what, events[i].what) << i;
        EXPECT_EQ(played[i].at, events[i].at) << i << ": the very same float";
    }
}
