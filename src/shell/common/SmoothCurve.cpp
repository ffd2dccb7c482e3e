#include "shell/common/SmoothCurve.h"

#include <algorithm>
#include <cmath>

namespace quelvara {

namespace {

CurvePoint lerp(const CurvePoint& a, const CurvePoint& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The knot step between two points for the parameterisation alpha.
double knotStep(const CurvePoint& a, const CurvePoint& b, double alpha) {
    const double distance = std::hypot(b.x - a.x, b.y - a.y);
    const double step = std::pow(distance, alpha);
    // Coincident points would give a zero step (a division by zero below).
    return step > 1e-9 ? step : 1.0;
}

// The point at t in [t1, t2] of the span p1..p2 (Barry and Goldman's pyramid).
CurvePoint evaluate(const CurvePoint& p0, const CurvePoint& p1, const CurvePoint& p2, const CurvePoint& p3, double t0,
                    double t1, double t2, double t3, double t) {
    const CurvePoint a1 = lerp(p0, p1, (t - t0) / (t1 - t0));
    const CurvePoint a2 = lerp(p1, p2, (t - t1) / (t2 - t1));
    const CurvePoint a3 = lerp(p2, p3, (t - t2) / (t3 - t2));
    const CurvePoint b1 = lerp(a1, a2, (t - t0) / (t2 - t0));
    const CurvePoint b2 = lerp(a2, a3, (t - t1) / (t3 - t1));
    return lerp(b1, b2, (t - t1) / (t2 - t1));
}

}  // namespace

void appendCatmullRomSpan(const std::vector<CurvePoint>& points, std::size_t span, double alpha, int samples,
                          double minY, double maxY, std::vector<CurvePoint>& out) {
    const std::size_t last = points.size() - 1;
    const CurvePoint& p1 = points[span];
    const CurvePoint& p2 = points[span + 1];
    // The ends continue their first and last span straight on.
    const CurvePoint p0 = span == 0 ? CurvePoint{2 * p1.x - p2.x, 2 * p1.y - p2.y} : points[span - 1];
    const CurvePoint p3 = span + 1 == last ? CurvePoint{2 * p2.x - p1.x, 2 * p2.y - p1.y} : points[span + 2];
    const double t0 = 0;
    const double t1 = t0 + knotStep(p0, p1, alpha);
    const double t2 = t1 + knotStep(p1, p2, alpha);
    const double t3 = t2 + knotStep(p2, p3, alpha);
    const double loX = std::min(p1.x, p2.x);
    const double hiX = std::max(p1.x, p2.x);
    samples = std::max(1, samples);
    double previousX = p1.x;
    for (int s = 1; s < samples; ++s) {
        const double t = t1 + (t2 - t1) * static_cast<double>(s) / samples;
        CurvePoint point = evaluate(p0, p1, p2, p3, t0, t1, t2, t3, t);
        point.x = std::clamp(point.x, loX, hiX);
        // Never back against the direction of the span.
        point.x = p2.x >= p1.x ? std::max(point.x, previousX) : std::min(point.x, previousX);
        point.y = std::clamp(point.y, minY, maxY);
        previousX = point.x;
        out.push_back(point);
    }
    out.push_back(p2);  // exactly the given point
}

std::vector<CurvePoint> catmullRomCurve(const std::vector<CurvePoint>& points, double alpha, int samplesPerSpan) {
    if (points.size() < 2) return points;
    const int samples = std::max(1, samplesPerSpan);
    double minY = points.front().y;
    double maxY = points.front().y;
    for (const auto& point : points) {
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    std::vector<CurvePoint> result;
    result.reserve((points.size() - 1) * static_cast<std::size_t>(samples) + 1);
    result.push_back(points.front());
    for (std::size_t i = 0; i + 1 < points.size(); ++i) appendCatmullRomSpan(points, i, alpha, samples, minY, maxY, result);
    return result;
}

}  // namespace quelvara
