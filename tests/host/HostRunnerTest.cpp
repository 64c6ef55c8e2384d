#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "host/runner/HostOptions.h"
#include "host/runner/HostScript.h"

using namespace host;

namespace {
HostOptions parseArgs(std::vector<const char*> args) {
    args.insert(args.begin(), "game-host");
    return HostOptions::parse(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(HostOptions, ReadsTheFlagsAndRejectsWhatItCannotRead) {
    HostOptions o = parseArgs({"--seconds", "2.5", "--screenshot", "out.png", "--script", "s.txt", "--window"});
    EXPECT_EQ(o.error, "");
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.frameCount(), 150);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_TRUE(o.window);
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(parseArgs({"--help"}).help);
    EXPECT_EQ(parseArgs({}).frameCount(), 300);
    EXPECT_EQ(parseArgs({"--seconds", "0"}).frameCount(), 1);

    struct Case { std::vector<const char*> args; const char* error; };
    const Case bad[] = {
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "abc"}, "--seconds wants a number"},
        {{"--seconds", "-1"}, "--seconds wants a number"},
        {{"--seconds", "1e9"}, "--seconds wants a number"},
        {{"--seconds", "nan"}, "--seconds wants a number"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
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
    for (frame = 0; frame < 20 && !player.finished(); ++frame) player.advance(1.f / 60, scene.get());

    EXPECT_TRUE(player.finished());
    ASSERT_EQ(player.problems().size(), 1u);
    EXPECT_EQ(player.problems()[0], "script line 2: no visible node named \"Hidden\"");
    // wait: frames 0-2; tap: began on 3 (the missing node's step is skipped in the same frame), ended on 4;
    // drag: began on 5, moved on 6, 7, 8 and ended on 8.
    ASSERT_EQ(touches.size(), 7u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].frame, 3);
    EXPECT_FLOAT_EQ(touches[0].at.x, 120);
    EXPECT_FLOAT_EQ(touches[0].at.y, 65);
    EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[1].frame, 4);
    EXPECT_EQ(touches[2].phase, TouchPhase::Began);
    EXPECT_EQ(touches[3].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(touches[3].at.x, 120 + (200 - 120) / 3.f);
    EXPECT_EQ(touches[6].phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(touches[6].at.x, 200);
    EXPECT_FLOAT_EQ(touches[6].at.y, 300);
}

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
    ASSERT_EQ(script.steps[0].via, std::vector<std::string>{"B@0,30"});
    std::vector<engine::Vec2> points;
    ScriptPlayer player(script, [&](TouchPhase, const engine::Vec2& at) { points.push_back(at); });
    for (int frame = 0; frame < 20 && !player.finished(); ++frame) player.advance(1.f / 60, scene.get());
    EXPECT_TRUE(player.problems().empty());
    // Began at A, six moves (three a leg), ended at C moved down.
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0], engine::Vec2(0, 0));
    EXPECT_NEAR(points[3].x, 60, 1e-3);
    EXPECT_NEAR(points[3].y, 30, 1e-3);
    EXPECT_EQ(points.back(), engine::Vec2(120, -30));
}
