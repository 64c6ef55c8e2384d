#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>

#include "TestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/MessageBox.h"
#include "engine/core/Random.h"

using namespace engine;

// The C library serves as the reference: both sides get the same seed, then 200 draws are compared
// exactly. Rotating through the three functions with i % 3 also proves that they advance one
// shared state, since separate states would drift apart at the second draw.
TEST(Random, Drand48FamilyFollowsThePosixGenerator) {
    for (long seed : {0L, 1L, 42L, -7L, 123456789L}) {
        SCOPED_TRACE(seed);
        Random::srand48(seed);
        ::srand48(seed);
        for (int i = 0; i < 200; ++i) {
            switch (i % 3) {
                case 0: ASSERT_EQ(Random::lrand48(), ::lrand48()); break;
                case 1: ASSERT_EQ(Random::mrand48(), ::mrand48()); break;
                case 2: ASSERT_EQ(Random::drand48(), ::drand48()); break;
            }
        }
    }
}

TEST(Random, EachGeneratorIsDeterministicAndIndependent) {
    auto draw = [] {
        std::vector<long> v;
        for (int i = 0; i < 20; ++i) {
            v.push_back(Random::rand());
            v.push_back(Random::lrand48());
            v.push_back(Random::arc4random());
        }
        return v;
    };
    Random::resetAll();
    auto first = draw();
    Random::resetAll();
    // The second run draws 60 values in the same interleaved order, so resetAll has to restore all
    // three generators, not just one.
    EXPECT_EQ(draw(), first);  // an unseeded run repeats

    Random::srand(99);
    std::vector<int> a;
    for (int i = 0; i < 10; ++i) a.push_back(Random::rand());
    Random::srand(99);
    // These draws fall between seeding and replaying; if the generators shared state, the ten
    // values below would no longer match a.
    Random::lrand48();  // other generators do not disturb this one
    Random::arc4random();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::rand(), a[i]);
    Random::srand(100);
    EXPECT_NE(Random::rand(), a[0]);

    Random::seedArc4random(5);
    uint32_t x = Random::arc4random();
    Random::seedArc4random(5);
    EXPECT_EQ(Random::arc4random(), x);
}

TEST(Random, RangesHold) {
    Random::resetAll();
    // One bin per possible result of arc4random_uniform(7). With 70000 draws each bin expects
    // 10000 with a standard deviation of about 93, so the tolerance of 500 is over five deviations
    // wide and still catches a skewed distribution.
    std::vector<int> bins(7);
    for (int i = 0; i < 70000; ++i) {
        int r = Random::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, Random::kRandMax);
        long l = Random::lrand48();
        ASSERT_GE(l, 0);
        ASSERT_LT(l, 1L << 31);
        double d = Random::drand48();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        // A float needs its own check of the open upper end: a double just below 1, such as
        // 0.99999999, rounds to exactly 1.0f when narrowed.
        float f = Random::random0To1();
        ASSERT_GE(f, 0.f);
        ASSERT_LT(f, 1.f);
        uint32_t u = Random::arc4random_uniform(7);
        ASSERT_LT(u, 7u);
        ++bins[u];
    }
    for (int b : bins) EXPECT_NEAR(b, 10000, 500);  // fixed seed: not flaky
    // A bound of 0 leaves no valid result and must not reach a division; 0 is the agreed answer,
    // the same as for a bound of 1.
    EXPECT_EQ(Random::arc4random_uniform(0), 0u);
    EXPECT_EQ(Random::arc4random_uniform(1), 0u);

    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int v = Random::between(5, 2);  // bounds in either order
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 4u);  // both ends are reachable
    EXPECT_EQ(Random::between(3, 3), 3);
    // The span here is 2^32 values, which fits neither int nor uint32_t. No result is compared;
    // the calls only have to complete.
    for (int i = 0; i < 100; ++i) Random::between(INT_MIN, INT_MAX);  // no overflow

    // Eleven is not a multiple of four, so a filler working in 32-bit words must also handle a
    // tail of three bytes. A random byte is zero once in 256 times, so at least six nonzero bytes
    // is an easy bar.
    unsigned char buf[11] = {};
    Random::arc4random_buf(buf, sizeof buf);
    int nonzero = 0;
    for (unsigned char c : buf) nonzero += c != 0;
    EXPECT_GT(nonzero, 5);
}

TEST(Clock, FixedClockMovesOnlyByHand) {
    Clock::setTime(1700000000);
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(Clock::time(), 1700000000);
    EXPECT_EQ(Clock::nowMicroseconds(), 1700000000LL * 1000000);
    // The clock keeps the fraction while time() drops it: 1700000000 + 1.5 s reads as 1700000001.
    Clock::advance(1.5);
    EXPECT_EQ(Clock::time(), 1700000001);
    EXPECT_EQ(Clock::nowMicroseconds(), 1700000001500000LL);
    // Going back 0.6 s from ...001.5 gives ...000.9, which reads as 1700000000.
    Clock::advance(-0.6);
    EXPECT_EQ(Clock::time(), 1700000000);
    // Whole seconds are rounded down, not toward zero: -1 microsecond belongs to second -1, where
    // plain integer division would give 0.
    Clock::setTimeMicroseconds(-1);  // just before the epoch
    EXPECT_EQ(Clock::time(), -1);

    Clock::useSystemClock();
    EXPECT_FALSE(Clock::isFixed());
    // std::time reads a coarser clock than the engine's, so it may lag by a tick across a second.
    std::time_t before = std::time(nullptr);
    std::time_t now = Clock::time();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr) + 1);
    // Had the step counted, the time would be 1000 s ahead and break the bound below.
    Clock::advance(1000);  // ignored on the system clock
    EXPECT_LE(Clock::time(), std::time(nullptr) + 1);
}

TEST(Clock, LocalDatesWithAFixedZone) {
    Clock::setTimeZoneOffset(0);
    // The last second of a leap day. Months count from 1, weekdays from Sunday as 0, and yearDay
    // from 0: 31 days of January plus 28 earlier days of February make 59.
    Clock::setTime(1709251199);  // 2024-02-29 23:59:59 UTC, a Thursday
    LocalDate d = Clock::localDate();
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.hour, 23);
    EXPECT_EQ(d.minute, 59);
    EXPECT_EQ(d.second, 59);
    EXPECT_EQ(d.weekday, 4);
    EXPECT_EQ(d.yearDay, 59);
    Clock::advance(1);
    d = Clock::localDate();
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.weekday, 5);

    // The clock now stands at midnight UTC on 1 March, so the offset of -18000 s lands on 29
    // February, 19:00.
    Clock::setTimeZoneOffset(-5 * 3600);  // five hours west: still the evening before
    d = Clock::localDate();
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.hour, 19);
    // An explicit time is converted instead of the clock's: the epoch less five hours is 19:00 on
    // 31 December 1969.
    EXPECT_EQ(Clock::localDate(0).year, 1969);

    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The clock is still fixed at midnight UTC, so hour 0 shows that the -5 h offset was dropped
    // and TZ is used. TZ has to be set before this call.
    Clock::useSystemTimeZone();
    EXPECT_EQ(Clock::localDate().hour, 0);
}

TEST(Device, SettingsWithAndroidPhoneDefaults) {
    EXPECT_EQ(Device::getTargetPlatform(), TargetPlatform::Android);
    EXPECT_EQ(Device::getCurrentLanguage(), Language::English);
    EXPECT_EQ(Device::getDPI(), 320);
    EXPECT_FALSE(Device::isAccelerometerEnabled());
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 1.0f / 60);

    struct Case { const char* locale; const char* code; Language language; };
    // The code is the leading letters in lower case, cut at an underscore or hyphen. A well-formed
    // but unlisted code such as "xx" is kept and maps to Language::Other.
    const Case cases[] = {
        {"fr", "fr", Language::French},          {"pt_BR", "pt", Language::Portuguese},
        {"zh-Hans-CN", "zh", Language::Chinese}, {"de_DE.UTF-8", "de", Language::German},
        {"EN", "en", Language::English},         {"nb_NO", "nb", Language::Norwegian},
        {"in_ID", "in", Language::Indonesian},   {"xx", "xx", Language::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Device::setCurrentLanguageCode(c.locale);
        EXPECT_EQ(Device::getCurrentLanguageCode(), c.code);
        EXPECT_EQ(Device::getCurrentLanguage(), c.language);
    }
    for (const char* bad : {"", "f", "12", "_US", "toolong"}) {
        SCOPED_TRACE(bad);
        // Starting from "fr" makes the fallback visible: a rejected code must switch to "en", not
        // leave the old language in place. The capture opens after this call, so its lines come
        // from the bad one.
        Device::setCurrentLanguageCode("fr");
        ndtest::LogCapture capture;
        Device::setCurrentLanguageCode(bad);
        EXPECT_EQ(Device::getCurrentLanguageCode(), "en");
        EXPECT_FALSE(capture.lines().empty());
    }

    Device::setTargetPlatform(TargetPlatform::Linux);
    Device::setDPI(480);
    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerInterval(0.1f);
    EXPECT_EQ(Device::getTargetPlatform(), TargetPlatform::Linux);
    EXPECT_EQ(Device::getDPI(), 480);
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.1f);
    Device::resetToDefaults();
    EXPECT_EQ(Device::getDPI(), 320);
    EXPECT_EQ(Device::getTargetPlatform(), TargetPlatform::Android);
}

TEST(Device, BadValuesAreMisuse) {
    ::setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
    ndtest::LogCapture capture;
    Device::setDPI(0);
    Device::setAccelerometerInterval(0);
    Device::setAccelerometerInterval(-1);
    EXPECT_EQ(Device::getDPI(), 320);
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 1.0f / 60);
    // One line for each of the three rejected calls; the old values stay in force.
    EXPECT_EQ(capture.lines().size(), 3u);
}

TEST(MessageBox, EveryBoxIsRecordedInOrder) {
    ndtest::LogCapture capture;
    std::vector<std::string> shown;
    // The handler holds a reference to the local vector, so it must be removed before the test
    // returns. Note that showMessageBox takes the text first and the title second.
    MessageBoxRecorder::setHandler([&](const MessageBoxRecord& r) { shown.push_back(r.title); });
    showMessageBox("No network", "Oops");
    showMessageBox("Saved", "");
    auto records = MessageBoxRecorder::records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].title, "Oops");
    EXPECT_EQ(records[0].text, "No network");
    EXPECT_EQ(records[1].text, "Saved");
    EXPECT_EQ(shown, (std::vector<std::string>{"Oops", ""}));
    EXPECT_TRUE(capture.contains("No network"));
    MessageBoxRecorder::setHandler({});
    MessageBoxRecorder::clear();
    EXPECT_TRUE(MessageBoxRecorder::records().empty());
}

namespace {
// Counts launches and reports success from the first one, as the increment happens before the
// comparison.
struct TestApp : Application {
    int launches = 0;
    bool applicationDidFinishLaunching() override { return ++launches > 0; }
};
}  // namespace

TEST(Application, TheObjectTheHostMadeIsTheInstance) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        // Construction alone registers the object, and the end of this scope must unregister it,
        // or getInstance would return a dangling pointer.
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_TRUE(Application::getInstance()->applicationDidFinishLaunching());
        EXPECT_EQ(app.getTargetPlatform(), TargetPlatform::Android);
        EXPECT_EQ(app.getCurrentLanguageCode(), "en");
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}
