/*
 * Builds a path as a flat list of points and finds positions along it by distance. Arcs are turned
 * into short chords when they are added, so length and lookup deal with straight segments only.
 */
#include "platform/ui/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

void BezierPath::moveTo(Point p)
{
    // A path is one run: a later moveTo starts it again.
    points_.assign(1, p);
}

void BezierPath::lineTo(Point p)
{
    points_.push_back(p);
}

void BezierPath::addArc(Point c, double radius, double start, double end, bool clockwise)
{
    const double twoPi = 2 * std::numbers::pi;
    double sweep = end - start;
    // The sweep is brought to the sign of the direction by whole turns. Clockwise from 0 to -π/2
    // becomes +3π/2, the long way round.
    if (clockwise) {
        while (sweep < 0)
            sweep += twoPi;
    } else {
        while (sweep > 0)
            sweep -= twoPi;
    }
    // Different angles whose sweep came out as zero are a whole number of turns apart, which means
    // a full circle: anticlockwise from 0 to 2π gives -2π.
    if (sweep == 0 && end != start)
        sweep = clockwise ? twoPi : -twoPi;
    // One step spans at most π/90, so a quarter circle takes about 45. The minimum of one avoids
    // dividing by zero when start and end are equal.
    int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 90))));
    for (int i = 0; i <= steps; ++i) {
        double a = start + sweep * i / steps;
        Point p(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
        // Skips the arc's first point when the path already ends there, which would add a
        // zero-length segment. Otherwise pushing that point creates the joining line.
        if (i == 0 && !points_.empty() && std::hypot(p.x - points_.back().x, p.y - points_.back().y) < 1e-9)
            continue;
        points_.push_back(p);
    }
}

double BezierPath::length() const
{
    double total = 0;
    for (size_t i = 1; i < points_.size(); ++i)
        total += std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
    return total;
}

Point BezierPath::pointAtFraction(double fraction) const
{
    if (points_.empty())
        return Point();
    double total = length();
    if (total <= 0 || fraction <= 0)
        return points_.front();
    if (fraction >= 1)
        return points_.back();
    // Walks the segments, using up the wanted distance. For (0,0), (3,0), (3,4) and fraction 0.5,
    // 3.5 is wanted; the first segment uses 3, and the remaining 0.5 of 4 gives (3, 0.5).
    double want = total * fraction;
    for (size_t i = 1; i < points_.size(); ++i) {
        double seg = std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
        // The seg > 0 test prevents a division by zero on coincident points.
        if (want <= seg && seg > 0) {
            double t = want / seg;
            return Point(points_[i - 1].x + (points_[i].x - points_[i - 1].x) * t,
                points_[i - 1].y + (points_[i].y - points_[i - 1].y) * t);
        }
        want -= seg;
    }
    // Reached only when rounding leaves a tiny remainder after the last segment.
    return points_.back();
}

} // namespace platform
