#pragma once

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

}  // namespace quelvara
