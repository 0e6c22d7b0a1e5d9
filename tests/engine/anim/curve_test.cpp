/*
 * Checks AnimationCurve through its public calls: curves built from keys, from the presets, from
 * AddKey and from JSON are evaluated at chosen times and compared with values worked out by hand.
 * The tests share no state, since each builds its own curves. Good JSON goes through FromJson,
 * while bad JSON goes through FieldTraits Parse, so both entry points are covered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/curve.h"

using namespace eng;

namespace {

TEST(AnimationCurve, ExactAtKeysClampedOutsideHermiteBetween) {
  AnimationCurve c({{0, 1, 0, 0}, {1, 3, 2, 2}, {2, -1, 0, 0}});
  struct { float t, v; } cases[] = {
      {-5, 1}, {0, 1}, {1, 3}, {2, -1}, {9, -1},
      // Hermite with k0 = (0, 1, out 0) and k1 = (1, 3, in 2) at s = 0.5:
      // h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125 -> 0.5 + 1.5 - 0.25 = 1.75
      {0.5f, 1.75f},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.t);
    EXPECT_FLOAT_EQ(c.Evaluate(k.t), k.v);
  }
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
  EXPECT_EQ(AnimationCurve({{0.5f, 7}}).Evaluate(-1), 7);
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1);  // NaN reads as before the start
}

TEST(AnimationCurve, PresetsAndSteps) {
  AnimationCurve lin = AnimationCurve::Linear(1, 10, 3, 20);
  // The slope is (20 - 10) / (3 - 1) = 5 per unit of time, so half a unit after the first key
  // gives 10 + 0.5 * 5 = 12.5.
  EXPECT_FLOAT_EQ(lin.Evaluate(1.5f), 12.5f);
  EXPECT_FLOAT_EQ(lin.Evaluate(2), 15);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
  EXPECT_GT(ease.Evaluate(0.9f), 0.9f);  // slow end
  float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent turns the segment into a step: the left value holds right up to the next
  // key, whose own value applies from its exact time.
  AnimationCurve step({{0, 0, 0, inf}, {1, 5, inf, 0}});
  EXPECT_EQ(step.Evaluate(0.99f), 0);
  EXPECT_EQ(step.Evaluate(1), 5);
  AnimationCurve c;
  // Added in the wrong order on purpose: AddKey has to keep the keys sorted by time.
  c.AddKey({1, 1});
  c.AddKey({0, 0});
  EXPECT_EQ(c.keys().front().time, 0);
}

TEST(AnimationCurve, ReadsEveryWrittenForm) {
  struct { const char* json; float t, v; } good[] = {
      {R"("linear")", 0.25f, 0.25f},
      {R"("easeInOut")", 0.5f, 0.5f},
      {R"({"linear": [0, 2, 2, 4]})", 1, 3},
      {R"({"easeInOut": [0, 0, 2, 4]})", 1, 2},
      {R"({"keys": [[1, 5], [0, 1]]})", 0, 1},  // sorted on read
      {R"([[0, 0, 1, 1], [1, 1, 1, 1]])", 0.5f, 0.5f},
      {R"({"keys": [{"time": 0, "value": 2}, {"time": 1, "value": 2, "inTangent": 0}]})", 0.5f, 2},
  };
  for (auto& g : good) {
    SCOPED_TRACE(g.json);
    AnimationCurve c;
    std::string err;
    ASSERT_TRUE(AnimationCurve::FromJson(nlohmann::json::parse(g.json), c, err)) << err;
    EXPECT_NEAR(c.Evaluate(g.t), g.v, 1e-5f);
  }
  const char* bad[] = {R"("bouncy")", R"({"linear": [0, 1]})", R"({"keys": [[0]]})", R"({"keys": [["a", 1]]})",
                       R"({"points": []})", R"(5)", R"({"keys": [{"time": 0}]})"};
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
    FieldContext ctx;
    EXPECT_FALSE(FieldTraits<AnimationCurve>::Parse(nlohmann::json::parse(b), c, ctx));
    EXPECT_FALSE(ctx.error.empty());
  }
}

}  // namespace
