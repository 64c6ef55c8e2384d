#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Codec.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"

using namespace engine;

TEST(Value, ConvertsLikeTheCLibrary) {
    struct Case { Value v; int i; float f; bool b; std::string s; };
    const Case cases[] = {
        {Value("12abc"), 12, 12.f, true, "12abc"},
        {Value("abc"), 0, 0.f, true, "abc"},
        {Value("0"), 0, 0.f, false, "0"},
        {Value(""), 0, 0.f, false, ""},
        {Value(3.75f), 3, 3.75f, true, "3.75"},
        {Value(-2), -2, -2.f, true, "-2"},
        {Value(true), 1, 1.f, true, "true"},
        {Value("99999999999"), 2147483647, 99999999999.f, true, "99999999999"},
        {Value(" -7x"), -7, -7.f, true, " -7x"},
        {Value(), 0, 0.f, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.getDescription());
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_FLOAT_EQ(c.v.asFloat(), c.f);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(Value, NumbersPastTheIntRangeSaturateAndNaNIsZero) {
    struct Case { Value v; int i; };
    const Case cases[] = {
        {Value(1e20), INT_MAX},
        {Value(-1e20), INT_MIN},
        {Value(3e9f), INT_MAX},
        {Value(-2.9), -2},
        {Value(std::nan("")), 0},
        {Value(std::numeric_limits<float>::infinity()), INT_MAX},
        {Value(-std::numeric_limits<double>::infinity()), INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.getDescription());
        EXPECT_EQ(c.v.asInt(), c.i);
    }
    EXPECT_EQ(saturatingCast<uint8_t>(300.0), 255);
    EXPECT_EQ(saturatingCast<uint8_t>(-4.0), 0);
    EXPECT_EQ(saturatingCast<int64_t>(1e30), INT64_MAX);
}

TEST(Value, ContainersCopyDeepAndCompare) {
    ValueMap m{{"a", Value(1)}, {"list", Value(ValueVector{Value("x"), Value(2.5)})}};
    Value v(m);
    Value copy = v;
    copy.asValueMap()["a"] = Value(2);
    EXPECT_EQ(v.asValueMap().at("a").asInt(), 1);
    EXPECT_NE(v, copy);
    EXPECT_EQ(Value(5).asValueMap().size(), 0u);  // a non-map reads as an empty map
}

TEST(Rect, ContainsIntersectsAndUnion) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    EXPECT_TRUE(r.intersectsRect({10, 10, 5, 5}));
    EXPECT_FALSE(r.intersectsRect({10.5f, 0, 5, 5}));
    EXPECT_EQ(r.unionWithRect({-5, 5, 5, 20}), Rect(-5, 0, 15, 25));
}

TEST(Mat4, RotationAboutXFlattensYAndInverts) {
    Mat4 m = Mat4::translation(10, 20) * Mat4::rotationX(degreesToRadians(60)) * Mat4::scaling(2, 2);
    Vec2 p = m.transformPoint({5, 5});
    EXPECT_NEAR(p.x, 20.f, 1e-4);
    EXPECT_NEAR(p.y, 25.f, 1e-4);  // 20 + 10 * cos 60
    Vec2 back = m.unprojectPoint(p);
    EXPECT_NEAR(back.x, 5.f, 1e-4);
    EXPECT_NEAR(back.y, 5.f, 1e-4);
    bool ok = false;
    Mat4 inv = m.inverse(&ok);
    ASSERT_TRUE(ok);
    Mat4 id = inv * m;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], Mat4::identity().m[i], 1e-5);
}

namespace {
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};
int Counted::alive = 0;
}  // namespace

TEST(Ref, AutoreleasedObjectsLiveUntilThePoolDrains) {
    auto* a = createObject<Counted>();
    auto* b = createObject<Counted>();
    b->retain();
    EXPECT_EQ(Counted::alive, 2);
    AutoreleasePool::current().clear();
    EXPECT_EQ(Counted::alive, 1);
    (void)a;
    b->release();
    EXPECT_EQ(Counted::alive, 0);
}

namespace {
// An object that may own others (by RefPtr) and says when it goes.
struct Tracked : Ref {
    static std::vector<bool> alive;
    int id = 0;
    std::vector<RefPtr<Tracked>> owned;
    bool init(int i) {
        id = i;
        alive[static_cast<size_t>(i)] = true;
        return true;
    }
    ~Tracked() override { alive[static_cast<size_t>(id)] = false; }
};
std::vector<bool> Tracked::alive;
}  // namespace

// Random runs of what a game does with objects: making them, owners taking and dropping them, handing
// references to the pool (once or more), draining it while owners go and let theirs go in turn. After
// every step each object's count and life are those of the plain rule: the pool releases each reference
// handed to it once, at the drain, in the order it got them.
TEST(Ref, CountsAndLivesFollowThePlainRuleHoweverOwnersAndThePoolInterleave) {
    constexpr int kObjects = 24;
    struct Model {
        int count = 0, pending = 0, held = 0;  // held: references this test holds itself
        bool alive = false;
        std::vector<int> owned;
    };
    std::mt19937 random(65);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Tracked::alive.assign(kObjects, false);
        std::vector<Model> m(kObjects);
        std::vector<Tracked*> obj(kObjects, nullptr);
        std::vector<int> entries;  // the pool's, as the plain rule sees them
        std::function<void(int)> release = [&](int i) {
            if (--m[static_cast<size_t>(i)].count > 0) return;
            m[static_cast<size_t>(i)].alive = false;
            for (int o : m[static_cast<size_t>(i)].owned) release(o);
            m[static_cast<size_t>(i)].owned.clear();
        };
        auto drain = [&] {
            AutoreleasePool::current().clear();
            for (int i : std::exchange(entries, {})) {
                --m[static_cast<size_t>(i)].pending;
                release(i);
            }
        };
        auto pick = [&](auto&& ok) {
            std::vector<int> c;
            for (int i = 0; i < kObjects; ++i)
                if (ok(m[static_cast<size_t>(i)], i)) c.push_back(i);
            return c.empty() ? -1 : c[random() % c.size()];
        };
        for (int step = 0; step < 300; ++step) {
            const int what = static_cast<int>(random() % 7);
            if (what == 0) {  // make one
                const int i = pick([](const Model& x, int) { return !x.alive; });
                if (i < 0) continue;
                obj[static_cast<size_t>(i)] = createObject<Tracked>(i);
                m[static_cast<size_t>(i)] = Model{1, 1, 0, true, {}};
                entries.push_back(i);
            } else if (what == 1) {  // an owner takes one (owners only take lower ids: no cycles)
                const int o = pick([](const Model& x, int i) { return x.alive && i > 0; });
                if (o < 0) continue;
                const int i = pick([&](const Model& x, int j) { return x.alive && j < o; });
                if (i < 0) continue;
                obj[static_cast<size_t>(o)]->owned.emplace_back(obj[static_cast<size_t>(i)]);
                m[static_cast<size_t>(o)].owned.push_back(i);
                ++m[static_cast<size_t>(i)].count;
            } else if (what == 2) {  // an owner drops its latest
                const int o = pick([](const Model& x, int) { return x.alive && !x.owned.empty(); });
                if (o < 0) continue;
                obj[static_cast<size_t>(o)]->owned.pop_back();
                const int i = m[static_cast<size_t>(o)].owned.back();
                m[static_cast<size_t>(o)].owned.pop_back();
                release(i);
            } else if (what == 3) {  // this test retains one
                const int i = pick([](const Model& x, int) { return x.alive; });
                if (i < 0) continue;
                obj[static_cast<size_t>(i)]->retain();
                ++m[static_cast<size_t>(i)].count;
                ++m[static_cast<size_t>(i)].held;
            } else if (what == 4 || what == 5) {  // lets one of its own go, now or at the drain
                const int i = pick([](const Model& x, int) { return x.alive && x.held > 0; });
                if (i < 0) continue;
                --m[static_cast<size_t>(i)].held;
                if (what == 4) {
                    obj[static_cast<size_t>(i)]->autorelease();
                    ++m[static_cast<size_t>(i)].pending;
                    entries.push_back(i);
                } else {
                    obj[static_cast<size_t>(i)]->release();
                    release(i);
                }
            } else {
                drain();
            }
            for (int i = 0; i < kObjects; ++i) {
                const Model& x = m[static_cast<size_t>(i)];
                ASSERT_EQ(Tracked::alive[static_cast<size_t>(i)], x.alive) << "object " << i << ", step " << step;
                if (x.alive) {
                    ASSERT_EQ(obj[static_cast<size_t>(i)]->getReferenceCount(), static_cast<uint32_t>(x.count))
                        << "object " << i << ", step " << step;
                }
            }
        }
        // Everything this test holds goes; then nothing is left once the pool has drained.
        for (int i = 0; i < kObjects; ++i)
            for (; m[static_cast<size_t>(i)].alive && m[static_cast<size_t>(i)].held > 0; --m[static_cast<size_t>(i)].held)
                obj[static_cast<size_t>(i)]->autorelease(), entries.push_back(i), ++m[static_cast<size_t>(i)].pending;
        drain();
        EXPECT_EQ(AutoreleasePool::current().size(), 0u);
        EXPECT_EQ(std::count(Tracked::alive.begin(), Tracked::alive.end(), true), 0);
    }
}

namespace {
// An engine object of a given size that stamps its bytes, so an object laid over another shows.
template <size_t N>
struct Stamped : Ref {
    explicit Stamped(unsigned char s) : stamp(s) { std::fill(std::begin(bytes), std::end(bytes), s); }
    bool intact() const {
        return std::all_of(std::begin(bytes), std::end(bytes), [this](unsigned char b) { return b == stamp; });
    }
    unsigned char stamp;
    unsigned char bytes[N];
};
}  // namespace

// A scene's objects are made in one order and go in another (children by z, actions at cleanup,
// listeners at their sweep): the next scene's objects still come one after another in memory, and no
// two live objects share a byte.
TEST(Ref, ObjectsMadeOneAfterAnotherLieInOrderHoweverTheOnesBeforeWent) {
    using Small = Stamped<40>;
    using Large = Stamped<430>;
    std::mt19937 random(65);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<Small*> small;
        std::vector<Large*> large;
        for (int i = 0; i < 3000; ++i) {
            small.push_back(new Small(static_cast<unsigned char>(i)));
            if (i % 3 == 0) large.push_back(new Large(static_cast<unsigned char>(i * 7)));
        }
        if (round > 0 && Ref::kPooledObjects) {
            // Made after a whole round went in shuffled order: each size's objects ascend.
            EXPECT_TRUE(std::is_sorted(small.begin(), small.end(), std::less<>()));
            EXPECT_TRUE(std::is_sorted(large.begin(), large.end(), std::less<>()));
        }
        EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](const Small* o) { return o->intact(); }));
        EXPECT_TRUE(std::all_of(large.begin(), large.end(), [](const Large* o) { return o->intact(); }));
        std::vector<Ref*> all(small.begin(), small.end());
        all.insert(all.end(), large.begin(), large.end());
        std::shuffle(all.begin(), all.end(), random);
        // Half go, half more come in their places while the rest still live, then everything goes.
        for (size_t i = 0; i < all.size() / 2; ++i) all[i]->release();
        std::vector<Small*> more;
        for (int i = 0; i < 1500; ++i) more.push_back(new Small(static_cast<unsigned char>(200 + i % 50)));
        for (size_t i = all.size() / 2; i < all.size(); ++i) {
            if (auto* o = dynamic_cast<Small*>(all[i])) {
                EXPECT_TRUE(o->intact());
            } else {
                EXPECT_TRUE(static_cast<Large*>(all[i])->intact());
            }
            all[i]->release();
        }
        EXPECT_TRUE(std::all_of(more.begin(), more.end(), [](const Small* o) { return o->intact(); }));
        for (Small* o : more) o->release();
    }
}

// Objects made on one thread and dropped on another (a worker's result handed to the engine thread, or
// the other way round) leave both threads' objects whole.
TEST(Ref, ObjectsMayBeDroppedOnAnotherThread) {
    using Obj = Stamped<100>;
    std::vector<Obj*> fromWorker;
    std::thread([&] {
        for (int i = 0; i < 500; ++i) fromWorker.push_back(new Obj(1));
    }).join();
    std::vector<Obj*> mine;
    for (int i = 0; i < 500; ++i) mine.push_back(new Obj(2));
    for (Obj* o : fromWorker) {
        EXPECT_TRUE(o->intact());
        o->release();
    }
    std::vector<Obj*> again;  // partly in the worker's slots, now this thread's to reuse
    for (int i = 0; i < 1000; ++i) again.push_back(new Obj(3));
    std::thread([&] {
        for (Obj* o : mine) {
            EXPECT_TRUE(o->intact());
            o->release();
        }
        std::vector<Obj*> worker;
        for (int i = 0; i < 700; ++i) worker.push_back(new Obj(4));
        for (Obj* o : worker) {
            EXPECT_TRUE(o->intact());
            o->release();
        }
    }).join();
    std::set<Obj*> distinct(again.begin(), again.end());
    EXPECT_EQ(distinct.size(), again.size());
    for (Obj* o : again) {
        EXPECT_TRUE(o->intact());
        o->release();
    }
}

TEST(Codec, Base64IsStrictAndStreamsInflateWithinTheirLimit) {
    struct Case { const char* text; bool ok; std::string bytes; };
    const Case cases[] = {
        {"TnVyc2U=", true, "Nurse"},
        {" TnVy\\nc2Ux ", true, "Nurse1"},
        {"TnVyc2U", true, "Nurse"},  // padding left out
        {"TnVyc2U==", false, ""},
        {"Tn=Vy", false, ""},
        {"TnV*", false, ""},
        {"TnVyc", false, ""},  // a group of one character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> out;
        std::string text = c.text;
        for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
        EXPECT_EQ(codec::decodeBase64(text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes);
        }
    }
    // "Nurse" zlib-compressed; the same stream is not gzip, and a limit below its size refuses it.
    std::vector<uint8_t> z;
    ASSERT_TRUE(codec::decodeBase64("eJzzKy0qTgUABgACDg==", z));
    EXPECT_TRUE(codec::looksCompressed(z));
    std::vector<uint8_t> out;
    std::string why;
    ASSERT_TRUE(codec::inflate(z, codec::Stream::Either, 100, out, why)) << why;
    EXPECT_EQ(std::string(out.begin(), out.end()), "Nurse");
    EXPECT_FALSE(codec::inflate(z, codec::Stream::Gzip, 100, out, why));
    EXPECT_NE(why.find("corrupt"), std::string::npos);
    EXPECT_FALSE(codec::inflate(z, codec::Stream::Zlib, 4, out, why));
    EXPECT_NE(why.find("larger"), std::string::npos);
    z.resize(z.size() - 3);
    EXPECT_FALSE(codec::inflate(z, codec::Stream::Zlib, 100, out, why));
    EXPECT_FALSE(why.empty());
}
