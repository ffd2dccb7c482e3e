#pragma once

#include <cstddef>
#include <vector>

namespace quelvara {

struct CurvePoint {
    double x;
    double y;
    bool operator==(const CurvePoint&) const = default;
};

// A Catmull-Rom curve through the points (alpha 0.5: centripetal, no cusps or
// loops), densified with `samplesPerSpan` points per span. The result starts and
// ends at the first and last point and passes through every point. For a chart
// line the points go left to right: each span stays within its own x range and
// the curve within the points' y range, so it never folds back or overshoots
// the plotted values. One point gives itself; none gives none.
std::vector<CurvePoint> catmullRomCurve(const std::vector<CurvePoint>& points, double alpha = 0.5,
                                        int samplesPerSpan = 16);

// One span of that curve, from points[span] to points[span + 1], densified with
// `samples` points and clamped to `minY`…`maxY` (the points' y range): appends
// them to `out`, whose last point is points[span]. A chart that draws a part of
// its curve again gets the very points a whole curve has there.
void appendCatmullRomSpan(const std::vector<CurvePoint>& points, std::size_t span, double alpha, int samples,
                          double minY, double maxY, std::vector<CurvePoint>& out);

}  // namespace quelvara
