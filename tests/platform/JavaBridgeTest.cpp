#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "platform/java/JavaBridge.h"
#include "platform/java/RecordingJavaBridge.h"

using namespace platform;

namespace {

constexpr const char* kApp = "org/nurseday/app/AppBridge";

// Gives each test a fresh recording bridge, with no calls or answers left from other tests, and
// makes it the current one while the test runs.
class JavaBridgeTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
        // setCurrent returns the bridge it replaces, which is kept for TearDown.
        previous = JavaBridge::setCurrent(&bridge);
    }
    // Runs before the fixture's members are destroyed, so the global pointer does not outlive the
    // bridge it points to.
    void TearDown() override { JavaBridge::setCurrent(previous); }

    RecordingJavaBridge bridge;
    JavaBridge* previous = nullptr;
};

}  // namespace

TEST(JavaSignature, ParsesTheTypesTheBridgeCarries) {
    // Covers the argument types in one signature: Z, I, J, F and D are Java's codes for boolean,
    // int, long, float and double, followed by a string and an array of strings.
    auto sig = JavaSignature::parse("(ZIJFDLjava/lang/String;[Ljava/lang/String;)[Ljava/lang/String;");
    ASSERT_TRUE(sig);
    EXPECT_EQ(sig->arguments,
              (std::vector<JavaType>{JavaType::Boolean, JavaType::Int, JavaType::Long, JavaType::Float,
                                     JavaType::Double, JavaType::String, JavaType::StringArray}));
    EXPECT_EQ(sig->result, JavaType::StringArray);
    ASSERT_TRUE(JavaSignature::parse("()V"));
    EXPECT_TRUE(JavaSignature::parse("()V")->arguments.empty());

    // Some of these are broken, such as a missing result, text after the result or a class name
    // without its semicolon. Others, such as (B)V and ()[I, are valid in Java but use types the
    // bridge does not carry, and are refused too.
    for (const char* bad : {"", "V", "()", "(V)V", "(I", "()VV", "(Ljava/lang/Object;)V", "(B)V", "()[I",
                            "(Ljava/lang/String)V", "()Ljava/lang/String"}) {
        EXPECT_FALSE(JavaSignature::parse(bad)) << bad;
    }
}

TEST_F(JavaBridgeTest, RecordsEveryCallWithItsArgumentsAndAnswersDefaults) {
    JavaBridge& java = JavaBridge::current();
    EXPECT_EQ(&java, &bridge);
    java.call("org.nurseday.app.AppBridge", "vibrate", "(I)V", 40);
    EXPECT_FALSE(java.call<bool>(kApp, "isInstalled", "(Ljava/lang/String;)Z", "com.example"));
    EXPECT_EQ(java.call<int32_t>(kApp, "coins", "()I"), 0);
    EXPECT_EQ(java.call<int64_t>(kApp, "now", "()J"), 0);
    EXPECT_EQ(java.call<float>(kApp, "volume", "()F"), 0.f);
    EXPECT_EQ(java.call<double>(kApp, "ratio", "()D"), 0.0);
    EXPECT_EQ(java.call<std::string>(kApp, "language", "()Ljava/lang/String;"), "");
    EXPECT_TRUE(java.call<std::vector<std::string>>(kApp, "list", "()[Ljava/lang/String;").empty());

    auto calls = bridge.calls();
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].className, kApp);  // dots become slashes
    EXPECT_EQ(calls[0].method, "vibrate");
    // The value's type counts as well as its number: a Java int must be stored as a 32-bit integer
    // to compare equal.
    EXPECT_EQ(calls[0].arguments, std::vector<JavaValue>{int32_t{40}});
    EXPECT_EQ(calls[1].arguments, std::vector<JavaValue>{std::string("com.example")});
    EXPECT_EQ(bridge.countCalls("coins"), 1u);
    bridge.clearCalls();
    EXPECT_TRUE(bridge.calls().empty());
}

TEST_F(JavaBridgeTest, TheAppsVersionIsTheProjectsUnlessScripted) {
    JavaBridge& java = JavaBridge::current();
    const std::string version = java.call<std::string>("org.nurseday.app.BXJni", "getAppVersion", "()Ljava/lang/String;");
    EXPECT_EQ(version, RecordingJavaBridge::kAppVersion);
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    // An empty class name matches whatever class is called, and a scripted answer takes precedence
    // over the built-in version.
    bridge.answer("", "getAppVersion", std::string("3.1"));
    EXPECT_EQ(java.call<std::string>("org.nurseday.app.BXJni", "getAppVersion", "()Ljava/lang/String;"), "3.1");
}

TEST_F(JavaBridgeTest, AnswersAsScriptedPerMethod) {
    // An answer can be a function that sees the call, so one method can reply differently
    // depending on its arguments.
    bridge.answer(kApp, "isInstalled", [](const JavaCall& c) {
        return JavaValue(std::get<std::string>(c.arguments[0]) == "com.example.puzzle");
    });
    bridge.answer("org.nurseday.app.AppBridge", "coins", int32_t{250});
    bridge.answer("", "language", std::string("fr"));  // any class
    bridge.answer(kApp, "now", int32_t{7});             // an int answer for a long method widens
    bridge.answer(kApp, "tags", std::vector<std::string>{"a", "b"});

    JavaBridge& java = JavaBridge::current();
    EXPECT_TRUE(java.call<bool>(kApp, "isInstalled", "(Ljava/lang/String;)Z", "com.example.puzzle"));
    EXPECT_FALSE(java.call<bool>(kApp, "isInstalled", "(Ljava/lang/String;)Z", "com.example.other"));
    EXPECT_EQ(java.call<int32_t>(kApp, "coins", "()I"), 250);
    EXPECT_EQ(java.call<std::string>("org/nurseday/app/Other", "language", "()Ljava/lang/String;"), "fr");
    EXPECT_EQ(java.call<int64_t>(kApp, "now", "()J"), 7);
    EXPECT_EQ(java.call<std::vector<std::string>>(kApp, "tags", "()[Ljava/lang/String;"),
              (std::vector<std::string>{"a", "b"}));

    // Dropping the scripted answers brings back the defaults, so coins falls from 250 to 0.
    bridge.clearAnswers();
    EXPECT_EQ(java.call<int32_t>(kApp, "coins", "()I"), 0);
}

TEST_F(JavaBridgeTest, WidensArgumentsLikeJava) {
    JavaBridge& java = JavaBridge::current();
    // The signature, not the C++ type, decides what is stored. The int 3 becomes a long and the
    // float 1.5 a double, but it also works downwards: the double 2.25 becomes a float and the
    // 64-bit 9 an int, which it fits.
    java.call(kApp, "f", "(JDFI)V", 3, 1.5f, 2.25, int64_t{9});
    const auto calls = bridge.callsTo("f");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments,
              (std::vector<JavaValue>{int64_t{3}, 1.5, 2.25f, int32_t{9}}));
}

// Goes through the ways a call can fail: an unreadable signature, a wrong argument count or type,
// a number too large, and an answer or requested result of the wrong type. Each must return the
// default value and not the scripted one.
TEST_F(JavaBridgeTest, CallsThatCannotBeMadeAreLoggedAndAnswerTheDefault) {
    ndtest::LogCapture log;
    JavaBridge& java = JavaBridge::current();
    bridge.answer(kApp, "coins", int32_t{5});
    bridge.answer(kApp, "flag", std::string("yes"));  // wrong type for a boolean method

    EXPECT_EQ(java.call<int32_t>(kApp, "coins", "()Q"), 0);                     // bad signature
    EXPECT_EQ(java.call<int32_t>(kApp, "coins", "(I)I"), 0);                    // too few arguments
    EXPECT_EQ(java.call<int32_t>(kApp, "coins", "(I)I", "seven"), 0);           // wrong argument type
    // 2 to the power of 40 is beyond a 32-bit int, so the call is refused rather than cut down to
    // its low bits.
    EXPECT_EQ(java.call<int32_t>(kApp, "coins", "(I)I", int64_t{1} << 40), 0);  // does not fit an int
    EXPECT_FALSE(java.call<bool>(kApp, "flag", "()Z"));
    EXPECT_EQ(java.call<std::string>(kApp, "coins", "()I"), "");                // result type asked wrongly
    EXPECT_TRUE(log.contains("unsupported signature"));
    EXPECT_TRUE(log.contains("0 arguments given, the signature wants 1"));
    EXPECT_TRUE(log.contains("argument 1 is String \"seven\""));
    EXPECT_TRUE(log.contains("answered String \"yes\""));
    EXPECT_TRUE(log.contains("does not match the signature"));
    // Only the calls whose arguments fit reached the Java part.
    EXPECT_EQ(bridge.countCalls("coins"), 1u);
}

// Uses no fixture, so the bridge found here is the built-in one. Setting null returns to it, which
// also matters for cleanup: the local bridge must no longer be current when the test ends and
// destroys it.
TEST(JavaBridgeCurrent, FallsBackToABuiltInRecordingBridge) {
    JavaBridge* builtIn = &JavaBridge::current();
    EXPECT_NE(dynamic_cast<RecordingJavaBridge*>(builtIn), nullptr);
    RecordingJavaBridge mine;
    EXPECT_EQ(JavaBridge::setCurrent(&mine), builtIn);
    EXPECT_EQ(&JavaBridge::current(), &mine);
    EXPECT_EQ(JavaBridge::setCurrent(nullptr), &mine);
    EXPECT_EQ(&JavaBridge::current(), builtIn);
}
