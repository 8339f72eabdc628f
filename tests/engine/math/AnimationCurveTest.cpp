#include <gtest/gtest.h>

#include <vector>

#include "engine/core/AnimationCurve.h"

namespace engine {
namespace {

TEST(AnimationCurveTest, EvaluatesWithFlatTangents) {
  const AnimationCurve curve{{1, 10}, {3, 20}, {4, 0}};
  struct Case {
    float time, expected;
  };
  const Case cases[] = {
      {-5, 10},                    // before the first key
      {1, 10},                     // on a key
      {2, 15},                     // midpoint: the average
      {1.5f, 10 + 10 * 0.15625f},  // quarter point: 3u^2 - 2u^3 at u = 1/4
      {2.5f, 10 + 10 * 0.84375f},  // three-quarter point
      {3, 20},
      {3.5f, 10},  // falling segment
      {4, 0},
      {100, 0},  // after the last key
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.expected) << c.time;
}

TEST(AnimationCurveTest, EmptyAndOneKeyCurves) {
  EXPECT_EQ(AnimationCurve{}.Evaluate(3), 0);
  EXPECT_EQ(AnimationCurve{}.length(), 0);
  const AnimationCurve single{{2, 7}};
  for (float t : {-10.0f, 2.0f, 50.0f}) EXPECT_EQ(single.Evaluate(t), 7) << t;
}

TEST(AnimationCurveTest, AddKeyInsertsInTimeOrder) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey(5, 50), 0);
  EXPECT_EQ(curve.AddKey(1, 10), 0);
  EXPECT_EQ(curve.AddKey(3, 30), 1);
  EXPECT_EQ(curve.AddKey(9, 90), 3);
  ASSERT_EQ(curve.length(), 4);
  EXPECT_EQ(curve.keys, (std::vector<Keyframe>{{1, 10}, {3, 30}, {5, 50}, {9, 90}}));
  EXPECT_FLOAT_EQ(curve.Evaluate(4), 40);
}

TEST(AnimationCurveTest, ConstructorsSortKeys) {
  const AnimationCurve fromList{{3, 30}, {1, 10}};
  const AnimationCurve fromVector{std::vector<Keyframe>{{3, 30}, {1, 10}}};
  EXPECT_EQ(fromList.keys.front(), Keyframe(1, 10));
  EXPECT_EQ(fromList, fromVector);
}

TEST(AnimationCurveTest, LaterOfTwoKeysAtTheSameTimeWinsFromThatTimeOn) {
  // A step: 1 up to time 2, then 5.
  AnimationCurve curve{{0, 1}, {2, 1}, {2, 5}, {4, 5}};
  EXPECT_FLOAT_EQ(curve.Evaluate(1.9f), 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 5);
  EXPECT_FLOAT_EQ(curve.Evaluate(3), 5);
  // Duplicates at the ends.
  AnimationCurve ends{{0, 1}, {0, 2}, {1, 3}, {1, 4}};
  EXPECT_FLOAT_EQ(ends.Evaluate(-1), 1);
  EXPECT_FLOAT_EQ(ends.Evaluate(0), 2);
  EXPECT_FLOAT_EQ(ends.Evaluate(1), 4);
  // AddKey at an existing time goes after it.
  ends.AddKey(0, 9);
  EXPECT_FLOAT_EQ(ends.Evaluate(0), 9);
}

}  // namespace
}  // namespace engine
