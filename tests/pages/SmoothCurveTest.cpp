#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "shell/common/SmoothCurve.h"

namespace quelvara {
namespace {

bool contains(const std::vector<CurvePoint>& curve, const CurvePoint& point) {
    return std::any_of(curve.begin(), curve.end(), [&](const CurvePoint& p) {
        return std::abs(p.x - point.x) < 1e-9 && std::abs(p.y - point.y) < 1e-9;
    });
}

TEST(SmoothCurve, NoneOneAndTwoPoints) {
    EXPECT_TRUE(catmullRomCurve({}).empty());
    EXPECT_EQ(catmullRomCurve({{3, 4}}), (std::vector<CurvePoint>{{3, 4}}));
    // Two points: the straight segment between them, densified.
    const auto line = catmullRomCurve({{0, 0}, {10, 20}}, 0.5, 8);
    ASSERT_EQ(line.size(), 9u);
    EXPECT_EQ(line.front(), (CurvePoint{0, 0}));
    EXPECT_EQ(line.back(), (CurvePoint{10, 20}));
    for (const auto& point : line) EXPECT_NEAR(point.y, 2 * point.x, 1e-9);
}

TEST(SmoothCurve, PassesThroughEveryPointAndKeepsTheEnds) {
    const std::vector<CurvePoint> points{{0, 10}, {1, 80}, {2, 15}, {3, 60}, {4, 60}, {5, 0}};
    const auto curve = catmullRomCurve(points, 0.5, 16);
    EXPECT_EQ(curve.size(), (points.size() - 1) * 16 + 1);
    EXPECT_EQ(curve.front(), points.front());
    EXPECT_EQ(curve.back(), points.back());
    for (const auto& point : points) EXPECT_TRUE(contains(curve, point)) << point.x;
}

TEST(SmoothCurve, StaysWithinTheRangeAndNeverGoesBack) {
    // Monotone input with uneven steps, where a plain spline overshoots.
    const std::vector<CurvePoint> monotone{{0, 0}, {1, 0.5}, {2, 1}, {3, 40}, {4, 99}, {5, 100}, {6, 100}};
    const auto curve = catmullRomCurve(monotone, 0.5, 16);
    for (std::size_t i = 1; i < curve.size(); ++i) {
        EXPECT_GE(curve[i].y, 0.0);
        EXPECT_LE(curve[i].y, 100.0);
        EXPECT_GE(curve[i].x, curve[i - 1].x);  // a chart line never folds back
    }
    // A spike: the curve stays between the lowest and highest value.
    const auto spike = catmullRomCurve({{0, 5}, {1, 5}, {2, 95}, {3, 5}, {4, 5}}, 0.5, 32);
    for (const auto& point : spike) {
        EXPECT_GE(point.y, 5.0);
        EXPECT_LE(point.y, 95.0);
    }
}

TEST(SmoothCurve, SmoothBetweenPointsAndSafeWithRepeatedPoints) {
    // Between points the curve bends instead of running straight.
    const auto curve = catmullRomCurve({{0, 0}, {1, 10}, {2, 0}}, 0.5, 4);
    ASSERT_EQ(curve.size(), 9u);
    EXPECT_GT(curve[2].y, 5.0 + 0.5);  // halfway up the first span, above the chord
    // Coincident points do not divide by zero.
    const auto repeated = catmullRomCurve({{0, 1}, {0, 1}, {1, 2}, {1, 2}}, 0.5, 4);
    for (const auto& point : repeated) {
        EXPECT_TRUE(std::isfinite(point.x));
        EXPECT_TRUE(std::isfinite(point.y));
    }
    // One sample per span gives the points themselves.
    EXPECT_EQ(catmullRomCurve({{0, 0}, {1, 3}, {2, 1}}, 0.5, 1), (std::vector<CurvePoint>{{0, 0}, {1, 3}, {2, 1}}));
}

}  // namespace
}  // namespace quelvara
