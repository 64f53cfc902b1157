/*
 * Checks the rotation and transform maths, the seeded random ranges, and the JSON reader and
 * writer. Rotations are judged mainly by what they do to vectors, compared component by component
 * through expectNear because float results are not exact. The JSON tests also dump what was parsed
 * and read it again, so that reader and writer must agree on text, line numbers and replaced
 * bytes.
 */
#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerAppliesZThenXThenYAndReadsBackInRange) {
    // Left-handed: +90 about Y turns forward (+Z) to right (+X); +90 about X turns forward to down.
    expectNear(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    expectNear(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    Quaternion q = Quaternion::euler(30, 40, 50);
    // The rightmost factor acts on the vector first, so this product turns about Z, then X, then
    // Y.
    Quaternion zxy = Quaternion::euler(0, 40, 0) * Quaternion::euler(30, 0, 0) * Quaternion::euler(0, 0, 50);
    expectNear(q * Vector3(1, 2, 3), zxy * Vector3(1, 2, 3));
    expectNear(q.eulerAngles(), {30, 40, 50}, 1e-3f);
    // Angles read back between 0 and 360: -10 becomes 350, -20 becomes 340 and 370 becomes 10.
    expectNear(Quaternion::euler(-10, -20, 370).eulerAngles(), {350, 340, 10}, 1e-3f);
}

TEST(Math, QuaternionsNormaliseAndLookRotationFaces) {
    // The constructor itself normalises, so a w of 2 is stored as 1.
    Quaternion q(0, 0, 0, 2);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    Quaternion l = Quaternion::lookRotation({1, 0, 1});
    expectNear(l * Vector3::forward(), Vector3(1, 0, 1).normalized());
    expectNear(l * Vector3::up(), Vector3::up());
}

TEST(Math, TransformHierarchyComposes) {
    World w;
    GameObject& p = w.create("p");
    GameObject& c = w.create("c", &p);
    p.transform().setPosition({10, 0, 0});
    p.transform().setRotation(Quaternion::euler(0, 90, 0));
    p.transform().setLocalScale({2, 2, 2});
    c.transform().setLocalPosition({0, 0, 1});
    // The parent's scale makes (0, 0, 1) into (0, 0, 2), its turn makes that (2, 0, 0), and its
    // position adds 10.
    expectNear(c.transform().position(), {12, 0, 0});
    c.transform().setPosition({10, 5, 0});
    // The world offset (0, 5, 0) is unchanged by a turn about Y and halved by the scale of 2.
    expectNear(c.transform().localPosition(), {0, 2.5f, 0});
    c.transform().setParent(nullptr, true);
    expectNear(c.transform().position(), {10, 5, 0});
    // Detaching while keeping the world placement moves the parent's scale of 2 into the child's
    // own.
    expectNear(c.transform().localScale(), {2, 2, 2});
}

TEST(Math, RandomRangesAreSeededAndBounded) {
    Random a(7), b(7);
    bool sawMin = false;
    for (int i = 0; i < 10000; ++i) {
        int x = a.range(3, 6);
        EXPECT_EQ(x, b.range(3, 6));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 6);
        sawMin = sawMin || x == 3;
        float f = a.range(-1.0f, 1.0f);
        // Drawn and dropped: b must use up as many numbers as a, or the next integers would
        // differ.
        b.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range returns its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
}

TEST(Json, ParsesStrictlyAndNamesTheLine) {
    json::Value v = json::parse("{\n \"scene\": \"title\",\n \"steps\": [ {\"wait\": 2.5} ]\n}");
    EXPECT_EQ(v.find("scene")->asString(), "title");
    EXPECT_EQ(v.find("steps")->line, 3);
    EXPECT_EQ(json::dump(v), R"({"scene":"title","steps":[{"wait":2.5}]})");
    // In order: a trailing comma, a missing comma, text after the value, an unknown escape, a
    // leading zero and a repeated key.
    for (const char* bad : {"{\"a\": 1,}", "[1 2]", "{\"a\":1}\n\nx", "\"\\x\"", "01", "{\"a\":1,\"a\":2}"}) {
        EXPECT_THROW(json::parse(bad), json::ParseError) << bad;
    }
    try {
        json::parse("{\n\"a\": 1,\n\"b\": tru\n}");
        FAIL();
    } catch (const json::ParseError& e) {
        EXPECT_EQ(e.line, 3);
    }
    std::string deep(200, '[');
    EXPECT_THROW(json::parse(deep), json::ParseError);
}

// Found by fuzzing: {"\x9f": 1, "\xef": 2} was read as two keys and written as "\uFFFD" twice,
// which is no longer readable. Bytes that are not UTF-8 now read as they are written.
TEST(Json, BytesThatAreNotUtf8ReadAsTheyAreWritten) {
    struct Case {
        std::string in, value;
    };
    const Case cases[] = {
        {"\"a\xff" "b\"", "a\xEF\xBF\xBD" "b"},
        {"\"\xc3\"", "\xEF\xBF\xBD"},                          // a sequence cut off
        {"\"\xc0\xaf\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // an overlong form
        {"\"caf\xc3\xa9 \xe2\x82\xac\"", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 as it is
    };
    for (const Case& c : cases) {
        const json::Value v = json::parse(c.in);
        EXPECT_EQ(v.asString(), c.value) << c.in;
        EXPECT_EQ(json::parse(json::dump(v)).asString(), v.asString()) << c.in;
    }
    // Both stray bytes turn into U+FFFD, so the keys become equal and are refused as a duplicate.
    EXPECT_THROW(json::parse("{\"\x9f\": 1, \"\xef\": 2}"), json::ParseError) << "one key twice";
    // Here only the second key is replaced, so the two stay distinct and survive a dump and a
    // second parse.
    const json::Value two = json::parse("{\"\xc3\xa9\": 1, \"\xef\": 2}");
    EXPECT_EQ(json::dump(json::parse(json::dump(two))), json::dump(two));
}
